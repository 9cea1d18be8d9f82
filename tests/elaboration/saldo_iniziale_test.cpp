#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "elaboration/saldo_iniziale.h"
#include "engine/elaboration.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace elaborazione;
using fixture::d;
namespace Mov = engine::Mov;

namespace {

const vb::Date kFirst = d(2010, 3, 1);

struct Mv {
    vb::Date booked;
    vb::Date value;
    const char* segno;
    double euro;
    int tipo = 1;
};

struct Row {
    bool found = false;
    bool status = false;
    QString segno, descrizione, tipoM;
    double euro = 0;
    long long tipo = 0;
    int count = 0;  // rows of that id
};

Row rowOf(const wa::WorkArea& area, long long id) {
    Row r;
    for (int pos = 0; pos < area.recordCount(); ++pos) {
        const wa::RowRef m = area.rowAt(pos);
        if (m.getInt(Mov::MvB_ID) != id) continue;
        ++r.count;
        r.found = true;
        r.status = m.getBool(Mov::MvB_Status);
        r.segno = m.getText(Mov::MvB_Segno);
        r.descrizione = m.getText(Mov::Descrizione);
        r.tipoM = m.getText(Mov::MvB_TipoM);
        r.euro = m.getDouble(Mov::MvB_VEImporto);
        r.tipo = m.getInt(Mov::MvB_TipoOperazione);
    }
    return r;
}

// The first movement of each case is the balance whose row is checked.
TEST(SaldoInizialeTest, BalanceOfTheFirstDayCorrectedByEarlierMovementsValuedInThePeriod) {
    struct Case {
        const char* name;
        std::vector<Mv> list;
        int tipoElaborazione;
        bool written;
        const char* segno;
        double euro;
        int listed;  // earlier movements kept for the view; -1: no list
    };
    const Case cases[] = {
        {"a balance booked the day before does not count", {{d(2010, 2, 28), d(2010, 2, 28), "A", 1000, 5}}, 1, false,
         "", 0, -1},
        {"credit balance as stored", {{kFirst, kFirst, "A", 1000, 5}}, 1, true, "A", 1000, 0},
        {"an earlier credit valued later is taken away",
         {{kFirst, kFirst, "D", 1000, 5}, {d(2010, 2, 28), d(2010, 3, 3), "A", 300}}, 1, true, "D", 1300, 1},
        {"an earlier debit is added back",
         {{kFirst, kFirst, "A", 200, 5}, {d(2010, 2, 20), d(2010, 3, 10), "D", 500}}, 1, true, "A", 700, 1},
        {"also when valued after the period",
         {{kFirst, kFirst, "A", 1000, 5}, {d(2010, 2, 20), d(2011, 1, 10), "A", 100}}, 1, true, "A", 900, 1},
        {"earlier movements valued before the first day stay",
         {{kFirst, kFirst, "A", 1000, 5}, {d(2010, 2, 20), d(2010, 2, 27), "A", 100}}, 1, true, "A", 1000, 0},
        {"a corrected balance of 0 writes nothing",
         {{kFirst, kFirst, "A", 500, 5}, {d(2010, 2, 20), d(2010, 3, 2), "A", 500}}, 1, false, "", 0, 1},
        {"by booking date the stored amount",
         {{kFirst, kFirst, "D", 1000, 5}, {d(2010, 2, 28), d(2010, 3, 3), "A", 300}}, 2, true, "D", 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::AccountFixture fx;
        std::vector<long long> ids;
        for (const Mv& m : c.list)
            ids.push_back(fx.addMovement({.booked = m.booked, .value = m.value, .euro = m.euro,
                                          .segno = QString::fromLatin1(m.segno), .tipo = m.tipo}));
        engine::EngineResults results;
        engine::ElaborationOptions opt;
        opt.sPeriodoDal = kFirst;
        opt.sPeriodoAl = d(2010, 3, 31);
        opt.nTipoElaborazione = c.tipoElaborazione;
        opt.bInclPrecedenti = true;
        prompt::ScriptedPrompt prompt;
        engine::extractForRun(results, fx.conto(), fx.interno(), opt, engine::noProgress(), prompt, true);
        wa::WorkArea& movs = *results.rstMovimenti;
        const SaldoIniziale s = scriviSaldoIniziale(fx.conto(), movs, kFirst, c.tipoElaborazione, false);
        EXPECT_EQ(s.scritto, c.written);
        EXPECT_EQ(s.precedenti ? s.precedenti->recordCount() : -1, c.listed);
        const Row row = rowOf(movs, ids[0]);
        if (c.written) {
            ASSERT_TRUE(row.found);
            EXPECT_EQ(row.count, 1);
            EXPECT_TRUE(row.status);
            EXPECT_EQ(row.segno, c.segno);
            EXPECT_DOUBLE_EQ(row.euro, c.euro);
            EXPECT_EQ(row.descrizione, QStringLiteral("SALDO INIZIALE (€ %1)")
                                           .arg(vb::Format(c.list[0].euro, u"#,##0.00")));
        } else if (row.found) {
            EXPECT_FALSE(row.status);  // as the extraction left it
        }
    }
}

// The balance outside the extracted movements is appended; of two balances on the first
// day the lowest id counts; with Lire shown the description shows the stored Lire.
TEST(SaldoInizialeTest, AppendedRowLowestIdAndLireDescription) {
    fixture::AccountFixture fx;
    const long long first = fx.addMovement({.booked = kFirst, .value = kFirst, .euro = 1000, .segno = "A", .tipo = 5});
    fx.addMovement({.booked = kFirst, .value = kFirst, .euro = 7, .segno = "A", .tipo = 5});
    wa::WorkArea movs = engine::WorkAreaMovimenti();
    const SaldoIniziale s = scriviSaldoIniziale(fx.conto(), movs, kFirst, 1, true);
    ASSERT_TRUE(s.scritto);
    ASSERT_EQ(movs.recordCount(), 1);
    const Row row = rowOf(movs, first);
    EXPECT_EQ(row.tipo, 5);
    EXPECT_EQ(row.tipoM, "SAI");
    EXPECT_DOUBLE_EQ(row.euro, 1000);
    EXPECT_EQ(row.descrizione, "SALDO INIZIALE (£ " + vb::Format(currency::EuroInLire(1000), u"#,##0") + ")");
}

}  // namespace

namespace {

// What cannot be read of the balance or of an earlier movement valued in the period stops
// the opening balance by name, before any row is written: a Null amount taken as 0, an
// infinite one, an unknown sign taken as credit or a Null value date dropping the movement
// would open the period with a wrong balance. The file is left as it was.
TEST(SaldoInizialeTest, AnUnreadableValueOfTheBalanceOrOfAnEarlierMovementIsRefusedByName) {
    fixture::AccountFixture fx;
    const long long saldo = fx.addMovement({.booked = kFirst, .value = kFirst, .euro = 1000, .segno = "A", .tipo = 5});
    const long long prima = fx.addMovement({.booked = d(2010, 2, 20), .value = d(2010, 3, 5), .euro = 300, .segno = "A"});
    fx.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti"));
    for (const long long id : {saldo, prima}) {
        for (const test::UnreadableCase& c : test::everyUnreadableMovementCase()) {
            const QLatin1String column(c.column);
            // The booking date and the type pick the balance, and the booking date the
            // earlier movements: the run checks every booking date before.
            if (column == u"DataRuriridomento" || (id == saldo && column == u"MvB_TipoOperazione")) continue;
            // A balance without a value date matches no day, as any such movement.
            if (id == saldo && column == u"MvB_DataValuta" && QLatin1String(c.stored) == u"NULL") continue;
            SCOPED_TRACE(id == saldo ? "balance" : "earlier movement");
            SCOPED_TRACE(c.column);
            SCOPED_TRACE(c.stored);
            test::storeRaw(fx.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
            const QByteArray bytes = fixture::checksum(fx.contoPath());
            wa::WorkArea movs = engine::WorkAreaMovimenti();
            QString text = QStringLiteral("opened");
            try {
                scriviSaldoIniziale(fx.conto(), movs, kFirst, 1, false);
            } catch (const vb::Error& e) {
                text = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
            }
            EXPECT_EQ(text, QStringLiteral("5 Movimento n. %1: %2 %3").arg(id).arg(QLatin1String(c.campo), QLatin1String(c.fault)));
            EXPECT_EQ(movs.recordCount(), 0);
            EXPECT_EQ(fixture::checksum(fx.contoPath()), bytes);
            test::storeRaw(fx.conto(), "VOR_Movimenti", c.column, "MvB_ID", id,
                           QStringLiteral("(SELECT %1 FROM Sano WHERE MvB_ID = %2)").arg(column).arg(id).toLatin1().constData());
        }
    }
    wa::WorkArea movs = engine::WorkAreaMovimenti();
    EXPECT_DOUBLE_EQ(scriviSaldoIniziale(fx.conto(), movs, kFirst, 1, false).saldo, 700);  // restored whole
}

// Every stored value date is checked before the earlier movements are selected by it:
// one the comparison cannot place ("2023-02-30" sorts before the period's first day, a
// Null matches no comparison) is refused by name wherever it sorts, the file as it was;
// left to the selection it was left out of the opening balance without a word.
TEST(SaldoInizialeTest, AnEarlierValueDateNoComparisonPlacesIsRefusedByName) {
    fixture::AccountFixture fx;
    const vb::Date primo = d(2024, 3, 1);
    fx.addMovement({.booked = primo, .value = primo, .euro = 1000, .segno = "A", .tipo = 5});
    const long long prima = fx.addMovement({.booked = d(2024, 2, 20), .value = d(2024, 3, 5), .euro = 300, .segno = "A"});
    for (const test::UnreadableValue& v : test::kUnplaceableValueDates) {
        SCOPED_TRACE(v.stored);
        test::storeRaw(fx.conto(), "VOR_Movimenti", "MvB_DataValuta", "MvB_ID", prima, v.stored);
        const QByteArray bytes = fixture::checksum(fx.contoPath());
        wa::WorkArea movs = engine::WorkAreaMovimenti();
        QString text = QStringLiteral("opened");
        try {
            scriviSaldoIniziale(fx.conto(), movs, primo, 1, false);
        } catch (const vb::Error& e) {
            text = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        EXPECT_EQ(text, QStringLiteral("5 Movimento n. %1: Data Valuta %2").arg(prima).arg(QLatin1String(v.fault)));
        EXPECT_EQ(movs.recordCount(), 0);
        EXPECT_EQ(fixture::checksum(fx.contoPath()), bytes);
    }
}

}  // namespace
