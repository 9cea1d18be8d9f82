// The balance check without windows: which movements disagree between Lire and Euro,
// the period's totals by sign and type, the monthly balances rebuilt, the correction.

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "engine/movement_types.h"
#include "movements/balance_check.h"
#include "platform/currency.h"
#include "schema/movement_record.h"

#include <gtest/gtest.h>

using fixture::d;
using namespace saldi;
namespace T = engine::TipiMov;

namespace {

TEST(BalanceCheckMismatch, LireJudgeTheEuroToTheCentAndTheDeltaInWholeEuros) {
    const double lire516 = 1000000;  // 516.4569 euro
    struct Caso {
        double lire, euro;
        bool fails;
        double delta;
        int stato;
    } casi[] = {
        {lire516, 516.46, false, 0, 0},
        {lire516, 516.49, true, -0.49, 1},
        {lire516, 517.00, true, -1, 2},
        {lire516, 515.60, true, 0.40, 1},
        {lire516, 516.50, true, -0.5, 1},
        {1936.27, 0.99, true, 0.01, 1},    // a cent, just above it in binary
        {19362.7, 10.01, false, 0, 0},     // a cent, just below it
        {lire516, 516.455, false, 0, 0},   // under a cent
        {lire516, 516.44, true, -0.44, 1}, // two cents
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.lire << " / " << c.euro);
        double delta = 0;
        int stato = 0;
        ASSERT_EQ(discorde(c.lire, c.euro, &delta, &stato), c.fails);
        if (c.fails) {
            EXPECT_NEAR(delta, c.delta, 1e-9);
            EXPECT_EQ(stato, c.stato);
        }
    }
}

class BalanceCheck : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    wa::WorkArea tipi;

    void SetUp() override { tipi = engine::TipoMovimenti_Carica(f.interno()); }
    Saldo calcola(vb::Date da, vb::Date a) { return Elaborazione_Saldo(f.conto(), da, a, tipi, engine::noProgress()); }
    void spunta(int tipo) {
        for (int i = 0; i < tipi.recordCount(); ++i)
            if (tipi.rowAt(i).getInt(T::TIM_ID) == tipo)
                tipi.setValueAt(i, T::Selezionato, true);
    }
    int rigaTipo(int tipo) {
        for (int i = 0; i < tipi.recordCount(); ++i)
            if (tipi.rowAt(i).getInt(T::TIM_ID) == tipo)
                return i;
        return -1;
    }
    QStringList mesi() {
        return fixture::queryRows(f.conto(), QStringLiteral("SELECT DataRuriridomento, SAL_Movimenti, SAL_VEDare, "
                                                            "SAL_VEAvere FROM VOR_Saldi ORDER BY DataRuriridomento"));
    }
    QStringList regrouped() {
        schema::Saldi_Ricostruisci(f.conto());
        return mesi();
    }
};

TEST_F(BalanceCheck, ThePeriodsMovementsTotalledBySignAndType) {
    f.addMovement({.booked = d(2001, 1, 1), .euro = 100});                           // first day
    f.addMovement({.booked = d(2001, 1, 31), .euro = 40, .segno = "A"});
    f.addMovement({.booked = d(2001, 2, 1), .euro = 7, .segno = "A", .tipo = 2});
    f.addMovement({.booked = d(2001, 3, 31), .euro = 5, .tipo = 3});                 // last day
    f.addMovement({.booked = d(2000, 12, 31), .euro = 1000});                        // day before
    f.addMovement({.booked = d(2001, 4, 1), .euro = 1000});                          // day after
    f.addMovement({.booked = d(2001, 2, 2), .euro = 1000, .tipo = 0});               // read as type 1
    f.addMovement({.booked = d(2001, 2, 3), .euro = 9, .lire = 1, .tipo = 6});       // no row in the list

    Saldo s = calcola(d(2001, 1, 1), d(2001, 3, 31));
    EXPECT_EQ(s.nMovimentiDare, 4);
    EXPECT_EQ(s.nMovimentiAvere, 2);
    EXPECT_DOUBLE_EQ(s.nTotaleDareEuro, 1114);
    EXPECT_DOUBLE_EQ(s.nTotaleAvereEuro, 47);
    EXPECT_DOUBLE_EQ(s.nTotaleDareLire,
                     currency::EuroInLire(100) + currency::EuroInLire(1000) + currency::EuroInLire(5) + 1);
    ASSERT_EQ(s.nErrori(), 1);  // only the type-6 movement disagrees
    EXPECT_EQ(s.controllo.rowAt(0).getDate(Controllo::XXX_Data), d(2001, 2, 3));
    EXPECT_EQ(s.controllo.rowAt(0).getInt(Controllo::XXX_Stato), 2);

    struct PerTipo {
        int tipo;
        long long numero;
        double dare, avere;
    } attesi[] = {{1, 3, 1100, 40}, {2, 1, 0, 7}, {3, 1, 5, 0}, {4, 0, 0, 0}};
    for (const auto& t : attesi) {
        SCOPED_TRACE(t.tipo);
        const wa::RowRef r = tipi.rowAt(rigaTipo(t.tipo));
        EXPECT_EQ(r.getInt(T::XXX_Numero), t.numero);
        EXPECT_DOUBLE_EQ(r.getDouble(T::XXX_VETotaleDare), t.dare);
        EXPECT_DOUBLE_EQ(r.getDouble(T::XXX_VETotaleAvere), t.avere);
    }

    // Run again: the same figures, not doubled.
    Saldo again = calcola(d(2001, 1, 1), d(2001, 3, 31));
    EXPECT_EQ(again.nMovimentiDare, 4);
    EXPECT_EQ(tipi.rowAt(rigaTipo(1)).getInt(T::XXX_Numero), 3);

    // A ticked type is left out of everything (type 0 with type 1).
    spunta(1);
    Saldo senza = calcola(d(2001, 1, 1), d(2001, 3, 31));
    EXPECT_EQ(senza.nMovimentiDare, 2);
    EXPECT_EQ(senza.nMovimentiAvere, 1);
    EXPECT_EQ(tipi.rowAt(rigaTipo(1)).getInt(T::XXX_Numero), 0);
}

TEST_F(BalanceCheck, TheMonthsAreRebuiltFromEveryMovementWhateverThePeriod) {
    f.addMovement({.booked = d(2000, 12, 15), .euro = 1});
    f.addMovement({.booked = d(2001, 1, 31), .euro = 2});
    f.addMovement({.booked = d(2001, 2, 1), .euro = 4, .segno = "A"});
    f.addMovement({.booked = d(2001, 2, 20), .euro = 8});
    f.addMovement({.booked = d(2001, 5, 2), .euro = 16});

    // A period covering part of the account, cut in mid-month at both ends.
    calcola(d(2001, 1, 31), d(2001, 2, 10));
    const QStringList parziale = mesi();
    EXPECT_EQ(parziale.size(), 4);
    EXPECT_EQ(parziale, regrouped());

    // With a type ticked the months are left as they were.
    f.conto().exec(QStringLiteral("DELETE FROM VOR_Saldi"));
    spunta(2);
    calcola(d(2000, 1, 1), d(2001, 12, 31));
    EXPECT_TRUE(mesi().isEmpty());
}

TEST_F(BalanceCheck, MarkedRowsAreCorrectedAndTheirMonthsRebuilt) {
    const long long giallo = f.addMovement({.booked = d(2001, 1, 10), .euro = 516.49, .lire = 1000000});
    const long long rosso = f.addMovement({.booked = d(2001, 2, 10), .euro = 50, .lire = 1});
    const long long pari = f.addMovement({.booked = d(2001, 3, 10), .euro = 150, .lire = 1});
    const long long lasciato = f.addMovement({.booked = d(2001, 3, 11), .euro = 3, .lire = 1});
    Saldo s = calcola(d(2001, 1, 1), d(2001, 12, 31));
    ASSERT_EQ(s.nErrori(), 4);
    auto marca = [&](long long id, int campo) {
        for (int i = 0; i < s.controllo.recordCount(); ++i)
            if (s.controllo.rowAt(i).getInt(Controllo::XXX_ID) == id)
                s.controllo.setValueAt(i, campo, true);
    };
    marca(giallo, Controllo::XXX_VLOK);  // Lire right: Euro to the cent
    marca(rosso, Controllo::XXX_VEOK);   // Euro right: 96,813.5 Lire, half to even
    marca(pari, Controllo::XXX_VEOK);    // 290,440.5 Lire, half to even
    EXPECT_EQ(Correzione_Valori(f.conto(), s.controllo), 3);

    const QStringList movimenti = fixture::queryRows(
        f.conto(), QStringLiteral("SELECT MvB_ID, MvB_VLImporto, MvB_VEImporto FROM VOR_Movimenti ORDER BY MvB_ID"));
    EXPECT_EQ(movimenti, QStringList({QStringLiteral("%1|1000000|516,46").arg(giallo),
                                      QStringLiteral("%1|96814|50").arg(rosso),
                                      QStringLiteral("%1|290440|150").arg(pari),
                                      QStringLiteral("%1|1|3").arg(lasciato)}));
    const QStringList dopo = fixture::queryRows(
        f.conto(), QStringLiteral("SELECT DataRuriridomento, SAL_VLDare FROM VOR_Saldi ORDER BY DataRuriridomento"));
    ASSERT_EQ(dopo.size(), 3);
    EXPECT_EQ(dopo[1], QStringLiteral("01/02/2001|96814"));
    EXPECT_EQ(dopo[2], QStringLiteral("01/03/2001|290441"));

    Saldo poi = calcola(d(2001, 1, 1), d(2001, 12, 31));
    EXPECT_EQ(poi.nErrori(), 1);
}

}  // namespace

// A booking date that is absent or no date at either end of the account, an amount that
// is no number, a sign other than "D" or "A" or a type none of the program's is refused by
// name: the check never runs from 30/12/1899, adds what it cannot read, turns a debit into
// a credit nor leaves a movement out without a word.
TEST_F(BalanceCheck, AnUnreadableDateOrAmountIsRefusedByName) {
    f.addMovement({.booked = d(2011, 2, 3), .euro = 10});
    const long long id = f.addMovement({.booked = d(2011, 5, 6), .euro = 20});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    for (const test::UnreadableCase& c : test::everyUnreadableMovementCase()) {
        if (QLatin1String(c.column) == u"MvB_DataValuta") continue;  // the check reads no value date
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
        QString text;
        try {
            vb::Date prima, ultima;
            if (Estrazione_Date(f.conto(), prima, ultima)) calcola(prima, ultima);
            text = QStringLiteral("ran");
        } catch (const vb::Error& e) {
            text = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        EXPECT_EQ(text, QStringLiteral("5 Movimento n. %1: %2 %3").arg(id).arg(QLatin1String(c.campo), QLatin1String(c.fault)));
        test::restoreRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, "Sano");
    }
}

// A booking date inside the account's span that the range's text comparison takes but
// that is no day as stored (a day February lacks, a day followed by ten megabytes) is
// refused by name like the others; nothing is rebuilt and the file is left as it was.
TEST_F(BalanceCheck, ABookingDateTheRangeTakesButNoReaderMayIsRefusedByName) {
    f.addMovement({.booked = d(2011, 1, 3), .euro = 10});
    const long long id = f.addMovement({.booked = d(2011, 2, 6), .euro = 20});
    f.addMovement({.booked = d(2011, 5, 6), .euro = 40});
    for (const std::string& stored : test::textRangeDates(2011, 2)) {
        SCOPED_TRACE(stored.substr(0, 20));
        test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, stored.c_str());
        const QByteArray bytes = fixture::checksum(f.contoPath());
        QString text = QStringLiteral("ran");
        try {
            vb::Date prima, ultima;
            if (Estrazione_Date(f.conto(), prima, ultima)) calcola(prima, ultima);
        } catch (const vb::Error& e) {
            text = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        EXPECT_EQ(text, QStringLiteral("5 Movimento n. %1: Data Contabile non valida").arg(id));
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
    }
}

// A run stopped by a movement it cannot read leaves the type list with the counts and
// totals of the movements read before it, not zeros.
TEST_F(BalanceCheck, AStoppedRunLeavesTheTypeTotalsItReached) {
    f.addMovement({.booked = d(2011, 2, 3), .euro = 10});
    f.addMovement({.booked = d(2011, 2, 4), .euro = 5, .segno = "A", .tipo = 2});
    const long long rotto = f.addMovement({.booked = d(2011, 3, 1), .euro = 20});
    f.addMovement({.booked = d(2011, 4, 1), .euro = 40});
    test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_VEImporto", "MvB_ID", rotto, "NULL");
    EXPECT_THROW(calcola(d(2011, 1, 1), d(2011, 12, 31)), vb::Error);
    EXPECT_EQ(tipi.rowAt(rigaTipo(1)).getInt(T::XXX_Numero), 1);
    EXPECT_DOUBLE_EQ(tipi.rowAt(rigaTipo(1)).getDouble(T::XXX_VETotaleDare), 10);
    EXPECT_EQ(tipi.rowAt(rigaTipo(2)).getInt(T::XXX_Numero), 1);
    EXPECT_DOUBLE_EQ(tipi.rowAt(rigaTipo(2)).getDouble(T::XXX_VETotaleAvere), 5);
}

// Under the red-only view the correction walks the rows the view shows: a marked yellow
// row hidden by it keeps its amounts; the marked red row is corrected.
TEST_F(BalanceCheck, TheRedOnlyViewCorrectsOnlyTheRedRowsItShows) {
    const long long giallo = f.addMovement({.booked = d(2001, 1, 10), .euro = 516.49, .lire = 1000000});
    const long long rosso = f.addMovement({.booked = d(2001, 2, 10), .euro = 50, .lire = 1});
    Saldo s = calcola(d(2001, 1, 1), d(2001, 12, 31));
    ASSERT_EQ(s.nErrori(), 2);
    for (int i = 0; i < s.controllo.recordCount(); ++i)
        s.controllo.setValueAt(i, s.controllo.rowAt(i).getInt(Controllo::XXX_ID) == giallo ? Controllo::XXX_VLOK
                                                                                          : Controllo::XXX_VEOK,
                               true);
    s.controllo.setFilter([](const wa::RowRef& r) { return r.getInt(Controllo::XXX_Stato) == 2; });
    ASSERT_EQ(s.controllo.recordCount(), 1);
    Correzione_Valori(f.conto(), s.controllo);
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT MvB_ID, MvB_VLImporto, MvB_VEImporto FROM "
                                                           "VOR_Movimenti ORDER BY MvB_ID")),
              QStringList({QStringLiteral("%1|1000000|516,49").arg(giallo), QStringLiteral("%1|96814|50").arg(rosso)}));
}

// The type and sign of a stored movement decide only whether and where it counts: a type
// that is no whole number from 1 to 30 leaves it out of the run, any type from 1 to 30 is
// read (a type the list lacks counts in no type row), and every sign but "D" is credit.
struct StoredKind {
    const char* column;
    const char* literal;
    int dare, avere;  // movements counted, the fixed one included
    double totaleDare;
};
constexpr StoredKind kStoredKinds[] = {
    {"MvB_TipoOperazione", "0", 1, 0, 100},     // never read
    {"MvB_TipoOperazione", "NULL", 1, 0, 100},  // never read
    {"MvB_TipoOperazione", "31", 1, 0, 100},    // never read
    {"MvB_TipoOperazione", "9", 2, 0, 110},     // read, no type row
    {"MvB_TipoOperazione", "30", 2, 0, 110},    // read, no type row
    {"MvB_Segno", "'d'", 1, 1, 100},            // credit
    {"MvB_Segno", "'X'", 1, 1, 100},            // credit
};

// The control: a movement of type 1 signed "D" is a debit, counted in its type's row.
TEST_F(BalanceCheck, ADebitOfAListedTypeCountsInItsRow) {
    f.addMovement({.booked = d(2001, 1, 10), .euro = 100});
    f.addMovement({.booked = d(2001, 1, 20), .euro = 10});
    const Saldo s = calcola(d(2001, 1, 1), d(2001, 12, 31));
    EXPECT_EQ(s.nMovimentiDare, 2);
    EXPECT_DOUBLE_EQ(s.nTotaleDareEuro, 110);
    EXPECT_EQ(tipi.rowAt(rigaTipo(1)).getInt(T::XXX_Numero), 2);
}

