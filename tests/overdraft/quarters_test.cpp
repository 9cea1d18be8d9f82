#include "overdraft/accordato.h"
#include "overdraft/quarters.h"

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "platform/error.h"
#include "platform/currency.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;
using namespace overdraft;

const QString kTutti(32, QLatin1Char('0'));

TEST(GreatestDailyNetDebit, FirstDayOfTheMaximumAndItsDays) {
    struct Case {
        const char* note;
        std::vector<GiornoNetto> giorni;
        double importo;
        std::optional<vb::Date> data;
        long long giorniS;
    } cases[] = {
        {"reached again on the 20th: 7 + 5 days",
         {{d(2005, 1, 10), 100}, {d(2005, 1, 17), 50}, {d(2005, 1, 20), 100}, {d(2005, 1, 25), -30}}, 100, d(2005, 1, 10), 12},
        {"equalled on the last day adds nothing", {{d(2005, 1, 10), 100}, {d(2005, 1, 20), 100}}, 100, d(2005, 1, 10), 10},
        {"set on the last day counts 1", {{d(2005, 1, 10), 50}, {d(2005, 1, 20), 100}}, 100, d(2005, 1, 20), 1},
        {"a net of 0 first counts its span, no day", {{d(2005, 1, 5), 0}, {d(2005, 1, 9), -20}}, 0, std::nullopt, 4},
        {"a greater maximum restarts the count",
         {{d(2005, 1, 1), 50}, {d(2005, 1, 5), 50}, {d(2005, 1, 10), 80}, {d(2005, 1, 20), 0}}, 80, d(2005, 1, 10), 10},
        {"credits only", {{d(2005, 1, 1), -50}, {d(2005, 1, 5), -10}}, 0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const Massimo m = greatestDailyNetDebit(c.giorni);
        EXPECT_EQ(m.importo, c.importo) << c.note;
        EXPECT_EQ(m.data, c.data) << c.note;
        EXPECT_EQ(m.giorni, c.giorniS) << c.note;
    }
}

TEST(ComplexParts, SidesByTheSignTakenByTheirSize) {
    const schema::Scomposizione quattro{.veInteressiD = 100, .veInteressiA = 5, .veSpese = 15, .veCms = 10};
    const schema::Scomposizione rimborso{.veInteressiD = 100, .veSpese = -5};
    struct Case {
        const char* note;
        const schema::Scomposizione* s;
        bool spese, cms;
        double dare, avere, cmsOut;
    } cases[] = {
        {"no breakdown", nullptr, true, true, 0, 0, 0},
        {"four positive, both boxes", &quattro, true, true, 125, 5, 10},
        {"boxes off: the interest only, the CMS still read", &quattro, false, false, 100, 5, 10},
        // A refund of charges lowers the day's net debit.
        {"-5.00 charges", &rimborso, true, false, 100, 5, 0},
    };
    for (const Case& c : cases) {
        const ParteComplessa p = MovimentiComplessi_Estrai(c.s, c.spese, c.cms);
        EXPECT_DOUBLE_EQ(p.dare, c.dare) << c.note;
        EXPECT_DOUBLE_EQ(p.avere, c.avere) << c.note;
        EXPECT_DOUBLE_EQ(p.cms, c.cmsOut) << c.note;
    }
}

TEST(ScopertoCalcola, QuartersFromTheFirstToTheLastMovement) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2004, 2, 10), .euro = 10});
    f.addMovement({.booked = d(2005, 3, 31), .euro = 10});
    f.addMovement({.booked = d(2005, 4, 1), .euro = 10});
    f.addMovement({.booked = d(2005, 12, 31), .euro = 10});
    const auto q = Scoperto_Calcola(f.conto(), {kTutti});
    ASSERT_EQ(q.size(), 8u);
    EXPECT_EQ(q.front().id, 8016);
    EXPECT_EQ(q.front().giorni, 91);  // 2004 is a leap year
    EXPECT_EQ(q[1].giorni, 91);
    EXPECT_EQ(q[2].giorni, 92);
    EXPECT_EQ(q[4].id, 8020);
    EXPECT_EQ(q[4].giorni, 90);
    EXPECT_EQ(q[4].movimenti, 1);  // 31/03 stays in its quarter
    EXPECT_EQ(q[5].id, 8021);
    EXPECT_EQ(q[5].inizio, d(2005, 4, 1));
    const Trimestre& ultimo = q.back();
    EXPECT_EQ(ultimo.id, 8023);
    EXPECT_EQ(ultimo.numero, 4);
    EXPECT_EQ(ultimo.inizio, d(2005, 10, 1));
    EXPECT_EQ(ultimo.fine, d(2005, 12, 31));
    EXPECT_EQ(ultimo.giorni, 92);
}

TEST(ScopertoCalcola, EmptyQuartersBetweenAndTheTypesCounted) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 1, 10), .euro = 100});
    f.addMovement({.booked = d(2005, 1, 10), .euro = 40, .segno = "A"});
    f.addMovement({.booked = d(2005, 1, 12), .euro = 999, .tipo = 5});   // never counted
    f.addMovement({.booked = d(2005, 1, 12), .euro = 999, .tipo = 6});
    f.addMovement({.booked = d(2005, 1, 20), .euro = 30, .tipo = 7});
    const long long chiusura = f.addMovement({.booked = d(2005, 10, 31), .euro = 0, .tipo = 8});
    f.addBreakdown(chiusura, {.interessiD = 100, .interessiA = 5, .spese = 15, .cms = 10});
    // The CMS box off and type 7 left out: the bank's CMS is still read.
    QString maschera = kTutti;
    maschera[6] = QLatin1Char('1');
    const auto q = Scoperto_Calcola(f.conto(), {maschera, true, false});
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].movimenti, 2);
    EXPECT_DOUBLE_EQ(q[0].veDare, 100);
    EXPECT_DOUBLE_EQ(q[0].veAvere, 40);
    EXPECT_DOUBLE_EQ(q[0].massimo.importo, 60);
    EXPECT_EQ(q[0].massimo.data, d(2005, 1, 10));
    EXPECT_EQ(q[0].massimo.giorni, 1);
    for (int i : {1, 2}) {
        EXPECT_EQ(q[i].movimenti, 0);
        EXPECT_EQ(q[i].veDare + q[i].veAvere + q[i].massimo.importo, 0);
        EXPECT_FALSE(q[i].massimo.data);
        EXPECT_EQ(q[i].massimo.giorni, 0);
    }
    EXPECT_EQ(q[3].movimenti, 1);
    EXPECT_DOUBLE_EQ(q[3].massimo.importo, 110);  // interest 100 and charges 15 less credit interest 5
    EXPECT_DOUBLE_EQ(q[3].veCms, 10);
}

TEST(ScopertoCalcola, NothingWithoutAnIncludedMovement) {
    fixture::AccountFixture f;
    EXPECT_TRUE(Scoperto_Calcola(f.conto(), {kTutti}).empty());
    f.addMovement({.booked = d(2005, 1, 10), .euro = 100});
    EXPECT_TRUE(Scoperto_Calcola(f.conto(), {QString(32, QLatin1Char('1'))}).empty());
}

TEST(TrimestriUnisci, KeepsGrantedCreditAndNewCmsAddsMissingQuarters) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 1, 10), .euro = 100});
    f.addMovement({.booked = d(2005, 4, 10), .euro = 70});
    for (const Layout layout : {Layout::Accordato, Layout::CMS}) {
        auto w = WorkAreaAccordato(layout);
        auto add = [&](long long id, double accordato, vb::Date dataS, long long giorniS) {
            w->addLoaded();
            w->setInt(XXX_ID, id);
            w->setDouble(XXX_VEAccordato, accordato);
            w->setDouble(XXX_VEScoperto, 1);
            w->setDate(XXX_DataS, dataS);
            w->setInt(XXX_NGiorniS, giorniS);
            if (hasCms(*w)) w->setDouble(XXX_VENuovoCms, 7);
        };
        add(8030, 900, d(2007, 7, 1), 3);  // outside the period
        add(8020, 5000, d(2005, 2, 1), 9);  // stale day and days of the maximum
        w->setStatusAt(1, wa::StatusChanged);
        Trimestri_Unisci(*w, Scoperto_Calcola(f.conto(), {kTutti}));
        ASSERT_EQ(w->recordCount(), 3);
        // The rows held keep their places; the missing quarter goes after them.
        const wa::RowRef altro = w->rowAt(0), q1 = w->rowAt(1), q2 = w->rowAt(2);
        EXPECT_EQ(q1.getInt(XXX_ID), 8020);
        EXPECT_EQ(q1.getDouble(XXX_VEAccordato), 5000);
        EXPECT_EQ(q1.getDouble(XXX_VEScoperto), 100);
        EXPECT_EQ(q1.getDate(XXX_DataS), d(2005, 1, 10));
        EXPECT_EQ(q1.getInt(XXX_NGiorniS), 1);
        EXPECT_EQ(q1.status(), wa::StatusRead);  // every row written is Read again, typed or not
        EXPECT_EQ(q2.getInt(XXX_ID), 8021);
        EXPECT_EQ(q2.getInt(XXX_NTrimestre), 2);
        EXPECT_EQ(q2.getDouble(XXX_VEAccordato), 0);
        EXPECT_DOUBLE_EQ(q2.getDouble(XXX_VLScoperto), currency::EuroInLire(70));
        EXPECT_EQ(q2.status(), wa::StatusRead);
        EXPECT_EQ(altro.getInt(XXX_ID), 8030);
        EXPECT_EQ(altro.getDate(XXX_DataS), d(2007, 7, 1));
        EXPECT_EQ(altro.getInt(XXX_NGiorniS), 3);
        if (layout == Layout::CMS) {
            EXPECT_EQ(q1.getDouble(XXX_VENuovoCms), 7);
            EXPECT_EQ(q2.getDouble(XXX_VENuovoCms), 0);
            EXPECT_EQ(q2.getDouble(XXX_VECms), 0);
            EXPECT_TRUE(altro.isNull(XXX_VECms));
        }
    }
}

// A quarter the stored rows lack is added after them, the stored rows keeping their
// places: the grid and the save follow the rows' order.
TEST(TrimestriUnisci, AMissingQuarterIsAddedAfterTheStoredRows) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 1, 10), .euro = 100});
    f.addMovement({.booked = d(2005, 4, 10), .euro = 70});
    auto w = WorkAreaAccordato(Layout::Accordato);
    w->addLoaded();
    w->setInt(XXX_ID, 8021);
    w->setDouble(XXX_VEAccordato, 5000);
    Trimestri_Unisci(*w, Scoperto_Calcola(f.conto(), {kTutti}));
    ASSERT_EQ(w->recordCount(), 2);
    EXPECT_EQ(w->rowAt(0).getInt(XXX_ID), 8021);  // stored
    EXPECT_EQ(w->rowAt(1).getInt(XXX_ID), 8020);  // added
}

// A booking date outside the accepted range (a damaged or hostile file) is refused by
// name before any quarter is built from it, a stored number as a date text.
TEST(ScopertoCalcola, ABookingDateOutsideTheAcceptedRangeIsRefused) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 1, 10), .euro = 100});
    const long long id = f.addMovement({.booked = d(2005, 2, 1), .euro = 50});
    for (const test::HostileDate& h : test::kHostileDates) {
        SCOPED_TRACE(h.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, h.stored);
        const test::ChildResult child = test::underMemoryLimit([&] {
            try {
                return QStringLiteral("%1 quarters").arg(Scoperto_Calcola(f.conto(), {kTutti}).size()).toStdString();
            } catch (const vb::Error& e) {
                return e.description().toStdString();
            }
        });
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.text, QStringLiteral("Movimento n. %1: Data Contabile%2 fuori limiti (01/01/1970-31/12/2099)")
                                  .arg(id)
                                  .arg(QLatin1String(h.shown))
                                  .toStdString());
    }
}

// What the quarters read: the booking date (one absent, no date or stored as no day), the
// sign (neither "D" nor "A"), the type (none of the program's) and the Euro amount (absent,
// no number or infinite) of a movement they count are refused by name, never left out or
// read as 0. The value date, the Lire amount and every other field of a movement of a
// type not included play no part and stop nothing.
TEST(ScopertoCalcola, OnlyWhatTheQuartersReadIsRefused) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 1, 10), .euro = 100});
    const long long id = f.addMovement({.booked = d(2005, 2, 1), .euro = 50});
    const long long escluso = f.addMovement({.booked = d(2005, 2, 2), .euro = 70, .tipo = 3});
    QString senzaTipo3 = kTutti;
    senzaTipo3[2] = QLatin1Char('1');
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti"));
    for (const test::UnreadableCase& c : test::everyUnreadableMovementCase()) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        const QLatin1String column(c.column);
        const bool tipo = column == u"MvB_TipoOperazione";
        const bool letto = column == u"DataRuriridomento" || column == u"MvB_VEImporto" || column == u"MvB_Segno" || tipo;
        const auto rifiuto = [&](long long mvbId) {
            return QStringLiteral("5 Movimento n. %1: %2 %3").arg(mvbId).arg(QLatin1String(c.campo), QLatin1String(c.fault));
        };
        const auto run = [&](long long mvbId) {
            test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", mvbId, c.stored);
            QString text;
            try {
                const std::vector<Trimestre> t = Scoperto_Calcola(f.conto(), {senzaTipo3});
                text = QStringLiteral("%1 quarters, %2 movements").arg(t.size()).arg(t.empty() ? 0 : t[0].movimenti);
            } catch (const vb::Error& e) {
                text = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
            }
            test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", mvbId,
                           QStringLiteral("(SELECT %1 FROM Sano WHERE MvB_ID = %2)")
                               .arg(QLatin1String(c.column))
                               .arg(mvbId)
                               .toLatin1()
                               .constData());
            return text;
        };
        EXPECT_EQ(run(id), letto ? rifiuto(id) : QStringLiteral("1 quarters, 2 movements"));
        // A type none of the program's is no type left out: it is refused all the same.
        EXPECT_EQ(run(escluso), tipo ? rifiuto(escluso) : QStringLiteral("1 quarters, 2 movements")) << "a type not included";
    }
}

// A breakdown amount that is absent, no number or infinite (read as 0 or infinity it
// moved the quarter's maximum overdraft) stops the run by name, the file as it was.
TEST(ScopertoCalcola, AnUnreadableBreakdownStopsTheRunByName) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2005, 1, 10), .euro = 100});
    const long long closing = f.addMovement({.booked = d(2005, 3, 31), .euro = 30, .tipo = 8});
    const long long cbx = f.addBreakdown(closing, {.interessiD = 20, .spese = 5, .cms = 5});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE SanoCBX AS SELECT * FROM VOR_CBX"));
    for (const test::UnreadableCase& c : test::unreadableBreakdownCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, c.stored);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        QString text = QStringLiteral("computed");
        try {
            Scoperto_Calcola(f.conto(), {kTutti});
        } catch (const ComplessiIlleggibili& e) {
            text = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        EXPECT_EQ(text, QStringLiteral("5 Dettaglio n. %1: %2 %3").arg(cbx).arg(QLatin1String(c.campo), QLatin1String(c.fault)));
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        test::restoreRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, "SanoCBX");
    }
    EXPECT_EQ(Scoperto_Calcola(f.conto(), {kTutti}).size(), 1u);
}

// The sound edge files the program writes: every quarter computed, nothing refused.
TEST(ScopertoCalcola, EverySoundEdgeFileIsTaken) {
    for (const test::SoundEdge& e : test::soundEdges()) {
        SCOPED_TRACE(e.name);
        fixture::AccountFixture f;
        test::writeSoundEdge(f.conto(), e);
        const std::vector<Trimestre> t = Scoperto_Calcola(f.conto(), {kTutti});
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].movimenti, 3);
    }
}

}  // namespace

