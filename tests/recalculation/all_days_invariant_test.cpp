// Showing every day changes only which rows are shown: over generated accounts, the
// interest of each side, the capitalised amounts and the final balance agree with and
// without "Visualizza Tutti i Giorni"; the numbers totals within their rounding.

#include "recalc_fixture.h"

#include <random>

using namespace recalctest;
using recalc::RecalcOutcome;
namespace Ric = recalc::Ric;
namespace Mov = engine::Mov;

namespace {

// Keeps the order of the rows, so that the lists of two runs can be compared index by index.
std::vector<double> capitalised(const wa::WorkArea& m) {
    std::vector<double> out;
    for (int pos = 0; pos < m.recordCount(); ++pos)
        if (m.rowAt(pos).getText(Mov::Descrizione) == QLatin1String("CAPITALIZZAZIONE INTERESSI"))
            out.push_back(m.rowAt(pos).getDouble(Mov::MvB_VEImporto));
    return out;
}

}  // namespace

TEST(RecalcInvariant, AllDaysShownGiveTheSameFigures) {
    Recalc t;
    // A fixed seed repeats the same accounts on each run with a given standard library, so a
    // reported account number can be reproduced.
    std::mt19937 rng(20051231);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const vb::Date from = d(2004, 10, 1);
    for (int account = 0; account < 300; ++account) {
        t.f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        // The end falls between 22 March and 30 June 2006. Movements start from 1 October 2004,
        // three months before the period, and neither of their two dates passes its end.
        t.period(d(2005, 1, 1), d(2006, 6, 30) - pick(0, 100));
        const int span = t.in.al - from;
        for (int i = pick(1, 12); i > 0; --i)
            t.move(from + pick(0, span), pick(1, 500000) / 100.0, pick(0, 1) ? "D" : "A", 1,
                   from + pick(0, span));
        for (bool credit : {true, false}) {
            std::vector<engine::RateRow> rows;
            for (int i = pick(1, 4); i > 0; --i) {
                std::vector<std::pair<double, double>> more;
                if (pick(0, 1)) more.push_back({pick(0, 1500) / 100.0, 0});
                rows.push_back(rate(from + pick(-30, span), pick(0, 1500) / 100.0, more.empty() ? 0 : pick(1, 3000), more));
            }
            // The start dates were drawn in random order; rows that share a date keep the order
            // they were drawn in.
            std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.from < b.from; });
            (credit ? t.in.givenTables[Recalc::kCredit] : t.in.givenTables[Recalc::kDebit]).rows = rows;
        }
        recalc::RecalcOptions& o = t.in.options;
        o.nBaseDebito = pick(1, 2);
        o.nBaseCredito = pick(1, 2);
        o.nCapitalizzazione = pick(0, 4);
        o.nDisponibilita = pick(0, 2);
        o.nRitenuta = pick(0, 1);
        o.nDivisoreRic = std::vector<int>{1, 10, 100, 1000}[pick(0, 3)];
        t.in.spans = std::vector<recalc::CapitalisationSpan>{{pick(1, 12), 2004, pick(0, 3)},
                                                            {pick(1, 12), 2005, pick(0, 3)}};

        // Nothing but this option changes between the two runs, so any difference in the figures
        // comes from it.
        o.nTuttiGiorni = 0;
        const auto pruned = t.run();
        o.nTuttiGiorni = 1;
        const auto all = t.run();
        // Both runs must end alike even when they do not complete; the figures are compared only
        // for completed ones.
        ASSERT_EQ(pruned.outcome, all.outcome) << account;
        if (!all.completed()) continue;
        SCOPED_TRACE(account);
        const wa::WorkArea& p = *pruned.rstRicalcolo;
        const wa::WorkArea& a = *all.rstRicalcolo;
        for (int f : {Ric::XXX_VEInteresseC, Ric::XXX_VEInteresseD, Ric::XXX_VESaldi})
            EXPECT_NEAR(at(p, "TOTALI", f), at(a, "TOTALI", f), 1e-6) << f;
        const auto cp = capitalised(*pruned.rstMovimenti), ca = capitalised(*all.rstMovimenti);
        // Fatal, since the loop indexes both lists by the size of the first.
        ASSERT_EQ(cp.size(), ca.size());
        for (std::size_t i = 0; i < cp.size(); ++i) EXPECT_NEAR(cp[i], ca[i], 1e-6);
        // Each row's numbers are rounded to cents before they are summed.
        const double slack = 0.005 * a.recordCount() + 1e-6;
        // Rounding to cents shifts a row by at most 0.005, so 400 rows with all days shown allow a
        // difference of about 2. The interest totals above get no such allowance.
        EXPECT_NEAR(pruned.tVENumeriC, all.tVENumeriC, slack);
        EXPECT_NEAR(pruned.tVENumeriD, all.tVENumeriD, slack);
    }
}
