#pragma once

// The credit figure of each quarter of a quarterly TEG run, read from the account
// database: the granted credit typed for the quarter, the quarter's overdraft found in
// the movements (both stored per quarter serial in VOR_Accordato) or the first band's
// limit of the statement's debit-rate table in force at the quarter's end. Figures are
// stored in Lire; the Euro twin is the conversion.

#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "teg/quarterly.h"

#include <vector>

namespace teg {

// Each lookup reports its own failure in the standard box and gives 0; no row gives 0.
double TEGT_AccordatoTabella(db::Connection& conto, vb::Date inizio, vb::Date fine, prompt::Prompt& prompt);
double TEGT_AccordatoScoperto(db::Connection& conto, vb::Date inizio, vb::Date fine, prompt::Prompt& prompt);
// The limit of the latest row of table `idInteressiEC` starting on or before `fine`
// with a positive limit; 0 when the id is not above 0.
double TEGT_AccordatoTassi(db::Connection& conto, long idInteressiEC, vb::Date inizio, vb::Date fine,
                           prompt::Prompt& prompt);

// The credit of every quarter by the chosen method, in the quarters' order: nothing is
// read for the credit used (Utilizzato) and all figures are 0. A lookup that fails shows
// its box and ends the reading: all figures 0 and `letti`, when given, false, so that no
// quarter is computed on them.
std::vector<Coppia> TEGT_Accordati(db::Connection& conto, Accordato metodo, long idInteressiEC,
                                   const std::vector<TrimestreTEGT>& trimestri, prompt::Prompt& prompt,
                                   bool* letti = nullptr);

}  // namespace teg
