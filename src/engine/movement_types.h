#pragma once

// The movement-type selection: which types an elaboration or a listing leaves out.
//
// A selection string has one character per type, type k at position k (from 1):
// "1" leaves the type out, "0" keeps it. A stored movement of type 0 counts as type 1
// ("MGE"), as the ledger shows it: with no character of its own it would be left out of
// every listing, check and elaboration that keeps MGE, and kept when every type is left
// out. Types beyond the end of the string are left out.

#include "platform/db.h"
#include "platform/workarea.h"

#include <QString>

#include <optional>
#include <vector>

namespace engine {

// Fields of WorkAreaTipiMovimento, the type list a window binds to its grid.
namespace TipiMov {
enum Field : int {
    Codice = 0,         // Text(4)
    Descrizione,        // Text(32)
    Selezionato,        // Bool: ticked = the type is left out
    TIM_ID,             // Int64
    XXX_Numero,         // Int64: filled by the balance check only
    XXX_VETotaleDare,   // Double
    XXX_VETotaleAvere,  // Double
    XXX_VLTotaleDare,   // Double
    XXX_VLTotaleAvere,  // Double
    FieldCount
};
}  // namespace TipiMov

wa::WorkArea WorkAreaTipiMovimento();

// The active types of the internal database in TIM_ID order, on the first row.
// With a stored selection (the window reads it from EL_TIPO), a type is ticked when its
// character is "1". Reading failures end the loading quietly with what was built.
wa::WorkArea TipoMovimenti_Carica(db::Connection& interno, const std::optional<QString>& selezione = {});

// Thirty characters: "1" at the TIM_ID of every ticked row, "0" elsewhere. The list
// is left on its first row.
QString TipoMovimenti_Selezione(wa::WorkArea& lista);

// The condition, on a row of VOR_Movimenti, that its type is none of the program's
// (Null, a text, a blob, a number outside 0..schema::kUltimoTipoMovimento). A run that
// selects by type adds it with OR, so that its reader (the declaration of the movement's
// type, schema/record_fields.h) refuses such a movement by name rather than the
// selection leaving it out.
QString tipoEstraneoSql();

// The selection string as a condition on MvB_TipoOperazione, for the WHERE part of a
// query on VOR_Movimenti: " AND (MvB_TipoOperazione IN (?,...) OR <type none of the
// program's>)" with the kept types as bound values. All types left out keeps only the
// movements of no type of the program's. Those a caller reads through the declaration,
// which refuses them by name.
struct TipoMovimentiFiltro {
    std::vector<int> tipi;  // kept types, ascending (0 with 1)
    QString clause() const;
    db::Params params() const;
    bool accepts(int tipo) const;
};

// An empty selection is replaced, in the caller's variable too, by twenty "0".
TipoMovimentiFiltro TipoMovimenti_Filtro(QString& selezione);

// True when the movement type (as the reader takes it) takes part under the selection
// string: its character is "0".
bool tipoIncluso(const QString& selezione, int tipo);
// The stored types, ascending, of the kept types 1 to `ultimo`, for a selection in SQL:
// with type 1 a stored 0 too, which every reader takes as 1 (schema::campoTipoMovimento).
std::vector<int> tipiMemorizzati(const QString& selezione, int ultimo);

}  // namespace engine
