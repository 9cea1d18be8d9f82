#pragma once

// The report table of the staircase printouts, VOR_Elaborazione: one writer for every
// window that prints a staircase (the elaboration, the recalculations, the statement
// check). Each print replaces the table's rows in one transaction (db::PrintFill): a
// failing write leaves the table empty, and no report is launched.
//
// Amounts go in the currency shown at print time (Lire or Euro fields of the day rows);
// rates, days and dates are the same in both. The total row is dated 31/12/9999.

#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <QString>

#include <array>
#include <functional>

namespace elaborazione {

// A line of the table, column by column. An Empty or Null cell is stored as Null.
namespace riga {
enum Col : int {
    DataValuta, DataOperazione, Importo, Saldi, Giorni, NumeriD, NumeriC, NumeriDFF, PD, PC, PDFF,
    InteresseD, InteresseC, InteresseDFF, Fido, Descrizione,
    FirstBand,                         // then 6 per band, see bandCol
    Capitalizzazione = FirstBand + 24,
    Trimestre,
    FirstOther,                        // charges, extra interest and CMS: kOtherColumns columns
    ColCount = FirstOther + 23
};
inline constexpr int kOtherColumns = ColCount - FirstOther;
// Band k (1 to 4), item i: debit rate, credit rate, debit interest, credit interest,
// debit numbers, credit numbers.
constexpr int bandCol(int k, int i) { return FirstBand + (k - 1) * 6 + i; }
}  // namespace riga
using Riga = std::array<vb::Variant, riga::ColCount>;

// Replaces the table's rows by `count` lines, line i as fill(i, line) gives it (every
// cell Empty before): a failure raises vb::Error with the table left empty.
// Returns the lines written.
int writeLines(db::Connection& conto, int count, const std::function<void(int, Riga&)>& fill);

// The four staircase printouts, in the order of the report chooser.
enum class Scalare { Sintetico = 1, Analitico = 2, Riassunto = 3, Progressivi = 4 };

// "VOR_ELABORAZIONE0k" by value date (tipoElaborazione 1), "VOR_ELABORAZIONEDC0k" otherwise.
QString reportCode(Scalare kind, int tipoElaborazione);

// What the report launcher receives: the printed period in whole months, the divisor
// with a blank for its sign (" 100") and the civil-year flag as 1 or 0.
struct LaunchValues {
    QString rapporto;
    vb::Date dataI, dataF;
    QString optP1;
    int optN1 = 0;
};
LaunchValues launchValues(Scalare kind, int tipoElaborazione, vb::Date inizio, vb::Date fine, int divisore,
                          bool annoCivile);

// One line per day row (total row included), the Lire or Euro fields by `lire`: the
// synthetic statement and the two summaries. Returns the lines written; raises vb::Error
// with the table left empty. `dayDone` is told after each day row.
int writeStaircase(db::Connection& conto, const wa::WorkArea& days, bool lire,
                   const std::function<void()>& dayDone = {});

// The analytic statement: under each day the movements that took part (by value date
// with tipoElaborazione 1, else by booking date) with a running balance; the last
// movement line of a day carries the day's values; a day whose movements all stayed out
// gets only a line of its values; a day without movements and with a balance gets a
// balance line that only brings the running balance to the day's balance, then a line of
// its values, so each day's days, numbers and interest print once. The total line
// carries the final running balance. Day rows and movements are walked together once.
// Returns the lines written; raises vb::Error with the table left empty.
int writeAnalytic(db::Connection& conto, const wa::WorkArea& days, const wa::WorkArea& movements,
                  int tipoElaborazione, bool lire, const std::function<void()>& dayDone = {});

}  // namespace elaborazione
