#include "common/account_fixture.h"
#include "elaboration/scalare.h"
#include "engine/dayrows.h"
#include "engine/movements.h"
#include "platform/currency.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace elaborazione;
using fixture::d;
namespace Day = engine::Day;
namespace Mov = engine::Mov;
using Stem = engine::Day::Stem;

namespace {

// A day row: date, Euro balance, days, band-1 debit rate and numbers; Lire twins are the
// conversions. An empty date makes the total row.
struct DayIn {
    std::optional<vb::Date> date;
    double saldo = 0;
    long long giorni = 0;
    double rate = 0;
    double numeriD = 0;
    QString dataOperazione = {};
};

std::shared_ptr<wa::WorkArea> dayRows(const std::vector<DayIn>& list) {
    std::vector<engine::DayRow> rows;
    for (const DayIn& in : list) {
        engine::DayRow r;
        r.isTotal = !in.date;
        if (in.date) r.date = *in.date;
        r.dataOperazione = in.dataOperazione;
        r.giorni = in.giorni;
        r[Day::XXX_VESaldi] = in.saldo;
        r[Day::XXX_VLSaldi] = currency::EuroInLire(in.saldo);
        r[Day::XXX_PInteresseD] = in.rate;
        r[Day::band(Stem::PInteresse, u'D', 1)] = in.rate;
        r[Day::XXX_VENumeriD] = in.numeriD;
        r[Day::XXX_VLNumeriD] = currency::EuroInLire(in.numeriD);
        r[Day::band(Stem::VENumeri, u'D', 2)] = in.numeriD / 2;
        r[Day::band(Stem::VLNumeri, u'D', 2)] = currency::EuroInLire(in.numeriD / 2);
        rows.push_back(r);
    }
    auto area = engine::CreaWorkArea();
    engine::writeDayRows(rows, *area);
    return area;
}

struct MvIn {
    vb::Date valuta;
    vb::Date booked;
    const char* segno;
    double euro;
    const char* descrizione;
    bool status = true;
};

wa::WorkArea movements(const std::vector<MvIn>& list) {
    wa::WorkArea area = engine::WorkAreaMovimenti();
    long long id = 1;
    for (const MvIn& m : list) {
        area.addNew();
        area.setDate(Mov::DataRuriridomento, m.booked);
        area.setDate(Mov::MvB_DataValuta, m.valuta);
        area.setDouble(Mov::MvB_VEImporto, m.euro);
        area.setDouble(Mov::MvB_VLImporto, currency::EuroInLire(m.euro));
        area.setText(Mov::MvB_Segno, QString::fromLatin1(m.segno));
        area.setText(Mov::Descrizione, QString::fromLatin1(m.descrizione));
        area.setInt(Mov::MvB_ID, id++);
        area.setBool(Mov::MvB_Status, m.status);
    }
    return area;
}

struct Line {
    QString date, dataOperazione, descrizione;
    double importo, saldi;
    long long giorni;
    double numeriD, rate, band2NumeriD;
};

class ScalareTest : public ::testing::Test {
protected:
    std::vector<Line> lines() {
        db::Query q = fx.conto().query(QStringLiteral(
            "SELECT VOE_DataValuta, VOE_DataOperazione, Descrizione, VOE_VImporto, VOE_VSaldi, VOE_Giorni, "
            "VOE_NumeriD, VOE_PInteresseD1, VOE_VNumeriD2 FROM VOR_Elaborazione ORDER BY VOE_ID"));
        std::vector<Line> out;
        while (q.next())
            out.push_back({vb::Format(q.value(0).toDate(), u"dd/mm/yyyy"), vb::Format(q.value(1).toDate(), u"dd/mm/yyyy"),
                           q.value(2).toString(), q.getDouble(3), q.getDouble(4), q.getInt(5), q.getDouble(6),
                           q.getDouble(7), q.getDouble(8)});
        return out;
    }
    fixture::AccountFixture fx;
};

// N day rows give N + 1 lines, the total dated 31/12/9999; amounts in the currency of
// the print, rates and days as they are.
TEST_F(ScalareTest, StaircaseLinePerDayAndTotalInTheCurrencyOfThePrint) {
    const auto days = dayRows({{d(2005, 3, 15), -1000, 10, 5, 10000, "14/03/2005"},
                               {d(2005, 3, 25), -400, 5, 6, 2000},
                               {std::nullopt, 0, 0, 0, 12000}});
    for (bool lire : {false, true}) {
        SCOPED_TRACE(lire);
        const auto money = [lire](double euro) { return lire ? currency::EuroInLire(euro) : euro; };
        ASSERT_EQ(writeStaircase(fx.conto(), *days, lire), 3);
        const auto v = lines();
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[0].date, "15/03/2005");
        EXPECT_EQ(v[0].dataOperazione, "14/03/2005");
        EXPECT_EQ(v[1].dataOperazione, "25/03/2005");  // none of its own: the line's date
        EXPECT_EQ(v[2].date, "31/12/9999");
        EXPECT_EQ(v[2].dataOperazione, "31/12/9999");
        EXPECT_DOUBLE_EQ(v[0].saldi, money(-1000));
        EXPECT_DOUBLE_EQ(v[0].numeriD, money(10000));
        EXPECT_DOUBLE_EQ(v[0].band2NumeriD, money(5000));
        EXPECT_DOUBLE_EQ(v[2].numeriD, money(12000));
        EXPECT_DOUBLE_EQ(v[1].rate, 6);
        EXPECT_EQ(v[0].giorni, 10);
        for (const Line& l : v) {
            EXPECT_EQ(l.descrizione, " ");
            EXPECT_DOUBLE_EQ(l.importo, 0);
        }
    }
}

TEST(ScalareLaunch, ReportCodesPeriodInWholeMonthsDivisorAndCivilYear) {
    struct Case {
        Scalare kind;
        int tipo;
        vb::Date from, to;
        int divisore;
        bool civile;
        const char* code;
        vb::Date dataI, dataF;
        const char* optP1;
        int optN1;
    };
    const Case cases[] = {
        {Scalare::Sintetico, 1, d(2005, 3, 15), d(2005, 6, 10), 100, true, "VOR_ELABORAZIONE01", d(2005, 3, 1),
         d(2005, 6, 30), " 100", 1},
        {Scalare::Progressivi, 2, d(2004, 1, 10), d(2004, 2, 3), 1000, false, "VOR_ELABORAZIONEDC04", d(2004, 1, 1),
         d(2004, 2, 29), " 1000", 0},
        {Scalare::Analitico, 0, d(2009, 12, 31), d(2010, 12, 1), 1, false, "VOR_ELABORAZIONEDC02", d(2009, 12, 1),
         d(2010, 12, 31), " 1", 0},
        {Scalare::Riassunto, 1, d(2010, 1, 1), d(2010, 3, 31), 10, true, "VOR_ELABORAZIONE03", d(2010, 1, 1),
         d(2010, 3, 31), " 10", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const LaunchValues v = launchValues(c.kind, c.tipo, c.from, c.to, c.divisore, c.civile);
        EXPECT_EQ(v.rapporto, c.code);
        EXPECT_EQ(v.dataI, c.dataI);
        EXPECT_EQ(v.dataF, c.dataF);
        EXPECT_EQ(v.optP1, c.optP1);
        EXPECT_EQ(v.optN1, c.optN1);
    }
}

// Under each day its movements with a running balance; a day netting to 0 keeps its
// movements; a day without movements (a rate change, the closing row) gets a balance
// line that only moves the running balance to the day's balance, then its own line:
// every day's days and numbers print once, so the columns add up to the total. A day
// whose movements all stayed out, or without movements and with a balance of 0, gets
// its own line only.
TEST_F(ScalareTest, AnalyticStatementRunsTheBalanceThroughEveryDay) {
    const auto days = dayRows({{d(2010, 3, 1), 70, 9, 5, 630},
                               {d(2010, 3, 10), 0, 3, 5, 0},
                               {d(2010, 3, 13), 0, 7, 6, 0},
                               {d(2010, 3, 20), 40, 5, 6, 200},
                               {d(2010, 3, 25), 40, 6, 7, 240},
                               {d(2010, 3, 31), 40, 1, 7, 40},
                               {std::nullopt, 0, 31, 0, 1110}});
    // By value date; the booking dates lie elsewhere.
    const wa::WorkArea movs = movements({{d(2010, 3, 1), d(2010, 2, 27), "A", 100, "VERSAMENTO"},
                                         {d(2010, 3, 1), d(2010, 3, 1), "A", 999, "ESCLUSO", false},
                                         {d(2010, 3, 1), d(2010, 3, 2), "D", 30, "SPESE"},
                                         {d(2010, 3, 10), d(2010, 3, 10), "D", 70, "PRELIEVO"},
                                         {d(2010, 3, 20), d(2010, 3, 20), "A", 40, "BONIFICO"},
                                         {d(2010, 3, 25), d(2010, 3, 25), "A", 500, "SAI", false},
                                         {d(2010, 4, 5), d(2010, 3, 31), "D", 5, "DOPO LA FINE"}});
    ASSERT_EQ(writeAnalytic(fx.conto(), *days, movs, 1, false), 9);
    struct Expect {
        const char* date;
        const char* descrizione;
        double importo, saldi;
        long long giorni;
        double rate, numeriD;
    };
    const Expect expected[] = {
        {"01/03/2010", "VERSAMENTO", 100, 100, -1, 0, 0}, {"01/03/2010", "SPESE", -30, 70, 9, 5, 630},
        {"10/03/2010", "PRELIEVO", -70, 0, 3, 5, 0},      {"13/03/2010", " ", 0, 0, 7, 6, 0},
        {"20/03/2010", "BONIFICO", 40, 40, 5, 6, 200},    {"25/03/2010", " ", 0, 0, 6, 7, 240},
        {"31/03/2010", " ", 0, 40, -1, 0, 0},             {"31/03/2010", " ", 0, 0, 1, 7, 40},
        {"31/12/9999", " ", 0, 40, 31, 0, 1110},
    };
    const auto v = lines();
    ASSERT_EQ(v.size(), std::size(expected));
    for (size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].date, expected[i].date);
        EXPECT_EQ(v[i].descrizione, expected[i].descrizione);
        EXPECT_DOUBLE_EQ(v[i].importo, expected[i].importo);
        EXPECT_DOUBLE_EQ(v[i].saldi, expected[i].saldi);
        EXPECT_EQ(v[i].giorni, expected[i].giorni);
        EXPECT_DOUBLE_EQ(v[i].rate, expected[i].rate);
        EXPECT_DOUBLE_EQ(v[i].numeriD, expected[i].numeriD);
    }
    // The run leaves its movements filtered to those that took part: the 25/03 balance,
    // left out, still keeps its date from a balance line.
    wa::WorkArea active = movs;
    active.setFilter([](const wa::RowRef& r) { return r.getBool(engine::Mov::MvB_Status); });
    ASSERT_EQ(writeAnalytic(fx.conto(), *days, active, 1, false), 9);
    EXPECT_EQ(lines().at(5).date, "25/03/2010");
    EXPECT_EQ(lines().at(5).giorni, 6);

    // By booking date the movements are found by their booking dates, in Lire.
    const auto booked = dayRows({{d(2010, 2, 27), 100, 3, 5, 0}, {std::nullopt, 0, 0, 0, 0}});
    ASSERT_EQ(writeAnalytic(fx.conto(), *booked, movs, 2, true), 2);
    const auto b = lines();
    EXPECT_EQ(b[0].descrizione, "VERSAMENTO");
    EXPECT_DOUBLE_EQ(b[0].importo, currency::EuroInLire(100));
    EXPECT_DOUBLE_EQ(b[1].saldi, currency::EuroInLire(100));
}

// A write that fails half-way leaves the table empty: no line of the days before the
// failing one, nothing of the previous printout.
TEST_F(ScalareTest, FailingWriteLeavesTheTableEmpty) {
    const auto good = dayRows({{d(2010, 3, 1), 70, 9, 5, 0}, {std::nullopt, 0, 0, 0, 0}});
    ASSERT_EQ(writeStaircase(fx.conto(), *good, false), 2);
    auto bad = dayRows({{d(2010, 3, 1), 70, 9, 5, 0}, {d(2010, 3, 2), 70, 9, 5, 0}, {std::nullopt, 0, 0, 0, 0}});
    bad->setAbsolutePosition(1);
    bad->setText(Day::XXX_DataValuta, QStringLiteral("32/13/2010"));
    EXPECT_THROW(writeStaircase(fx.conto(), *bad, false), vb::Error);
    EXPECT_TRUE(lines().empty());
    ASSERT_EQ(writeStaircase(fx.conto(), *good, false), 2);
    EXPECT_THROW(writeAnalytic(fx.conto(), *bad, engine::WorkAreaMovimenti(), 1, false), vb::Error);
    EXPECT_TRUE(lines().empty());
    ASSERT_EQ(writeStaircase(fx.conto(), *good, false), 2);
    EXPECT_THROW(writeLines(fx.conto(), 3,
                            [](int i, Riga&) {
                                if (i == 2) throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("disco pieno"));
                            }),
                 vb::Error);
    EXPECT_TRUE(lines().empty());
}

}  // namespace
