#pragma once

// The mortgage's five facts on the report header row (VOR_HReports of the internal
// database): amount, start date, years, rate (the spread for a variable rate) and the
// instalment frequency, written after the general heading and before every mortgage
// printout.

#include "platform/prompt.h"
#include "platform/vb.h"

namespace db {
class Connection;
}

namespace mortgage {

// Writes DisponibileY00 (amount), DisponibileX12 (start date, dd/mm/yyyy), DisponibileY01
// (years), DisponibileY02 (rate) and DisponibileX14 ("Mensile", "Trimestrale",
// "Semestrale" for frequency 0, 1, 2; "" otherwise) into the existing row. Numbers are
// stored as their shown digits (15 significant, the rate 7 as a single-precision value
// holds them). Returns 0, or after the standard box ("Impostazione Parametri
// Rapporto") the error number; the print then stops.
long Report_IntestazioneMutuo(db::Connection& interno, prompt::Prompt& prompt, double importo, vb::Date accensione,
                              double durata, float tasso, int frequenza);

}  // namespace mortgage
