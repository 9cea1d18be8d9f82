#pragma once

// The printouts of the TEG annex window, one launcher per report code: each prepares
// its print data from the analysis' results, writes the report header row and runs its
// template. The table below is the one place that says which code runs which.

#include "shell/annex_chooser.h"
#include "teg_ui/side_windows.h"

#include <utility>
#include <vector>

class QWidget;

namespace tegui {

// What a launcher is given: the analysis that opened the annex window, the chosen
// annex, and the annex window (caption of the preview, parent of the boxes).
struct AnnexLaunch {
    const TegSideRequest& request;
    const shell::AnnexChoice& annex;
    QWidget* window = nullptr;
};

using AnnexLauncher = void (*)(const AnnexLaunch&);

// The movement listings of the analysed account.
void Stampa_MovimentiData(const AnnexLaunch& a);
void Stampa_MovimentiCausale(const AnnexLaunch& a);
void Stampa_CompetenzeTrimestrali(const AnnexLaunch& a);
// The annexes of the analysis.
void Stampa_RiproduzioneEC(const AnnexLaunch& a);
void Stampa_MovimentiCC(const AnnexLaunch& a);
void Stampa_NumeriBanca(const AnnexLaunch& a);
void Stampa_RiepilogoCompetenze(const AnnexLaunch& a);
void Stampa_CompetenzeCollegati(const AnnexLaunch& a);
void Stampa_TassiMediEC(const AnnexLaunch& a);
void Stampa_TassiMediGU(const AnnexLaunch& a);
void Stampa_DeterminazioneTEG(const AnnexLaunch& a);
void Stampa_ScomposizioneInteressi(const AnnexLaunch& a);
void Stampa_NumeriDataContabile(const AnnexLaunch& a);
void Stampa_MovimentiEsclusi(const AnnexLaunch& a);

// Report code (upper case) -> its launcher.
const std::vector<std::pair<const char*, AnnexLauncher>>& annexLaunchers();

}  // namespace tegui
