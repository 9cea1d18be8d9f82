#pragma once

// The launchers of the TEG annexes whose rows the analysis computes: each writes its
// section of VOR_AnalisiTEG from the run, rewrites the header row with the annex's title
// and number and runs its template to the preview. The decomposition flag and the
// figures are the run's, whatever the analysis window shows at the click, and so is the
// currency of the labelled annexes; the numbers annexes make their day rows at the click,
// in the currency the analysis window shows then. A section that could not be written
// launches nothing and leaves the header row as it was; a row that could not be saved has
// shown its own box and the annex prints the others.

#include "teg/analysis.h"

#include <QString>

#include <optional>

class QProgressBar;
class QWidget;

namespace tegui {

// What a launcher of these annexes needs of the chosen annex.
struct AnnexPrint {
    const teg::AnalysisResults& results;
    QString titolo;        // the annex's title, the account number in place
    QString numero;        // the annex's number
    QString windowTitle;   // the chooser's caption, the preview's title
    QWidget* parent = nullptr;
    // The analysis window's bar, moved with the hourglass while the day rows of a
    // numbers annex are made and saved; none: nothing is shown.
    QProgressBar* bar = nullptr;
    // The analysis window's currency option at the click (Lire when set), for the numbers
    // annexes; none: the run's.
    std::optional<bool> lire = std::nullopt;
};

// The report codes, as the launchers write them.
inline constexpr char kRiproduzioneEC[] = "VOR_ANALISITEG_001";
inline constexpr char kNumeriBanca[] = "VOR_ANALISITEG_003";
inline constexpr char kDeterminazioneTEG[] = "VOR_ANALISITEG_007";
inline constexpr char kScomposizioneInteressi[] = "VOR_ANALISITEG_007BIS";
inline constexpr char kNumeriDataContabile[] = "VOR_ANALISITEG_009";

// 0 when the report ran; otherwise not 0, after the box that says why (none when the
// numbers pass stopped with its own box).
long Stampa_RiproduzioneEC(const AnnexPrint& l);
long Stampa_NumeriBanca(const AnnexPrint& l);
// Also for the option "VOR_ANALISITEG_007TER", which prints the same annex.
long Stampa_DeterminazioneTEG(const AnnexPrint& l);
long Stampa_ScomposizioneInteressi(const AnnexPrint& l);
long Stampa_NumeriDataContabile(const AnnexPrint& l);

}  // namespace tegui
