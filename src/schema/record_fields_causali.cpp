// The declaration of the reason codes and their one reader.

#include "schema/record_fields_causali.h"

#include "schema/columns.h"
#include "schema/record_fields_condizioni.h"
#include "schema/sql.h"

namespace schema {

namespace {

namespace C = VOR_Causali;

// The editor drops a row without a code or a description before it saves, and stores
// Attivo True: none of them is ever empty. The sign is one character or none: the editor
// types only "A", "D" or "=", but a stored blank, lower-case or other sign is read as
// "neither debit only nor credit only", which is how the ledger's checks take it, and the
// editor opens on such a row so that the user can correct it.
constexpr Campo kCausale[] = {
    testo(C::Codice, "Codice", 12),
    testo(C::Descrizione, "Descrizione", 64),
    testo(C::TMB_Segno, "Segno", 1, true),
    flag(C::TMB_Operazione, "Data Valuta", false, true),
    testo(C::TMB_Codice, "Codice Breve", 3, true),
    richiesto(flag(C::Attivo, "Attivo", false)),
    libero(C::DataRuriridomento, "Data"),
};
enum Posizione { Codice, Descrizione, Segno, Operazione, Breve, Attivo };

}  // namespace

const Tracciato& tracciatoCausali() {
    static const Tracciato t{C::name, C::TMB_ID, "Causale n. %1", kCausale};
    return t;
}

const Campo& campoCausaleCodice() { return kCausale[Codice]; }
const Campo& campoCausaleDescrizione() { return kCausale[Descrizione]; }
const Campo& campoCausaleSegnoDigitato() {
    static constexpr Campo c = segnoOPari(C::TMB_Segno);
    return c;
}
const Campo& campoCausaleBreve() { return kCausale[Breve]; }

std::vector<Causale> Causali_Leggi(db::Connection& interno, const QString& orderBy) {
    const Tracciato& t = tracciatoCausali();
    // Every row, not only the active ones: a Null or hostile Attivo would leave its row
    // out of a selection by it in silence.
    auto q = interno.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
                               .arg(Tracciato_Colonne(t), sql::name(t.tabella), orderBy, sql::name(t.chiave)));
    std::vector<Causale> out;
    while (q.next()) {
        const Record r = Tracciato_LeggiRecord(q, 0, t);
        if (!r[Attivo].toBool()) continue;
        out.push_back({r.chiave, r[Codice].toString(), r[Descrizione].toString(), r[Segno].isNull() ? QString() : r[Segno].toString(),
                       r[Operazione].toBool(), r[Breve].isNull() ? QString() : r[Breve].toString()});
    }
    return out;
}

}  // namespace schema
