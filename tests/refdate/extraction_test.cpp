// Every movement of the account by reference date, closing movements split into their
// parts, in settlement order.

#include "common/account_fixture.h"
#include "common/hostile_dates.h"
#include "common/message_box.h"
#include "engine/movements.h"
#include "platform/prompt_double.h"
#include "recalculation/extraction.h"
#include "refdate/extraction.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fixture::d;
using refdate::MovimentoRD;

struct Extraction : ::testing::Test {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    refdate::DateOptions options;
    QString mask = QString(32, QLatin1Char('0'));

    refdate::Estrazione run() {
        return refdate::RIC_Movimenti_Estrai(f.conto(), mask, options, engine::noProgress(), prompt);
    }
    const MovimentoRD& byId(const refdate::Estrazione& e, long long id, int tipo) {
        for (const MovimentoRD& m : e.rows)
            if (m.id == id && m.tipo == tipo) return m;
        ADD_FAILURE() << "no row " << id << " of type " << tipo;
        return e.rows.front();
    }
};

TEST_F(Extraction, ReferenceDateBySideAndDateBasis) {
    const vb::Date booked = d(2005, 3, 10), valued = d(2005, 3, 5);
    const long long valuta = f.addMovement({.booked = booked, .value = valued, .euro = 100});
    const long long disponibile = f.addMovement({.booked = booked, .value = valued, .euro = 90, .operazione = true});
    const long long credito = f.addMovement({.booked = booked, .value = valued, .euro = 80, .segno = "A"});
    const long long zero = f.addMovement({.booked = booked, .euro = 1, .tipo = 0});
    const auto e = run();
    EXPECT_EQ(e.count, 4);
    EXPECT_EQ(byId(e, valuta, 1).riferimento, valued);
    EXPECT_EQ(byId(e, disponibile, 1).riferimento, booked);
    EXPECT_EQ(byId(e, credito, 1).riferimento, booked);
    EXPECT_EQ(byId(e, valuta, 1).descrizione, "MOVIMENTO GENERICO");
    EXPECT_EQ(byId(e, zero, 1).descrizione, "MOVIMENTO GENERICO");  // a stored type 0 reads as 1

    // Mode 0: booking dates count; the exchange of dates follows each side's option.
    options = {0, 1, 2};
    const auto m0 = run();
    EXPECT_EQ(byId(m0, valuta, 1).riferimento, booked);
    EXPECT_EQ(byId(m0, valuta, 1).contabile, valued);  // exchanged
    EXPECT_EQ(byId(m0, valuta, 1).valuta, booked);
    EXPECT_EQ(byId(m0, credito, 1).contabile, booked);  // option 2: as read
    EXPECT_EQ(m0.rows.front().id, valuta);              // by the (exchanged) booking date
}

TEST_F(Extraction, SettlementOrderWithinADay) {
    const vb::Date day = d(2005, 1, 10);
    const long long credit100 = f.addMovement({.booked = day, .euro = 100, .segno = "A"});
    const long long debit50a = f.addMovement({.booked = day, .euro = 50});
    const long long debit80 = f.addMovement({.booked = day, .euro = 80});
    const long long debit50b = f.addMovement({.booked = day, .euro = 50});
    const long long earlier = f.addMovement({.booked = d(2005, 1, 12), .value = d(2005, 1, 2), .euro = 5});
    const auto e = run();
    std::vector<long long> ids;
    for (const MovimentoRD& m : e.rows) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<long long>{earlier, debit80, debit50a, debit50b, credit100}));
}

TEST_F(Extraction, ClosingMovementSplitByMaskAndSign) {
    const vb::Date booked = d(2005, 3, 31), valued = d(2005, 3, 28);
    const long long closing = f.addMovement({.booked = booked, .value = valued, .euro = 25, .tipo = 8});
    f.addBreakdown(closing, {.interessiD = 20, .interessiA = 3, .spese = 10, .cms = -5});
    struct Case {
        const char* note;
        QString mask;
        std::vector<int> parts;  // types of the parts, in order
    } cases[] = {
        {"charges and CMS kept", QString(32, QLatin1Char('0')), {19, 7, 2, 2}},
        {"both left out", QString(6, '0') + "1" + QString(11, '0') + "1" + QString(13, '0'), {2, 2}},
        {"no mask", QString(), {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        mask = c.mask;
        const auto e = run();
        EXPECT_EQ(e.count, 1 + int(c.parts.size()));
        std::vector<int> parts;
        for (const MovimentoRD& m : e.rows)
            if (m.cbx) parts.push_back(m.tipo);
        std::sort(parts.begin(), parts.end(), std::greater<>());
        EXPECT_EQ(parts, c.parts);
        EXPECT_FALSE(byId(e, closing, 8).status);
    }
    mask = QString(32, QLatin1Char('0'));
    const auto e = run();
    const MovimentoRD& charges = byId(e, closing, 19);
    EXPECT_EQ(charges.segno, "D");
    EXPECT_TRUE(charges.status);
    EXPECT_EQ(charges.riferimento, valued);  // a debit part counts from the value date
    EXPECT_EQ(charges.descrizione, "SPESE TRIMESTRALI");
    const MovimentoRD& cms = byId(e, closing, 7);
    EXPECT_EQ(cms.segno, "A");  // a negative amount credits, as stored
    EXPECT_EQ(cms.ve, -5);
    EXPECT_EQ(cms.riferimento, booked);
    EXPECT_TRUE(cms.status);
    int interest = 0;
    for (const MovimentoRD& m : e.rows)
        if (m.tipo == 2) {
            ++interest;
            EXPECT_FALSE(m.status);
            EXPECT_EQ(m.riferimento, m.segno == "D" ? valued : booked);
            EXPECT_EQ(m.ve, m.segno == "D" ? 20 : 3);
        }
    EXPECT_EQ(interest, 2);

    options.nDataRiferimento = 0;  // every part at the booking date
    for (const MovimentoRD& m : run().rows) EXPECT_EQ(m.riferimento, booked);
}

TEST_F(Extraction, ClosingMovementWithoutOrWithTwoBreakdowns) {
    const long long whole = f.addMovement({.booked = d(2005, 3, 31), .euro = 25, .tipo = 8});
    const long long twice = f.addMovement({.booked = d(2005, 6, 30), .euro = 25, .tipo = 8});
    f.addBreakdown(twice, {.spese = 7});
    f.addBreakdown(twice, {.spese = 99});
    const auto e = run();
    EXPECT_EQ(e.count, 2 + 4);
    EXPECT_TRUE(byId(e, whole, 8).status);
    EXPECT_EQ(byId(e, whole, 8).descrizione, "COMPETENZE DETTAGLIATE");
    EXPECT_EQ(byId(e, twice, 19).ve, 7);  // the first breakdown only
    EXPECT_TRUE(prompt.messages().empty());
}

// A breakdown amount the reader refuses is named in its closing movement's own box, and
// the closing enters whole.
TEST_F(Extraction, NullBreakdownAmountKeepsTheClosingWhole) {
    const long long closing = f.addMovement({.booked = d(2005, 3, 31), .euro = 25, .tipo = 8});
    const long long cbx = f.addBreakdown(closing, {.spese = 10});
    f.conto().exec(QStringLiteral("UPDATE VOR_CBX SET CBX_VECMS=NULL WHERE CBX_ID=?"), {cbx});
    const auto e = run();
    EXPECT_EQ(e.count, 1);
    ASSERT_EQ(e.rows.size(), 1u);  // no stray charges part beside the closing movement
    EXPECT_TRUE(e.rows[0].status);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Errore: 5\r\nDettaglio n. %1: CMS Euro mancante\r\nOperazione: Estrazione Movimenti Complessi\r\n")
                  .arg(cbx));
}

// The sound edge files the program writes: each closing splits into its parts, no box.
TEST(RefdateSoundEdges, EveryEdgeFileIsTakenWithItsBreakdown) {
    for (const test::SoundEdge& e : test::soundEdges()) {
        SCOPED_TRACE(e.name);
        fixture::AccountFixture f;
        const long long closing = test::writeSoundEdge(f.conto(), e);
        prompt::ScriptedPrompt p;
        const auto r = refdate::RIC_Movimenti_Estrai(f.conto(), QString(32, QLatin1Char('0')), {}, engine::noProgress(), p);
        EXPECT_TRUE(p.messages().empty()) << p.messages()[0].text.toStdString();
        EXPECT_GE(std::count_if(r.rows.begin(), r.rows.end(), [&](const MovimentoRD& m) { return m.id == closing && m.cbx; }), 1);
    }
}

// Breakdowns that cannot be read: each closing movement's own box, and the extraction
// goes on with the closing movements whole.
TEST_F(Extraction, UnreadableBreakdownsKeepEachClosingWhole) {
    const long long first = f.addMovement({.booked = d(2005, 3, 31), .euro = 25, .tipo = 8});
    f.addMovement({.booked = d(2005, 4, 10), .euro = 40});
    const long long second = f.addMovement({.booked = d(2005, 6, 30), .euro = 30, .tipo = 8});
    f.conto().exec(QStringLiteral("DROP TABLE VOR_CBX"));
    const auto e = run();
    EXPECT_FALSE(e.failed);
    EXPECT_EQ(e.count, 3);
    ASSERT_EQ(e.rows.size(), 3u);
    EXPECT_TRUE(byId(e, first, 8).status);
    EXPECT_TRUE(byId(e, second, 8).status);
    ASSERT_EQ(prompt.messages().size(), 2u);
    for (const auto& m : prompt.messages())
        EXPECT_TRUE(fixture::isErrorBox(m, QStringLiteral("Errore: "), QStringLiteral("\r\nOperazione: Estrazione Movimenti Complessi\r\n")));
}

TEST_F(Extraction, NothingOrFailureGivesZero) {
    EXPECT_EQ(run().count, 0);
    EXPECT_TRUE(prompt.messages().empty());
    f.conto().exec(QStringLiteral("DROP TABLE VOR_Movimenti"));
    EXPECT_EQ(run().count, 0);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: 80040E14\r\nno such table: VOR_Movimenti"),
                                    QStringLiteral("\r\nOperazione: Estrazione Movimenti\r\n")));
}

TEST_F(Extraction, MovementLayoutOfTheResult) {
    const long long id = f.addMovement({.booked = d(2005, 3, 10), .value = d(2005, 3, 5), .euro = 100, .causale = 7});
    const wa::WorkArea w = refdate::movementArea(run().rows);
    ASSERT_EQ(w.fieldCount(), 17);
    ASSERT_EQ(w.recordCount(), 1);
    const wa::RowRef r = w.rowAt(0);
    namespace Mov = engine::Mov;
    EXPECT_EQ(r.getInt(Mov::MvB_ID), id);
    EXPECT_EQ(r.getDate(recalc::MovR::DataRiferimento), d(2005, 3, 5));
    EXPECT_EQ(r.getDate(Mov::DataRuriridomento), d(2005, 3, 10));
    EXPECT_EQ(r.getInt(Mov::MvB_IDCausale), 7);
    EXPECT_TRUE(r.getBool(Mov::MvB_Status));
    EXPECT_TRUE(r.getBool(Mov::MvB_Stato));
    EXPECT_FALSE(r.getBool(Mov::MvB_CBX));
}

}  // namespace
