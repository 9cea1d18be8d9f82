#pragma once

// The rows of the recalculation's four printouts, written into their report tables from
// a day table (day_table.h). Each writer replaces the table's rows in one transaction,
// so a failing write leaves the previous printout's rows, never half of this one (a
// report run on it later would print a part as the whole); amounts go in Lire or Euro
// as `lire` says, rates and days are the same in both.
//
// What the printouts say of the run (period, day count, mask, movements counted,
// capitalisation mode, debit date basis) is taken when the run is made, never from the
// window's pickers or settings at print time: a header must describe its rows.

#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "recalculation/run.h"

#include <QString>

#include <functional>
#include <vector>

namespace riepilogo {
struct RigaStampa;
}

namespace recalc {

// The report codes of the printouts, in the print chooser's numbering.
inline constexpr char kRiepilogo[] = "VOR_RICALCOLO_001";
inline constexpr char kRiepilogoCapitalizzazione[] = "VOR_RICALCOLO_002";
inline constexpr char kRiepilogoCompleto[] = "VOR_RICALCOLO_003";
inline constexpr char kScalare[] = "VOR_RICALCOLO_004";

// Told the rows taken so far after each row a printout takes (the interest summary
// counts each side's walk from 0, a step for each row after the first).
using Avanza = std::function<void(int)>;

// The run as its printouts' header describes it.
struct EsecuzioneStampa {
    vb::Date dal, al;
    QString maschera;             // BARICELA04 of the run
    long registrazioni = 0;       // the account's movements as the window counted them
    int nCapitalizzazione = 0;
    int nBaseDebito = 1;
    QString titoloFinestra;       // the window's caption at the run, the preview's title
    // Both ends included.
    long long giorni() const { return static_cast<long long>(al - dal) + 1; }
};

// The interest statement: one VOR_Elaborazione line per row visible through the day
// table's filter, in its order, the totals row dated 31/12/9999. The totals line
// carries the run's debit and credit numbers (over every row, each rounded as the run
// summed it), the final balance as its amount (VOE_VImporto, not VOE_VSaldi) and no
// capitalisation mark; the stored totals row is not changed.
int RIC_ScriviScalare(db::Connection& conto, const wa::WorkArea& giorni, bool lire, const Avanza& avanza = {});

// The complete summary: one line per row whatever the filter, the totals row dated
// 01/01/9999 and written as the statement's, the capitalised interest (read back from
// its text) in VOE_VInteresseDFF.
int RIC_ScriviRiepilogoCompleto(db::Connection& conto, const wa::WorkArea& giorni, bool lire,
                                const Avanza& avanza = {});

// The capitalisation summary's VOR_Riepilogo rows: one per capitalisation row and the
// totals row (dated 01/01/9999), whatever the filter, with the interest capitalised;
// under variable capitalisation (mode 4) each names its periodicity.
std::vector<riepilogo::RigaStampa> RIC_RigheRiepilogoCapitalizzazione(const wa::WorkArea& giorni, bool lire,
                                                                       int nCapitalizzazione,
                                                                       const Avanza& avanza = {});

// The interest summary's VOR_Riepilogo rows over every day row: per side (credit in
// section 1, debit in 2) one row per run of equal rate and rate table, then the side's
// total; the balance of competences (section 4) and the final balance (section 5).
// Numbers and interest are rounded row by row (halves to even) before summing; the
// totals row adds nothing to the open period: it holds the final balance, not numbers.
std::vector<riepilogo::RigaStampa> RIC_RigheRiepilogo(const wa::WorkArea& giorni, bool lire, vb::Date dal,
                                                       vb::Date al, const Avanza& avanza = {});

// The capitalised interest of a row's text: the number it shows, 0 when empty.
double interessiCapitalizzati(const QString& testo);

}  // namespace recalc
