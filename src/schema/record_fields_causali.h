#pragma once

// What each field of the reason codes (VOR_Causali of the internal database) may hold, as
// the reason-code editor writes them: a code and a description in every row it keeps, a
// sign of one character at most (typed "A", "D" or "="; an older blank or other sign reads
// as allowing both), the value-date flag ticked or not, the quick code up to three
// characters or none (then the description's first three stand for it), Attivo True.
// Every reader takes the rows through Causali_Leggi, which refuses by name what it cannot
// read ("Causale n. 4: Segno non valido"), and the editor refuses it at typing.

#include "platform/db.h"
#include "schema/record_fields.h"

#include <QString>

#include <vector>

namespace schema {

const Tracciato& tracciatoCausali();  // VOR_Causali, "Causale n. <TMB_ID>"

// The fields of the declaration by name, for the editor's checks at typing.
const Campo& campoCausaleCodice();
const Campo& campoCausaleDescrizione();
const Campo& campoCausaleSegnoDigitato();  // what the editor takes at typing: "A", "D" or "="
const Campo& campoCausaleBreve();

struct Causale {
    long long id = 0;
    QString codice;
    QString descrizione;
    QString segno;            // "A", "D", "=" or another one-character sign or none (both)
    bool dataValuta = false;  // TMB_Operazione; a Null reads false, as the ledger always took it
    QString breve;            // TMB_Codice as stored; empty when Null
};

// The active reason codes ordered by `orderBy` (a list of columns, SQL), then by key.
// Every row of the table is checked, active or not: the first refused raises vb::Error
// naming it, and nothing is returned.
std::vector<Causale> Causali_Leggi(db::Connection& interno, const QString& orderBy);

}  // namespace schema
