// The movement record: reading and writing movements and breakdowns, and the rebuild
// of a month's VOR_Saldi row from the stored movements.

#include "common/account_fixture.h"
#include "common/hostile_dates.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <unordered_map>
#include <string>
#include <vector>

using fixture::d;

namespace {

class MovementRecordTest : public ::testing::Test {
protected:
    fixture::AccountFixture f;

    struct Row {
        long long n;
        double veDare, veAvere, vlDare;
    };
    std::vector<Row> saldi(vb::Date first) {
        std::vector<Row> rows;
        auto q = f.conto().query(QStringLiteral("SELECT SAL_Movimenti, SAL_VEDare, SAL_VEAvere, SAL_VLDare FROM "
                                                "VOR_Saldi WHERE DataRuriridomento=? ORDER BY SAL_ID"),
                                 {first});
        while (q.next())
            rows.push_back({q.getInt(0), q.getDouble(1), q.getDouble(2), q.getDouble(3)});
        return rows;
    }
};

TEST_F(MovementRecordTest, WrittenMovementReadsBackFieldByField) {
    schema::Movimento m;
    m.contabile = d(2010, 2, 28);
    m.valuta = d(2010, 3, 1);
    m.vl = 1936.27;
    m.ve = 1;
    m.segno = "A";
    m.operazione = true;
    m.tipo = 8;
    m.idCausale = 4;
    m.causale = "BONIFICO";
    m.documento = " ";
    m.descrizione = "l'affitto";
    m.id = schema::Movimento_Inserisci(f.conto(), m);
    const auto letti = schema::Movimenti_Periodo(f.conto(), d(2010, 2, 1), d(2010, 2, 28));
    ASSERT_EQ(letti.size(), 1u);
    const schema::Movimento& r = letti[0];
    EXPECT_EQ(r.id, m.id);
    EXPECT_EQ(r.contabile, m.contabile);
    EXPECT_EQ(r.valuta, m.valuta);
    EXPECT_DOUBLE_EQ(r.vl, m.vl);
    EXPECT_EQ(r.segno, "A");
    EXPECT_TRUE(r.operazione);
    EXPECT_EQ(r.tipo, 8);
    EXPECT_EQ(r.causale, "BONIFICO");
    EXPECT_EQ(r.descrizione, "l'affitto");
    EXPECT_TRUE(r.attivo);

    m.descrizione = "altro";
    EXPECT_TRUE(schema::Movimento_Riscrivi(f.conto(), m));
    EXPECT_EQ(schema::Movimenti_Periodo(f.conto(), d(2010, 2, 1), d(2010, 2, 28))[0].descrizione, "altro");
    m.id = 9999;
    EXPECT_FALSE(schema::Movimento_Riscrivi(f.conto(), m));
}

TEST_F(MovementRecordTest, BreakdownIsTheFirstRowAndGoesWithItsMovement) {
    const auto id = f.addMovement({.booked = d(2010, 3, 31), .euro = 60, .tipo = 8});
    EXPECT_FALSE(schema::Scomposizione_Leggi(f.conto(), id));
    const auto first = f.addBreakdown(id, {.interessiD = 50, .spese = 10});
    f.addBreakdown(id, {.interessiD = 1});
    const auto s = schema::Scomposizione_Leggi(f.conto(), id);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->id, first);
    EXPECT_DOUBLE_EQ(s->veInteressiD, 50);
    EXPECT_DOUBLE_EQ(s->veSpese, 10);

    schema::Scomposizione nuovo = *s;
    nuovo.veCms = 7;
    EXPECT_EQ(schema::Scomposizione_Scrivi(f.conto(), nuovo), first);
    EXPECT_DOUBLE_EQ(schema::Scomposizione_Leggi(f.conto(), id)->veCms, 7);

    schema::Movimento_Elimina(f.conto(), id);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_CBX")).toLongLong(), 0);
}

// A breakdown amount that is absent, no number or infinite is refused by name by every
// reader of breakdowns, the one by movement and the one by period alike (read as 0 or
// infinity it moved a TEG or a balance); the period's reader can leave it out and keep
// its refusal instead, for the ledger that shows it. The writer refuses the same.
TEST_F(MovementRecordTest, AnUnreadableBreakdownAmountIsRefusedByNameByEveryReader) {
    const auto id = f.addMovement({.booked = d(2010, 3, 31), .euro = 60, .tipo = 8});
    const auto cbx = f.addBreakdown(id, {.interessiD = 50, .spese = 10});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_CBX"));
    for (const test::UnreadableCase& c : test::unreadableBreakdownCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, c.stored);
        const QString atteso = QStringLiteral("Dettaglio n. %1: %2 %3").arg(cbx).arg(QLatin1String(c.campo), QLatin1String(c.fault));
        const auto rifiuto = [&](const std::function<void()>& leggi) {
            try {
                leggi();
            } catch (const vb::Error& e) {
                return e.description();
            }
            return QStringLiteral("accettato");
        };
        EXPECT_EQ(rifiuto([&] { schema::Scomposizione_Leggi(f.conto(), id); }), atteso);
        EXPECT_EQ(rifiuto([&] { schema::Scomposizioni_Periodo(f.conto(), d(2010, 3, 1), d(2010, 3, 31)); }), atteso);
        std::unordered_map<long long, vb::Error> rifiuti;
        EXPECT_TRUE(schema::Scomposizioni_Periodo(f.conto(), d(2010, 3, 1), d(2010, 3, 31), &rifiuti).empty());
        ASSERT_EQ(rifiuti.count(id), 1u);
        EXPECT_EQ(rifiuti.at(id).description(), atteso);
        EXPECT_EQ(schema::Scomposizione_Id(f.conto(), id), cbx);
        test::restoreRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, "Sano");
    }
    schema::Scomposizione s = *schema::Scomposizione_Leggi(f.conto(), id);
    const QStringList prima = fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_CBX"));
    for (const double v : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        s.veCms = v;
        try {
            schema::Scomposizione_Scrivi(f.conto(), s);
            ADD_FAILURE() << "written";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), QStringLiteral("Dettaglio n. %1: CMS Euro non valido").arg(cbx));
        }
    }
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_CBX")), prima);
}

TEST_F(MovementRecordTest, MonthlyRowRebuiltFromTheStoredMovements) {
    f.addMovement({.booked = d(2012, 2, 1), .euro = 10, .segno = "D", .tipo = 8});
    f.addMovement({.booked = d(2012, 2, 29), .euro = 1, .segno = "A"});
    f.addMovement({.booked = d(2012, 2, 15), .euro = 2, .segno = "A"});
    f.addMovement({.booked = d(2012, 2, 16), .euro = 4, .segno = "A"});
    f.addMovement({.booked = d(2012, 3, 1), .euro = 100, .segno = "D"});
    f.addMovement({.booked = d(2012, 1, 31), .euro = 100, .segno = "D"});
    // Two rows for the month: only the first is rewritten.
    for (int n : {99, 98})
        f.insert(f.conto(), schema::VOR_Saldi::name,
                 {{"DataRuriridomento", d(2012, 2, 1)}, {"SAL_Movimenti", n}, {"SAL_VEDare", 0}, {"SAL_VLDare", 0},
                  {"SAL_VEAvere", 0}, {"SAL_VLAvere", 0}});
    for (int run = 0; run < 2; ++run) {
        schema::Movimenti_RuriridoSaldi(f.conto(), 2012, 2);
        const auto rows = saldi(d(2012, 2, 1));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].n, 4);
        EXPECT_DOUBLE_EQ(rows[0].veDare, 10);
        EXPECT_DOUBLE_EQ(rows[0].veAvere, 7);
        EXPECT_DOUBLE_EQ(rows[0].vlDare, 10 * 1936.27);
        EXPECT_EQ(rows[1].n, 98);
    }
    // A month without movements gets a row of zeros; a range rebuilds each month.
    schema::Movimenti_RuriridoSaldi(f.conto(), d(2012, 4, 10), d(2012, 5, 1));
    EXPECT_EQ(saldi(d(2012, 4, 1)).size(), 1u);
    EXPECT_EQ(saldi(d(2012, 4, 1))[0].n, 0);
    EXPECT_EQ(saldi(d(2012, 5, 1)).size(), 1u);
    EXPECT_TRUE(saldi(d(2012, 3, 1)).empty());

    const schema::SaldoMese prec = schema::Saldi_Precedenti(f.conto(), d(2012, 5, 1));
    EXPECT_EQ(prec.movimenti, 4 + 98);
}

// The monthly rows are rebuilt only from what the reader takes: a Null amount summed as
// 0, an infinite one, a sign other than "D" or "A" taken as credit, or (for the whole
// rebuild) a booking date no month can take, is refused by name and nothing is written.
// A monthly row that cannot be read is refused by name where it is brought forward.
TEST_F(MovementRecordTest, RebuildsAndTheBalanceBroughtForwardRefuseWhatCannotBeRead) {
    f.addMovement({.booked = d(2012, 1, 10), .euro = 5});
    const long long id = f.addMovement({.booked = d(2012, 2, 10), .euro = 10});
    schema::Saldi_Ricostruisci(f.conto());
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    const QString tutti = QStringLiteral("SELECT * FROM VOR_Saldi ORDER BY SAL_ID");
    const QStringList prima = fixture::queryRows(f.conto(), tutti);
    // Without the booking-date index, then along it (the month's rebuild seeks the dates no
    // month reaches along it).
    for (bool indice : {false, true}) {
        if (indice) schema::Movimenti_IndiceData(f.conto());
        for (const test::UnreadableCase& c : test::everyUnreadableMovementCase()) {
            const QLatin1String column(c.column);
            // Neither rebuild reads the value date, the type or the flag: the ledger saves a
            // movement it keeps for correction with those as stored.
            if (column == u"MvB_DataValuta" || column == u"MvB_TipoOperazione" || column == u"MvB_Operazione") continue;
            SCOPED_TRACE(c.column);
            SCOPED_TRACE(c.stored);
            test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
            const QString atteso = QStringLiteral("5 Movimento n. %1: %2 %3").arg(id).arg(QLatin1String(c.campo), QLatin1String(c.fault));
            const auto errore = [](const std::function<void()>& run) {
                try {
                    run();
                } catch (const vb::Error& e) {
                    return QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
                }
                return QStringLiteral("rebuilt");
            };
            EXPECT_EQ(errore([&] { schema::Saldi_Ricostruisci(f.conto()); }), atteso);
            // The month's rebuild, after every save, refuses as the whole one does: a booking date
            // its selection by month would misplace too, wherever it sorts.
            EXPECT_EQ(errore([&] { schema::Movimenti_RuriridoSaldi(f.conto(), 2012, 2); }), atteso);
            EXPECT_EQ(errore([&] { schema::Movimenti_RuriridoSaldi(f.conto(), d(2012, 1, 1), d(2012, 2, 29)); }), atteso);
            EXPECT_EQ(fixture::queryRows(f.conto(), tutti), prima);
            test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id,
                           QStringLiteral("(SELECT %1 FROM Sano)").arg(column).toLatin1().constData());
        }
    }
    const long long gennaio = f.conto().scalar(QStringLiteral("SELECT SAL_ID FROM VOR_Saldi WHERE DataRuriridomento = ?"),
                                               {d(2012, 1, 1)}).toLongLong();
    // The balance brought forward reads every field of the rows it sums through their
    // declaration, and compares by date only days it takes: a date of another form sorts
    // anywhere, so a row stored so was left out or taken without a word; a count of 1e300
    // was brought forward as -9223372036854775807.
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE SanoSaldo AS SELECT * FROM VOR_Saldi"));
    for (const test::UnreadableCase& c : test::unreadableBalanceCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(f.conto(), "VOR_Saldi", c.column, "SAL_ID", gennaio, c.stored);
        QString text;
        try {
            schema::Saldi_Precedenti(f.conto(), d(2012, 3, 1));
        } catch (const vb::Error& e) {
            text = e.description();
        }
        EXPECT_EQ(text, QStringLiteral("Saldo n. %1: %2 %3").arg(gennaio).arg(QLatin1String(c.campo), QLatin1String(c.fault)));
        test::storeRaw(f.conto(), "VOR_Saldi", c.column, "SAL_ID", gennaio,
                       QStringLiteral("(SELECT %1 FROM SanoSaldo WHERE SAL_ID = %2)")
                           .arg(QLatin1String(c.column))
                           .arg(gennaio)
                           .toLatin1()
                           .constData());
    }
    EXPECT_GT(schema::Saldi_Precedenti(f.conto(), d(2012, 3, 1)).movimenti, 0);
}

TEST_F(MovementRecordTest, BookingDateIndexIsAddedOnce) {
    schema::Movimenti_IndiceData(f.conto());
    schema::Movimenti_IndiceData(f.conto());
    EXPECT_EQ(f.conto()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND "
                                         "tbl_name='VOR_Movimenti' AND sql LIKE '%DataRuriridomento%'"))
                  .toLongLong(),
              1);
}

// Every booking date not stored as a day is found, with or without the index: the
// refusal names the lowest movement number among them, whatever their order by date; a
// time of day after the date sorts after the day itself, so it is refused too.
TEST_F(MovementRecordTest, BookingDatesNotStoredAsADayRefuseTheLowestMovement) {
    struct Case {
        const char* stored[3];  // the booking dates of movements 1 to 3, as SQL literals
        const char* refusal;    // empty when none is refused
    } cases[] = {
        {{"'2024-02-10'", "'2024-02-11'", "'2025-01-01'"}, ""},
        {{"'2024-02-10'", "'2024-02-10 10:30:00'", "'2025-01-01'"}, "Movimento n. 2: Data Contabile non valida"},
        {{"'2024-02-10'", "'31/02/2024'", "NULL"}, "Movimento n. 2: Data Contabile non valida"},
        {{"'2025-02-30'", "'2024-02-10'", "'10/02/2024'"}, "Movimento n. 1: Data Contabile non valida"},
        {{"'2024-02-10'", "'2024-02-11'", "NULL"}, "Movimento n. 3: Data Contabile mancante"},
    };
    std::vector<long long> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(f.addMovement({.booked = d(2024, 2, 10), .euro = 1}));
    for (bool indice : {false, true}) {
        if (indice) schema::Movimenti_IndiceData(f.conto());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.refusal);
            for (int i = 0; i < 3; ++i)
                f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET DataRuriridomento = %1 WHERE MvB_ID = ?")
                                   .arg(QLatin1String(c.stored[i])),
                               {ids[static_cast<std::size_t>(i)]});
            QString refusal;
            try {
                schema::Tracciato_ControllaColonna(f.conto(), schema::tracciatoMovimenti(), "DataRuriridomento");
            } catch (const vb::Error& e) {
                refusal = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
            }
            EXPECT_EQ(refusal.toStdString(), *c.refusal ? "5 " + std::string(c.refusal) : std::string()) << indice;
        }
    }
}

}  // namespace

namespace {

long long countIn(db::Connection& conto, vb::Date first) {
    return conto.scalar(QStringLiteral("SELECT SAL_Movimenti FROM VOR_Saldi WHERE DataRuriridomento = ?"), {first})
        .toLongLong();
}

}  // namespace

// A booking date stored with a time sorts after its day: the month's rebuild after a save
// selected March without it and wrote the month a movement short, where the whole rebuild
// refused it. Refused by name by both, the totals left as they were, along the booking-date
// index or without it. A month's rebuild refuses every date no month's selection reaches,
// another month's too; a date with a time inside another month's range (only that month's
// selection takes it) stops that month's rebuild, not this one's.
TEST_F(MovementRecordTest, TheMonthRebuildRefusesABookingDateStoredWithATime) {
    f.addMovement({.booked = d(2011, 3, 10), .euro = 5});
    const long long id = f.addMovement({.booked = d(2011, 3, 31), .euro = 7});
    f.addMovement({.booked = d(2011, 6, 10), .euro = 3});
    schema::Saldi_Ricostruisci(f.conto());
    ASSERT_EQ(countIn(f.conto(), d(2011, 3, 1)), 2);
    ASSERT_EQ(countIn(f.conto(), d(2011, 6, 1)), 1);
    f.conto().exec(QStringLiteral("UPDATE VOR_Saldi SET SAL_Movimenti = 99 WHERE DataRuriridomento = ?"), {d(2011, 6, 1)});
    const std::string atteso = QStringLiteral("Movimento n. %1: Data Contabile non valida").arg(id).toStdString();
    const auto esito = [](const std::function<void()>& run) -> std::string {
        try {
            run();
        } catch (const vb::Error& e) {
            return e.description().toStdString();
        }
        return "rebuilt";
    };
    struct Case {
        const char* stored;
        bool giugnoRifiuta;  // whether June's rebuild refuses it too
    } cases[] = {
        {"'2011-03-31 10:00'", true},   // after March's last day: no month's selection takes it
        {"'2011-03-31x'", true},
        {"'2011-03-15 10:00'", false},  // inside March: March's selection takes it, and refuses it
    };
    for (bool indice : {false, true}) {
        if (indice) schema::Movimenti_IndiceData(f.conto());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.stored) + (indice ? " along the index" : " without an index"));
            test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, c.stored);
            for (const auto& run : std::vector<std::function<void()>>{
                     [&] { schema::Movimenti_RuriridoSaldi(f.conto(), 2011, 3); },
                     [&] { schema::Movimenti_RuriridoSaldi(f.conto(), d(2011, 3, 1), d(2011, 3, 31)); },
                     [&] { schema::Movimenti_RuriridoSaldi(f.conto(), {{2011, 6}, {2011, 3}}); },
                     [&] { schema::Saldi_Ricostruisci(f.conto()); }}) {
                EXPECT_EQ(esito(run), atteso);
                EXPECT_EQ(countIn(f.conto(), d(2011, 3, 1)), 2);
            }
            EXPECT_EQ(esito([&] { schema::Movimenti_RuriridoSaldi(f.conto(), 2011, 6); }),
                      c.giugnoRifiuta ? atteso : "rebuilt");
            EXPECT_EQ(countIn(f.conto(), d(2011, 6, 1)), c.giugnoRifiuta ? 99 : 1);
            f.conto().exec(QStringLiteral("UPDATE VOR_Saldi SET SAL_Movimenti = 99 WHERE DataRuriridomento = ?"),
                           {d(2011, 6, 1)});
        }
    }
}

// The availability flag decides which date makes a movement available: one rule for its
// Null in every reader (set: the value date, as the listing by availability date reads it),
// where the movement reader took it as not set; a value that is no flag is refused by name.
TEST_F(MovementRecordTest, TheAvailabilityFlagHasOneRuleForItsNull) {
    const long long id = f.addMovement({.booked = d(2011, 3, 10), .value = d(2011, 3, 20), .euro = 5});
    const auto leggi = [&] {
        auto q = f.conto().query(QStringLiteral("SELECT %1 FROM VOR_Movimenti WHERE MvB_ID = ?").arg(schema::movimentoColumns()),
                                 {id});
        EXPECT_TRUE(q.next());
        return schema::readMovimento(q);
    };
    EXPECT_FALSE(leggi().operazione);
    test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_Operazione", "MvB_ID", id, "NULL");
    EXPECT_TRUE(leggi().operazione);
    EXPECT_TRUE(schema::Movimenti_Periodo(f.conto(), d(2011, 3, 1), d(2011, 3, 31)).at(0).operazione);
    for (const test::UnreadableValue& v : test::kUnreadableFlags) {
        SCOPED_TRACE(v.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_Operazione", "MvB_ID", id, v.stored);
        QString text;
        try {
            leggi();
        } catch (const vb::Error& e) {
            text = e.description();
        }
        EXPECT_EQ(text, QStringLiteral("Movimento n. %1: Disponibilità %2").arg(id).arg(QLatin1String(v.fault)));
    }
}
