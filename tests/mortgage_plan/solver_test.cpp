// The applied-rate search and the checks of its fields.

#include "mortgage/solver_rate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace mortgage::solver;

// Tests the search for the yearly rate at which a mortgage has a given instalment. mortgage240
// prepares 100000 over 240 monthly instalments, with the tolerance turned from a percentage into
// an amount. searchAppliedRate compares the wanted instalment with the computed one, corrects the
// rate in proportion and reports each correction to a callback, which can stop it. The last tests
// cover the payment formula and the checks on the typed fields, whose empty message means valid.
SearchInput mortgage240(double rata, float tasso, double tolleranzaPct) {
    SearchInput in;
    in.importo = 100000;
    in.numeroRate = 240;
    in.mesi = 1;
    in.rata = rata;
    in.tasso = tasso;
    in.tolleranza = toleranceValue(rata, tolleranzaPct, 2);
    return in;
}

TEST(AppliedRate, MetAfterTwelveAdjustments) {
    const SearchInput in = mortgage240(659.96, 6.00f, 0.01);
    EXPECT_DOUBLE_EQ(in.tolleranza, 0.07);  // 0.065996 as the Euro field shows it
    std::vector<double> deltas;
    std::vector<float> rates;
    // A step carries the difference found before the correction and the rate after it. At 6 % the
    // instalment is 716.43, so delta is 659.96 - 716.43 = -56.47, and the rate moves by 6 x -56.47
    // / 659.96 = -0.513, to 5.487.
    const SearchResult r = searchAppliedRate(in, [&](const SearchStep& s) {
        deltas.push_back(s.delta);
        rates.push_back(s.tasso);
        return true;
    });
    EXPECT_EQ(deltas, (std::vector<double>{-56.47, -27.19, -14.50, -8.03, -4.53, -2.59, -1.49, -0.88, -0.49, -0.27,
                                           -0.16, -0.11}));
    EXPECT_EQ(rates, (std::vector<float>{5.487f, 5.261f, 5.145f, 5.082f, 5.047f, 5.027f, 5.016f, 5.009f, 5.005f,
                                         5.003f, 5.002f, 5.001f}));
    EXPECT_EQ(r.end, SearchEnd::Met);
    EXPECT_EQ(r.last.tasso, 5.001f);
    EXPECT_NEAR(r.last.rataCalcolata, 660.010979, 1e-6);
    // The computed instalment is rounded to cents before the difference is taken: 659.96 - 660.01
    // = -0.05, which is within 0.07.
    EXPECT_DOUBLE_EQ(r.last.delta, -0.05);
    EXPECT_EQ(r.last.iterazioni, 12);
}

TEST(AppliedRate, HowASearchEnds) {
    struct Case {
        const char* note;
        SearchInput in;
        SearchEnd end;
        float tasso;
        double rataCalcolata, delta;
        int iterazioni;
    } cases[] = {
        // T = 0.03: at 5.001 the adjustment vanishes in the rounding to 3 places.
        {"default tolerance: stalls at the limit", mortgage240(659.96, 6.00f, 0.005), SearchEnd::Limit, 5.001f,
         660.010979, -0.05, kMaxIterations},
        {"reference rate already right", mortgage240(659.96, 5.00f, 0.005), SearchEnd::Met, 5.0f, 659.955739, 0.0, 0},
        {"instalment too low for the amount", mortgage240(420, 50.0f, 0.005), SearchEnd::NotConverging, -396.06f,
         4166.90, -3746.90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        int steps = 0;
        // The callback counts and lets the search go on; the count must agree with iterazioni.
        const SearchResult r = searchAppliedRate(c.in, [&](const SearchStep&) { return ++steps > 0; });
        EXPECT_EQ(r.end, c.end);
        EXPECT_NEAR(r.last.tasso, c.tasso, 0.0005);
        EXPECT_NEAR(r.last.rataCalcolata, c.rataCalcolata, 0.005);
        EXPECT_DOUBLE_EQ(r.last.delta, c.delta);
        EXPECT_EQ(r.last.iterazioni, c.iterazioni);
        EXPECT_EQ(steps, c.iterazioni);
    }
}

TEST(AppliedRate, StopsWhenAskedAndReadsTheFrequency) {
    int steps = 0;
    // The third call returns false, and no further step follows it.
    const SearchResult r = searchAppliedRate(mortgage240(659.96, 6.00f, 0.005), [&](const SearchStep&) { return ++steps < 3; });
    EXPECT_EQ(r.end, SearchEnd::Stopped);
    EXPECT_EQ(steps, 3);
    // 8 % a year: a quarter's rate is 2 %, a half-year's 4 %.
    EXPECT_NEAR(payment(1000, 1, 3, 8), 1020.0, 1e-9);
    EXPECT_NEAR(payment(1000, 1, 6, 8), 1040.0, 1e-9);
    EXPECT_DOUBLE_EQ(toleranceValue(1000, 0.005, 2), 0.05);
}

// Limits are exclusive. For example, 500 x 240 equals the amount of 120000 and is refused, while
// 420 x 240 = 100800 exceeds 100000 and passes. A tolerance of 0 or 10 is refused and 9,999
// accepted. For the rate and the tolerance, text that is no number has a message different from
// that of a number out of range.
TEST(AppliedRate, FieldChecks) {
    struct Case {
        QString message, expected;
    } cases[] = {
        {ImportoMutuo_Verifica(QStringLiteral("100.000,00")), {}},
        {ImportoMutuo_Verifica(QStringLiteral("0")), QStringLiteral("Importo del Mutuo NON valido")},
        {ImportoMutuo_Verifica(QStringLiteral("mille")), QStringLiteral("Importo del Mutuo NON valido")},
        {NumeroRate_Verifica(QStringLiteral("240")), {}},
        {NumeroRate_Verifica(QStringLiteral("0")), QStringLiteral("Numero Rate NON valido")},
        {NumeroRate_Verifica(QStringLiteral("abc")), QStringLiteral("Numero Rate NON valido")},
        {ImportoRata_Verifica(QStringLiteral("420,00"), QStringLiteral("100.000,00"), QStringLiteral("240")), {}},
        {ImportoRata_Verifica(QStringLiteral("0"), QStringLiteral("100.000,00"), QStringLiteral("240")),
         QStringLiteral("Importo della Rata NON valido")},
        // Instalments that add up to the amount repay nothing of interest.
        {ImportoRata_Verifica(QStringLiteral("500,00"), QStringLiteral("120.000,00"), QStringLiteral("240")),
         QStringLiteral("Importo della Rata per il numero Rate < dell'importo del Mutuo")},
        // An amount that is not a number is its own check's business, not an error here.
        {ImportoRata_Verifica(QStringLiteral("500,00"), QStringLiteral("x"), QStringLiteral("240")), {}},
        {TassoRiferimento_Verifica(QStringLiteral("6,00")), {}},
        {TassoRiferimento_Verifica(QStringLiteral("sei")), QStringLiteral("Tasso di Interesse NON valido")},
        {TassoRiferimento_Verifica(QStringLiteral("0")), QStringLiteral("Tasso di Riferimento NON valido")},
        {Tolleranza_Verifica(QStringLiteral("9,999")), {}},
        {Tolleranza_Verifica(QStringLiteral("10")), QStringLiteral("Tolleranza NON valida deve essere >0 e < 10")},
        {Tolleranza_Verifica(QStringLiteral("0")), QStringLiteral("Tolleranza NON valida deve essere >0 e < 10")},
        {Tolleranza_Verifica(QStringLiteral("poca")), QStringLiteral("Tolleranza Spesa NON valida")},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].message, cases[i].expected) << "case " << i;
}

}  // namespace
