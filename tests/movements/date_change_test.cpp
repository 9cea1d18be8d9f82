// Moving a movement to another booking date (pending changes saved first, both months'
// balance rows rebuilt, nothing moved when the save fails) and the search by number.

#include "common/account_fixture.h"
#include "engine/movement_types.h"
#include "movements/date_change.h"
#include "new_row.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using fixture::d;
using namespace movimenti;

namespace {

class DateChangeTest : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    Tipi tipi;
    long long a = 0, b = 0, c = 0;

    void SetUp() override {
        wa::WorkArea lista = engine::TipoMovimenti_Carica(f.interno());
        tipi = tipiDaLista(lista);
        a = f.addMovement({.booked = d(2011, 3, 10), .euro = 100, .segno = "D"});
        b = f.addMovement({.booked = d(2011, 3, 12), .euro = 40, .segno = "A"});
        c = f.addMovement({.booked = d(2011, 4, 2), .euro = 7, .segno = "D"});
        for (int mese : {3, 4}) schema::Movimenti_RuriridoSaldi(f.conto(), 2011, mese);
    }
    vb::Date booked(long long id) {
        return f.conto().scalar(QStringLiteral("SELECT DataRuriridomento FROM VOR_Movimenti WHERE MvB_ID = ?"), {id}).toDate();
    }
    // Every VOR_Saldi row is the regrouping of the stored movements of its month, and
    // every month with movements has its row.
    void expectBalancesAgree() {
        db::Query q = f.conto().query(QStringLiteral(
            "SELECT strftime('%Y-%m', DataRuriridomento) AS m, COUNT(*), "
            "SUM(CASE WHEN MvB_Segno = 'D' THEN MvB_VEImporto ELSE 0 END), "
            "SUM(CASE WHEN MvB_Segno = 'D' THEN 0 ELSE MvB_VEImporto END) FROM VOR_Movimenti GROUP BY m"));
        int months = 0;
        while (q.next()) {
            ++months;
            db::Query s = f.conto().query(
                QStringLiteral("SELECT SAL_Movimenti, SAL_VEDare, SAL_VEAvere FROM VOR_Saldi "
                               "WHERE strftime('%Y-%m', DataRuriridomento) = ?"),
                {q.getText(0)});
            ASSERT_TRUE(s.next()) << "no balance row for " << q.getText(0).toStdString();
            EXPECT_EQ(s.getInt(0), q.getInt(1)) << q.getText(0).toStdString();
            EXPECT_DOUBLE_EQ(s.getDouble(1), q.getDouble(2)) << q.getText(0).toStdString();
            EXPECT_DOUBLE_EQ(s.getDouble(2), q.getDouble(3)) << q.getText(0).toStdString();
        }
        const long long emptyRows = f.conto().scalar(QStringLiteral(
            "SELECT COUNT(*) FROM VOR_Saldi WHERE SAL_Movimenti <> 0 AND strftime('%Y-%m', DataRuriridomento) NOT IN "
            "(SELECT strftime('%Y-%m', DataRuriridomento) FROM VOR_Movimenti)")).toLongLong();
        EXPECT_EQ(emptyRows, 0);
        EXPECT_GT(months, 0);
    }
    static bool standOn(Mese& m, long long id) {
        m.rstMovi.moveFirst();
        return m.rstMovi.find([id](const wa::RowRef& r) { return r.getInt(Movi::XXX_ID) == id; });
    }
    static void newRow(Mese& m, int giorno, double euro) {
        fixture::nuovaRiga(m, giorno);
        m.rstMovi.setDouble(Movi::XXX_VETotaleD, euro);
        Rurirido(m, false);
    }
    static bool shows(const Mese& m, long long id) {
        for (int i = 0; i < m.rstMovi.recordCount(); ++i)
            if (m.rstMovi.rowAt(i).getInt(Movi::XXX_ID) == id) return true;
        return false;
    }
};

TEST_F(DateChangeTest, MovesTheMovementAndRebuildsBothMonths) {
    struct Case {
        const char* what;
        vb::Date to;
        bool pendingEdit;   // another stored row of the month changed, not saved
        bool pendingNew;    // a new row typed, not saved
        bool stillShown;    // the moved movement is in the month read again
    } cases[] = {
        {"within the month", d(2011, 3, 25), false, false, true},
        {"to another month", d(2011, 4, 20), false, false, false},
        {"to another month, pending edit and new row", d(2011, 5, 3), true, true, false},
        {"to an earlier year, pending edit", d(2010, 12, 31), true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET DataRuriridomento = '2011-03-10' WHERE MvB_ID = ?"), {a});
        f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_VEImporto = 40 WHERE MvB_ID = ?"), {b});
        for (int mese : {3, 4, 5}) schema::Movimenti_RuriridoSaldi(f.conto(), 2011, mese);
        schema::Movimenti_RuriridoSaldi(f.conto(), 2010, 12);
        const long long before = f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti")).toLongLong();

        Mese m = Movimenti_Leggi(f.conto(), tipi, 2011, 3);
        if (k.pendingEdit) {
            ASSERT_TRUE(standOn(m, b));
            m.rstMovi.setDouble(Movi::XXX_VETotaleA, 55);
            Rurirido(m, false);
        }
        if (k.pendingNew) newRow(m, 28, 9);
        ASSERT_TRUE(standOn(m, a));
        const CambioData esito = Movimenti_CambiaData(f.conto(), tipi, m, k.pendingEdit || k.pendingNew, {}, a, k.to);
        ASSERT_FALSE(esito.errore);
        const Mese& after = esito.mese;

        EXPECT_EQ(booked(a), k.to);
        EXPECT_EQ(shows(after, a), k.stillShown);
        if (k.pendingEdit) {
            EXPECT_DOUBLE_EQ(f.conto().scalar(QStringLiteral("SELECT MvB_VEImporto FROM VOR_Movimenti WHERE MvB_ID = ?"), {b}).toDouble(), 55);
        }
        EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti")).toLongLong(),
                  before + (k.pendingNew ? 1 : 0));
        expectBalancesAgree();
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti WHERE MvB_ID > ?"), {c});
    }
}

TEST_F(DateChangeTest, RowNotStoredMovesNothingButSavesThePendingRows) {
    Mese m = Movimenti_Leggi(f.conto(), tipi, 2011, 3);
    newRow(m, 20, 12);
    const CambioData esito = Movimenti_CambiaData(f.conto(), tipi, m, true, {}, 0, d(2011, 6, 1));
    EXPECT_EQ(esito.mese.rstMovi.recordCount(), 3);  // the new row stored in March, not moved
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti WHERE DataRuriridomento >= '2011-06-01'")).toLongLong(), 0);
    expectBalancesAgree();
}

// Moved to another month, a row with no stored movement still has both months' balance
// rows rebuilt from the stored movements, as a stored one has: a row that disagreed
// with them is put right.
TEST_F(DateChangeTest, RowNotStoredMovedToAnotherMonthRebuildsBothMonths) {
    const auto staleApril = [this] {
        f.conto().exec(QStringLiteral("UPDATE VOR_Saldi SET SAL_VEDare = 999 WHERE DataRuriridomento = '2011-04-01'"));
    };
    const auto aprilDebit = [this] {
        return f.conto()
            .scalar(QStringLiteral("SELECT SAL_VEDare FROM VOR_Saldi WHERE DataRuriridomento = '2011-04-01'"))
            .toDouble();
    };
    // March, the month shown, is the other of the two.
    const auto staleMarch = [this] {
        f.conto().exec(QStringLiteral("UPDATE VOR_Saldi SET SAL_VEDare = 999 WHERE DataRuriridomento = '2011-03-01'"));
    };
    const auto marchDebit = [this] {
        return f.conto()
            .scalar(QStringLiteral("SELECT SAL_VEDare FROM VOR_Saldi WHERE DataRuriridomento = '2011-03-01'"))
            .toDouble();
    };
    // Control: a stored movement moved within March leaves April alone; moved into April it
    // has April rebuilt.
    staleApril();
    Mese m = Movimenti_Leggi(f.conto(), tipi, 2011, 3);
    ASSERT_FALSE(Movimenti_CambiaData(f.conto(), tipi, m, false, {}, b, d(2011, 4, 20)).errore);
    EXPECT_DOUBLE_EQ(aprilDebit(), 7);

    // A row not stored (no id, or the id of a movement no longer there), moved into April.
    f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti WHERE MvB_ID = ?"), {b});
    for (const long long id : {0LL, b}) {
        SCOPED_TRACE(id);
        staleApril();
        staleMarch();
        Mese march = Movimenti_Leggi(f.conto(), tipi, 2011, 3);
        ASSERT_FALSE(Movimenti_CambiaData(f.conto(), tipi, march, false, {}, id, d(2011, 4, 20)).errore);
        EXPECT_DOUBLE_EQ(aprilDebit(), 7);
        EXPECT_DOUBLE_EQ(marchDebit(), 100);
    }
}

// A movement whose booking date cannot be read, given a date of the month shown: that
// month's balance row is rebuilt with it, as for any move into a month.
TEST_F(DateChangeTest, AMovementOfNoMonthMovedIntoTheMonthShownRebuildsIt) {
    const long long x = f.addMovement({.booked = d(2011, 3, 15), .euro = 30, .segno = "D"});
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET DataRuriridomento = 'abc' WHERE MvB_ID = ?"), {x});
    Mese m = Movimenti_Leggi(f.conto(), tipi, 2011, 3);
    const CambioData esito = Movimenti_CambiaData(f.conto(), tipi, m, false, {}, x, d(2011, 3, 20));
    ASSERT_FALSE(esito.errore) << esito.errore->description().toStdString();
    EXPECT_EQ(booked(x), d(2011, 3, 20));
    expectBalancesAgree();
}

TEST_F(DateChangeTest, NothingMovesWhenASaveOrTheMoveFailsOrTheDateIsOutOfRange) {
    f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_Movimenti BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    Mese m = Movimenti_Leggi(f.conto(), tipi, 2011, 3);
    newRow(m, 20, 12);
    EXPECT_THROW(Movimenti_CambiaData(f.conto(), tipi, m, true, {}, a, d(2011, 4, 20)), vb::Error);
    EXPECT_EQ(booked(a), d(2011, 3, 10));
    expectBalancesAgree();

    // The save succeeds, the move fails: the pending row is stored, nothing moved, and
    // the month comes back read again with the failure.
    f.conto().exec(QStringLiteral("DROP TRIGGER refuse"));
    f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF DataRuriridomento ON VOR_Movimenti "
                                  "WHEN NEW.DataRuriridomento >= '2011-04-01' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const CambioData esito = Movimenti_CambiaData(f.conto(), tipi, m, true, {}, a, d(2011, 4, 20));
    ASSERT_TRUE(esito.errore);
    EXPECT_EQ(booked(a), d(2011, 3, 10));
    EXPECT_EQ(esito.mese.rstMovi.recordCount(), 3);
    expectBalancesAgree();

    Mese clean = Movimenti_Leggi(f.conto(), tipi, 2011, 3);
    for (vb::Date out : {d(1969, 12, 31), d(2100, 1, 1)}) {
        EXPECT_THROW(Movimenti_CambiaData(f.conto(), tipi, clean, false, {}, a, out), vb::Error);
        EXPECT_EQ(booked(a), d(2011, 3, 10));
    }
}

TEST_F(DateChangeTest, SearchFindsStoredNumbersOnly) {
    EXPECT_EQ(Movimenti_Cerca(f.conto(), c), d(2011, 4, 2));
    EXPECT_EQ(Movimenti_Cerca(f.conto(), a), d(2011, 3, 10));
    struct Case {
        const char* text;
        long long number;
    } texts[] = {{"0", 0}, {"-3", -3}, {"abc", 0}, {"2147483648", 2147483648LL}, {" 12abc", 12}, {"2.5", 2}, {"3.5", 4}};
    for (const Case& k : texts) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(numeroRegistrazione(QString::fromLatin1(k.text)), k.number);
    }
    for (long long n : {0LL, -3LL, 2147483648LL, LLONG_MAX, c + 1})
        EXPECT_FALSE(Movimenti_Cerca(f.conto(), n).has_value()) << n;
}

}  // namespace
