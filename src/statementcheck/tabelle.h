#pragma once

// The rate tables the check offers and the choice remembered for each account
// database (values MOV_CONTROLLOEC_TTP for the debit table, MOV_CONTROLLOEC_TTA for the
// credit one, under the database's own key).

#include "platform/db.h"

#include <QString>

#include <vector>

namespace controlloec {

struct Tabella {
    int id = 0;  // TIN_ID; 0 is "Nessuna Tabella"
    QString descrizione;
};

// "Nessuna Tabella" first, then the active rate tables of the account database by id.
std::vector<Tabella> tabelleTassi(db::Connection& conto);

// Where `id` stands in the list; 0 ("Nessuna Tabella") when it names none of them.
int indiceTabella(const std::vector<Tabella>& tabelle, int id);

struct Scelte {
    int debito = 0, credito = 0;  // TIN_ID, 0 for none
};

// The values under the database's key.
inline constexpr const char* kValoreDebito = "MOV_CONTROLLOEC_TTP";
inline constexpr const char* kValoreCredito = "MOV_CONTROLLOEC_TTA";

// A missing key or value reads 0. The window stores the choice through the shell's
// registry writes, which keep nothing under a key never created.
Scelte leggiScelte(const QString& nomeDB);

}  // namespace controlloec
