// The movements a recalculation runs on: date basis per side, the parts of a complex
// closing movement under the mask, the mask and the period's last day.

#include "common/engine_words.h"
#include "common/hostile_dates.h"
#include "recalc_fixture.h"
#include "recalculation/extraction.h"

using namespace recalctest;
namespace Mov = engine::Mov;
using recalc::MovR::DataRiferimento;

namespace {

struct Row {
    vb::Date conta, altra, riferimento;
    int tipo;
    QString segno;
    double ve;
    bool status;
    bool cbx;
};

std::vector<Row> rows(const wa::WorkArea& m) {
    std::vector<Row> out;
    for (int pos = 0; pos < m.recordCount(); ++pos) {
        const wa::RowRef r = m.rowAt(pos);
        out.push_back({r.getDate(Mov::DataRuriridomento), r.getDate(Mov::MvB_DataValuta), r.getDate(DataRiferimento),
                       static_cast<int>(r.getInt(Mov::MvB_TipoOperazione)), r.getText(Mov::MvB_Segno),
                       r.getDouble(Mov::MvB_VEImporto), r.getBool(Mov::MvB_Status), r.getBool(Mov::MvB_CBX)});
    }
    return out;
}

recalc::Estrazione extract(Recalc& t, const QString& mask, int baseD, int baseC, vb::Date al = d(2030, 1, 1),
                           engine::ProgressSink& progress = engine::noProgress()) {
    return recalc::RIC_Movimenti_Estrai(t.f.conto(), al, mask, baseD, baseC, progress, t.prompt);
}

QString maskWith(std::initializer_list<std::pair<int, char>> set) {
    QString m(32, QLatin1Char('0'));
    for (auto [pos, c] : set) m[pos - 1] = QLatin1Char(c);
    return m;
}

using test::engineWords;
using test::kEmptyCondition;

}  // namespace

TEST(RecalcExtraction, EachSideTakesTheDateOfItsOwnBasis) {
    struct Case {
        const char* segno;
        int baseD, baseC;
        bool atValue;
    } cases[] = {
        {"D", 1, 2, true}, {"D", 2, 1, false}, {"A", 2, 1, true}, {"A", 1, 2, false},
    };
    for (const auto& c : cases) {
        Recalc t;
        t.move(d(2005, 4, 5), 100, c.segno, 1, d(2005, 3, 31));
        const auto e = extract(t, t.in.mask, c.baseD, c.baseC);
        ASSERT_EQ(e.count, 1);
        const Row r = rows(*e.rstMovimenti).at(0);
        EXPECT_EQ(r.conta, c.atValue ? d(2005, 3, 31) : d(2005, 4, 5)) << c.segno << c.baseD << c.baseC;
        EXPECT_EQ(r.altra, c.atValue ? d(2005, 4, 5) : d(2005, 3, 31));
        EXPECT_EQ(r.riferimento, d(2005, 4, 5));
    }
}

TEST(RecalcExtraction, ComplexMovementPartsUnderTheMask) {
    struct Case {
        QString mask;
        std::vector<int> parts;  // in order of addition
        std::vector<bool> status;
    } cases[] = {
        {maskWith({}), {19, 7, 2, 2}, {true, true, false, false}},
        {maskWith({{7, '1'}, {19, '1'}}), {2, 2}, {false, false}},
        {maskWith({{7, '1'}}), {19, 2, 2}, {true, false, false}},
    };
    for (const auto& c : cases) {
        Recalc t;
        const long long id = t.move(d(2005, 3, 31), 50, "D", 8, d(2005, 3, 25));
        t.f.addBreakdown(id, {.interessiD = 30, .interessiA = 0, .spese = -5, .cms = 0});
        t.f.addBreakdown(id, {.interessiD = 99, .interessiA = 99, .spese = 99, .cms = 99});  // only the first counts
        const auto e = extract(t, c.mask, 1, 1);
        const auto got = rows(*e.rstMovimenti);
        ASSERT_EQ(got.size(), c.parts.size() + 1) << c.mask.toStdString();
        EXPECT_EQ(e.count, static_cast<int>(got.size()));
        // The complex movement moves to its value date and no longer takes part; its
        // parts stay at the booking date.
        EXPECT_EQ(got[0].tipo, 8);
        EXPECT_EQ(got[0].conta, d(2005, 3, 25));
        EXPECT_FALSE(got[0].status);
        EXPECT_FALSE(got[0].cbx);
        std::vector<int> parts;
        std::vector<bool> status;
        for (std::size_t i = 1; i < got.size(); ++i) {
            const Row& r = got[i];
            parts.push_back(r.tipo);
            status.push_back(r.status);
            EXPECT_EQ(r.conta, d(2005, 3, 31));
            EXPECT_TRUE(r.cbx);
            if (r.tipo == 19) {
                EXPECT_EQ(r.segno, "A");  // signed by the amount, kept negative
                EXPECT_EQ(r.ve, -5);
            }
            if (r.tipo == 7) {
                EXPECT_EQ(r.segno, "D");  // a zero part is kept, as a debit
                EXPECT_EQ(r.ve, 0);
            }
        }
        EXPECT_EQ(parts, c.parts);
        EXPECT_EQ(status, c.status);
    }
}

TEST(RecalcExtraction, ComplexMovementWithoutBreakdownTakesPartWhole) {
    Recalc t;
    t.move(d(2005, 3, 31), 50, "D", 8);
    const auto got = rows(*extract(t, t.in.mask, 2, 2).rstMovimenti);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].status);
}

TEST(RecalcExtraction, AFailedSplitShowsItsBoxAndKeepsTheMovementWhole) {
    Recalc t;
    t.move(d(2005, 3, 31), 50, "D", 8);
    t.move(d(2005, 4, 1), 7, "A");
    t.f.conto().exec(QStringLiteral("DROP TABLE VOR_CBX"));
    // The hourglass over the reading; the box comes with the normal pointer, which stays
    // for the movements read after it.
    struct Pointer : engine::ProgressSink {
        prompt::ScriptedPrompt& p;
        bool busy = false;
        std::vector<std::pair<bool, std::size_t>> steps;  // hourglass, boxes shown by then
        explicit Pointer(prompt::ScriptedPrompt& prompt) : p(prompt) {}
        void hourglass(bool on) override { busy = on; }
        void progress(int value, int, const QString&) override {
            if (value > 0) steps.emplace_back(busy, p.messages().size());
        }
    } pointer(t.prompt);
    const auto e = extract(t, t.in.mask, 2, 2, d(2030, 1, 1), pointer);
    EXPECT_EQ(pointer.steps, (std::vector<std::pair<bool, std::size_t>>{{true, 0}, {false, 1}}));
    EXPECT_FALSE(pointer.busy);
    EXPECT_EQ(e.count, 2);  // the extraction goes on past the failed split
    const auto got = rows(*e.rstMovimenti);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].tipo, 8);
    EXPECT_TRUE(got[0].status);
    EXPECT_EQ(got[0].ve, 50);
    ASSERT_EQ(t.prompt.messages().size(), 1u);
    EXPECT_EQ(t.prompt.messages()[0].title, QStringLiteral("VOR"));
    const QString read = QStringLiteral(
        "SELECT CBX_ID, CBX_IDRiga, CBX_VEInteressiD, CBX_VLInteressiD, CBX_VEInteressiA, CBX_VLInteressiA, CBX_VESpese, "
        "CBX_VLSpese, CBX_VECMS, CBX_VLCMS FROM VOR_CBX WHERE CBX_IDRiga=? ORDER BY CBX_ID LIMIT 1");
    EXPECT_EQ(t.prompt.messages()[0].text, QStringLiteral("Errore: 80040E14\r\n") +
                                               engineWords(t.f.conto(), QStringLiteral("SELECT CBX_ID FROM VOR_CBX")) +
                                               QStringLiteral("\nIstruzione: ") + read +
                                               QStringLiteral("\r\nOperazione: Estrazione Movimenti Complessi\r\n"));
}

// The sound edge files the program writes: each closing splits into its parts, no box.
TEST(RecalcExtraction, EverySoundEdgeFileIsTakenWithItsBreakdown) {
    for (const test::SoundEdge& e : test::soundEdges()) {
        SCOPED_TRACE(e.name);
        Recalc t;
        test::writeSoundEdge(t.f.conto(), e);
        const auto x = extract(t, t.in.mask, 2, 2, d(2099, 12, 31));
        EXPECT_TRUE(t.prompt.messages().empty()) << t.prompt.messages()[0].text.toStdString();
        EXPECT_GT(x.count, 3);
    }
}

TEST(RecalcExtraction, MaskTypeZeroAndPeriodEnd) {
    Recalc t;
    t.move(d(2005, 1, 10), 1, "D", 0);
    t.move(d(2005, 1, 11), 2, "D", 3);
    t.move(d(2005, 1, 12), 3, "A", 1, d(2005, 2, 1));
    // No "0" in positions 1-8: the database refuses the empty condition; its box is
    // shown, nothing is extracted, and the run goes to its no-movement exit.
    const auto none = extract(t, maskWith({{1, '1'}, {2, '1'}, {3, '1'}, {4, '1'}, {5, '1'}, {6, '1'}, {7, '1'}, {8, '1'}}), 2, 2);
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(none.failed);
    EXPECT_EQ(none.rstMovimenti->recordCount(), 0);
    ASSERT_EQ(t.prompt.messages().size(), 1u);
    EXPECT_EQ(t.prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(t.prompt.messages()[0].text, QStringLiteral("Errore: 80040E14\r\n") + engineWords(t.f.conto(), kEmptyCondition) + QStringLiteral("\nIstruzione: ") + kEmptyCondition +
                                               QStringLiteral("\r\nOperazione: Estrazione Movimenti\r\n"));
    // Type 0 is read as type 1; type 3 left out.
    const auto some = extract(t, maskWith({{3, '1'}}), 2, 2);
    const auto got = rows(*some.rstMovimenti);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].tipo, 1);
    // A credit valued past the period's last day is left out.
    EXPECT_EQ(rows(*extract(t, t.in.mask, 2, 1, d(2005, 1, 31)).rstMovimenti).size(), 2u);
    EXPECT_EQ(rows(*extract(t, t.in.mask, 2, 2, d(2005, 1, 31)).rstMovimenti).size(), 3u);
}

TEST(RecalcExtraction, SplitMovementBookedAfterThePeriodStaysOut) {
    Recalc t;
    const long long id = t.move(d(2005, 2, 5), 50, "D", 8, d(2005, 1, 25));
    t.f.addBreakdown(id, {.interessiD = 30, .spese = 5, .cms = 1});
    t.move(d(2005, 2, 6), 50, "D", 8, d(2005, 1, 26));  // no breakdown: counts whole at its value date
    const auto got = rows(*extract(t, t.in.mask, 1, 1, d(2005, 1, 31)).rstMovimenti);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].conta, d(2005, 1, 26));
    EXPECT_TRUE(got[0].status);
}

// A closing movement booked on the period's last day and valued after it: its own row
// stays out with its value date, but its parts stand at the booking date, inside the
// period, and count there; under the booking-date basis the same parts count too.
TEST(RecalcExtraction, PartsBookedInThePeriodCountWhenTheirMovementIsValuedAfterIt) {
    for (const int base : {2, 1}) {
        SCOPED_TRACE(base == 1 ? "value-date basis" : "booking-date basis");
        Recalc t;
        const long long id = t.move(d(2005, 3, 31), 50, "D", 8, d(2005, 4, 2));
        t.f.addBreakdown(id, {.interessiD = 30, .interessiA = 0, .spese = 5, .cms = 15});
        const auto e = extract(t, t.in.mask, base, base, d(2005, 3, 31));
        std::vector<int> taking;
        for (const Row& r : rows(*e.rstMovimenti))
            if (r.status) {
                EXPECT_EQ(r.conta, d(2005, 3, 31));
                taking.push_back(r.tipo);
            }
        EXPECT_EQ(taking, (std::vector<int>{19, 7}));
    }
}
