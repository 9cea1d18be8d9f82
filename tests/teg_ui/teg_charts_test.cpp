// The TEG charts built from small figures: data tables, legends, titles and the scale
// boxes of the analysis chart's four charts and of the quarterly chart's three.

#include "shell/modVORMain.h"
#include "shell/shared_state.h"
#include "teg/analysis.h"
#include "teg_ui/teg_charts.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace {

using tegchart::ChartOptions;
using tegchart::ScaleBoxes;

// Each test gets a fresh chart, boxes and mask, but successive draws inside one test reuse them,
// so a later draw starts from what the earlier one left. Several tests rely on that; one that
// needs unedited boxes must assign them again. The settings table lives in shared state outside
// the fixture, which is why it is reset both before and after each test.
class TegCharts : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        // An empty chart has no designed series, so every curve's style falls back to solid. A
        // test that wants other styles has to prepare the table again from its own chart.
        tegchart::ParametriGrafici_Prepara(chart::Chart());
    }
    void TearDown() override { modVORMain::resetShared(); }

    // Draws analysis chart g with the options; the scale boxes and the mask come back.
    void draw(int g, const tegchart::TegChartInputs& in, const ChartOptions& o = {}) {
        tegchart::Grafico_Disegna(g, in, o, boxes, mask, c);
    }
    // Cells stay optional, so a comparison tells an empty cell from one holding 0.0. An unticked
    // curve gives 0.0, not an empty cell.
    std::vector<std::optional<double>> row(int r) const {
        std::vector<std::optional<double>> v;
        for (int k = 0; k < c.data().seriesCount(); ++k) v.push_back(c.data().value(r, k));
        return v;
    }
    std::vector<double> column(int k) const {
        std::vector<double> v;
        // An empty cell becomes -999, a figure none of the expected columns contain, so it fails
        // the comparison instead of passing for a zero.
        for (int r = 0; r < c.data().rowCount(); ++r) v.push_back(c.data().value(r, k).value_or(-999));
        return v;
    }
    QStringList legends() const {
        QStringList l;
        // The count comes from the chart's series rather than the data columns, so comparing the
        // whole list also checks how many series there are.
        for (int k = 0; k < c.seriesCount(); ++k) l << c.series(k).legendText;
        return l;
    }

    chart::Chart c;
    ScaleBoxes boxes;
    QString mask;
};

// Curve positions count from 0 and must be below count, because the vector is indexed without a
// bounds check. For example unticked({1}, 5) gives true, false, true, true, true and leaves the
// other options at their defaults.
ChartOptions unticked(std::initializer_list<int> curves, int count) {
    ChartOptions o;
    o.curve.assign(std::size_t(count), true);
    for (int k : curves) o.curve[std::size_t(k)] = false;
    return o;
}

tegchart::TegChartInputs composition() {
    tegchart::TegChartInputs in;
    in.pTEGInteressi = 2.5;
    in.pTEGCMS = 0.3;
    in.pTEGSpeseTrimestrali = 0.12;
    in.pTEGSpeseVarie = 0.05;
    // The total is an input of its own and is set to agree with the four parts: 2.5 + 0.3 + 0.12 +
    // 0.05 = 2.97.
    in.pTEGTotale = 2.97;
    return in;
}

// The four charts in the settings table: names with their blanks, legends the same,
// counts and default types, each curve's style from the designed series' pen (solid
// beyond them), thickness option 1 and the colour of its position.
TEST_F(TegCharts, SettingsOfTheFourCharts) {
    chart::Chart designed;
    // The table's two columns give the chart its two series, so it has to be set before their pens
    // can be changed.
    designed.setData(chart::DataTable(1, 2));
    designed.series(0).penStyle = chart::PenStyle::Dashed;
    designed.series(1).penStyle = chart::PenStyle::Null;
    // This overwrites what SetUp prepared from an empty chart, so the styles read below come from
    // the two designed series.
    tegchart::ParametriGrafici_Prepara(designed);
    const auto& s = modVORMain::shared();
    const struct {
        int chart, curves, type;
        std::vector<const char*> names;
    } charts[] = {
        {1, 5, 1, {"Interessi a Debito ", "CMS ", "Spese Trimestrali ", "Spese Varie ", "TEG Totale "}},
        {2, 7, 1, {"Interessi Anatocistici ", "Interessi su CMS ", "Interessi su Spese Trimestrali ",
                   "Interessi su Spese Varie ", "Interessi per Giorni Valuta ", "Interessi Netti per Data Operazione ",
                   "Interessi Totali "}},
        {3, 3, 1, {"Analisi Banca ", "Analisi TEG ", "Differenza "}},
        {4, 4, 3, {"An.Banca - Data Valuta", "An.Banca - Data Operazione", "An.TEG - Data Valuta", "An.TEG - Data Operazione"}},
    };
    // The colours go by curve position and are the same for all four charts. Seven entries are
    // enough for the longest chart, the second.
    const std::array<int, 3> colours[] = {{255, 0, 0},   {0, 0, 255},   {0, 255, 0},  {255, 255, 0},
                                          {0, 255, 255}, {255, 0, 255}, {128, 255, 0}};
    for (const auto& c : charts) {
        SCOPED_TRACE(c.chart);
        // The settings are indexed by the chart number itself, from 1, while the curves inside a
        // chart count from 0.
        const auto g = std::size_t(c.chart);
        EXPECT_EQ(s.aNumeroCurve[g], c.curves);
        EXPECT_EQ(s.aTipoGrafico[g], c.type);
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(s.aCurveNome[g][k], c.names[k]);
            EXPECT_EQ(s.aCurveLegenda[g][k], c.names[k]);
            // Position 0 has the dashed pen and reads 1. Position 1 has the null pen, and
            // positions from 2 on have no designed series; both cases read 4.
            EXPECT_EQ(s.aCurveStile[g][k], k == 0 ? 1 : 4) << "dashed, then none and missing: solid";
            EXPECT_EQ(s.aCurveSpessore[g][k], 1);
            EXPECT_EQ((std::array<int, 3>{s.aCurveRosso[g][k], s.aCurveVerde[g][k], s.aCurveBlu[g][k]}), colours[k]);
        }
        EXPECT_EQ(s.aCurveNome[g][c.names.size()], "") << "past the chart's curves: untouched";
    }
    EXPECT_EQ(s.aNumeroCurve[5], 0);
}

TEST_F(TegCharts, CompositionDrawsThePartsAndTheTotalWithItsLegend) {
    draw(tegchart::kComposizione, composition());
    // The comparison is exact, so the parts and the total must reach the table unrounded; only the
    // legends are cut to three decimals.
    EXPECT_EQ(row(0), (std::vector<std::optional<double>>{2.5, 0.3, 0.12, 0.05, 2.97}));
    EXPECT_EQ(legends(), (QStringList{"2,500 % Interessi a Debito ", "0,300 % CMS ", "0,120 % Spese Trimestrali ",
                                      "0,050 % Spese Varie ", "2,970 % TEG Totale "}));
    EXPECT_EQ(c.title, " *** Composizione del TEG ***");
    EXPECT_EQ(c.data().label(0), "");
    EXPECT_EQ(mask, "##0.###0");
    // The default type's bars are filled in the series colours.
    EXPECT_EQ(c.series(0).fill(), QColor(255, 0, 0));
    // The fourth position is yellow in the colour list, which shows that the fill follows the
    // curve's position.
    EXPECT_EQ(c.series(3).fill(), QColor(255, 255, 0));
}

// The totals' bars stand beside their parts; a pie's slice or a bar stacked on the parts
// would count them twice, so there the total takes nothing and keeps its legend.
TEST_F(TegCharts, TotalsTakeABarOnlyBesideTheirParts) {
    // Each case gives a chart type, whether the bars are stacked, and whether the total should
    // then have a value of its own. Plain bars appear in both states, so the stacking flag alone
    // decides between the first and the fourth case.
    const struct {
        chart::Type tipo;
        bool pila;
        bool drawn;
    } casi[] = {{chart::Type::Bar, false, true},  {chart::Type::Bar3D, false, true}, {chart::Type::Line, false, true},
                {chart::Type::Bar, true, false},  {chart::Type::Pie, false, false}};
    tegchart::TegChartInputs in = composition();
    // The six parts add up to 1.25 + 0.5 - 0.25 + 0.125 + 0.75 + 3.0 = 5.375, the total expected
    // below. All are exact in binary, so the sum can be compared with plain equality.
    in.pInt = {1.25, 0.5, -0.25, 0.125, 0.75, 3.0};
    for (const auto& k : casi) {
        // The type is multiplied by ten and the stacking flag added, so plain and stacked bars get
        // different numbers in a failure message.
        SCOPED_TRACE(int(k.tipo) * 10 + k.pila);
        ChartOptions o;
        o.tipo = k.tipo;
        o.pila = k.pila;
        draw(tegchart::kComposizione, in, o);
        // The total that is left out is 0.0 in its column rather than a missing column, so the row
        // keeps its length and the parts their positions.
        EXPECT_EQ(row(0)[4], k.drawn ? 2.97 : 0.0);
        EXPECT_EQ(c.series(4).legendText, "2,970 % TEG Totale ");
        draw(tegchart::kScomposizione, in, o);
        EXPECT_EQ(row(0)[6], k.drawn ? 5.375 : 0.0);
        EXPECT_EQ(c.series(6).legendText, "5,375 % Interessi Totali ");
    }
}

TEST_F(TegCharts, CompositionCurvesUnticked) {
    draw(tegchart::kComposizione, composition(), unticked({1}, 5));
    // Unticking CMS zeroes its cell but does not lower the total, which stays at 2.97.
    EXPECT_EQ(row(0), (std::vector<std::optional<double>>{2.5, 0.0, 0.12, 0.05, 2.97}));
    EXPECT_EQ(c.series(1).legendText, "");
    EXPECT_FALSE(c.series(1).showLine);
    EXPECT_TRUE(c.series(0).showLine);

    draw(tegchart::kComposizione, composition(), unticked({4}, 5));
    EXPECT_EQ(row(0)[4], 0.0);
    // Only the total's legend goes when the total is unticked; the four parts keep theirs.
    EXPECT_EQ(legends(), (QStringList{"2,500 % Interessi a Debito ", "0,300 % CMS ", "0,120 % Spese Trimestrali ",
                                      "0,050 % Spese Varie ", ""}));
}

TEST_F(TegCharts, DefaultBoundsOnlyWhileTheBoxesAreNotEdited) {
    ChartOptions manual;
    manual.automatica = false;
    draw(tegchart::kComposizione, composition(), manual);
    // The boxes start unedited, so the manual scale fills them with 0 and 100 and marks them as
    // edited. From then on their content counts as the user's.
    EXPECT_EQ(boxes.inizio, "0,0000");
    EXPECT_EQ(boxes.fine, "100,0000");
    EXPECT_TRUE(boxes.modificata);
    EXPECT_FALSE(c.valueScale.automatic);
    EXPECT_EQ(c.valueScale.maximum, 100);

    boxes = {"1", "5", true};
    draw(tegchart::kComposizione, composition(), manual);
    // With the edited flag set, the same manual draw keeps 1 and 5 and passes them to the value
    // axis.
    EXPECT_EQ(boxes.inizio, "1");
    EXPECT_EQ(boxes.fine, "5");
    EXPECT_EQ(c.valueScale.minimum, 1);
    EXPECT_EQ(c.valueScale.maximum, 5);

    // Under the automatic scale the chart's own limits come back into the boxes.
    draw(tegchart::kComposizione, composition());
    EXPECT_EQ(boxes.inizio, "0,0000");
    // The expected text is formatted from the chart's own limit, so the test does not depend on
    // how the chart rounds its axis.
    EXPECT_EQ(boxes.fine, vb::Format(c.limits().maximum, u"##0.###0"));
    // Guards against the manual default of 100 coming back in place of the automatic limit.
    EXPECT_NE(boxes.fine, "100,0000");

    // A manual scale over a box that is not a number cannot be drawn.
    boxes = {"", "", true};
    // The edited flag keeps the defaults from filling the boxes, so the manual scale has to read
    // them as they are and the draw throws.
    EXPECT_THROW(draw(tegchart::kComposizione, composition(), manual), vb::Error);
}

TEST_F(TegCharts, BreakdownTotalsEverySixPartsTickedOrNot) {
    tegchart::TegChartInputs in;
    in.pInt = {1.25, 0.5, -0.25, 0.125, 0.75, 3.0};
    draw(tegchart::kScomposizione, in, unticked({1, 4}, 7));
    // The unticked parts 0.5 and 0.75 show as 0.0 but still count in the total. Adding only the
    // ticked parts would give 4.125 instead of 5.375.
    EXPECT_EQ(row(0), (std::vector<std::optional<double>>{1.25, 0.0, -0.25, 0.125, 0.0, 3.0, 5.375}));
    EXPECT_EQ(legends(), (QStringList{"1,250 % Interessi Anatocistici ", "", "-0,250 % Interessi su Spese Trimestrali ",
                                      "0,125 % Interessi su Spese Varie ", "",
                                      "3,000 % Interessi Netti per Data Operazione ", "5,375 % Interessi Totali "}));
    EXPECT_EQ(c.title, " **** Scomposizione Interessi a Debito ***");
    // The negative part lowers the automatic scale below 0.
    EXPECT_LT(c.limits().minimum, 0);
}

TEST_F(TegCharts, AverageOverdraftDifferenceAndBounds) {
    tegchart::TegChartInputs in;
    in.pImportoMedioDebitoBV = 10000;
    in.pImportoMedioDebitoTV = 11000;
    // The three averages differ so that the use of each one shows: the bars and the difference
    // take BV and TC, 10,000 - 12,500 = -2,500, while the default upper bound reads 11.000,00, the
    // TV figure.
    in.pImportoMedioDebitoTC = 12500;
    ChartOptions manual;
    manual.automatica = false;
    draw(tegchart::kScoperturaMedia, in, manual);
    EXPECT_EQ(row(0), (std::vector<std::optional<double>>{10000.0, 12500.0, -2500.0}));
    EXPECT_EQ(boxes.inizio, "0,00");
    EXPECT_EQ(boxes.fine, "11.000,00");
    EXPECT_EQ(c.axisY.title, "€");
    EXPECT_EQ(legends(), (QStringList{"10.000,00 € Analisi Banca ", "12.500,00 € Analisi TEG ", "-2.500,00 € Differenza "}));

    // "Analisi TEG" unticked: its bar goes, the difference stays.
    boxes = {};
    draw(tegchart::kScoperturaMedia, in, unticked({1}, 3));
    // The difference is still taken from the input 12,500, not from the 0.0 now drawn for the
    // unticked curve; otherwise it would read 10,000.
    EXPECT_EQ(row(0), (std::vector<std::optional<double>>{10000.0, 0.0, -2500.0}));
    EXPECT_EQ(c.series(1).legendText, "");
}

TEST_F(TegCharts, AverageOverdraftInLireIsExact) {
    tegchart::TegChartInputs in;
    in.bValuta = true;
    in.pImportoMedioDebitoBV = 123456789;
    in.pImportoMedioDebitoTC = 123456788;
    draw(tegchart::kScoperturaMedia, in);
    // Single precision can only step by 8 at this size, so a difference of 1 survives only if the
    // amounts stay in double precision throughout.
    EXPECT_EQ(row(0), (std::vector<std::optional<double>>{123456789.0, 123456788.0, 1.0}));
    // Lire amounts have no decimals, in the legends as in the mask.
    EXPECT_EQ(c.series(0).legendText, "123.456.789 £ Analisi Banca ");
    EXPECT_EQ(c.axisY.title, "£");
    EXPECT_EQ(mask, "#,##0");
}

TEST_F(TegCharts, ChartsWithoutAUnitClearTheAverageOverdraftSign) {
    tegchart::TegChartInputs in = composition();
    draw(tegchart::kScoperturaMedia, in);
    // An assertion, because the blank titles checked below prove nothing unless the sign was there
    // first.
    ASSERT_EQ(c.axisY.title, "€");
    draw(tegchart::kComposizione, in);
    EXPECT_EQ(c.axisY.title, "");
    // The sign is drawn again because the composition chart has just cleared it, and the breakdown
    // must be seen to clear it too.
    draw(tegchart::kScoperturaMedia, in);
    draw(tegchart::kScomposizione, in);
    EXPECT_EQ(c.axisY.title, "");
}

// Quarters with the debit numbers of the four passes (ABDV, ABDC, ATDV, ATDC), in Euro
// and in Lire.
std::shared_ptr<const wa::WorkArea> quarterNumbers(const std::vector<std::array<double, 4>>& numbers) {
    teg::Trimestri t;
    // This order fixes which pass each of the four figures in a row belongs to, and so which curve
    // it feeds.
    const teg::Passaggio passes[4] = {teg::Passaggio::ABDV, teg::Passaggio::ABDC, teg::Passaggio::ATDV,
                                      teg::Passaggio::ATDC};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        teg::Trimestre q;
        q.trimestre = QStringLiteral("%1/2005").arg(i + 1);
        q.id = static_cast<long long>(i + 1);
        for (int k = 0; k < 4; ++k) {
            // Each pass owns a block of four consecutive slots in the saved figures, starting at
            // four times its enum value; the constants added below pick the slot inside that
            // block.
            const int group = static_cast<int>(passes[k]) * 4;
            q.salvati[std::size_t(group + teg::VENumeriD)] = numbers[i][std::size_t(k)];
            // Lire numbers are 1,000 times the Euro ones, so Euro in thousands and Lire in
            // millions draw the same height: 4,000 / 1,000 = 4 and 4,000,000 / 1,000,000 = 4.
            q.salvati[std::size_t(group + teg::VLNumeriD)] = numbers[i][std::size_t(k)] * 1000;
        }
        t.rows().push_back(q);
    }
    return std::make_shared<const wa::WorkArea>(teg::WorkAreaTrimestri(t));
}

TEST_F(TegCharts, QuarterlyNumbersAreRunningTotalsInThousands) {
    tegchart::TegChartInputs in;
    in.rstNumeriTrimestrali = quarterNumbers({{2000, 1000, 0, 0}, {3000, 1000, 0, 0}, {5000, 1000, 0, 0}});
    draw(tegchart::kNumeriTrimestrali, in);
    // The first curve adds up 2,000, 5,000 and 10,000, then each total is divided by 1,000.
    EXPECT_EQ(column(0), (std::vector<double>{2, 5, 10}));
    EXPECT_EQ(column(1), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(c.data().label(2), "3/2005");
    EXPECT_EQ(c.title, " **** Numeri Trimestrali ***");
    EXPECT_EQ(legends()[0], "An.Banca - Data Valuta");
    EXPECT_EQ(c.axisY.title, "");

    // The defaults while not edited: 0 and the largest total.
    ChartOptions manual;
    manual.automatica = false;
    boxes = {};
    draw(tegchart::kNumeriTrimestrali, in, manual);
    EXPECT_EQ(boxes.inizio, "0,00");
    // The bound is in the chart's own thousands: the largest total is 10,000 and the box reads
    // 10,00. The quarterly chart's boxes, tested further down, hold full amounts instead.
    EXPECT_EQ(boxes.fine, "10,00");

    // An unticked curve draws 0 but still sets the maximum.
    boxes = {};
    // The options are built in place with the first curve unticked. The boxes were emptied just
    // before, so the defaults are worked out again rather than kept from the previous draw.
    draw(tegchart::kNumeriTrimestrali, in, [] {
        ChartOptions o;
        o.automatica = false;
        o.curve = {false, true, true, true};
        return o;
    }());
    EXPECT_EQ(column(0), (std::vector<double>{0, 0, 0}));
    // The first curve supplies the largest total, 10; the second reaches only 3. The bound would
    // drop if unticked curves were skipped.
    EXPECT_EQ(boxes.fine, "10,00");
    EXPECT_EQ(c.series(0).legendText, "");
}

// As lines the quarterly numbers take the table's colours but not its widths: each curve
// keeps the width the chart already gave it.
TEST_F(TegCharts, QuarterlyNumbersAsLinesKeepTheirWidths) {
    tegchart::TegChartInputs in;
    in.rstNumeriTrimestrali = quarterNumbers({{2000, 1000, 0, 0}});
    // The table's width is set to 3 and the series' to 7, so the result shows which of the two the
    // draw used.
    modVORMain::shared().aCurveSpessore[tegchart::kNumeriTrimestrali][0] = 3;
    // The four series must exist before a width can be given to one, and four is also the number
    // of curves this chart draws.
    c.setData(chart::DataTable(1, 4));
    c.series(0).penWidth = 7;
    ChartOptions lines;
    lines.tipo = chart::Type::Line;
    draw(tegchart::kNumeriTrimestrali, in, lines);
    EXPECT_EQ(c.series(0).penWidth, 7);
    EXPECT_EQ(c.series(0).penColour, chart::seriesColour(0));
}

TEST_F(TegCharts, QuarterlyNumbersOneQuarterLireAndNone) {
    tegchart::TegChartInputs in;
    in.rstNumeriTrimestrali = quarterNumbers({{4000, 3000, 2000, 1000}});
    draw(tegchart::kNumeriTrimestrali, in);
    EXPECT_EQ(row(0), (std::vector<std::optional<double>>{4.0, 3.0, 2.0, 1.0}));
    EXPECT_EQ(c.data().label(0), "");  // one category shows no label

    in.bValuta = true;  // Lire numbers in millions
    draw(tegchart::kNumeriTrimestrali, in);
    EXPECT_EQ(row(0), (std::vector<std::optional<double>>{4.0, 3.0, 2.0, 1.0}));
    EXPECT_EQ(mask, "#,##0");

    // A copy of the table as last drawn, to check that neither failing draw changes the number of
    // rows.
    const chart::DataTable before = c.data();
    in.rstNumeriTrimestrali = quarterNumbers({});
    // A work area without quarters and a null pointer end the same way, with vb::Error.
    EXPECT_THROW(draw(tegchart::kNumeriTrimestrali, in), vb::Error);
    in.rstNumeriTrimestrali = nullptr;
    EXPECT_THROW(draw(tegchart::kNumeriTrimestrali, in), vb::Error);
    EXPECT_EQ(c.data().rowCount(), before.rowCount());
    EXPECT_EQ(tegchart::operazione(tegchart::kNumeriTrimestrali), "Preparazione Grafico 'Numeri Trimestrali'");
}

TEST(TegChartInputs, EveryInputFromTheResultsWhicheverOpener) {
    teg::AnalysisResults r;
    // Rates are rounded through this format before the charts receive them: 2.9704 becomes 2.97
    // and 0.0504 becomes 0.05.
    r.opzioni.TABFormat = QStringLiteral("##0.000");
    r.tassi.tTEGTotale = 2.9704;
    r.tassi.tTEG = 2.5;
    r.tassi.tTEGCMS = 0.3;
    r.tassi.tTEGSpeseTrimestrali = 0.12;
    r.tassi.tTEGSpeseVarie = 0.0504;  // shown as 0,050
    r.scomposizione.TEGQuotaAnatocistici = 1.25;
    r.scomposizione.TEGQuotaDataOperazione = 3;
    r.scomposizione.QuotaCMSE = 12.5;
    // In these totals the fourth figure is the Lire debit, the fifth the Euro debit and the last
    // the days: 1,500,000 / 100 = 15,000 in Euro and 1,000,000 / 100 = 10,000 in Lire.
    r.banca = {0, 0, 0, 1000000, 1500000, 100};        // debit 15,000.00 over 100 days
    r.dataValutaMGEAIN = {0, 0, 0, 0, 1100000, 100};  // 11,000.00
    r.dataContabile = {0, 0, 0, 0, 1250000, 100};     // 12,500.00
    // This one has 90 days where the others have 100, so dividing by another total's days would
    // not give 10,000.
    r.tm = {0, 0, 0, 0, 900000, 90};                  // 10,000.00
    // The first half of 2005 covers two quarters, the two records expected below.
    r.contesto.trimestri = teg::TEG_TrimestriCarica(vb::Date::fromYmd(2005, 1, 1), vb::Date::fromYmd(2005, 6, 30),
                                                    prompt::current());
    // The opener's flag is only carried through to bGrafico; the figures must be the same either
    // way.
    for (bool detail : {false, true}) {
        const tegchart::TegChartInputs in = tegchart::chartInputs(r, detail, false);
        EXPECT_EQ(in.bGrafico, detail);
        EXPECT_FALSE(in.bValuta);
        // The comparison allows only a few units in the last place of a double, so 2.97 has to be
        // narrowed to single here as well or it would not match.
        EXPECT_DOUBLE_EQ(in.pTEGTotale, vb::Single(2.97));  // a rate reads as a single
        EXPECT_DOUBLE_EQ(in.pTEGInteressi, 2.5);
        EXPECT_DOUBLE_EQ(in.pTEGSpeseVarie, vb::Single(0.05));
        EXPECT_DOUBLE_EQ(in.pInt[0], 1.25);
        EXPECT_DOUBLE_EQ(in.pInt[5], 3);
        EXPECT_DOUBLE_EQ(in.nInt[1], 12.5);
        EXPECT_DOUBLE_EQ(in.pImportoMedioDebitoBV, 15000);
        EXPECT_DOUBLE_EQ(in.pImportoMedioDebitoTV, 11000);
        EXPECT_DOUBLE_EQ(in.pImportoMedioDebitoTC, 12500);
        EXPECT_DOUBLE_EQ(in.pImportoMedioDebitoBC, 10000);
        ASSERT_TRUE(in.rstNumeriTrimestrali);
        EXPECT_EQ(in.rstNumeriTrimestrali->recordCount(), 2);
    }
    // The currency is the opener's, whatever the run's: the averages in Lire from the Lire
    // numbers (1,000,000 over 100 days).
    r.opzioni.lire = true;
    // The run is now in Lire but the opener asks for Euro, and the opener's choice wins.
    EXPECT_FALSE(tegchart::chartInputs(r, true, false).bValuta);
    const tegchart::TegChartInputs lire = tegchart::chartInputs(r, true, true);
    EXPECT_TRUE(lire.bValuta);
    EXPECT_DOUBLE_EQ(lire.pImportoMedioDebitoBV, 10000);
}

// ---- the quarterly chart ----

// Four quarters of 2005: average overdraft 1,000.00 to 4,000.00 (Lire the Euro times
// 2,000), progressive the running mean, interest 10 to 40, TEG 4 to 7 with a CMS part of
// 0.5 and a threshold of 9.
std::vector<teg::TrimestreTEGT> quarters() {
    std::vector<teg::TrimestreTEGT> rows;
    for (int i = 1; i <= 4; ++i) {
        teg::TrimestreTEGT q;
        q.id = i;
        q.trimestre = QStringLiteral("%1/2005").arg(i);
        // Amounts are pairs with Lire first and Euro second; the third quarter holds 6,000,000 and
        // 3,000.
        q.scopertoMedio = {2000.0 * 1000 * i, 1000.0 * i};
        // 500 * (i + 1) is the mean of 1,000 to 1,000 * i: for the third quarter (1,000 + 2,000 +
        // 3,000) / 3 = 2,000.
        q.scopertoMedioP = {2000.0 * 500 * (i + 1), 500.0 * (i + 1)};
        q.interessiD = {2000.0 * 10 * i, 10.0 * i};
        q.cms = {2000.0 * 2 * i, 2.0 * i};
        q.speseT = {2000.0 * 25, 25};
        q.speseV = {0, 0};
        q.pTEG = 3 + i;
        // The last quarter has no CMS part, so its net TEG must equal its full TEG.
        q.pTEGCMS = i == 4 ? 0 : 0.5;
        q.pTEGMedioGUSU = 9;
        rows.push_back(q);
    }
    // Rows handed over out of order are charted by their ids.
    std::swap(rows[0], rows[3]);
    return rows;
}

// Fixture for the quarterly chart. Its settings go into the same shared table, under the same
// chart numbers as the analysis chart's, so its SetUp replaces the base one instead of calling it.
// Resetting afterwards is still left to the base class.
class QuarterlyCharts : public TegCharts {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        tegchart::ParametriGraficiTrimestrali_Prepara(chart::Chart());
    }
    // Draws quarterly chart g for the quarters with ids da to a, whose labels also appear in the
    // title. The result is false when nothing was drawn, so tests assert it before looking at the
    // chart.
    bool drawQ(int g, bool lire, long long da, long long a, const ChartOptions& o = {}) {
        const tegchart::Intervallo range{da, a, QStringLiteral("%1/2005").arg(da), QStringLiteral("%1/2005").arg(a)};
        return tegchart::GraficoTrimestrale_Disegna(g, rows, lire, range, o, boxes, mask, c);
    }
    // A copy for each test that it may change; two tests remove a threshold or empty the list.
    std::vector<teg::TrimestreTEGT> rows = quarters();
};

TEST_F(QuarterlyCharts, AverageOverdraftOverARangeInThousandsOfEuro) {
    ChartOptions manual;
    manual.automatica = false;
    manual.tipo = chart::Type::Line;
    ASSERT_TRUE(drawQ(tegchart::kScoperturaTrimestrale, false, 2, 3, manual));
    EXPECT_EQ(c.data().rowCount(), 2);
    EXPECT_EQ(c.data().label(0), "2/2005");
    EXPECT_EQ(column(0), (std::vector<double>{2, 3}));
    // The running means of quarters 2 and 3 are 1,500 and 2,000. They still include quarter 1,
    // although the range leaves it out.
    EXPECT_EQ(column(1), (std::vector<double>{1.5, 2}));
    EXPECT_EQ(c.title, " *** Scopertura Media Trimestrale - Periodo 2/2005-3/2005 ***");
    EXPECT_EQ(c.axisY.title, "€ * 1000");
    EXPECT_EQ(c.axisX.title, "Trimestri");
    // Default bounds from every quarter, in full amounts; the manual scale in thousands.
    EXPECT_EQ(boxes.inizio, "1.000,00");
    EXPECT_EQ(boxes.fine, "4.000,00");
    // The box holds the full 1.000,00 and the axis is drawn in thousands, so the bound is divided
    // by 1,000.
    EXPECT_EQ(c.valueScale.minimum, 1);
    EXPECT_EQ(c.valueScale.maximum, 4);
    EXPECT_EQ(legends(), (QStringList{"Scopertura Media Trimestre", "Scopertura Media Progressiva"}));
    // Line types take the pen colours and widths.
    EXPECT_EQ(c.series(1).penColour, QColor(0, 0, 255));
    EXPECT_EQ(c.series(1).penWidth, chart::penWidthOfThickness(1));
}

TEST_F(QuarterlyCharts, LireInMillionsWithAManualScale) {
    ChartOptions manual;
    manual.automatica = false;
    boxes = {"0", "50.000.000", true};
    ASSERT_TRUE(drawQ(tegchart::kScoperturaTrimestrale, true, 1, 4, manual));
    // Quarter i holds 2,000,000 * i Lire, which is 2 * i in millions.
    EXPECT_EQ(column(0), (std::vector<double>{2, 4, 6, 8}));
    EXPECT_EQ(c.axisY.title, "£ * 1000000");
    EXPECT_EQ(c.valueScale.minimum, 0);
    // The box's 50.000.000 is scaled like the data, down to 50 on the axis.
    EXPECT_EQ(c.valueScale.maximum, 50);
    EXPECT_EQ(mask, "#,##0");
}

TEST_F(QuarterlyCharts, AutomaticLimitsOnlyIntoBoxesReadingZero) {
    boxes = {"0", "3.000,00", true};
    ASSERT_TRUE(drawQ(tegchart::kScoperturaTrimestrale, false, 1, 4));
    // The chart's limit is in thousands and the box in full amounts, hence the multiplication
    // before formatting.
    EXPECT_EQ(boxes.inizio, vb::Format(c.limits().minimum * 1000, u"#,##0.00"));
    EXPECT_EQ(boxes.fine, "3.000,00");
    boxes = {"", "0,00", true};
    ASSERT_TRUE(drawQ(tegchart::kScoperturaTrimestrale, false, 1, 4));
    EXPECT_EQ(boxes.fine, vb::Format(c.limits().maximum * 1000, u"#,##0.00"));
    // Keeps the comparison above from passing merely because the box was left at its zero.
    EXPECT_NE(boxes.fine, "0,00");
}

TEST_F(QuarterlyCharts, TheUnitGoesWithTheLegend) {
    struct Case {
        int g;
        bool lire;
        const char* unit;
    };
    for (const Case& k : {Case{tegchart::kScoperturaTrimestrale, true, "£ * 1000000"},
                          Case{tegchart::kRipartizioneCompetenze, false, "€ * 1000"},
                          Case{tegchart::kTEGTrimestrale, false, "%"}}) {
        SCOPED_TRACE(k.g);
        ChartOptions o;
        ASSERT_TRUE(drawQ(k.g, k.lire, 1, 4, o));
        EXPECT_EQ(c.axisY.title, k.unit);
        EXPECT_EQ(c.axisX.title, "Trimestri");
        // The same chart is built again without its legend, so the value axis title has to be
        // actively cleared, not just left unset.
        o.legenda = false;
        ASSERT_TRUE(drawQ(k.g, k.lire, 1, 4, o));
        EXPECT_EQ(c.axisY.title, "");
        EXPECT_FALSE(c.showLegend);
        EXPECT_EQ(c.axisX.title, "Trimestri");  // kept from the build before
    }
}

TEST_F(QuarterlyCharts, CompetencesAndTheirBoundsFromTheDebitInterest) {
    ChartOptions o;
    o.tipo = chart::Type::Bar;
    o.pila = true;
    o.curve = {false, true, true, true};
    ASSERT_TRUE(drawQ(tegchart::kRipartizioneCompetenze, true, 3, 4, o));
    // The first draw created the series, so a pen can be set on one now. The second draw then
    // shows whether bars overwrite it.
    c.series(2).penColour = Qt::black;
    ASSERT_TRUE(drawQ(tegchart::kRipartizioneCompetenze, true, 3, 4, o));
    EXPECT_EQ(column(0), (std::vector<double>{0, 0}));
    // The CMS of quarters 3 and 4 is 12,000 and 16,000 Lire, that is 0.012 and 0.016 in millions.
    EXPECT_EQ(column(1), (std::vector<double>{0.012, 0.016}));
    EXPECT_EQ(column(2), (std::vector<double>{0.05, 0.05}));
    EXPECT_EQ(column(3), (std::vector<double>{0, 0}));
    EXPECT_EQ(c.title, " *** Interessi Trimestrali - Periodo 3/2005-4/2005 ***");
    // The lower bound is quarter 1's debit interest, 2,000 * 10 Lire, though that quarter is
    // outside the range and its curve is unticked. It does not read as zero, so the automatic
    // limits leave it alone.
    EXPECT_EQ(boxes.inizio, "20.000");
    EXPECT_TRUE(c.stacking);
    // Bars take the fill colours; their pens are left alone.
    EXPECT_EQ(c.series(2).fill(), QColor(0, 255, 0));
    EXPECT_EQ(c.series(2).penColour, QColor(Qt::black));
    EXPECT_FALSE(c.series(0).showLine);
}

TEST_F(QuarterlyCharts, TegNetOfCmsAndTheThreshold) {
    ASSERT_TRUE(drawQ(tegchart::kTEGTrimestrale, true, 3, 4));
    EXPECT_EQ(column(0), (std::vector<double>{6, 7}));
    // The CMS part is taken off the full rate: 6 - 0.5 = 5.5 in the third quarter and 7 - 0 = 7 in
    // the fourth.
    EXPECT_EQ(column(1), (std::vector<double>{5.5, 7}));
    EXPECT_EQ(column(2), (std::vector<double>{9, 9}));
    EXPECT_EQ(c.title, "*** TEG Trimestrale - Periodo 3/2005-4/2005 ***");
    EXPECT_EQ(legends()[1], "TEG Netto ");
    // A quarter without its official average has no threshold to draw.
    rows[1].pTEGMedioGUSU.reset();  // id 2
    ASSERT_TRUE(drawQ(tegchart::kTEGTrimestrale, true, 2, 2));
    // The cell is empty rather than 0, so a missing threshold cannot be mistaken for a threshold
    // of zero.
    EXPECT_FALSE(c.data().value(0, 2).has_value());
}

TEST_F(QuarterlyCharts, AOneQuarterRangeKeepsItsLabel) {
    for (const int g : {tegchart::kScoperturaTrimestrale, tegchart::kTEGTrimestrale, tegchart::kRipartizioneCompetenze}) {
        SCOPED_TRACE(g);
        ASSERT_TRUE(drawQ(g, false, 3, 3));
        ASSERT_EQ(c.data().rowCount(), 1);
        // Differs from the analysis chart's quarterly numbers, where a single category is left
        // without a label.
        EXPECT_EQ(c.data().label(0), "3/2005");
    }
}

TEST_F(QuarterlyCharts, TegScaleBoxesReadWithTheOneRule) {
    ChartOptions manual;
    manual.automatica = false;
    boxes = {"0,5", "", false};
    ASSERT_TRUE(drawQ(tegchart::kTEGTrimestrale, false, 1, 4, manual));
    // An unedited box that holds a number is kept and only rewritten with four decimals; the other
    // box holds none and takes the default of 100.
    EXPECT_EQ(boxes.inizio, "0,5000");
    EXPECT_EQ(boxes.fine, "100,0000");
    EXPECT_EQ(c.valueScale.minimum, 0.5);
    // Under the automatic scale "0,000" reads as 0 and takes the chart's minimum.
    boxes = {"0,000", "12", true};
    ASSERT_TRUE(drawQ(tegchart::kTEGTrimestrale, false, 1, 4));
    EXPECT_EQ(boxes.inizio, vb::Format(c.limits().minimum, u"##0.###0"));
    EXPECT_EQ(boxes.fine, "12");
}

TEST_F(QuarterlyCharts, AQuarterNotFoundDrawsNothingAndAReversedRangeFails) {
    ASSERT_TRUE(drawQ(tegchart::kScoperturaTrimestrale, false, 1, 4));
    // The quarters have ids 1 to 4, so 9 is missing at the end of the range and 0, on the next
    // line, at its start.
    EXPECT_FALSE(drawQ(tegchart::kScoperturaTrimestrale, false, 1, 9));
    EXPECT_FALSE(drawQ(tegchart::kScoperturaTrimestrale, false, 0, 2));
    // The refused draws leave the chart as the first one made it, with all four quarters.
    EXPECT_EQ(c.data().rowCount(), 4);
    // Both quarters exist here, so it is their order that fails, and it throws instead of
    // returning false.
    EXPECT_THROW(drawQ(tegchart::kScoperturaTrimestrale, false, 3, 2), vb::Error);
    rows.clear();
    // An empty list counts as a quarter not found and gives false, where the analysis chart throws
    // for its empty quarters.
    EXPECT_FALSE(drawQ(tegchart::kTEGTrimestrale, false, 1, 1));
}

TEST_F(QuarterlyCharts, SettingsOfTheThreeCharts) {
    const auto& s = modVORMain::shared();
    EXPECT_EQ(s.aNumeroCurve[1], 2);
    EXPECT_EQ(s.aNumeroCurve[2], 3);
    EXPECT_EQ(s.aNumeroCurve[3], 4);
    EXPECT_EQ(s.aTipoGrafico[3], 3);
    EXPECT_EQ(s.aCurveNome[2][1], "TEG Netto ");
    EXPECT_EQ(s.aCurveLegenda[2][1], "TEG Netto ");
    // SetUp prepared this table from an empty chart, so the fourth curve has no designed pen and
    // gets the solid style.
    EXPECT_EQ(s.aCurveStile[3][3], 4);
    EXPECT_EQ(s.aCurveSpessore[3][3], 1);
    EXPECT_EQ((std::array<int, 3>{s.aCurveRosso[3][3], s.aCurveVerde[3][3], s.aCurveBlu[3][3]}),
              (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(s.aCurveNome[1][2], "");  // beyond the chart's curves: untouched
    // The titles come in chart number order, so the first belongs to chart 1.
    EXPECT_EQ(tegchart::titoliGraficiTrimestrali(),
              (QStringList{"SCOPERTURA MEDIA", "TEG TRIMESTRALE", "RIPARTIZIONE COMPETENZE"}));
}

}  // namespace

namespace {

}  // namespace
