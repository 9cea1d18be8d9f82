/*
 * Pins the overdraft grid's storage against a fixture account: the mask conversion in both
 * directions, then the quarter rows. A 32-character mask comes from four boxes and goes with the
 * rows through Update, after which Maschera_Leggi and Accordato_Apri read both back. The work
 * area's layout matters: a save from the CMS layout must leave the granted credit as stored. Order
 * matters too, since a work area opened before another one's save can no longer be saved.
 */
#include "overdraft/accordato.h"

#include "common/account_fixture.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "schema/keys.h"
#include "schema/keystore.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;
using namespace overdraft;

// Positions count from 1, so 2 sets m[1]. They must lie within 1 to 32, as nothing checks the
// index.
QString withOnes(std::initializer_list<int> positions) {
    QString m(32, QLatin1Char('0'));
    for (int p : positions) m[p - 1] = QLatin1Char('1');
    return m;
}

// A '1' leaves something out: ticking boxes removes ones. Positions 2, 5, 6 and 18 stay set
// whatever the boxes say; clearing all four adds 3, 4, 7, 8 and 19. Ticking only cms takes away 7
// and 8, so that box governs two positions.
TEST(Maschera, BoxesToMaskAndBack) {
    struct Case {
        const char* note;
        Caselle c;
        QString maschera;
    } cases[] = {
        {"all four", {true, true, true, true}, withOnes({2, 5, 6, 18})},
        {"none", {}, withOnes({2, 3, 4, 5, 6, 7, 8, 18, 19})},
        {"CMS only", {false, true, false, false}, withOnes({2, 3, 4, 5, 6, 18, 19})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Maschera_Costruisci(c.c), c.maschera) << c.note;
        // Decodes the expected mask, not the one just built, so a mistake made alike in both
        // directions can't cancel itself out.
        const Caselle back = Maschera_Caselle(c.maschera);
        EXPECT_EQ(back.speseVarie, c.c.speseVarie) << c.note;
        EXPECT_EQ(back.cms, c.c.cms) << c.note;
        EXPECT_EQ(back.speseTrimestrali, c.c.speseTrimestrali) << c.note;
        EXPECT_EQ(back.altriRapporti, c.c.altriRapporti) << c.note;
    }
}

TEST(Maschera, StoredKeyReadsAllIncludedWhenMissingOrEmptyAndNoneWhenNull) {
    fixture::AccountFixture f;
    const QString tutti(32, QLatin1Char('0'));
    EXPECT_EQ(Maschera_Leggi(f.conto()), tutti);
    modVORComune::writeKey(f.conto(), QStringLiteral("ACCORDATO01"), QString(), modVORComune::KeyText);
    EXPECT_EQ(Maschera_Leggi(f.conto()), tutti);
    // The row now exists with a NULL text, which must be told apart from a missing row: it reads
    // as no box ticked, the opposite of the all-zero mask above.
    f.conto().exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo=NULL WHERE Codice='ACCORDATO01'"));
    const Caselle nessuna = Maschera_Caselle(Maschera_Leggi(f.conto()));
    EXPECT_FALSE(nessuna.speseVarie || nessuna.cms || nessuna.speseTrimestrali || nessuna.altriRapporti);
}

std::shared_ptr<wa::WorkArea> twoQuarters(Layout layout) {
    auto w = WorkAreaAccordato(layout);
    // Added in descending order, so a read that returns 8020 first shows the rows come back by id
    // and not by insertion. The quarter number follows from the id: 8020 % 4 + 1 = 1 and 8021
    // gives 2.
    for (long long id : {8021LL, 8020LL}) {
        w->addNew();
        w->setInt(XXX_ID, id);
        w->setInt(XXX_NTrimestre, id % 4 + 1);
        w->setDate(XXX_DataInizio, d(2005, 1, 1));
        w->setDate(XXX_DataFine, d(2005, 3, 31));
        w->setDouble(XXX_VEScoperto, 10);
        // The two currencies disagree on purpose: 1,000,000 lire is about 516.46 euro, not 1, so a
        // save in lire shows whether the euro amount was recomputed.
        w->setDouble(XXX_VLAccordato, 1000000);
        w->setDouble(XXX_VEAccordato, 1);
        // 8021 keeps its day of the maximum unset, to exercise the empty case on saving and
        // reading.
        if (id == 8020) w->setDate(XXX_DataS, d(2005, 2, 3));
    }
    return w;
}

TEST(AccordatoUpdate, StoresEveryRowAndTheMaskAndReadsThemBack) {
    fixture::AccountFixture f;
    EXPECT_EQ(Accordato_Apri(f.conto(), Layout::Accordato)->recordCount(), 0);
    auto rows = twoQuarters(Layout::Accordato);
    const QString maschera = Maschera_Costruisci({true, false, true, false});
    Update(f.conto(), *rows, /*lire*/ true, maschera);
    EXPECT_EQ(Maschera_Leggi(f.conto()), maschera);

    auto back = Accordato_Apri(f.conto(), Layout::Accordato);
    // Fatal on a mismatch, because the row references below need both rows.
    ASSERT_EQ(back->recordCount(), 2);
    const wa::RowRef q1 = back->rowAt(0), q2 = back->rowAt(1);
    EXPECT_EQ(q1.getInt(XXX_ID), 8020);
    EXPECT_EQ(q1.getDate(XXX_DataS), d(2005, 2, 3));
    EXPECT_TRUE(q2.isNull(XXX_DataS));  // stored as the zero date
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Accordato WHERE VOA_DataS='1899-12-30'")).toInt(), 1);
    // In Lire the Euro amount follows the Lire one.
    EXPECT_DOUBLE_EQ(q1.getDouble(XXX_VEAccordato), currency::LireInEuro(1000000));
    EXPECT_EQ(q1.status(), wa::StatusRead);
}

// A quarter carried from an older layout, without the maximum's days, reads them as none.
TEST(AccordatoUpdate, AnOlderQuartersMaximumReadsAsNoneAndTheCmsLayoutKeepsTheGrantedCredit) {
    fixture::AccountFixture f;
    // 5000 euro would convert to about 9,681,350 lire, not 9,000,000, so a save that recomputed
    // either amount would be caught by the final comparison.
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Accordato (VOA_ID, VOA_Trimestre, VOA_DataInizio, VOA_DataFine, VOA_NGiorni, VOA_NMovimenti, "
                                  "VOA_VEScoperto, VOA_VLScoperto, VOA_VEAccordato, VOA_VLAccordato, VOA_VETotaleD, VOA_VLTotaleD, "
                                  "VOA_VETotaleA, VOA_VLTotaleA, VOA_NGiorniS, VOA_DataS) "
                                  "VALUES (8020, 1, '2005-01-01', '2005-03-31', 90, 0, 0, 0, 5000, 9000000, 0, 0, 0, 0, NULL, NULL)"));
    auto w = Accordato_Apri(f.conto(), Layout::CMS);
    ASSERT_EQ(w->recordCount(), 1);
    EXPECT_EQ(w->rowAt(0).getInt(XXX_NGiorniS), 0);
    EXPECT_TRUE(w->rowAt(0).isNull(XXX_DataS));
    EXPECT_TRUE(w->rowAt(0).isNull(XXX_VECms));
    // Touches only a recalculated CMS value, leaving the granted credit out of the edit.
    w->setValueAt(0, XXX_VENuovoCms, 12.5);
    Update(f.conto(), *w, false, Maschera_Costruisci({}));
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT VOA_VEAccordato, VOA_VLAccordato FROM VOR_Accordato")),
              QStringList{QStringLiteral("5000|9000000")});
}

// Only the day of the maximum may be empty: a quarter stored without its first or last
// day stops the reading, naming the quarter.
TEST(AccordatoUpdate, AQuarterWithoutItsFirstOrLastDayIsNotRead) {
    for (const auto& [column, campo] : {std::pair{"VOA_DataInizio", "Data Inizio"}, {"VOA_DataFine", "Data Fine"}}) {
        SCOPED_TRACE(column);
        fixture::AccountFixture f;
        f.conto().exec(QStringLiteral("INSERT INTO VOR_Accordato (VOA_ID, VOA_Trimestre, VOA_DataInizio, VOA_DataFine, VOA_NGiorni, VOA_NMovimenti, "
                                  "VOA_VEScoperto, VOA_VLScoperto, VOA_VEAccordato, VOA_VLAccordato, VOA_VETotaleD, VOA_VLTotaleD, "
                                  "VOA_VETotaleA, VOA_VLTotaleA, VOA_NGiorniS, VOA_DataS) "
                                      "VALUES (8020, 1, '2005-01-01', '2005-03-31', 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL)"));
        // The row starts out valid and loses one day only, so the error can come from no other
        // column. The name is spliced in because SQL can't bind an identifier.
        f.conto().exec(QStringLiteral("UPDATE VOR_Accordato SET %1 = NULL").arg(QLatin1String(column)));
        try {
            Accordato_Apri(f.conto(), Layout::Accordato);
            // Reached only when the read succeeds; it ends the whole test, so the second column is
            // then not tried.
            FAIL() << "read";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), QStringLiteral("Trimestre n. 8020: %1 mancante").arg(QLatin1String(campo)));
        }
    }
}

TEST(AccordatoUpdate, ASecondWindowsSaveIsRefused) {
    fixture::AccountFixture f;
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Accordato (VOA_ID, VOA_Trimestre, VOA_DataInizio, VOA_DataFine, VOA_NGiorni, VOA_NMovimenti, "
                                  "VOA_VEScoperto, VOA_VLScoperto, VOA_VEAccordato, VOA_VLAccordato, VOA_VETotaleD, VOA_VLTotaleD, "
                                  "VOA_VETotaleA, VOA_VLTotaleA, VOA_NGiorniS, VOA_DataS) "
                                  "VALUES (8020, 1, '2005-01-01', '2005-03-31', 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL)"));
    // Both work areas must be opened before the first save; otherwise the second would already
    // hold the new state and there would be no conflict.
    auto primo = Accordato_Apri(f.conto(), Layout::Accordato);
    auto secondo = Accordato_Apri(f.conto(), Layout::CMS);
    primo->setValueAt(0, XXX_VEAccordato, 5000);
    Update(f.conto(), *primo, false, Maschera_Costruisci({}));
    try {
        // This mask differs from the one the first save stored, so the check on the mask below can
        // tell whether a refused save still wrote it.
        Update(f.conto(), *secondo, false, Maschera_Costruisci({true, true, true, true}));
        FAIL() << "the second save went through";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged);
    }
    // The refusal must come before anything is written: the first save's 5000 and its mask both
    // survive.
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT VOA_VEAccordato FROM VOR_Accordato")).toDouble(), 5000);
    EXPECT_EQ(Maschera_Leggi(f.conto()), Maschera_Costruisci({}));
    // The first window saves again over its own save.
    Update(f.conto(), *primo, false, Maschera_Costruisci({}));
}

}  // namespace
