#pragma once

// The two rate-table lists of the elaboration window (credit and debit rates hold the
// same items): the active general tables by description, then the account's own, each
// item carrying its signed reference (+TIN_ID general, -TIN_ID account). The choice of
// the last run started is kept in the account's keys BAPAC12 (credit) and BAPAC13
// (debit) as table codes.

#include "platform/db.h"
#include "platform/prompt.h"

#include <QString>

#include <vector>

namespace elaborazione {

struct VoceTabella {
    QString descrizione;
    int riferimento = 0;
};

// Raises vb::Error.
std::vector<VoceTabella> caricaTabelle(db::Connection& interno, db::Connection& conto);
// The same into `voci`: a read that fails leaves in it the tables read before, then raises.
void caricaTabelle(db::Connection& interno, db::Connection& conto, std::vector<VoceTabella>& voci);

// The index of the stored choice of a key ("BAPAC12" or "BAPAC13"): the general table
// with its id when the stored code begins "TASSO_", else the account's table with its
// id; the first item when none matches; -1 for an empty list.
int sceltaMemorizzata(const std::vector<VoceTabella>& voci, db::Connection& interno, db::Connection& conto,
                      const QString& chiave);

// Stores the code of each chosen table (a reference of 0: nothing stored for it).
void salvaScelte(db::Connection& interno, db::Connection& conto, int avere, int dare, prompt::Prompt& prompt);

}  // namespace elaborazione
