/*
 * Builds the list of active rate tables from two databases, finds in it the choice remembered
 * under a key, and stores a new choice. The sign of `riferimento` tells the database a table came
 * from, so loading and lookup have to agree on it: id 7 is 7 from `interno` and -7 from `conto`.
 */
#include "elaboration/tabelle.h"

#include "engine/rate_lookup.h"
#include "schema/columns.h"
#include "schema/keystore.h"
#include "schema/sql.h"

namespace elaborazione {

namespace T = schema::VOR_InteressiT;
namespace sql = schema::sql;

std::vector<VoceTabella> caricaTabelle(db::Connection& interno, db::Connection& conto) {
    std::vector<VoceTabella> voci;
    // The list is filled through the other overload, so a read that raises here returns nothing to
    // the caller, not even the tables already read.
    caricaTabelle(interno, conto, voci);
    return voci;
}

void caricaTabelle(db::Connection& interno, db::Connection& conto, std::vector<VoceTabella>& voci) {
    voci.clear();
    const QString select = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 <> 0 ORDER BY %2 ASC")
                               .arg(sql::name(T::TIN_ID), sql::name(T::Descrizione), sql::name(T::name),
                                    sql::name(T::Attivo));
    for (auto [conn, sign] : {std::pair{&interno, 1}, std::pair{&conto, -1}}) {
        db::Query q = conn->query(select);
        while (q.next()) voci.push_back({q.value(1).toString().trimmed(), sign * static_cast<int>(q.getInt(0))});
    }
}

int sceltaMemorizzata(const std::vector<VoceTabella>& voci, db::Connection& interno, db::Connection& conto,
                      const QString& chiave) {
    if (voci.empty()) return -1;
    const QString codice = modVORComune::Chiave_Leggi(conto, chiave, modVORComune::KeyText).toString();
    const int id = engine::TabellaTassi_ID(&conto, interno, codice).toInt();
    // The code's prefix gives the sign that loading gave the reference. An id of 0 matches no
    // item, so the lookup falls to the first one.
    const int wanted = codice.startsWith(QLatin1String("TASSO_")) ? id : -id;
    for (size_t i = 0; i < voci.size(); ++i)
        if (id != 0 && voci[i].riferimento == wanted) return static_cast<int>(i);
    return 0;
}

void salvaScelte(db::Connection& interno, db::Connection& conto, int avere, int dare, prompt::Prompt& prompt) {
    for (auto [chiave, riferimento] : {std::pair{"BAPAC12", avere}, std::pair{"BAPAC13", dare}}) {
        // Skipping the write leaves the key's earlier code in place; it is not cleared.
        if (riferimento == 0) continue;
        modVORComune::Chiave_Scrivi(conto, QString::fromLatin1(chiave),
                                    engine::TabellaTassi_Codice(&conto, interno, riferimento, prompt),
                                    modVORComune::KeyText);
    }
}

}  // namespace elaborazione
