#include "overdraft/accordato.h"
#include "overdraft/cms_recalc.h"

#include "common/account_fixture.h"
#include "common/hostile_dates.h"
#include "platform/currency.h"
#include "schema/movement_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>

namespace {

using fixture::d;
using namespace overdraft;

cms::RigaCMS bande(vb::Date from, std::array<float, 4> rate, std::array<double, 4> limite) {
    cms::RigaCMS r;
    r.data = from;
    r.rate = rate;
    r.veLimite = limite;
    return r;
}

TEST(CMSTrimestre, MarginalBands) {
    const auto due = bande(d(2005, 1, 1), {1, 0.5f, 0, 0}, {10000, 0, 0, 0});
    const auto tre = bande(d(2005, 1, 1), {1, 0.5f, 0.25f, 0}, {10000, 20000, 0, 0});
    const auto quattro = bande(d(2005, 1, 1), {1, 0.5f, 0.25f, 0.125f}, {10000, 20000, 30000, 40000});
    const auto aperta = bande(d(2005, 1, 1), {1, 0.5f, 0, 0}, {0, 20000, 0, 0});
    struct Case {
        const char* note;
        const cms::RigaCMS* riga;
        double scoperto, cms;
    } cases[] = {
        {"100 + 0.5% of 15,000", &due, 25000, 175},
        {"100 + 50 + 0.25% of 30,000", &tre, 50000, 225},
        {"equal to a limit stays below it", &tre, 20000, 150},
        {"exactly the first limit", &tre, 10000, 100},
        {"first band open", &aperta, 25000, 250},
        {"past the fourth limit: its width, nothing above", &quattro, 50000, 187.5},
        {"no overdraft", &tre, 0, 0},
        {"no bands", nullptr, 25000, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(CMSTrimestre_Calcola(c.scoperto, c.riga), c.cms) << c.note;
}

std::shared_ptr<wa::WorkArea> quarters(std::initializer_list<std::tuple<long long, double, double>> rows) {
    auto w = WorkAreaAccordato(Layout::CMS);
    for (const auto& [id, scoperto, applicata] : rows) {
        const int anno = static_cast<int>(id / 4), mese = static_cast<int>(id % 4) * 3 + 1;
        w->addLoaded();
        w->setInt(XXX_ID, id);
        w->setDate(XXX_DataInizio, d(anno, mese, 1));
        w->setDate(XXX_DataFine, d(anno, mese + 2, vb::DaysInMonth(anno, mese + 2)));
        w->setDouble(XXX_VEScoperto, scoperto);
        if (applicata >= 0) w->setDouble(XXX_VECms, applicata);
        w->setDouble(XXX_VENuovoCms, 99);
        w->setDouble(XXX_VLNuovoCms, 99);
    }
    return w;
}

TEST(CMSRicalcola, BandsInForceOnTheQuartersLastDay) {
    const std::vector<cms::RigaCMS> tabella{bande(d(2005, 1, 1), {1, 0, 0, 0}, {0, 0, 0, 0}),
                                           bande(d(2009, 7, 1), {2, 0, 0, 0}, {0, 0, 0, 0})};
    // 2004 Q4 before every row, 2005 Q2, 2009 Q2 (still the 2005 row), 2009 Q3, 2010 Q1 not overdrawn.
    auto w = quarters({{8019, 1000, 4}, {8021, 1000, 3}, {8037, 1000, -1}, {8038, 1000, 6}, {8040, 0, 50}});
    const Ricalcolo r = CMS_Ricalcola(*w, tabella);
    const double atteso[] = {0, 10, 10, 20, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(w->rowAt(i).getDouble(XXX_VENuovoCms), atteso[i]) << i;
        EXPECT_EQ(w->rowAt(i).getDouble(XXX_VLNuovoCms), vb::Round(currency::EuroInLire(atteso[i]), 0)) << i;
        EXPECT_EQ(w->rowAt(i).status(), wa::StatusRead);
    }
    EXPECT_EQ(r.senzaBande, std::vector<long long>{8019});
    EXPECT_DOUBLE_EQ(r.dTotaleCMSRicalcolate, 40);
    EXPECT_DOUBLE_EQ(r.dTotaleCMSApplicate, 13);  // a quarter never computed counts 0; one not overdrawn not at all
}

class CMSMemorizzaTest : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    // A closing movement whose total is its breakdown's, 3 of interest and the CMS.
    long long chiusura(vb::Date when, std::optional<double> cms) {
        const long long id = f.addMovement({.booked = when, .euro = cms ? 3 + *cms : 0, .tipo = 8});
        if (cms) f.addBreakdown(id, {.interessiD = 3, .cms = *cms});
        return id;
    }
    double cmsOf(long long mvbId) {
        return f.conto().scalar(QStringLiteral("SELECT CBX_VECMS FROM VOR_CBX WHERE CBX_IDRiga=?"), {mvbId}).toDouble();
    }
    void refusesBookingDates(const std::vector<std::pair<const char*, QString>>& cases);
};

TEST_F(CMSMemorizzaTest, OneClosingMovementPerOverdrawnQuarter) {
    // 2005 Q1: two on 15/02 and one on 31/03; the higher id of the first day takes it.
    const long long febA = chiusura(d(2005, 2, 15), 4), febB = chiusura(d(2005, 2, 15), 5), marzo = chiusura(d(2005, 3, 31), 6);
    // 2005 Q2: the first has no breakdown, the second has; 01/07 belongs to Q3.
    chiusura(d(2005, 5, 1), std::nullopt);
    const long long giugno = chiusura(d(2005, 6, 30), 7), luglio = chiusura(d(2005, 7, 1), 8);
    // 2005 Q4 is overdrawn without a closing movement; 2006 Q1 is not overdrawn.
    const long long nonScoperto = chiusura(d(2006, 3, 31), 9);
    const long long fuori = chiusura(d(2003, 3, 31), 10);  // outside every quarter
    const long long cms7a = f.addMovement({.booked = d(2005, 1, 20), .euro = 30, .tipo = 7});
    const long long cms7b = f.addMovement({.booked = d(2001, 1, 20), .euro = 12, .tipo = 7});
    f.addMovement({.booked = d(2005, 1, 20), .euro = 100});
    schema::Saldi_Ricostruisci(f.conto());

    auto w = quarters({{8020, 500, 0}, {8021, 500, 0}, {8022, 0, 0}, {8023, 500, 0}, {8024, 0, 0}});
    w->setValueAt(0, XXX_VENuovoCms, 11.5);
    w->setValueAt(0, XXX_VLNuovoCms, 22267);
    w->setValueAt(1, XXX_VENuovoCms, 12.0);
    // The step bar by phase, the row bar a step per row of each phase.
    struct Passi : engine::ProgressSink {
        QStringList seen;
        void progress(int value, int max, const QString& label) override { seen << QStringLiteral("%1/%2 %3").arg(value).arg(max).arg(label); }
        void overall(int value, int max) override { seen << QStringLiteral("%1/%2").arg(value).arg(max); }
    } passi;
    const Memorizzazione m = CMS_Memorizza(f.conto(), *w, passi);
    EXPECT_EQ(passi.seen, (QStringList{"1/3 Azzeramento registrazioni 7", "0/2", "1/2", "2/2",
                                       "2/3 Azzeramento registrazioni 8 valori di CMS", "0/7", "1/7", "2/7", "3/7",
                                       "4/7", "5/7", "6/7", "7/7",
                                       "3/3 Memorizzazione CMS ricalcolate", "0/5", "1/5", "2/5", "3/5", "4/5", "5/5"}));
    EXPECT_EQ(m.nonCollocati, std::vector<long long>{8023});
    EXPECT_EQ(cmsOf(febB), 11.5);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT CBX_VLCMS FROM VOR_CBX WHERE CBX_IDRiga=?"), {febB}).toDouble(), 22267);
    EXPECT_EQ(cmsOf(giugno), 12.0);
    for (long long zero : {febA, marzo, luglio, nonScoperto, fuori}) EXPECT_EQ(cmsOf(zero), 0) << zero;
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT SUM(CBX_VECMS) FROM VOR_CBX")).toDouble(), 23.5);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT SUM(CBX_VEInteressiD) FROM VOR_CBX")).toDouble(), 21);
    for (long long id : {cms7a, cms7b})
        EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT MvB_VEImporto, MvB_VLImporto FROM VOR_Movimenti WHERE MvB_ID=%1").arg(id)),
                  QStringList{QStringLiteral("0|0")});
    // The monthly totals are those of the movements as they now stand.
    const QString saldi = QStringLiteral("SELECT DataRuriridomento, SAL_VEDare, SAL_VEAvere, SAL_VLDare, SAL_VLAvere, SAL_Movimenti "
                                         "FROM VOR_Saldi ORDER BY DataRuriridomento");
    const QStringList dopo = fixture::queryRows(f.conto(), saldi);
    schema::Saldi_Ricostruisci(f.conto());
    EXPECT_EQ(fixture::queryRows(f.conto(), saldi), dopo);
    // And they changed: January 2005 lost its 30.
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT SAL_VEDare FROM VOR_Saldi WHERE DataRuriridomento='2005-01-01'")).toDouble(), 100);
}

// Each closing movement's total moves with its breakdown's CMS, in both currencies, so it
// stays the breakdown's sum: a debit grows with a larger CMS, a credit grows when its CMS
// goes, and a debit whose CMS goes below its credit interest turns to a credit. The
// months carry the new totals; a movement whose CMS did not change is left as stored.
TEST_F(CMSMemorizzaTest, ClosingTotalsFollowTheirNewCms) {
    struct Caso {
        const char* note;
        vb::Date booked;
        fixture::Breakdown parti;
        double nuova;  // the CMS the quarter gets; -1 for a quarter not overdrawn
    };
    const Caso casi[] = {
        {"debit, CMS 4 to 11.5", d(2005, 3, 31), {.interessiD = 20, .cms = 4}, 11.5},
        {"credit, CMS 2 to 0", d(2005, 6, 30), {.interessiD = 3, .interessiA = 50, .cms = 2}, 0},
        {"debit turned credit", d(2005, 9, 30), {.interessiD = 1, .interessiA = 5, .cms = 6}, 2},
        {"not overdrawn: CMS to 0", d(2005, 12, 31), {.interessiD = 10, .spese = 5, .cms = 3}, -1},
        {"CMS unchanged", d(2006, 3, 31), {.interessiD = 7, .cms = 1.25}, 1.25},
    };
    std::vector<long long> ids;
    for (const Caso& c : casi) {
        const double totale = c.parti.interessiD + c.parti.spese + c.parti.cms - c.parti.interessiA;
        ids.push_back(f.addMovement({.booked = c.booked, .euro = std::fabs(totale), .segno = totale < 0 ? "A" : "D", .tipo = 8}));
        f.addBreakdown(ids.back(), c.parti);
    }
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Documento='stored' WHERE MvB_ID=?"), {ids.back()});
    const QString prima = fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_Movimenti WHERE MvB_ID=%1").arg(ids.back()))[0];
    schema::Saldi_Ricostruisci(f.conto());

    auto w = quarters({{8020, 500, 0}, {8021, 500, 0}, {8022, 500, 0}, {8023, 0, 0}, {8024, 500, 0}});
    for (int pos = 0; pos < 5; ++pos) {
        const double nuova = std::max(casi[pos].nuova, 0.0);
        w->setValueAt(pos, XXX_VENuovoCms, nuova);
        w->setValueAt(pos, XXX_VLNuovoCms, currency::EuroInLire(nuova));
    }
    CMS_Memorizza(f.conto(), *w);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const schema::Scomposizione b = *schema::Scomposizione_Leggi(f.conto(), ids[i]);
        const double somma = b.veInteressiD + b.veSpese + b.veCms - b.veInteressiA;
        const double sommaL = b.vlInteressiD + b.vlSpese + b.vlCms - b.vlInteressiA;
        const auto campo = [&](const char* c) {
            return f.conto().scalar(QStringLiteral("SELECT %1 FROM VOR_Movimenti WHERE MvB_ID=?").arg(QLatin1String(c)), {ids[i]});
        };
        EXPECT_EQ(campo("MvB_Segno").toString(), somma < 0 ? "A" : "D") << casi[i].note;
        EXPECT_NEAR(campo("MvB_VEImporto").toDouble(), std::fabs(somma), 1e-9) << casi[i].note;
        EXPECT_NEAR(campo("MvB_VLImporto").toDouble(), std::fabs(sommaL), 1e-6) << casi[i].note;
    }
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_Movimenti WHERE MvB_ID=%1").arg(ids.back()))[0], prima);
    const QString saldi = QStringLiteral("SELECT DataRuriridomento, SAL_VEDare, SAL_VEAvere, SAL_VLDare, SAL_VLAvere, SAL_Movimenti "
                                         "FROM VOR_Saldi ORDER BY DataRuriridomento");
    const QStringList dopo = fixture::queryRows(f.conto(), saldi);
    schema::Saldi_Ricostruisci(f.conto());
    EXPECT_EQ(fixture::queryRows(f.conto(), saldi), dopo);
}

TEST_F(CMSMemorizzaTest, APhaseWithoutRowsLeavesTheRowBarAsItWas) {
    f.addMovement({.booked = d(2005, 1, 20), .euro = 100});
    auto w = quarters({{8020, 500, 0}});
    struct Passi : engine::ProgressSink {
        QStringList seen;
        void progress(int value, int max, const QString& label) override { seen << QStringLiteral("%1/%2 %3").arg(value).arg(max).arg(label); }
        void overall(int value, int max) override { seen << QStringLiteral("%1/%2").arg(value).arg(max); }
    } passi;
    const Memorizzazione m = CMS_Memorizza(f.conto(), *w, passi);
    EXPECT_EQ(passi.seen, (QStringList{"1/3 Azzeramento registrazioni 7", "2/3 Azzeramento registrazioni 8 valori di CMS",
                                       "3/3 Memorizzazione CMS ricalcolate", "0/1", "1/1"}));
    EXPECT_EQ(m.nonCollocati, std::vector<long long>{8020});
}

// Each booking date stored in turn on a CMS movement and on a closing movement: the save
// refuses it with `description` (%1 the movement, %2 the case's text) and writes nothing.
void CMSMemorizzaTest::refusesBookingDates(const std::vector<std::pair<const char*, QString>>& cases) {
    const long long feb = chiusura(d(2005, 2, 15), 4);
    const long long cms7 = f.addMovement({.booked = d(2005, 1, 20), .euro = 30, .tipo = 7});
    auto w = quarters({{8020, 500, 0}});
    w->setValueAt(0, XXX_VENuovoCms, 11.5);
    for (long long id : {cms7, feb})
        for (const auto& [stored, description] : cases) {
            SCOPED_TRACE(id);
            SCOPED_TRACE(stored);
            test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, stored);
            const QStringList before = fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_Movimenti"));
            const QStringList cbx = fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_CBX"));
            try {
                CMS_Memorizza(f.conto(), *w);
                ADD_FAILURE() << "saved";
            } catch (const vb::Error& e) {
                EXPECT_EQ(e.description(), description.arg(id));
            }
            EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_Movimenti")), before);
            EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_CBX")), cbx);
            test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id,
                           id == feb ? "'2005-02-15'" : "'2005-01-20'");
        }
}

// A CMS movement booked, in a damaged or hostile file, outside the accepted range: the
// save refuses it by name and leaves the file as it was.
TEST_F(CMSMemorizzaTest, ABookingDateOutsideTheAcceptedRangeIsRefusedAndNothingIsWritten) {
    std::vector<std::pair<const char*, QString>> cases;
    for (const test::HostileDate& h : test::kHostileDates)
        cases.emplace_back(h.stored, QStringLiteral("Movimento n. %1: Data Contabile") + QLatin1String(h.shown) +
                                         QStringLiteral(" fuori limiti (01/01/1970-31/12/2099)"));
    refusesBookingDates(cases);
}

// A booking date that is absent or no date is refused by name in the same words, and
// nothing is written.
TEST_F(CMSMemorizzaTest, AnUnreadableBookingDateIsRefusedAndNothingIsWritten) {
    std::vector<std::pair<const char*, QString>> cases;
    for (const auto& values : {std::span<const test::UnreadableValue>(test::kUnreadableDates),
                               std::span<const test::UnreadableValue>(test::kUnselectableDates)})
        for (const test::UnreadableValue& v : values)
            cases.emplace_back(v.stored, QStringLiteral("Movimento n. %1: Data Contabile ") + QLatin1String(v.fault));
    refusesBookingDates(cases);
}

}  // namespace

