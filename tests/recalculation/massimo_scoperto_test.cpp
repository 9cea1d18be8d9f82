// The deepest overdraft of every quarter of a recalculation's day rows, its marks and
// the printout rows written from it.

#include "common/account_fixture.h"
#include "platform/currency.h"
#include "recalculation/day_table.h"
#include "recalculation/massimo_scoperto.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;
namespace Ric = recalc::Ric;
namespace Msc = recalc::Msc;

struct Giorno {
    vb::Date data;
    double lire;  // balance after the row
    long long giorni;
};

// A day table as the recalculation leaves it: the rows, then "TOTALI".
std::shared_ptr<wa::WorkArea> dayTable(const std::vector<Giorno>& rows) {
    auto t = recalc::RIC_CreaWorkArea();
    for (const Giorno& g : rows) {
        t->addNew();
        t->setText(Ric::XXX_DataValuta, vb::Format(g.data, QStringLiteral("dd/mm/yyyy")));
        t->setInt(Ric::XXX_GiornoSeriale, g.data.serial());
        t->setDouble(Ric::XXX_VLSaldi, g.lire);
        t->setDouble(Ric::XXX_VESaldi, currency::LireInEuro(g.lire));
        t->setInt(Ric::XXX_Giorni, g.giorni);
    }
    t->addNew();
    t->setText(Ric::XXX_DataValuta, QStringLiteral("TOTALI"));
    t->setDouble(Ric::XXX_VLSaldi, -1e12);  // never compared
    return t;
}

struct Quarter {
    long long serial;
    QString label, dal, al;
    double lire;
    long long giorni;
    int mark;
};

void expectQuarters(const wa::WorkArea& q, const std::vector<Quarter>& expected) {
    ASSERT_EQ(q.recordCount(), int(expected.size()));
    for (int i = 0; i < q.recordCount(); ++i) {
        SCOPED_TRACE(i);
        const wa::RowRef r = q.rowAt(i);
        const Quarter& e = expected[std::size_t(i)];
        EXPECT_EQ(r.getInt(Msc::XXX_NTrimestre), e.serial);
        EXPECT_EQ(r.getText(Msc::XXX_Trimestre), e.label);
        EXPECT_EQ(r.getText(Msc::XXX_DataValuta), e.dal);
        EXPECT_EQ(r.getText(Msc::XXX_DataValutaFine), e.al);
        EXPECT_EQ(r.getDouble(Msc::XXX_VLSaldi), e.lire);
        EXPECT_DOUBLE_EQ(r.getDouble(Msc::XXX_VESaldi), currency::LireInEuro(e.lire));
        EXPECT_EQ(r.getInt(Msc::XXX_NGiorni), e.giorni);
        EXPECT_EQ(r.getInt(Msc::XXX_NMassimo), e.mark);
        EXPECT_EQ(r.isNull(Msc::XXX_Anno), e.dal.isEmpty());
        if (!e.dal.isEmpty()) { EXPECT_EQ(r.getInt(Msc::XXX_Anno), e.dal.right(4).toInt()); }
    }
}

TEST(MassimoScoperto, Labels) {
    EXPECT_EQ(recalc::etichettaTrimestre(8020), QStringLiteral(" 2005/ 1"));
    EXPECT_EQ(recalc::etichettaTrimestre(8019), QStringLiteral(" 2004/ 4"));
}

struct Case {
    const char* name;
    std::vector<Giorno> giorni;
    std::vector<Quarter> quarters;
};

class MassimoScopertoCases : public ::testing::TestWithParam<Case> {};

TEST_P(MassimoScopertoCases, QuartersDatesAndMarks) {
    const auto q = recalc::RICT_CalcolaSaldoMassimo(*dayTable(GetParam().giorni));
    expectQuarters(*q, GetParam().quarters);
}

const Case kCases[] = {
    {"TwoQuartersAcrossTheYearEnd",
     {{d(2004, 11, 15), -500000, 10}, {d(2004, 11, 25), -200000, 50}, {d(2005, 1, 14), 100000, 27}, {d(2005, 2, 10), -300000, 1}},
     {{8019, " 2004/ 4", "15/11/2004", "25/11/2004", -500000, 10, recalc::kMassimoPeriodo},
      {8020, " 2005/ 1", "10/02/2005", "11/02/2005", -300000, 1, recalc::kMassimoAnno}}},
    // No day row in the second quarter, none below zero in the third.
    {"QuarterWithoutRowsAndOneNeverOverdrawn",
     {{d(2005, 1, 10), -100, 176}, {d(2005, 7, 5), 0, 30}, {d(2005, 8, 4), 400, 80}, {d(2005, 10, 23), -50, 5}},
     {{8020, " 2005/ 1", "10/01/2005", "05/07/2005", -100, 176, recalc::kMassimoPeriodo},
      {8021, " 2005/ 2", "", "", 0, 0, 0},
      {8022, " 2005/ 3", "", "", 0, 0, 0},
      {8023, " 2005/ 4", "23/10/2005", "28/10/2005", -50, 5, 0}}},
    // Equal lowest balances: the earlier date with its own days; the deepest on 30/03
    // held 3 days ends in the next quarter, whose own maximum stays its own.
    {"EqualMinimaAndAnEndInTheNextQuarter",
     {{d(2005, 1, 3), -700, 4}, {d(2005, 2, 1), -700, 9}, {d(2005, 3, 30), -900, 3}, {d(2005, 4, 2), -10, 5}},
     {{8020, " 2005/ 1", "30/03/2005", "02/04/2005", -900, 3, recalc::kMassimoPeriodo},
      {8021, " 2005/ 2", "02/04/2005", "07/04/2005", -10, 5, 0}}},
    {"EqualMinimaKeepTheEarlierDate",
     {{d(2005, 5, 3), -700, 4}, {d(2005, 5, 7), -700, 9}},
     {{8021, " 2005/ 2", "03/05/2005", "07/05/2005", -700, 4, recalc::kMassimoPeriodo}}},
    // The deepest balance lasted 0 days: shown, with 0 days.
    {"ZeroDays",
     {{d(2005, 6, 30), -800, 0}, {d(2005, 6, 30), -100, 1}},
     {{8021, " 2005/ 2", "30/06/2005", "30/06/2005", -800, 0, recalc::kMassimoPeriodo}}},
    // One 3 per year that went below zero, ties to the earlier quarter; the period's
    // deepest shows 1 instead of 3; a year without overdraft has no mark.
    {"MarksPerYearAndForThePeriod",
     {{d(2003, 2, 1), -300, 1}, {d(2003, 5, 1), -300, 1}, {d(2003, 8, 1), -200, 1},
      {d(2004, 3, 1), 500, 1},
      {d(2005, 2, 1), -100, 1}, {d(2005, 11, 1), -900, 1}, {d(2006, 1, 1), -900, 1}},
     {{8012, " 2003/ 1", "01/02/2003", "02/02/2003", -300, 1, recalc::kMassimoAnno},
      {8013, " 2003/ 2", "01/05/2003", "02/05/2003", -300, 1, 0},
      {8014, " 2003/ 3", "01/08/2003", "02/08/2003", -200, 1, 0},
      {8015, " 2003/ 4", "", "", 0, 0, 0},
      {8016, " 2004/ 1", "", "", 0, 0, 0},
      {8017, " 2004/ 2", "", "", 0, 0, 0},
      {8018, " 2004/ 3", "", "", 0, 0, 0},
      {8019, " 2004/ 4", "", "", 0, 0, 0},
      {8020, " 2005/ 1", "01/02/2005", "02/02/2005", -100, 1, 0},
      {8021, " 2005/ 2", "", "", 0, 0, 0},
      {8022, " 2005/ 3", "", "", 0, 0, 0},
      {8023, " 2005/ 4", "01/11/2005", "02/11/2005", -900, 1, recalc::kMassimoPeriodo},
      {8024, " 2006/ 1", "01/01/2006", "02/01/2006", -900, 1, recalc::kMassimoAnno}}},
};

INSTANTIATE_TEST_SUITE_P(Tabella, MassimoScopertoCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lire decide, whatever the Euro twins say.
TEST(MassimoScoperto, ComparesLire) {
    auto t = dayTable({{d(2005, 1, 3), -700, 4}, {d(2005, 1, 9), -600, 2}});
    t->setAbsolutePosition(1);
    t->setDouble(Ric::XXX_VESaldi, -1000);  // deeper in Euro only
    const auto q = recalc::RICT_CalcolaSaldoMassimo(*t);
    EXPECT_EQ(q->rowAt(0).getText(Msc::XXX_DataValuta), "03/01/2005");
}

TEST(MassimoScoperto, NoDayRowIsAnError) {
    EXPECT_THROW(recalc::RICT_CalcolaSaldoMassimo(*dayTable({})), vb::Error);
    EXPECT_THROW(recalc::RICT_CalcolaSaldoMassimo(*recalc::RIC_CreaWorkArea()), vb::Error);
}

class ElabTrimestrale : public ::testing::Test {
protected:
    struct Printed {
        QString trimestre, dal, al;
        long long giorniC, marca;
        double lire, euro, zeros;
        vb::Date dataV;
    };
    std::vector<Printed> printed() {
        std::vector<Printed> out;
        db::Query q = f.conto().query(QStringLiteral(
            "SELECT CET_Trimestre, CET_DataInizioC, CET_DataFineC, CET_GiorniC, CET_GiorniV, CET_VLSaldo, CET_VESaldo, "
            "CET_Registrazioni + CET_PTEG + CET_Soglia + CET_VLCMS + CET_VEScopertoMedioP, CET_DataInizioV "
            "FROM VOR_ElabTrimestrale ORDER BY CET_ID"));
        while (q.next())
            out.push_back({q.getText(0), q.getText(1), q.getText(2), q.getInt(3), q.getInt(4), q.getDouble(5),
                           q.getDouble(6), q.getDouble(7), q.getDate(8)});
        return out;
    }
    fixture::AccountFixture f;
    // Three quarters: an overdraft, none, an overdraft of 0 days, an overdraft.
    std::shared_ptr<wa::WorkArea> quarters = recalc::RICT_CalcolaSaldoMassimo(*dayTable(
        {{d(2005, 1, 3), -700, 4}, {d(2005, 4, 3), 700, 4}, {d(2005, 7, 3), -70, 0}, {d(2005, 10, 3), -7000, 2}}));
};

// Only quarters that held an overdraft for a day or more, with or without the view's
// filter; the quarterly TEG's figures at 0 and no dates on the value side.
TEST_F(ElabTrimestrale, RowsOfTheOverdrawnQuartersWhateverTheFilter) {
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered);
        if (filtered) quarters->setFilter([](const wa::RowRef& r) { return r.getInt(Msc::XXX_NGiorni) > 0; });
        ASSERT_EQ(recalc::ScriviElabTrimestrale(f.conto(), *quarters), 2);
        const auto rows = printed();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].trimestre, " 2005/ 1");
        EXPECT_EQ(rows[0].dal, "03/01/2005");
        EXPECT_EQ(rows[0].al, "07/01/2005");
        EXPECT_EQ(rows[0].giorniC, 4);
        EXPECT_EQ(rows[0].marca, 0);
        EXPECT_EQ(rows[0].lire, -700);
        EXPECT_DOUBLE_EQ(rows[0].euro, currency::LireInEuro(-700));
        EXPECT_EQ(rows[0].zeros, 0);
        EXPECT_EQ(rows[0].dataV, vb::Date());  // the zero date
        EXPECT_EQ(rows[1].trimestre, " 2005/ 4");
        EXPECT_EQ(rows[1].marca, recalc::kMassimoPeriodo);
    }
    // Nothing overdrawn: the table is emptied all the same.
    const auto none = recalc::RICT_CalcolaSaldoMassimo(*dayTable({{d(2005, 1, 3), 700, 4}}));
    EXPECT_EQ(recalc::ScriviElabTrimestrale(f.conto(), *none), 0);
    EXPECT_TRUE(printed().empty());
}

// A failing write leaves the table empty: the previous printout is gone, and so are the
// rows stored before the failure.
TEST_F(ElabTrimestrale, FailingWriteLeavesTheTableEmpty) {
    ASSERT_EQ(recalc::ScriviElabTrimestrale(f.conto(), *quarters), 2);
    f.conto().exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON VOR_ElabTrimestrale "
                                  "WHEN NEW.CET_Trimestre = ' 2005/ 4' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    quarters->setAbsolutePosition(0);
    quarters->setInt(Msc::XXX_NGiorni, 9);
    EXPECT_THROW(recalc::ScriviElabTrimestrale(f.conto(), *quarters), vb::Error);
    EXPECT_TRUE(printed().empty());
}

}  // namespace
