// Extraction of a period's movements: selection by value date with its boundary
// options and by booking date, complex movements split into their parts, per-type
// totals, the type mask, the Lire/Euro agreement and the boxes of an empty or failed run.

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/message_box.h"
#include "engine/elaboration.h"
#include "engine/movements.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using fixture::d;

namespace {

constexpr double kLire = 1936.27;

struct Recorder : engine::ProgressSink {
    int lastValue = -1, lastMax = -1, calls = 0, cancelAfter = -1;
    bool finishedCalled = false;
    void progress(int value, int max, const QString&) override {
        lastValue = value;
        lastMax = max;
        ++calls;
    }
    void finished() override { finishedCalled = true; }
    bool cancelled() override { return cancelAfter >= 0 && calls > cancelAfter; }
    // The hourglass: how often it came up, whether it is up, the boxes shown when it went.
    int busyShown = 0;
    bool busy = false;
    std::function<std::size_t()> boxes;
    std::optional<std::size_t> boxesWhenRestored;
    void hourglass(bool on) override {
        if (on) ++busyShown;
        else if (boxes) boxesWhenRestored = boxes();
        busy = on;
    }
};

class ExtractionTest : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    fixture::Sample s = f.addSampleAccount();
    prompt::ScriptedPrompt prompt;
    Recorder progress;

    engine::ElaborationOptions options(int tipo = 1) const {
        engine::ElaborationOptions o;
        o.sPeriodoDal = s.periodStart;
        o.sPeriodoAl = s.periodEnd;
        o.nTipoElaborazione = tipo;
        return o;
    }
    engine::ExtractionResult run(const engine::ElaborationOptions& o, bool silent = false) {
        return engine::Estrazione_Movimenti(f.conto(), f.interno(), o, progress, prompt, silent);
    }
    // Position (1-based) of a stored movement in the sample, from its MvB_ID.
    int sampleNumber(long long id) const {
        for (size_t i = 0; i < s.movements.size(); ++i)
            if (s.movements[i] == id)
                return static_cast<int>(i) + 1;
        return 0;
    }
    // The sample numbers of the movements' own rows, in work-area order.
    std::vector<int> ownRows(const wa::WorkArea& w) const {
        std::vector<int> out;
        for (int p = 0; p < w.recordCount(); ++p)
            if (!w.rowAt(p).getBool(engine::Mov::MvB_CBX))
                out.push_back(sampleNumber(w.rowAt(p).getInt(engine::Mov::MvB_ID)));
        return out;
    }
    static int positionOf(const wa::WorkArea& w, long long id) {
        for (int p = 0; p < w.recordCount(); ++p)
            if (w.rowAt(p).getInt(engine::Mov::MvB_ID) == id && !w.rowAt(p).getBool(engine::Mov::MvB_CBX))
                return p;
        return -1;
    }
};

// Sample movements (number: booked, value, type):
//  1: 31/12/2009 05/01/2010 t1   2: 04/01 04/01 t1   3: 01/01 31/12/2009 t3
//  4: 15/01 10/12/2009 t1        5: 10/02 10/02 t1   6: 20/03 20/03 t5
//  7: 31/03 05/04 t2             8: 31/03 31/03 t8   9: 02/04 30/03 t1
struct SelectionCase {
    const char* note;
    int tipo;
    bool escl, inclSucc, inclPrec;
    std::vector<int> expected;
};

const SelectionCase kSelection[] = {
    {"value date: booked in the period, by value date then id", 1, false, false, false, {4, 3, 2, 5, 6, 8, 7}},
    {"excluding earlier value dates keeps the one booked on the start valued the day before", 1, true, false, false,
     {3, 2, 5, 6, 8, 7}},
    {"later bookings valued inside the period", 1, false, true, false, {4, 3, 2, 5, 6, 9, 8, 7}},
    {"earlier bookings valued inside the period", 1, false, false, true, {4, 3, 2, 1, 5, 6, 8, 7}},
    {"exclude earlier values and include earlier bookings", 1, true, false, true, {3, 2, 1, 5, 6, 8, 7}},
    {"all three options", 1, true, true, true, {3, 2, 1, 5, 6, 9, 8, 7}},
    {"booking date ignores the options, ordered by booking date then id", 2, true, true, true, {3, 2, 4, 5, 6, 7, 8}},
};

TEST_F(ExtractionTest, SelectsAndOrdersByOptions) {
    for (const SelectionCase& c : kSelection) {
        auto o = options(c.tipo);
        o.bEsclPrecedenti = c.escl;
        o.bInclSuccessivi = c.inclSucc;
        o.bInclPrecedenti = c.inclPrec;
        const auto r = run(o);
        ASSERT_TRUE(r.ok()) << c.note;
        EXPECT_EQ(ownRows(r.rstMovimenti), c.expected) << c.note;
    }
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(ExtractionTest, EarlierValueOnlyForTheDayBeforeTheStartAndBookedOnIt) {
    fixture::AccountFixture g;
    const auto onStartTwoBefore = g.addMovement({.booked = d(2010, 1, 1), .value = d(2009, 12, 30), .euro = 1});
    const auto afterStartDayBefore = g.addMovement({.booked = d(2010, 1, 2), .value = d(2009, 12, 31), .euro = 1});
    const auto onStartDayBefore = g.addMovement({.booked = d(2010, 1, 1), .value = d(2009, 12, 31), .euro = 1});
    auto o = options();
    o.bEsclPrecedenti = true;
    const auto r = engine::Estrazione_Movimenti(g.conto(), g.interno(), o, progress, prompt, true);
    ASSERT_EQ(r.rstMovimenti.recordCount(), 1);
    EXPECT_EQ(r.rstMovimenti.rowAt(0).getInt(engine::Mov::MvB_ID), onStartDayBefore);
    EXPECT_NE(onStartTwoBefore, afterStartDayBefore);
}

TEST_F(ExtractionTest, CopiesFieldsAndJoinsReasonText) {
    const auto r = run(options());
    const wa::WorkArea& w = r.rstMovimenti;
    const auto row = [&](int n) { return w.rowAt(positionOf(w, s.movements[n - 1])); };
    EXPECT_EQ(row(2).getText(engine::Mov::Descrizione), "BONIFICO STIPENDIO");
    EXPECT_EQ(row(4).getText(engine::Mov::Descrizione), " ASSEGNO");
    EXPECT_EQ(row(2).getText(engine::Mov::MvB_TipoM), "MGE");
    EXPECT_EQ(row(3).getText(engine::Mov::MvB_TipoM), "SPE");
    EXPECT_EQ(row(4).getDate(engine::Mov::DataRuriridomento), d(2010, 1, 15));
    EXPECT_EQ(row(4).getDate(engine::Mov::MvB_DataValuta), d(2009, 12, 10));
    EXPECT_EQ(row(4).getText(engine::Mov::MvB_Segno), "D");
    EXPECT_DOUBLE_EQ(row(5).getDouble(engine::Mov::MvB_VEImporto), 3000);
    EXPECT_TRUE(row(5).getBool(engine::Mov::MvB_Stato));
    EXPECT_TRUE(row(5).isNull(engine::Mov::Attivo));
    // Intermediate balances never take part.
    EXPECT_FALSE(row(6).getBool(engine::Mov::MvB_Status));
    EXPECT_TRUE(row(5).getBool(engine::Mov::MvB_Status));
}

// The complex closing movement (8) is followed at once by its parts; the mask decides
// whether the whole movement or its parts take part.
TEST_F(ExtractionTest, ComplexMovementSplitIntoItsParts) {
    struct Case {
        const char* note;
        QChar cbx, spese;
        bool wholeActive;
        int parts;
        std::vector<bool> partsActive;  // debit interest, credit interest, charges, CMS
        double dare;                    // running debit total, Euro
    };
    // Debit movements besides the closing one: 200, 3000 (type 1), 50 (type 3), 80 (type 2).
    const Case cases[] = {
        {"type 8 taken in: the whole movement counts", '0', '0', true, 4, {false, false, false, false}, 3450},
        {"type 8 left out: its parts count", '1', '0', false, 4, {true, true, true, true}, 3330},
        {"type 8 and charges left out", '1', '1', false, 4, {true, true, false, true}, 3280},
        {"kept whole: no parts, and the movement itself left out by its mask", '2', '0', false, 0, {}, 3330},
    };
    for (const Case& c : cases) {
        auto o = options();
        o.sTipiMovimento[7] = c.cbx;
        o.sTipiMovimento[2] = c.spese;
        const auto r = run(o);
        const wa::WorkArea& w = r.rstMovimenti;
        const int p = positionOf(w, s.complesso);
        ASSERT_GE(p, 0) << c.note;
        EXPECT_EQ(w.rowAt(p).getBool(engine::Mov::MvB_Status), c.wholeActive) << c.note;
        int parts = 0;
        while (p + 1 + parts < w.recordCount() && w.rowAt(p + 1 + parts).getBool(engine::Mov::MvB_CBX))
            ++parts;
        ASSERT_EQ(parts, c.parts) << c.note;
        struct Part {
            int tipo;
            const char* code;
            const char* text;
            const char* segno;
            double euro;
        };
        const Part expected[] = {{2, "COB", "INTERESSI A DEBITO", "D", 100},
                                 {2, "COB", "INTERESSI A CREDITO", "A", 5},
                                 {3, "SPE", "SPESE VARIE", "D", 15},
                                 {7, "CMS", "COMMISSIONI MAX SCOPERTO", "D", 10}};
        for (int i = 0; i < parts; ++i) {
            const wa::RowRef row = w.rowAt(p + 1 + i);
            EXPECT_EQ(row.getInt(engine::Mov::MvB_ID), s.complesso);
            EXPECT_EQ(row.getInt(engine::Mov::MvB_TipoOperazione), expected[i].tipo);
            EXPECT_EQ(row.getText(engine::Mov::MvB_TipoM), expected[i].code);
            EXPECT_EQ(row.getText(engine::Mov::Descrizione), expected[i].text);
            EXPECT_EQ(row.getText(engine::Mov::MvB_Segno), expected[i].segno);
            EXPECT_DOUBLE_EQ(row.getDouble(engine::Mov::MvB_VEImporto), expected[i].euro);
            EXPECT_EQ(row.getDate(engine::Mov::DataRuriridomento), d(2010, 3, 31));
            EXPECT_EQ(row.getDate(engine::Mov::MvB_DataValuta), d(2010, 3, 31));
            EXPECT_EQ(row.getInt(engine::Mov::MvB_IDCausale), 0);
            EXPECT_EQ(row.getBool(engine::Mov::MvB_Status), c.partsActive[i]) << c.note << " part " << i;
        }
        // The parts never enter the running totals: only the whole movement may.
        EXPECT_NEAR(r.tVEDare, c.dare, 1e-9) << c.note;
    }
}

TEST_F(ExtractionTest, TotalsPerTypeAndRunningTotals) {
    const auto r = run(options());
    struct Row {
        int id;
        const char* code;
        long long count;
        double dare, avere;  // Euro
    };
    // Types 1..8 active but 6, then "SPT"; the parts of the closing movement are
    // counted under 2, 3, 7 and 19 besides the movement itself under 8.
    const Row expected[] = {{1, "MGE", 3, 3200, 5000}, {2, "COB", 3, 180, 5}, {3, "SPE", 2, 65, 0},
                            {4, "AIN", 0, 0, 0},       {5, "SAI", 1, 0, 2000}, {7, "CMS", 1, 10, 0},
                            {8, "CBX", 1, 120, 0},     {19, "SPT", 1, 15, 0}};
    const wa::WorkArea& t = r.rstTotaliTipo;
    ASSERT_EQ(t.recordCount(), 8);
    EXPECT_EQ(t.absolutePosition(), 0);
    for (int i = 0; i < 8; ++i) {
        const wa::RowRef row = t.rowAt(i);
        SCOPED_TRACE(expected[i].code);
        EXPECT_EQ(row.getInt(engine::Tot::Top_ID), expected[i].id);
        EXPECT_EQ(row.getText(engine::Tot::Codice), expected[i].code);
        EXPECT_EQ(row.getInt(engine::Tot::Top_OperazionE), expected[i].count);
        EXPECT_EQ(row.getInt(engine::Tot::Top_OperazionC), expected[i].count);
        EXPECT_NEAR(row.getDouble(engine::Tot::Top_VEImportoD), expected[i].dare, 1e-9);
        EXPECT_NEAR(row.getDouble(engine::Tot::Top_VEImportoA), expected[i].avere, 1e-9);
        EXPECT_NEAR(row.getDouble(engine::Tot::Top_VLImportoD), expected[i].dare * kLire, 1e-6);
    }
    EXPECT_EQ(t.rowAt(7).getText(engine::Tot::Descrizione), "Spese Trimestrali");
    // Running totals: the active rows only (no intermediate balance, no parts).
    EXPECT_NEAR(r.tVEDare, 200 + 50 + 3000 + 120 + 80, 1e-9);
    EXPECT_NEAR(r.tVEAvere, 5000, 1e-9);
    EXPECT_NEAR(r.tVLDare, 3450 * kLire, 1e-6);
    EXPECT_NEAR(r.tVLAvere, 5000 * kLire, 1e-6);
}

TEST_F(ExtractionTest, TypeMaskDecidesWhatTakesPart) {
    auto o = options();
    o.sTipiMovimento[0] = '1';  // generic movements left out
    const auto r = run(o);
    const wa::WorkArea& w = r.rstMovimenti;
    EXPECT_FALSE(w.rowAt(positionOf(w, s.movements[1])).getBool(engine::Mov::MvB_Status));
    EXPECT_TRUE(w.rowAt(positionOf(w, s.movements[2])).getBool(engine::Mov::MvB_Status));
    // Left out, still counted in its totals row.
    EXPECT_EQ(r.rstTotaliTipo.rowAt(0).getInt(engine::Tot::Top_OperazionE), 3);
    EXPECT_NEAR(r.tVEAvere, 0, 1e-9);
    EXPECT_NEAR(r.tVEDare, 50 + 120 + 80, 1e-9);
}

// A stored type 0 is a generic movement: it is read as type 1, takes part as type 1 does
// and counts in type 1's totals row.
TEST_F(ExtractionTest, TypeZeroReadsAsTypeOne) {
    const auto zero = f.addMovement({.booked = d(2010, 2, 1), .euro = 7, .tipo = 0});
    for (QChar typeOne : {QChar('0'), QChar('1')}) {
        auto o = options();
        o.sTipiMovimento[0] = typeOne;
        const auto r = run(o);
        const wa::RowRef row = r.rstMovimenti.rowAt(positionOf(r.rstMovimenti, zero));
        EXPECT_EQ(row.getText(engine::Mov::MvB_TipoM), "MGE");
        EXPECT_EQ(row.getBool(engine::Mov::MvB_Status), typeOne == '0');
        EXPECT_NEAR(r.tVEDare, (typeOne == '0' ? 3457 : 250), 1e-9);
        EXPECT_EQ(row.getInt(engine::Mov::MvB_TipoOperazione), 1);
        EXPECT_EQ(r.rstTotaliTipo.rowAt(0).getInt(engine::Tot::Top_OperazionE), 4);
    }
}

TEST_F(ExtractionTest, UnknownTypeHasNoCodeAndNoTotals) {
    const auto six = f.addMovement({.booked = d(2010, 2, 1), .euro = 7, .tipo = 6});
    const auto r = run(options());
    const wa::RowRef row = r.rstMovimenti.rowAt(positionOf(r.rstMovimenti, six));
    EXPECT_EQ(row.getText(engine::Mov::MvB_TipoM), "");
    EXPECT_TRUE(row.getBool(engine::Mov::MvB_Status));
}

TEST_F(ExtractionTest, LireAndEuroAgreedAndStored) {
    fixture::AccountFixture g;
    // Before 2002 the Euro follows the Lire; from 2002 the Lire follow the Euro.
    const auto lire2001 = g.addMovement({.booked = d(2001, 5, 10), .euro = 500, .lire = 1000000});
    const auto euro2002 = g.addMovement({.booked = d(2002, 1, 1), .euro = 100, .lire = 100000});
    const auto agreed = g.addMovement({.booked = d(2002, 3, 1), .euro = 10, .lire = 10 * kLire + 0.1});
    auto o = options();
    o.sPeriodoDal = d(2001, 1, 1);
    o.sPeriodoAl = d(2002, 12, 31);
    const auto r = engine::Estrazione_Movimenti(g.conto(), g.interno(), o, progress, prompt, true);
    ASSERT_TRUE(r.ok());
    const wa::WorkArea& w = r.rstMovimenti;
    EXPECT_DOUBLE_EQ(w.rowAt(positionOf(w, lire2001)).getDouble(engine::Mov::MvB_VEImporto), 516.4569);
    EXPECT_DOUBLE_EQ(w.rowAt(positionOf(w, euro2002)).getDouble(engine::Mov::MvB_VLImporto), 193627);
    EXPECT_DOUBLE_EQ(w.rowAt(positionOf(w, agreed)).getDouble(engine::Mov::MvB_VLImporto), 10 * kLire + 0.1);

    namespace M = schema::VOR_Movimenti;
    const auto stored = [&](long long id, const char* col) {
        return g.conto()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                        .arg(QLatin1String(col), QLatin1String(M::name), QLatin1String(M::MvB_ID)),
                    {id})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(stored(lire2001, M::MvB_VEImporto), 516.4569);
    EXPECT_DOUBLE_EQ(stored(lire2001, M::MvB_VLImporto), 1000000);
    EXPECT_DOUBLE_EQ(stored(euro2002, M::MvB_VLImporto), 193627);
    EXPECT_DOUBLE_EQ(stored(agreed, M::MvB_VLImporto), 10 * kLire + 0.1);
    // Per-type totals keep the amounts as read; running totals the agreed ones.
    EXPECT_NEAR(r.rstTotaliTipo.rowAt(0).getDouble(engine::Tot::Top_VEImportoD), 610, 1e-9);
    EXPECT_NEAR(r.tVEDare, 626.4569, 1e-9);
}

TEST_F(ExtractionTest, EmptyPeriodShowsItsBoxUnlessSilent) {
    auto o = options();
    o.sPeriodoDal = d(2015, 1, 1);
    o.sPeriodoAl = d(2015, 3, 31);
    auto r = run(o);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.rstMovimenti.recordCount(), 0);
    EXPECT_EQ(r.rstTotaliTipo.recordCount(), 8);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].icon, prompt::Icon::Information);
    EXPECT_EQ(prompt.calls()[0].title, "VOR");
    EXPECT_EQ(prompt.calls()[0].text,
              "Nessun Movimento Estratto nel Periodo 01/01/2015-31/03/2015\r\nElaborazione Impossibile");
    prompt.clear();
    r = run(o, true);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(ExtractionTest, FailuresShowTheErrorBoxAndReturnTheNumber) {
    auto r = run(options(7));
    EXPECT_NE(r.error, 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.calls()[0], "Errore: ", "\r\nOperazione: Estrazione Movimenti\r\n"));

    fixture::AccountFixture noTypes(false);
    prompt.clear();
    r = engine::Estrazione_Movimenti(noTypes.conto(), noTypes.interno(), options(), progress, prompt, true);
    EXPECT_NE(r.error, 0);
    EXPECT_EQ(prompt.calls().size(), 1u);
}

TEST_F(ExtractionTest, ProgressCountsTheSelectionAndCanStop) {
    auto r = run(options());
    EXPECT_EQ(progress.lastMax, 7);
    EXPECT_EQ(progress.lastValue, 7);
    EXPECT_TRUE(progress.finishedCalled);

    progress = Recorder{};
    progress.cancelAfter = 1;  // stops after the first movement
    r = run(options());
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.rstMovimenti.recordCount(), 1);
}

TEST_F(ExtractionTest, TheHourglassShowsWhileMovementsAreCopiedAndGoesBeforeTheErrorBox) {
    progress.boxes = [this] { return prompt.calls().size(); };
    run(options());
    EXPECT_EQ(progress.busyShown, 1);
    EXPECT_FALSE(progress.busy);

    // A period without movements: its box, no hourglass.
    progress = Recorder{};
    auto o = options();
    o.sPeriodoDal = d(2015, 1, 1);
    o.sPeriodoAl = d(2015, 3, 31);
    run(o);
    EXPECT_EQ(progress.busyShown, 0);

    // A movement the copy cannot read: the pointer is back before the error box.
    progress = Recorder{};
    progress.boxes = [this] { return prompt.calls().size(); };
    prompt.clear();
    test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_Segno", "MvB_ID", s.movements[4], "'X'");
    const auto r = run(options());
    EXPECT_NE(r.error, 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(progress.busyShown, 1);
    EXPECT_FALSE(progress.busy);
    EXPECT_EQ(progress.boxesWhenRestored, std::optional<std::size_t>(0));
}

}  // namespace

// A stored date millions of days away (a damaged or hostile file) would give the run a
// day row for each of those days: the extraction refuses the movement by name, with one
// box, writes nothing (not even the Lire/Euro agreement of the movements read before
// it) and the run does not start.
TEST_F(ExtractionTest, AStoredDateOutsideTheAcceptedRangeIsRefusedBeforeTheRun) {
    // Read before the refused one by value date: its Lire disagree with its Euro.
    f.addMovement({.booked = d(2010, 2, 1), .value = d(2010, 1, 2), .euro = 100, .lire = 1});
    const long long id = f.addMovement({.booked = d(2010, 2, 3), .euro = 50});
    const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
    // The booking date selects the period: a value date is read whatever it holds.
    for (const test::HostileDate& h : test::kHostileDates) {
        SCOPED_TRACE(h.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_DataValuta", "MvB_ID", id, h.stored);
        const QStringList before = fixture::queryRows(f.conto(), all);
        const test::ChildResult child = test::underMemoryLimit([&] {
            prompt::ScriptedPrompt p;
            engine::EngineResults results;
            const engine::ElaborationOptions o = options(1);
            QString head = QStringLiteral("refused");
            if (engine::extractForRun(results, f.conto(), f.interno(), o, engine::noProgress(), p)) {
                engine::RateSources sources;
                sources.conto = &f.conto();
                sources.interno = &f.interno();
                head = QStringLiteral("ran: %1").arg(static_cast<int>(
                    engine::Elaborazione_Movimenti(results, o, sources, engine::noProgress(), p)));
            }
            return test::boxesAfter(head, p);
        });
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.text, (QStringLiteral("refused\n") + test::refusalBox(QStringLiteral("Movimento n. %1").arg(id),
                                                                 QStringLiteral("Data Valuta"), h.shown,
                                                                 QStringLiteral("Estrazione Movimenti"))).toStdString());
        EXPECT_EQ(fixture::queryRows(f.conto(), all), before);
    }
}

// A date that is no date or that the selection by booking date cannot place, an amount
// that is absent, no number or infinite, a sign other than "D" or "A" or a type none of
// the program's, is refused by name with one box, as a date out of range is: nothing is written and the run does not start. A value date
// that is absent too: this run is by value date (a run by booking date takes it, below).
TEST_F(ExtractionTest, AnUnreadableDateOrAmountIsRefusedBeforeTheRun) {
    f.addMovement({.booked = d(2010, 2, 1), .value = d(2010, 1, 2), .euro = 100, .lire = 1});
    const long long id = f.addMovement({.booked = d(2010, 2, 3), .euro = 50});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
    for (const test::UnreadableCase& c : test::everyUnreadableMovementCase()) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
        const QStringList before = fixture::queryRows(f.conto(), all);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        prompt::ScriptedPrompt p;
        engine::EngineResults results;
        const bool extracted = engine::extractForRun(results, f.conto(), f.interno(), options(1), engine::noProgress(), p);
        const bool taken = false;
        EXPECT_EQ(extracted, taken);
        EXPECT_EQ(test::boxesAfter(QString(), p),
                  taken ? std::string()
                        : (QLatin1Char('\n') + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id),
                                                                   QLatin1String(c.campo), c.fault,
                                                                   QStringLiteral("Estrazione Movimenti")))
                              .toStdString());
        // Nothing is written back from what could not be read (the other currency of a
        // Null or infinite amount).
        if (!taken) {
            EXPECT_EQ(fixture::queryRows(f.conto(), all), before);
            EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        }
        test::restoreRaw(f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, "Sano");
    }
}

// A breakdown amount that is absent, no number or infinite is named in the closing
// movement's box, where it was read as 0 or infinity; no part of it is added, and the
// file is left as it was.
TEST_F(ExtractionTest, AnUnreadableBreakdownIsNamedAndAddsNoPart) {
    f.addMovement({.booked = d(2010, 2, 1), .euro = 100});
    const long long closing = f.addMovement({.booked = d(2010, 3, 31), .euro = 30, .tipo = 8});
    const long long cbx = f.addBreakdown(closing, {.interessiD = 20, .spese = 5, .cms = 5});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE SanoCBX AS SELECT * FROM VOR_CBX"));
    for (const test::UnreadableCase& c : test::unreadableBreakdownCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, c.stored);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        prompt::ScriptedPrompt p;
        engine::EngineResults results;
        engine::ElaborationOptions o = options(1);
        o.sTipiMovimento[schema::kTipoComplesso - 1] = QLatin1Char('1');  // the closing by its parts
        engine::extractForRun(results, f.conto(), f.interno(), o, engine::noProgress(), p);
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_TRUE(p.messages()[0].text.contains(
            QStringLiteral("Dettaglio n. %1: %2 %3").arg(cbx).arg(QLatin1String(c.campo), QLatin1String(c.fault))))
            << p.messages()[0].text.toStdString();
        int parti = 0;
        for (int i = 0; i < results.rstMovimenti->recordCount(); ++i) {
            const wa::RowRef r = results.rstMovimenti->rowAt(i);
            parti += r.getBool(engine::Mov::MvB_CBX) && r.getInt(engine::Mov::MvB_ID) == closing ? 1 : 0;
        }
        EXPECT_EQ(parti, 0);
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        test::restoreRaw(f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, "SanoCBX");
    }
}

// The sound edge files the program writes: each closing splits into its parts, no box.
TEST(EngineSoundEdges, EveryEdgeFileIsTakenWithItsBreakdown) {
    for (const test::SoundEdge& e : test::soundEdges()) {
        SCOPED_TRACE(e.name);
        fixture::AccountFixture f;
        test::writeSoundEdge(f.conto(), e);
        prompt::ScriptedPrompt p;
        engine::EngineResults results;
        engine::ElaborationOptions o;
        o.sPeriodoDal = vb::Date::fromYmd(e.day.year(), 1, 1);
        o.sPeriodoAl = vb::Date::fromYmd(e.day.year(), 12, 31);
        o.nTipoElaborazione = 1;
        o.sTipiMovimento[schema::kTipoComplesso - 1] = QLatin1Char('1');  // the closing by its parts
        EXPECT_TRUE(engine::extractForRun(results, f.conto(), f.interno(), o, engine::noProgress(), p));
        for (const auto& m : p.messages()) EXPECT_FALSE(test::holdsRefusal(m.text)) << m.text.toStdString();
        int parti = 0;
        for (int i = 0; i < results.rstMovimenti->recordCount(); ++i)
            parti += results.rstMovimenti->rowAt(i).getBool(engine::Mov::MvB_CBX) ? 1 : 0;
        EXPECT_GE(parti, 1);
    }
}

// A booking date stored as a text of another form is refused by name though the period
// does not cover where its text sorts: nothing is written and the run does not start.
TEST_F(ExtractionTest, AMisshapenBookingDateOutsideThePeriodIsRefused) {
    const long long id = f.addMovement({.booked = d(2024, 2, 10), .value = d(2024, 2, 10), .euro = 50});
    const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
    for (const test::UnreadableValue& v : test::kMisshapenBookingDates) {
        SCOPED_TRACE(v.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, v.stored);
        const QStringList before = fixture::queryRows(f.conto(), all);
        const QByteArray bytes = fixture::checksum(f.contoPath());
        prompt::ScriptedPrompt p;
        engine::EngineResults results;
        EXPECT_FALSE(engine::extractForRun(results, f.conto(), f.interno(), options(1), engine::noProgress(), p));
        EXPECT_EQ(test::boxesAfter(QString(), p),
                  (QLatin1Char('\n') + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id),
                                                           QStringLiteral("Data Contabile"), v.fault,
                                                           QStringLiteral("Estrazione Movimenti")))
                      .toStdString());
        EXPECT_EQ(fixture::queryRows(f.conto(), all), before);
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
    }
}

// Where the selection compares value dates (by value date, and by booking date with the
// options that look at the value date), every stored value date is checked first: one no
// comparison places is refused by name with one box, wherever it sorts, and nothing is
// written; left to the selection, it dropped its movement without a word.
TEST_F(ExtractionTest, AValueDateTheSelectionCannotPlaceIsRefusedByName) {
    const long long id = f.addMovement({.booked = d(2010, 2, 3), .value = d(2010, 4, 20), .euro = 50});
    const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
    for (const int tipo : {3, 1}) {
        for (const test::UnreadableValue& v : test::kUnplaceableValueDates) {
            SCOPED_TRACE(tipo);
            SCOPED_TRACE(v.stored);
            test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_DataValuta", "MvB_ID", id, v.stored);
            const QStringList before = fixture::queryRows(f.conto(), all);
            const QByteArray bytes = fixture::checksum(f.contoPath());
            engine::ElaborationOptions o = options(tipo);
            o.bEsclPrecedenti = tipo == 1;
            prompt::ScriptedPrompt p;
            engine::EngineResults results;
            EXPECT_FALSE(engine::extractForRun(results, f.conto(), f.interno(), o, engine::noProgress(), p));
            EXPECT_EQ(test::boxesAfter(QString(), p),
                      (QLatin1Char('\n') + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id),
                                                               QStringLiteral("Data Valuta"), v.fault,
                                                               QStringLiteral("Estrazione Movimenti")))
                          .toStdString());
            EXPECT_EQ(fixture::queryRows(f.conto(), all), before);
            EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
        }
    }
    // A Null value date: the run by value date (kind 1) has no day for it and refuses it by
    // name, as kind 3 does, where it left it out of the numbers; the run by booking date
    // (kind 2) takes it.
    test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_DataValuta", "MvB_ID", id, "NULL");
    for (const int tipo : {1, 3, 2}) {
        SCOPED_TRACE(tipo);
        prompt::ScriptedPrompt p;
        engine::EngineResults results;
        const QByteArray bytes = fixture::checksum(f.contoPath());
        const bool perContabile = tipo == 2;
        EXPECT_EQ(engine::extractForRun(results, f.conto(), f.interno(), options(tipo), engine::noProgress(), p),
                  perContabile);
        EXPECT_EQ(test::boxesAfter(QString(), p),
                  perContabile ? std::string()
                               : (QLatin1Char('\n') + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id),
                                                                          QStringLiteral("Data Valuta"), "mancante",
                                                                          QStringLiteral("Estrazione Movimenti")))
                                     .toStdString());
        EXPECT_EQ(fixture::checksum(f.contoPath()), bytes);
    }
}

namespace {


}  // namespace
