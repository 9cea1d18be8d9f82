#pragma once

// The check's two printouts into the report table VOR_Elaborazione, amounts in the
// currency given (`lire`: the window prints in the program's currency, whatever its own
// option). Each empties the table and writes its rows in one fill; a failure raises
// vb::Error and leaves the table empty, so that no part of a statement prints as the whole.

#include "statementcheck/controllo.h"

#include <QString>

namespace controlloec {

inline constexpr const char* kGruppoSintetica = "VOR_ELABORAZIONEDC";
inline constexpr const char* kGruppoAnalitica = "VOR_SCALAREDC";

// One line per staircase row, the totals row dated 31/12/9999. Returns the lines written.
int scriviSintetica(db::Connection& conto, const Controllo& c, bool lire);

// Under each staircase row but the totals, the check's own movements of its date by
// booking date and id (the opening row among them) with the running balance they make,
// the last one carrying the row's values, so it shows the staircase's balance; a row
// without movements of its own gets one line of its values. Returns the lines written.
int scriviAnalitica(db::Connection& conto, const Controllo& c, bool lire);

}  // namespace controlloec
