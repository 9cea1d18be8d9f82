// The pre-analysis without windows: days, balances and movements derived from the
// numbers; the other currency of a typed row; the save of both kinds; the movements
// generated from the rows, with their monthly balances.

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "movements/preanalysis.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "schema/movement_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using fixture::d;
using namespace preanalisi;

namespace {

// A numbers row to type: no date when `data` is empty, the zero date when it is serial 0.
struct Riga {
    std::optional<vb::Date> data;
    double numeri = 0;
    // A deleted row stays in the work area with its mark, so it still counts in `recordCount()`,
    // and its date still ends the days of the row before it.
    bool eliminata = false;
};

// What the elaboration leaves on a row, in date order.
struct Atteso {
    // Days up to the date of the next row, deleted rows included, and never less than 1: the first
    // of two rows on one date gets 1, and so does the last row.
    int giorni;
    // Numbers times the divisor over the days, so 100 with divisor 1000 over 10 days gives 100 *
    // 1000 / 10 = 10000.
    double saldo;
    // Balance less that of the nearest earlier row not deleted; the first row's amount is its
    // whole balance. With balances 10000, 15000 and 0 the amounts are 10000, 5000 and -15000.
    double importo;
    wa::RowStatus stato = wa::StatusNew;
};

// Appends one row the way the user would type it. `addNew` makes the new row current and the
// setters and the mark act on that current row, so callers that need an earlier row must move back
// to it afterwards.
void aggiungi(wa::WorkArea& w, const Riga& r) {
    w.addNew();
    // Without a date the cell is left unset, which is a different input from the zero date; the
    // elaboration has to drop both.
    if (r.data)
        w.setDate(Num::XXX_DataRuriridomento, *r.data);
    w.setDouble(Num::XXX_VENumeri, r.numeri);
    // Lire numbers of their own, three times the Euro: each currency from its own figures.
    w.setDouble(Num::XXX_VLNumeri, r.numeri * 3);
    if (r.eliminata)
        w.markDeleted();
}

// One elaboration from start to end: the rows in the order they are typed, and the expected rows
// in date order, so the two lists can differ in both order and length.
struct CasoElabora {
    const char* nome;
    std::vector<Riga> righe;
    int divisore;
    std::vector<Atteso> atteso;  // after the rows without a date are gone
};

// Checks the whole derivation for each case. In "deleted row inside" the first row runs 5 days, to
// the deleted row of 6 March, giving 100 * 1000 / 5 = 20000; the deleted row's 999 is ignored, and
// the last row takes 300000 - 20000 = 280000, measured from the last live balance.
TEST(PreanalysisElaboration, DaysBalancesAndMovementsFromTheNumbers) {
    // Serial 0 is a real date value, 30/12/1899, so a test for an unset cell alone would let it
    // through and put it first in the sort.
    const vb::Date zero(0);
    // "two on a date" shows the lower limit on the days: 40 * 1000 / 1 = 40000, then 60 * 1000 /
    // 10 = 6000 and an amount of 6000 - 40000 = -34000. The two divisor cases share their numbers,
    // so their results differ by exactly a factor of 1000.
    const std::vector<CasoElabora> casi = {
        {"three dates", {{d(2001, 3, 1), 100}, {d(2001, 3, 11), 300}, {d(2001, 3, 31), 0}}, 1000,
         {{10, 10000, 10000}, {20, 15000, 5000}, {1, 0, -15000}}},
        {"one row", {{d(2001, 3, 15), 50}}, 1000, {{1, 50000, 50000}}},
        {"typed out of order", {{d(2001, 3, 31), 0}, {d(2001, 3, 1), 100}, {d(2001, 3, 11), 300}}, 1000,
         {{10, 10000, 10000}, {20, 15000, 5000}, {1, 0, -15000}}},
        {"two on a date", {{d(2001, 3, 1), 40}, {d(2001, 3, 1), 60}, {d(2001, 3, 11), 100}}, 1000,
         {{1, 40000, 40000}, {10, 6000, -34000}, {1, 100000, 94000}}},
        {"deleted row inside", {{d(2001, 3, 1), 100}, {d(2001, 3, 6), 999, true}, {d(2001, 3, 11), 300}}, 1000,
         {{5, 20000, 20000}, {0, 0, 0, wa::StatusDeleted}, {1, 300000, 280000}}},
        {"deleted last row", {{d(2001, 3, 1), 100}, {d(2001, 3, 11), 50, true}}, 1000,
         {{10, 10000, 10000}, {0, 0, 0, wa::StatusDeleted}}},
        {"divisor 1", {{d(2001, 3, 1), 50000}, {d(2001, 3, 6), 0}}, 1, {{5, 10000, 10000}, {1, 0, -10000}}},
        {"divisor 1000", {{d(2001, 3, 1), 50000}, {d(2001, 3, 6), 0}}, 1000,
         {{5, 10000000, 10000000}, {1, 0, -10000000}}},
        {"negative numbers", {{d(2001, 3, 1), -100}, {d(2001, 3, 11), -300}}, 1000,
         {{10, -10000, -10000}, {1, -300000, -290000}}},
        {"zero-date and dateless rows dropped",
         {{d(2001, 3, 11), 300}, {zero, 7}, {std::nullopt, 9}, {d(2001, 3, 1), 100}}, 1000,
         {{10, 10000, 10000}, {1, 300000, 290000}}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Aree a = WorkAreaPreanalisi();
        for (const auto& r : c.righe)
            aggiungi(a.numeri, r);
        ASSERT_EQ(Elabora(a, c.divisore, engine::noProgress()), Esito::Fatto);
        // This has to be fatal: the loop below indexes `atteso` by work-area row, and a surplus
        // row would read past the end of the vector.
        ASSERT_EQ(a.numeri.recordCount(), static_cast<int>(c.atteso.size()));
        for (int i = 0; i < a.numeri.recordCount(); ++i) {
            SCOPED_TRACE(i);
            const wa::RowRef r = a.numeri.rowAt(i);
            EXPECT_EQ(r.getInt(Num::XXX_Giorni), c.atteso[i].giorni);
            EXPECT_DOUBLE_EQ(r.getDouble(Num::XXX_VESaldo), c.atteso[i].saldo);
            EXPECT_DOUBLE_EQ(r.getDouble(Num::XXX_VEImporto), c.atteso[i].importo);
            // Days and divisor are common to both currencies and the steps are linear, so Lire
            // numbers three times the Euro ones must give three times the balance and amount. A
            // Lire result converted from the Euro one would come out near 1936 times instead.
            EXPECT_DOUBLE_EQ(r.getDouble(Num::XXX_VLSaldo), 3 * c.atteso[i].saldo);
            EXPECT_DOUBLE_EQ(r.getDouble(Num::XXX_VLImporto), 3 * c.atteso[i].importo);
            EXPECT_EQ(r.status(), c.atteso[i].stato);
        }
    }
}

// Tells apart two ways of having no numbers row to work on: rows that were there but all lacked a
// usable date, and no rows at all. The first is reported as `NessunMovimento`, the second counts
// as done.
TEST(PreanalysisElaboration, OnlyDatelessRowsStopWithTheChargeRowsUntouched) {
    Aree a = WorkAreaPreanalisi();
    aggiungi(a.numeri, {vb::Date(0), 100});
    aggiungi(a.numeri, {std::nullopt, 200});
    a.cbx.addNew();
    a.cbx.setDate(Cbx::XXX_DataRuriridomento, vb::Date(0));
    EXPECT_EQ(Elabora(a, 1000, engine::noProgress()), Esito::NessunMovimento);
    EXPECT_EQ(a.numeri.recordCount(), 0);
    // The charge row has the zero date, which a cleaning would remove. Its survival shows that the
    // elaboration returned before touching the charge rows, although it had already dropped the
    // numbers rows.
    EXPECT_EQ(a.cbx.recordCount(), 1);

    // No numbers row at all is no error: the charge rows are still cleaned and sorted.
    Aree b = WorkAreaPreanalisi();
    // Typed with June before March and a zero date between them, so that both the cleaning and the
    // sort have something to do.
    for (const vb::Date data : {d(2001, 6, 30), vb::Date(0), d(2001, 3, 31)}) {
        b.cbx.addNew();
        b.cbx.setDate(Cbx::XXX_DataRuriridomento, data);
    }
    EXPECT_EQ(Elabora(b, 1000, engine::noProgress()), Esito::Fatto);
    ASSERT_EQ(b.cbx.recordCount(), 2);
    // March now comes first, and the row with the zero date is the one that went.
    EXPECT_EQ(b.cbx.rowAt(0).getDate(Cbx::XXX_DataRuriridomento), d(2001, 3, 31));
}

// The flag says which currency was typed; that figure must come back unchanged while the other is
// overwritten. At 1936.27 Lire to the Euro, 1936270 Lire and 1000 Euro are exact counterparts, so
// both directions expect the same pair.
TEST(PreanalysisCurrency, TheTypedCurrencyIsKeptAndTheOtherConverted) {
    const double lire = 1936270;  // 1,000 euro
    struct Caso {
        bool lire;
        double vl, ve;        // typed (the other holds a stale figure)
        double attL, attE;
    } casi[] = {
        {true, lire, 0, lire, 1000},
        {false, 0, 1000, lire, 1000},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.lire);
        Aree a = WorkAreaPreanalisi();
        a.numeri.addNew();
        a.numeri.setDouble(Num::XXX_VLNumeri, c.vl);
        a.numeri.setDouble(Num::XXX_VENumeri, c.ve);
        // Works on the current row, the one `addNew` has just made, and not on the whole area.
        Rurirido(a.numeri, c.lire);
        EXPECT_DOUBLE_EQ(a.numeri.getDouble(Num::XXX_VLNumeri), c.attL);
        EXPECT_DOUBLE_EQ(a.numeri.getDouble(Num::XXX_VENumeri), c.attE);

        a.cbx.addNew();
        // Each pair is a Lire column and its Euro column. All four are set and checked because a
        // single call has to convert every figure of a charge row.
        const std::pair<int, int> coppie[] = {{Cbx::XXX_VLInteressiA, Cbx::XXX_VEInteressiA},
                                              {Cbx::XXX_VLInteressiD, Cbx::XXX_VEInteressiD},
                                              {Cbx::XXX_VLCms, Cbx::XXX_VECms},
                                              {Cbx::XXX_VLSpese, Cbx::XXX_VESpese}};
        for (auto [vl, ve] : coppie) {
            a.cbx.setDouble(vl, c.vl);
            a.cbx.setDouble(ve, c.ve);
        }
        RuriridoCBX(a.cbx, c.lire);
        for (auto [vl, ve] : coppie) {
            EXPECT_DOUBLE_EQ(a.cbx.getDouble(vl), c.attL);
            EXPECT_DOUBLE_EQ(a.cbx.getDouble(ve), c.attE);
        }
    }
}

// Tests against a real account file. The table `VOR_Preanalisi` holds both kinds of row, told
// apart by `MvA_TipoOperazione`: 0 for a numbers row and 8 for a charge row. googletest builds a
// new fixture for each test, so rows never pass from one test to another.
class PreanalysisStore : public ::testing::Test {
protected:
    fixture::AccountFixture f;

    // Inserts a row directly, without the save under test. Each figure has a value of its own,
    // from 1 to 9, so that a column read into the wrong field shows up as a wrong number.
    void riga(int tipo, vb::Date data, int id, const vb::Variant& nota = vb::Variant::null()) {
        f.insert(f.conto(), "VOR_Preanalisi",
                 {{"DataRuriridomento", data}, {"Descrizione", nota}, {"MvA_VEImporto", 1.0}, {"MvA_VLImporto", 2.0},
                  {"MvA_VENumeri", 3.0}, {"MvA_VLNumeri", 4.0}, {"MvA_VESaldo", 5.0}, {"MvA_VLSaldo", 6.0},
                  {"MvA_VESpese", 7.0}, {"MvA_VLSpese", 8.0}, {"MvA_Giorni", 9}, {"MvA_TipoOperazione", tipo},
                  {"MvA_ID", id}});
    }
    QStringList stored() {
        // `quote()` makes a Null note (NULL), an empty one ('') and a blank one (' ') look
        // different, which the save tests depend on. No filter on the type: rows of other kinds
        // must be visible to prove that they were left alone.
        return fixture::queryRows(
            f.conto(), QStringLiteral("SELECT MvA_ID, MvA_TipoOperazione, DataRuriridomento, quote(Descrizione), "
                                      "MvA_VENumeri, MvA_VESaldo, MvA_VEImporto, MvA_VESpese, MvA_Giorni "
                                      "FROM VOR_Preanalisi ORDER BY MvA_TipoOperazione, MvA_ID"));
    }
    QStringList table(const char* sql) { return fixture::queryRows(f.conto(), QString::fromLatin1(sql)); }
};

// Rows 7 and 5 share a date and are inserted in the wrong order, so the date alone cannot settle
// the sequence: the ID breaks the tie and 5 comes before 7. The type 5 row must turn up in neither
// area.
TEST_F(PreanalysisStore, TheReadingTakesEachKindByDateAndIdAndNothingElse) {
    riga(0, d(2001, 3, 11), 2);
    riga(0, d(2001, 3, 1), 7, QStringLiteral("nota"));
    riga(0, d(2001, 3, 1), 5);
    riga(8, d(2001, 3, 31), 1, QStringLiteral(" "));
    riga(5, d(2001, 3, 31), 3);
    Aree a = Movimenti_Leggi(f.conto(), engine::noProgress());
    ASSERT_EQ(a.numeri.recordCount(), 3);
    EXPECT_EQ(a.numeri.rowAt(0).getInt(Num::XXX_ID), 5);
    EXPECT_EQ(a.numeri.rowAt(1).getInt(Num::XXX_ID), 7);
    EXPECT_TRUE(a.numeri.rowAt(0).isNull(Num::Descrizione));
    EXPECT_EQ(a.numeri.rowAt(1).getText(Num::Descrizione), QStringLiteral("nota"));
    EXPECT_EQ(a.numeri.rowAt(2).status(), wa::StatusRead);
    EXPECT_DOUBLE_EQ(a.numeri.rowAt(0).getDouble(Num::XXX_VLImporto), 2.0);
    EXPECT_DOUBLE_EQ(a.numeri.rowAt(0).getDouble(Num::XXX_VLSaldo), 6.0);
    EXPECT_EQ(a.numeri.rowAt(0).getInt(Num::XXX_Giorni), 9);
    ASSERT_EQ(a.cbx.recordCount(), 1);
    // Charge rows reuse the columns of the numbers rows: the amount (1) holds the debit interest,
    // the numbers (3) the credit interest, the balance (5) the CMS, while the charges keep their
    // own column (7 and 8).
    const wa::RowRef c = a.cbx.rowAt(0);
    EXPECT_DOUBLE_EQ(c.getDouble(Cbx::XXX_VEInteressiD), 1.0);
    EXPECT_DOUBLE_EQ(c.getDouble(Cbx::XXX_VEInteressiA), 3.0);
    EXPECT_DOUBLE_EQ(c.getDouble(Cbx::XXX_VECms), 5.0);
    EXPECT_DOUBLE_EQ(c.getDouble(Cbx::XXX_VESpese), 7.0);
    EXPECT_DOUBLE_EQ(c.getDouble(Cbx::XXX_VLSpese), 8.0);
}

// Every date and figure of a stored row goes through the one reader, naming the row: a
// Null numbers cell read as 0 made movements of its own, an infinite one infinite
// movements, a Null debit interest a closing without it. Nothing is read, nothing
// written.
TEST_F(PreanalysisStore, AValueThatCannotBeReadIsRefusedByNameBeforeAnyRow) {
    for (const bool charges : {false, true})
        for (const test::UnreadableCase& c : test::unreadablePreanalysisCases(charges)) {
            SCOPED_TRACE(charges ? "charge row" : "numbers row");
            SCOPED_TRACE(c.column);
            SCOPED_TRACE(c.stored);
            f.conto().exec(QStringLiteral("DELETE FROM VOR_Preanalisi"));
            // Row 1 is readable and comes first by date, so the refusal must name row 3 because of
            // its content and not merely because it is the first row met.
            riga(0, d(2024, 1, 1), 1);
            riga(charges ? 8 : 0, d(2024, 1, 11), 3);
            test::storeRaw(f.conto(), "VOR_Preanalisi", c.column, "MvA_ID", 3, c.stored);
            // Taken after the raw value is stored, so the comparison covers just what the reading
            // itself does to the file.
            const QByteArray before = fixture::checksum(f.contoPath());
            QString outcome = QStringLiteral("read");
            try {
                Movimenti_Leggi(f.conto(), engine::noProgress());
            } catch (const vb::Error& e) {
                outcome = e.description();
            }
            EXPECT_EQ(outcome, QStringLiteral("Preanalisi n. 3: %1 %2").arg(QLatin1String(c.campo), QLatin1String(c.fault)));
            EXPECT_EQ(fixture::checksum(f.contoPath()), before);
        }
}

// Covers in one save an edited row, a deleted one, a blank one and a new one dated before all the
// others. The kept rows are numbered afresh from 1, numbers rows by date first and charge rows
// after them.
TEST_F(PreanalysisStore, TheSaveRenumbersEveryKeptRowAndLeavesOtherKindsAlone) {
    riga(0, d(2001, 3, 1), 1);
    riga(0, d(2001, 3, 11), 2, QStringLiteral("  due  "));
    riga(0, d(2001, 3, 21), 3);
    riga(8, d(2001, 3, 31), 4);
    riga(8, d(2001, 6, 30), 5);
    riga(5, d(2001, 1, 1), 9);
    Aree a = Movimenti_Leggi(f.conto(), engine::noProgress());
    // Positions start at 0 and follow the reading order, so this is the row of 1 March and
    // position 2 below is that of 21 March.
    a.numeri.setAbsolutePosition(0);
    a.numeri.setDouble(Num::XXX_VENumeri, 30);    // state 2
    a.numeri.setAbsolutePosition(2);
    a.numeri.markDeleted();                        // state 3
    a.numeri.addNew();                             // the blank row Enter appends
    a.numeri.addNew();
    a.numeri.setDate(Num::XXX_DataRuriridomento, d(2001, 2, 1));
    a.numeri.setText(Num::Descrizione, QStringLiteral(" "));
    Salva(f.conto(), a);
    // The February row, added last, becomes 1 because it is the earliest; the deleted and the
    // blank row take no number. Notes of numbers rows are trimmed ("  due  " gives 'due', one
    // blank gives '') while Null stays Null. Numbers rows store 0 charges, and charge rows store 0
    // days and a one-blank note, whatever was there before. Row 9, of type 5, is unchanged.
    EXPECT_EQ(stored(), QStringList({
                            QStringLiteral("1|0|01/02/2001|''|0|0|0|0|0"),
                            QStringLiteral("2|0|01/03/2001|NULL|30|5|1|0|9"),
                            QStringLiteral("3|0|11/03/2001|'due'|3|5|1|0|9"),
                            QStringLiteral("9|5|01/01/2001|NULL|3|5|1|7|9"),
                            QStringLiteral("4|8|31/03/2001|' '|3|5|1|7|0"),
                            QStringLiteral("5|8|30/06/2001|' '|3|5|1|7|0"),
                        }));
}

// The save stores only what the reading takes back, by the same declaration: a row dated
// outside the movements' range was stored, then every opening refused the table and the
// row could never be corrected. The edges of the range, and 29/02, are stored and read.
TEST_F(PreanalysisStore, TheSaveRefusesWhatTheReadingWouldRefuseAndTakesTheEdges) {
    struct Caso {
        vb::Date data;
        const char* rifiuto;  // after the field's name; nullptr: stored
    };
    // One day or more outside each end of the range, the two end days themselves, and a leap day.
    // Each is tried on a numbers row and on a charge row.
    const Caso casi[] = {
        {d(1965, 6, 15), "15/06/1965 fuori limiti (01/01/1970-31/12/2099)"},
        {d(2100, 1, 1), "01/01/2100 fuori limiti (01/01/1970-31/12/2099)"},
        {d(1970, 1, 1), nullptr},
        {d(2099, 12, 31), nullptr},
        {d(2024, 2, 29), nullptr},
    };
    for (const bool charges : {false, true})
        for (const Caso& c : casi) {
            SCOPED_TRACE(charges ? "charge row" : "numbers row");
            SCOPED_TRACE(c.data.toString().toStdString());
            f.conto().exec(QStringLiteral("DELETE FROM VOR_Preanalisi"));
            riga(0, d(2024, 1, 1), 1);
            riga(8, d(2024, 3, 31), 2);
            Aree a = Movimenti_Leggi(f.conto(), engine::noProgress());
            wa::WorkArea& w = charges ? a.cbx : a.numeri;
            w.addNew();
            // Column 0 is the booking date in both areas, which is what lets one line serve both
            // kinds. The column constants must keep it first.
            w.setDate(0, c.data);
            // Every figure is set to 0 so that no unset cell can be the reason for a refusal: the
            // date alone decides the outcome.
            if (charges)
                for (int k : {Cbx::XXX_VEInteressiD, Cbx::XXX_VLInteressiD, Cbx::XXX_VEInteressiA, Cbx::XXX_VLInteressiA,
                              Cbx::XXX_VESpese, Cbx::XXX_VLSpese, Cbx::XXX_VECms, Cbx::XXX_VLCms})
                    w.setDouble(k, 0);
            else
                for (int k : {Num::XXX_VLNumeri, Num::XXX_VENumeri, Num::XXX_VLSaldo, Num::XXX_VESaldo,
                              Num::XXX_VLImporto, Num::XXX_VEImporto})
                    w.setDouble(k, 0);
            const QByteArray before = fixture::checksum(f.contoPath());
            QString outcome = QStringLiteral("stored");
            try {
                Salva(f.conto(), a);
            } catch (const vb::Error& e) {
                outcome = e.description();
            }
            if (c.rifiuto) {
                // The number in the message is the one the save would give the row, not a stored
                // one. A numbers row of 1965 sorts before the stored one and is 1, one of 2100 is
                // 2; charge rows are numbered after the single numbers row, so they are 2 or 3.
                EXPECT_EQ(outcome, QStringLiteral("Preanalisi n. %1: %2 %3")
                                       .arg(charges ? (c.data < d(2024, 3, 31) ? 2 : 3) : (c.data < d(2024, 1, 1) ? 1 : 2))
                                       .arg(charges ? QStringLiteral("Data Operazione") : QStringLiteral("Data Decorrenza"),
                                            QLatin1String(c.rifiuto)));
                EXPECT_EQ(fixture::checksum(f.contoPath()), before);
                continue;
            }
            EXPECT_EQ(outcome, QStringLiteral("stored"));
            // Reading back is half of the check: a row that was stored but cannot be read would
            // throw here and fail the test. Two rows are expected, the one inserted above and the
            // new one.
            const Aree letto = Movimenti_Leggi(f.conto(), engine::noProgress());
            EXPECT_EQ((charges ? letto.cbx : letto.numeri).recordCount(), 2);
        }
}

TEST_F(PreanalysisStore, AnEmptyKindKeepsItsStoredRowsAndAChangedTableIsRefused) {
    riga(0, d(2001, 3, 1), 1);
    riga(8, d(2001, 3, 31), 2);
    Aree a = Movimenti_Leggi(f.conto(), engine::noProgress());
    a.cbx.moveFirst();
    // `deleteRow` takes the row out of the area, unlike `markDeleted`, which leaves it there with
    // a status. The save therefore finds no charge row at all and does not touch that kind in the
    // table.
    a.cbx.deleteRow();  // no charge row left: the stored one stays
    Salva(f.conto(), a);
    EXPECT_EQ(stored().size(), 2);

    Aree b = Movimenti_Leggi(f.conto(), engine::noProgress());
    // Inserted behind the back of `b`, which was read one line earlier, so the table no longer
    // matches what `b` was read from.
    riga(0, d(2001, 4, 1), 9);  // another copy saved meanwhile
    b.numeri.setAbsolutePosition(0);
    b.numeri.markDeleted();
    // Taken after the foreign row went in, so the comparison below also proves that this row
    // survived the refused save.
    const QStringList prima = stored();
    try {
        Salva(f.conto(), b);
        ADD_FAILURE() << "saved over another copy's rows";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged);
    }
    EXPECT_EQ(stored(), prima);
    // The refusal leaves the work area as the user had it: the deletion is still pending.
    EXPECT_EQ(b.numeri.rowAt(0).status(), wa::StatusDeleted);
}

// A charge row in Euro, its Lire the exact conversions.
void chiusura(Aree& a, vb::Date data, double interessiD, double cms, double spese, double interessiA,
              bool eliminata = false) {
    a.cbx.addNew();
    // The parameters run debit interest, CMS, charges, credit interest, and all are plain doubles:
    // a swapped pair compiles without a word and changes the net amount.
    a.cbx.setDate(Cbx::XXX_DataRuriridomento, data);
    const std::pair<int, double> valori[] = {{Cbx::XXX_VEInteressiD, interessiD},
                                             {Cbx::XXX_VECms, cms},
                                             {Cbx::XXX_VESpese, spese},
                                             {Cbx::XXX_VEInteressiA, interessiA}};
    for (auto [ve, v] : valori) {
        a.cbx.setDouble(ve, v);
        // Relies on each Lire column following its Euro column directly. Reordering the column
        // constants would write the conversions into the wrong cells.
        a.cbx.setDouble(ve + 1, currency::EuroInLire(v));
    }
    if (eliminata)
        a.cbx.markDeleted();
}

// Follows a full run from typed numbers to movements, breakdowns and months. Each live numbers row
// gives one movement; each live charge row gives a closing of type 8 with its breakdown, and a
// reversal of type 1 with the opposite sign.
TEST_F(PreanalysisStore, TheGenerationReplacesEveryMovementWithTheRowsOnes) {
    // Movements and months there before: all go.
    f.addMovement({.booked = d(1999, 5, 5), .euro = 70});
    const long long vecchio = f.addMovement({.booked = d(1999, 6, 30), .euro = 10, .tipo = 8});
    f.addBreakdown(vecchio, {.interessiD = 10});
    // Puts the 1999 months into the table, so that the check on the months at the end would catch
    // any left behind.
    schema::Saldi_Ricostruisci(f.conto());

    Aree a = WorkAreaPreanalisi();
    aggiungi(a.numeri, {d(2001, 3, 1), 100});
    aggiungi(a.numeri, {d(2001, 3, 11), 300});
    aggiungi(a.numeri, {d(2001, 3, 21), 200, true});
    aggiungi(a.numeri, {d(2001, 3, 31), 0});
    a.numeri.setAbsolutePosition(0);
    a.numeri.setText(Num::Descrizione, QStringLiteral(" primo "));
    // Needed before the generation, which takes the amounts from the rows. Here they are 100 *
    // 1000 / 10 = 10000, then 300 * 1000 / 10 - 10000 = 20000, and 0 - 30000 = -30000, which
    // becomes a debit of 30000.
    ASSERT_EQ(Elabora(a, 1000, engine::noProgress()), Esito::Fatto);
    // The closing is the debit items less the credit interest: 100 + 10 + 5 - 2 = 113, a debit.
    // The next row gives 1 - 3 = -2, so a credit of 2.
    chiusura(a, d(2001, 3, 31), 100, 10, 5, 2);
    chiusura(a, d(2001, 6, 30), 1, 0, 0, 3);
    chiusura(a, d(2001, 9, 30), 0, 0, 0, 0);
    chiusura(a, d(2001, 12, 31), 50, 0, 0, 0, true);
    // Three live numbers rows and two movements for each of the three live charge rows: 3 + 2 * 3
    // = 9.
    EXPECT_EQ(CreaMovimenti(f.conto(), a, engine::noProgress()), 9);

    // The row before the deleted one counts its days up to it (10, not 20). Deleted rows
    // give nothing; the sign follows the amount; a closing and its reversal
    // cancel out; the note is the row's, untrimmed, or one blank.
    const QStringList atteso = {
        QStringLiteral("01/03/2001|A|10000|%1|1| |' primo '").arg(10000 * 3),
        QStringLiteral("11/03/2001|A|20000|%1|1| |' '").arg(20000 * 3),
        QStringLiteral("31/03/2001|D|30000|%1|1| |' '").arg(30000 * 3),
    };
    // Ordered by ID and not by date, so the list shows the order of creation: the numbers rows
    // first, then each closing followed by its reversal.
    const QStringList movimenti = table(
        "SELECT DataRuriridomento, MvB_Segno, MvB_VEImporto, MvB_VLImporto, MvB_TipoOperazione, MvB_Causale, "
        "quote(Descrizione) FROM VOR_Movimenti ORDER BY MvB_ID");
    ASSERT_EQ(movimenti.size(), 9);
    EXPECT_EQ(movimenti.mid(0, 3), atteso);
    EXPECT_TRUE(movimenti[3].startsWith(QStringLiteral("31/03/2001|D|113|"))) << movimenti[3].toStdString();
    EXPECT_TRUE(movimenti[3].endsWith(QStringLiteral("|8|Mov. Interessi,Cms,Spese|' '")));
    EXPECT_TRUE(movimenti[4].startsWith(QStringLiteral("31/03/2001|A|113|"))) << movimenti[4].toStdString();
    EXPECT_TRUE(movimenti[4].endsWith(QStringLiteral("|1|Mov.Storno Interessi,Cms,Spese|' '")));
    // Credit interest above the rest: a credit closing and a debit reversal of the excess.
    EXPECT_TRUE(movimenti[5].startsWith(QStringLiteral("30/06/2001|A|2|")));
    EXPECT_TRUE(movimenti[6].startsWith(QStringLiteral("30/06/2001|D|2|")));
    // All zero: a credit closing of 0 with a zero breakdown, a debit reversal of 0.
    EXPECT_TRUE(movimenti[7].startsWith(QStringLiteral("30/09/2001|A|0|0|8|")));
    EXPECT_TRUE(movimenti[8].startsWith(QStringLiteral("30/09/2001|D|0|0|1|")));

    EXPECT_EQ(table("SELECT m.DataRuriridomento, x.CBX_VEInteressiD, x.CBX_VEInteressiA, x.CBX_VESpese, x.CBX_VECMS "
                    "FROM VOR_CBX x JOIN VOR_Movimenti m ON m.MvB_ID = x.CBX_IDRiga ORDER BY x.CBX_ID"),
              QStringList({QStringLiteral("31/03/2001|100|2|5|10"), QStringLiteral("30/06/2001|1|3|0|0"),
                           QStringLiteral("30/09/2001|0|0|0|0")}));
    // Counted without the join, since a breakdown left over from a removed movement would not
    // appear in the joined list above.
    EXPECT_EQ(table("SELECT COUNT(*) FROM VOR_CBX"), QStringList{QStringLiteral("3")});

    // The months are those of the new movements, as a regrouping gives them.
    const char* mesi = "SELECT DataRuriridomento, SAL_Movimenti, SAL_VEDare, SAL_VEAvere, SAL_VLDare, SAL_VLAvere "
                       "FROM VOR_Saldi ORDER BY DataRuriridomento";
    const QStringList dopo = table(mesi);
    schema::Saldi_Ricostruisci(f.conto());
    EXPECT_EQ(dopo, table(mesi));
    ASSERT_EQ(dopo.size(), 3);
    // March holds the three numbers movements, the closing and its reversal. Debit is 30000 + 113
    // and credit 10000 + 20000 + 113, both 30113.
    EXPECT_TRUE(dopo[0].startsWith(QStringLiteral("01/03/2001|5|30113|30113|")));
}

TEST_F(PreanalysisStore, TheGenerationCountsNumbersRowsAndTwicePerChargeRow) {
    // The first case gives 12 - 1 + 2 * 4 = 19. The last has no rows at all and still empties the
    // account, as its count of 0 shows despite the movement added before it.
    struct Caso {
        int numeri, eliminati, chiusure;
        long long attesi;
    } casi[] = {{12, 1, 4, 19}, {0, 0, 2, 4}, {0, 0, 0, 0}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.attesi);
        f.addMovement({.booked = d(1999, 5, 5), .euro = 70});
        Aree a = WorkAreaPreanalisi();
        // The rows go in without `Elabora`, so their amounts were never computed: a numbers row
        // makes its movement whatever its amount.
        for (int i = 0; i < c.numeri; ++i)
            aggiungi(a.numeri, {d(2001, 1, 1) + i, 10.0 * i, i < c.eliminati});
        for (int i = 0; i < c.chiusure; ++i)
            chiusura(a, d(2001, 3, 31) + i, 1, 1, 1, 0);
        EXPECT_EQ(CreaMovimenti(f.conto(), a, engine::noProgress()), c.attesi);
        EXPECT_EQ(table("SELECT COUNT(*) FROM VOR_Movimenti"), QStringList{QString::number(c.attesi)});
    }
}

}  // namespace

namespace {

// A stored row whose every pair agrees, the Lire the exact conversion of `euro`.
void rigaConcorde(fixture::AccountFixture& f, int tipo, vb::Date data, int id, double euro) {
    const double lire = currency::EuroInLire(euro);
    f.insert(f.conto(), "VOR_Preanalisi",
             {{"DataRuriridomento", data}, {"MvA_VEImporto", euro}, {"MvA_VLImporto", lire}, {"MvA_VENumeri", euro},
              {"MvA_VLNumeri", lire}, {"MvA_VESaldo", euro}, {"MvA_VLSaldo", lire}, {"MvA_VESpese", tipo ? euro : 0.0},
              {"MvA_VLSpese", tipo ? lire : 0.0}, {"MvA_Giorni", 1}, {"MvA_TipoOperazione", tipo}, {"MvA_ID", id}});
}

}  // namespace

// Rows stored with one currency never computed (0 beside the amount typed in the other)
// make no movements: the account keeps its own, and the refusal names the row and field.
TEST_F(PreanalysisStore, TheGenerationRefusesARowWithACurrencyNeverComputed) {
    // The field names follow the kind of row: on a charge row the amount column is reported as
    // debit interest and the balance column as CMS. The message names first the currency left at
    // 0, then the one it should have been computed from.
    struct Caso {
        int tipo;
        const char* colonna;  // set to 0 in row 2
        const char* atteso;   // empty: generated
    } casi[] = {
        {0, nullptr, ""},
        {0, "MvA_VENumeri", "Preanalisi n. 2: Numeri Euro non calcolato da Numeri Lire"},
        {0, "MvA_VEImporto", "Preanalisi n. 2: Importo Euro non calcolato da Importo Lire"},
        {8, "MvA_VESpese", "Preanalisi n. 2: Spese Euro non calcolato da Spese Lire"},
        {8, "MvA_VLImporto", "Preanalisi n. 2: Interessi a Debito Lire non calcolato da Interessi a Debito Euro"},
        {8, "MvA_VESaldo", "Preanalisi n. 2: CMS Euro non calcolato da CMS Lire"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.atteso);
        // Both tables are cleared for each case: the first one generates movements, and they would
        // otherwise still be there when a later case expects the 70 Euro one alone.
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Preanalisi"));
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        f.addMovement({.booked = d(1999, 5, 5), .euro = 70});
        rigaConcorde(f, 0, d(2001, 3, 1), 1, 100);
        rigaConcorde(f, c.tipo, d(2001, 3, 31), 2, 10);
        if (c.colonna)
            f.conto().exec(QStringLiteral("UPDATE VOR_Preanalisi SET %1 = 0 WHERE MvA_ID = 2").arg(QLatin1String(c.colonna)));
        // Outside the `try` on purpose of the check: a row with a currency at 0 is readable, and
        // it is the generation that must refuse it.
        Aree a = Movimenti_Leggi(f.conto(), engine::noProgress());
        const QByteArray before = fixture::checksum(f.contoPath());
        QString outcome;
        try {
            CreaMovimenti(f.conto(), a, engine::noProgress());
        } catch (const vb::Error& e) {
            outcome = e.description();
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.atteso));
        if (*c.atteso) {
            EXPECT_EQ(fixture::checksum(f.contoPath()), before);
            // Row 1 is sound and comes before the faulty one, yet it has made no movement either:
            // the refusal applies to the whole generation, and the account's own movement is still
            // there.
            EXPECT_EQ(table("SELECT MvB_VEImporto FROM VOR_Movimenti"), QStringList{QStringLiteral("70")});
        } else {
            EXPECT_EQ(table("SELECT COUNT(*) FROM VOR_Movimenti WHERE MvB_VEImporto = 0"), QStringList{QStringLiteral("0")});
        }
    }
}
