// The declarations of the rate tables: the dated rows and their headers, in the account's
// database and in the internal one (where bands 2-4 are stored at double precision; every
// rate is read through float all the same).

#include "schema/columns.h"
#include "schema/record_fields.h"

namespace schema {

namespace {

namespace R = VOR_InteressiR;
namespace T = VOR_InteressiT;

constexpr Campo giornoTasso(const char* colonna, const char* nome) {
    return giorno(colonna, nome, false, kFirstMortgageDate, kLastAcceptedDate);
}

// A row's rate is what it is for: every writer stores it (the window, the standard data,
// which leaves out a date without one). Read as 0, a Null would give its period interest
// at 0 % as if the table said so. A band's other values may be absent: a Null limit,
// CMS or further rate reads 0, no band, as the table's readers have always taken it.
constexpr Campo kTasso[] = {
    // The rows are read by their header, never selected by date: a time after the day
    // counts from the start of that day.
    conOra(giornoTasso(R::TIR_DataRuriridomento, "Data Variazione")),
    tasso(R::TIR_PInteresse, "Tasso 1"),
    importo(R::TIR_VEInteresse, "Limite 1 Euro", true),
    importo(R::TIR_VLInteresse, "Limite 1 Lire", true),
    tasso(R::TIR_PCMS, "CMS 1", true),
    tasso(R::TIR_PInteresse1, "Tasso 2", true),
    importo(R::TIR_VEInteresse1, "Limite 2 Euro", true),
    importo(R::TIR_VLInteresse1, "Limite 2 Lire", true),
    tasso(R::TIR_PCMS1, "CMS 2", true),
    tasso(R::TIR_PInteresse2, "Tasso 3", true),
    importo(R::TIR_VEInteresse2, "Limite 3 Euro", true),
    importo(R::TIR_VLInteresse2, "Limite 3 Lire", true),
    tasso(R::TIR_PCMS2, "CMS 3", true),
    tasso(R::TIR_PInteresse3, "Tasso 4", true),
    importo(R::TIR_VEInteresse3, "Limite 4 Euro", true),
    importo(R::TIR_VLInteresse3, "Limite 4 Lire", true),
    tasso(R::TIR_PCMS3, "CMS 4", true),
    libero(R::TIR_IDTestata, "Tabella"),
};

// The kind chooses the lists a table is offered in (0 the account's, 1 and 2 the general
// ones): a kind no writer stores would leave the table out of every list in silence.
constexpr Campo kTestataTassi[] = {
    libero(T::Codice, "Codice"),
    libero(T::Descrizione, "Descrizione"),
    libero(T::Attivo, "Attivo"),
    libero(T::DataRuriridomento, "Data"),
    intero(T::TIN_Tipo, "Tipo", 0, 2),
};

}  // namespace

const Tracciato& tracciatoTassi() {
    static const Tracciato t{R::name, R::TIR_ID, "Tasso n. %1", kTasso};
    return t;
}

const Tracciato& tracciatoTestateTassi() {
    static const Tracciato t{T::name, T::TIN_ID, "Tabella Tassi n. %1", kTestataTassi};
    return t;
}

}  // namespace schema
