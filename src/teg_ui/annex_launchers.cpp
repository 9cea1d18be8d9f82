#include "teg_ui/annex_launchers.h"

namespace tegui {

const std::vector<std::pair<const char*, AnnexLauncher>>& annexLaunchers() {
    static const std::vector<std::pair<const char*, AnnexLauncher>> table{
        {"VOR_MOVIMENTI01", Stampa_MovimentiData},
        {"VOR_MOVIMENTI08", Stampa_MovimentiData},
        {"VOR_MOVIMENTI05", Stampa_MovimentiCausale},
        {"VOR_MOVIMENTI03", Stampa_CompetenzeTrimestrali},
        {"VOR_ANALISITEG_001", Stampa_RiproduzioneEC},
        {"VOR_ANALISITEG_002", Stampa_MovimentiCC},
        {"VOR_ANALISITEG_003", Stampa_NumeriBanca},
        {"VOR_ANALISITEG_004", Stampa_RiepilogoCompetenze},
        {"VOR_ANALISITEG_004BIS", Stampa_CompetenzeCollegati},
        {"VOR_ANALISITEG_005", Stampa_TassiMediEC},
        {"VOR_ANALISITEG_006", Stampa_TassiMediGU},
        {"VOR_ANALISITEG_007", Stampa_DeterminazioneTEG},
        {"VOR_ANALISITEG_007TER", Stampa_DeterminazioneTEG},
        {"VOR_ANALISITEG_009", Stampa_NumeriDataContabile},
        {"VOR_ANALISITEG_010", Stampa_MovimentiEsclusi},
        {"VOR_ANALISITEG_007BIS", Stampa_ScomposizioneInteressi},
    };
    return table;
}

// ---- the launchers: their print data and templates are still to come; until then
// the option prints nothing ----

void Stampa_MovimentiData(const AnnexLaunch&) {}
void Stampa_MovimentiCausale(const AnnexLaunch&) {}
void Stampa_CompetenzeTrimestrali(const AnnexLaunch&) {}
void Stampa_RiproduzioneEC(const AnnexLaunch&) {}
void Stampa_MovimentiCC(const AnnexLaunch&) {}
void Stampa_NumeriBanca(const AnnexLaunch&) {}
void Stampa_RiepilogoCompetenze(const AnnexLaunch&) {}
void Stampa_CompetenzeCollegati(const AnnexLaunch&) {}
void Stampa_TassiMediEC(const AnnexLaunch&) {}
void Stampa_TassiMediGU(const AnnexLaunch&) {}
void Stampa_DeterminazioneTEG(const AnnexLaunch&) {}
void Stampa_ScomposizioneInteressi(const AnnexLaunch&) {}
void Stampa_NumeriDataContabile(const AnnexLaunch&) {}
void Stampa_MovimentiEsclusi(const AnnexLaunch&) {}

}  // namespace tegui
