#pragma once

// The arithmetic of a TEG numbers pass over its day rows: value days, numbers and
// interest by band, capitalisation net of withholding, the quarter numbers and the
// "TOTALI" row.

#include "engine/progress.h"
#include "engine/withholding.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "teg/day_rows.h"
#include "teg/quarters.h"

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace teg {

// Spreads |XXX_VESaldi| of the row over the four bands of the side ('C' or 'D'): band
// numbers and interest written, side totals added to, the open band's limit set to its
// part. A divisor or a year length of 0 shows the standard error box ("Elaborazione
// Numeri") and writes nothing.
void TEG_NumeriFasce(GiornoTEG& row, QChar side, double nDivisore, prompt::Prompt& prompt);

// A withholding rate from its first day on (rows in ascending order of start).
using Ritenuta = engine::WithholdingRate;

// The amount less the withholding at the rate in force on the first day of the date's
// month (a rate starting mid-month applies from the next month). No rate, or one not
// above 0, leaves the amount as it is. Nothing is rounded.
double TEG_NettoRitenuta(const std::vector<Ritenuta>& ritenute, double amount, vb::Date date);

// Removes the days with a zero balance and no movement (never the last row, a row
// marked for capitalisation or the row after one, which receives the capitalised
// interest) and gives every row but the last the days to the next row, yielding after
// each row. No row left warns and returns false.
bool TEG_GiorniValuta(GiorniTEG& rows, engine::ProgressSink& progress, prompt::Prompt& prompt);

struct NumeriOptions {
    double nDivisore = 1;
    bool ritenutaFiscale = false;  // take the withholding off capitalised interest
    QString formatoEuro = QStringLiteral("#,##0.00");
    QString formatoLire = QStringLiteral("#,##0");
};

// The six figures a numbers pass hands back.
struct NumeriTotali {
    double numeriCL = 0, numeriCE = 0;
    int giorniC = 0;
    double numeriDL = 0, numeriDE = 0;
    int giorniD = 0;
};

// One pass over day rows with their value days: numbers and interest of each day on the
// side of its balance, running net numbers, the quarter numbers, capitalisation on the
// marked days, then the "TOTALI" row; a yield once the bar is shown and after each row.
// Nothing on an error (standard box "Calcolo Numeri e Interessi"); what was written
// before it stays.
std::optional<NumeriTotali> TEG_NumeriInteressi(GiorniTEG& rows, Trimestri& trimestri,
                                                const std::vector<Ritenuta>& ritenute, const NumeriOptions& options,
                                                engine::ProgressSink& progress, prompt::Prompt& prompt);

}  // namespace teg
