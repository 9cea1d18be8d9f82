/*
 * Checks the two detail lists built from one day row: movimentiDelGiorno, which frames the
 * movements of that day with its previous and current balance, and fasceDelGiorno, which turns the
 * day's rate bands into rows and a total. Both take a work area and a position in it, so days,
 * movements and bandRow build such areas and the tests read the results back by position. The
 * calls of the first test share one movement area and leave it without its filter. The Lire
 * balances, numbers and interest are set one off the converted Euro amount, which tells a copied
 * figure from a recomputed one.
 */
#include "elaboration/viste.h"
#include "engine/dayrows.h"
#include "engine/movements.h"
#include "platform/currency.h"

#include <gtest/gtest.h>

#include <vector>

using namespace elaborazione;
namespace Day = engine::Day;
namespace Mov = engine::Mov;
using Stem = engine::Day::Stem;
using currency::EuroInLire;

namespace {

vb::Date d(int y, int m, int dd) { return vb::Date::fromYmd(y, m, dd); }

// Day rows by date and Euro balance (Lire the conversion), then the total row.
std::shared_ptr<wa::WorkArea> days(const std::vector<std::pair<vb::Date, double>>& list) {
    std::vector<engine::DayRow> rows;
    for (const auto& [date, saldo] : list) {
        engine::DayRow r;
        r.date = date;
        r[Day::XXX_VESaldi] = saldo;
        r[Day::XXX_VLSaldi] = EuroInLire(saldo) + 1;  // the Lire side follows the Euro sign only
        rows.push_back(r);
    }
    // The total row comes after the days, at position list.size(): 5 for the five days of the
    // first test.
    engine::DayRow total;
    total.isTotal = true;
    rows.push_back(total);
    auto area = engine::CreaWorkArea();
    engine::writeDayRows(rows, *area);
    return area;
}

// A movement can be found by either of its dates. With status false it is still listed, but with
// XXX_Status 1 instead of 0; balance rows carry 2.
struct Mv {
    long long id;
    vb::Date valuta, booked;
    const char* segno;
    double euro;
    bool status = true;
};

wa::WorkArea movements(const std::vector<Mv>& list) {
    wa::WorkArea area = engine::WorkAreaMovimenti();
    for (const Mv& m : list) {
        area.addNew();
        area.setInt(Mov::MvB_ID, m.id);
        area.setDate(Mov::MvB_DataValuta, m.valuta);
        area.setDate(Mov::DataRuriridomento, m.booked);
        area.setText(Mov::MvB_Segno, QString::fromLatin1(m.segno));
        area.setDouble(Mov::MvB_VEImporto, m.euro);
        area.setDouble(Mov::MvB_VLImporto, EuroInLire(m.euro));
        area.setText(Mov::MvB_TipoM, QStringLiteral("MGE"));
        // The blanks around the text are there to be trimmed: the lists are expected to show "mov
        // 1".
        area.setText(Mov::Descrizione, QStringLiteral(" mov %1 ").arg(m.id));
        area.setBool(Mov::MvB_Status, m.status);
    }
    // Hides the movements with status false, as movement 4, until movimentiDelGiorno removes the
    // filter from the area it is given.
    area.setFilter([](const wa::RowRef& r) { return r.getBool(Mov::MvB_Status); });
    return area;
}

// Each row as "description D|A euro status".
QStringList view(const wa::WorkArea& area) {
    using namespace Giorno;
    QStringList out;
    for (int pos = 0; pos < area.recordCount(); ++pos) {
        const wa::RowRef r = area.rowAt(pos);
        // A row fills one side and leaves the other Null, so Null and not 0 decides the side: a
        // zero balance has 0 in XXX_VETotaleA and prints as "A 0".
        const bool debit = !r.isNull(XXX_VETotaleD);
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.getText(Descrizione), debit ? QStringLiteral("D") : QStringLiteral("A"))
                   .arg(r.getDouble(debit ? XXX_VETotaleD : XXX_VETotaleA))
                   .arg(r.getInt(XXX_Status));
    }
    return out;
}

TEST(MovimentiDelGiornoTest, BalanceRowsFrameTheMovementsOfTheDate) {
    const auto rows = days({{d(2010, 3, 1), 300}, {d(2010, 3, 5), -1200}, {d(2010, 3, 9), 0}, {d(2010, 3, 12), 0},
                            {d(2010, 3, 20), 50}});
    // Ids 2 and 1 are added in reverse to show that the list sorts by id. Movement 1 has two
    // different dates, so it belongs to 1 March by value date and to 26 February by booking date.
    wa::WorkArea movs = movements({
        {2, d(2010, 3, 1), d(2010, 3, 1), "A", 500},
        {1, d(2010, 3, 1), d(2010, 2, 26), "D", 200},
        {3, d(2010, 3, 5), d(2010, 3, 5), "D", 1500},
        {4, d(2010, 3, 5), d(2010, 3, 5), "A", 99, false},  // listed only
        {5, d(2010, 3, 9), d(2010, 3, 9), "A", 1200},
        {9999999, d(2010, 3, 20), d(2010, 3, 20), "A", 20},
        {10000001, d(2010, 3, 20), d(2010, 3, 20), "A", 30},
    });
    struct Case {
        int pos;
        QStringList expected;
    };
    // The balances follow from the movements with status true: 500 - 200 = 300, then 300 - 1500 =
    // -1200, then -1200 + 1200 = 0, and 20 + 30 = 50 at the end. Movement 4 with its 99 changes
    // none of them. A previous balance of 0 gets no row, which is why positions 3 and 4 have no
    // SALDO PRECEDENTE.
    const Case cases[] = {
        {0, {"mov 1 D 200 0", "mov 2 A 500 0", "SALDO CORRENTE A 300 2"}},  // first row: no previous balance
        {1, {"SALDO PRECEDENTE A 300 2", "mov 3 D 1500 0", "mov 4 A 99 1", "SALDO CORRENTE D 1200 2"}},
        {2, {"SALDO PRECEDENTE D 1200 2", "mov 5 A 1200 0", "SALDO CORRENTE A 0 2"}},
        {3, {"SALDO CORRENTE A 0 2"}},  // no movements after a zero balance
        // every row in order of id: a movement id above the current balance's comes after it
        {4, {"mov 9999999 A 20 0", "SALDO CORRENTE A 50 2", "mov 10000001 A 30 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        // The last argument chooses the date that must match the day row: 1 the value date, 2 the
        // booking date. The list then shows the other of the two dates.
        const auto area = movimentiDelGiorno(*rows, c.pos, movs, 1);
        ASSERT_TRUE(area);
        EXPECT_EQ(view(*area), c.expected);
        EXPECT_FALSE(movs.hasFilter());
    }
    // The previous balance's Lire side: its own amount on the side of the Euro sign.
    const auto second = movimentiDelGiorno(*rows, 1, movs, 1);
    EXPECT_DOUBLE_EQ(second->rowAt(0).getDouble(Giorno::XXX_VLTotaleA), EuroInLire(300) + 1);
    EXPECT_EQ(second->rowAt(0).getDate(Giorno::XXX_DataOperazione), d(2010, 3, 1));
    EXPECT_EQ(second->rowAt(1).getDate(Giorno::XXX_DataOperazione), d(2010, 3, 5));  // the booking date
    EXPECT_EQ(movimentiDelGiorno(*rows, 5, movs, 1), nullptr);  // the total row

    // By booking date: found by booking date, showing value dates.
    const auto booked = days({{d(2010, 2, 26), -200}});
    const auto area = movimentiDelGiorno(*booked, 0, movs, 2);
    // Stops here if the list differs, since the next line reads its first row.
    ASSERT_EQ(view(*area), (QStringList{"mov 1 D 200 0", "SALDO CORRENTE D 200 2"}));
    EXPECT_EQ(area->rowAt(0).getDate(Giorno::XXX_DataOperazione), d(2010, 3, 1));
}

// One day row with the given band rates (debit then credit, 4 each) and for every band
// with a rate: limit 1000 k, numbers 10 k, interest k.
std::shared_ptr<wa::WorkArea> bandRow(std::array<double, 4> debit, std::array<double, 4> credit) {
    engine::DayRow r;
    r.date = d(2010, 3, 1);
    // Limits, numbers and interest are filled for all four bands on both sides, also where the
    // rate is 0. A band missing from the result, or a 0 in it, therefore comes from the rate and
    // not from empty figures.
    for (int k = 1; k <= 4; ++k) {
        for (auto [side, rates] : {std::pair{u'D', debit}, std::pair{u'C', credit}}) {
            r[Day::band(Stem::PInteresse, side, k)] = rates[k - 1];
            r[Day::band(Stem::VELimite, side, k)] = 1000.0 * k;
            r[Day::band(Stem::VLLimite, side, k)] = EuroInLire(1000.0 * k);
            r[Day::band(Stem::VENumeri, side, k)] = 10.0 * k;
            r[Day::band(Stem::VLNumeri, side, k)] = EuroInLire(10.0 * k) + 1;
            r[Day::band(Stem::VEInteresse, side, k)] = 1.0 * k;
            r[Day::band(Stem::VLInteresse, side, k)] = EuroInLire(1.0 * k) + 1;
        }
    }
    auto area = engine::CreaWorkArea();
    engine::writeDayRows({r}, *area);
    return area;
}

TEST(FasceDelGiornoTest, BandsWithAPositiveRateAndTheirTotal) {
    using namespace Fascia;
    struct Case {
        const char* name;
        std::array<double, 4> debit, credit;
        QStringList numbers;
        double totalRateD, totalRateC, totalLimitD;
    };
    // The total rate is the plain mean of the positive rates of a side, not weighted by numbers:
    // (5 + 8) / 2 = 6.5 and (5 + 9) / 2 = 7. The total limit is the sum, 1000 + 3000 = 4000 for
    // bands 1 and 3. A band with a rate on either side gets one row for both sides.
    const Case cases[] = {
        {"band 1 on both sides", {5, 0, 0, 0}, {1, 0, 0, 0}, {"1"}, 0, 0, 0},
        {"debit 1 and 2, credit 1", {5, 8, 0, 0}, {1, 0, 0, 0}, {"1", "2", "T"}, 6.5, 1, 3000},
        {"bands 1 and 3 keep their numbers", {5, 0, 9, 0}, {0, 0, 0, 0}, {"1", "3", "T"}, 7, 0, 4000},
        {"a negative rate is no band", {-2, 0, 0, 0}, {0, 0, 0, 0}, {}, 0, 0, 0},
        {"only credit bands: debit total 0", {0, 0, 0, 0}, {1, 2, 0, 0}, {"1", "2", "T"}, 0, 1.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = bandRow(c.debit, c.credit);
        const auto area = fasceDelGiorno(*row, 0);
        QStringList numbers;
        for (int pos = 0; pos < area->recordCount(); ++pos) numbers << area->rowAt(pos).getText(XXX_Numero);
        EXPECT_EQ(numbers, c.numbers);
        // A single band gets no "T" row, so there are no totals to compare and the zeros of that
        // case are not read.
        if (numbers.size() < 2) continue;
        const wa::RowRef t = area->rowAt(area->recordCount() - 1);
        EXPECT_DOUBLE_EQ(t.getDouble(XXX_PInteresseD), c.totalRateD);
        EXPECT_DOUBLE_EQ(t.getDouble(XXX_PInteresseC), c.totalRateC);
        EXPECT_DOUBLE_EQ(t.getDouble(XXX_VELimiteD), c.totalLimitD);
        EXPECT_DOUBLE_EQ(t.getDouble(XXX_VLLimiteD), EuroInLire(c.totalLimitD));
        // The Lire total is converted from the Euro total. Adding up the Lire of the bands would
        // give 1 more for each band.
        EXPECT_DOUBLE_EQ(t.getDouble(XXX_VLNumeriC), EuroInLire(t.getDouble(XXX_VENumeriC)));
    }
    // A band row carries the day's values of its band; the other side stays 0.
    const auto area = fasceDelGiorno(*bandRow({5, 8, 0, 0}, {1, 0, 0, 0}), 0);
    const wa::RowRef second = area->rowAt(1);
    EXPECT_DOUBLE_EQ(second.getDouble(XXX_PInteresseD), 8);
    EXPECT_DOUBLE_EQ(second.getDouble(XXX_VENumeriD), 20);
    EXPECT_DOUBLE_EQ(second.getDouble(XXX_VLInteresseD), EuroInLire(2) + 1);
    EXPECT_DOUBLE_EQ(second.getDouble(XXX_PInteresseC), 0);
    // The day row holds 20 here, but the credit rate of band 2 is 0.
    EXPECT_DOUBLE_EQ(second.getDouble(XXX_VENumeriC), 0);
}

}  // namespace
