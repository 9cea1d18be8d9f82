// The TEG determination annex printed after the analysis window's currency was switched.

#include "annex_launch_fixture.h"
#include "common/fresh_registry.h"
#include "common/print_preview.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "shell/modVORMain.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"
#include "teg_ui/annex_launch.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fixture::d;

class DeterminationCurrency : public tegtest::AnnexLaunchTest {
protected:
    // Section 90's first two amounts of a row.
    std::pair<double, double> riga(int numero) {
        db::Query q = a.f.conto().query(QStringLiteral("SELECT ATG_VImporto, ATG_VSaldi FROM VOR_AnalisiTEG "
                                                       "WHERE ATG_Sezione = 90 AND ATG_Giorni = ?"),
                                        {numero});
        return q.next() ? std::pair{q.getDouble(0), q.getDouble(1)} : std::pair{-1.0, -1.0};
    }
};

}  // namespace

// A Euro run printed with the window switched to Lire: every amount, the decomposition
// rows and the averages of rows 40 and 41 included, stays in the run's Euro, as printed
// with the window left on Euro (control).
TEST_F(DeterminationCurrency, TheAnnexKeepsTheRunsCurrency) {
    const teg::AnalysisResults r = a.run(false);
    ASSERT_TRUE(r.bElaborato);
    ASSERT_TRUE(r.scomposizione.Check1);
    for (const bool lire : {false, true}) {
        SCOPED_TRACE(lire ? "switched to Lire" : "left on Euro (control)");
        tegui::AnnexPrint p{r, QStringLiteral("Allegato di prova"), QStringLiteral("7"), QStringLiteral("VOR")};
        p.lire = lire;
        ASSERT_EQ(tegui::Stampa_DeterminazioneTEG(p), 0);
        delete fixture::nextPreview(0);
        EXPECT_DOUBLE_EQ(riga(21).first, r.tInteressiD);
        const teg::Decomposition& s = r.scomposizione;
        ASSERT_NE(s.QuotaTotaleL, s.QuotaTotaleE);
        EXPECT_DOUBLE_EQ(riga(39).first, s.QuotaTotaleE);
        const teg::NumeriTotali& n = r.dataContabile;
        ASSERT_GT(n.giorniD, 0);
        EXPECT_DOUBLE_EQ(riga(40).second, std::fabs(vb::Round(n.numeriDE / n.giorniD, 2)));
    }
}
