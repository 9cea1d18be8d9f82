/*
 * Lists an account database's active rate tables behind a fixed entry with id 0, and reads the
 * remembered debit and credit ids from the registry. Those ids are not checked against the list
 * here; indiceTabella turns one into a position, and a table no longer listed falls back to 0.
 */
#include "statementcheck/tabelle.h"

#include "elaboration/impostazioni.h"
#include "platform/settings.h"
#include "schema/columns.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

namespace controlloec {

namespace {

int numero(const registry::Key& key, const QString& name) {
    registry::Value v;
    if (registry::queryValue(key, name, v) != registry::Success) return 0;
    if (v.type == registry::REG_DWORD) return v.number;
    // Text that is no whole number gives 0, the same as no table chosen.
    return registry::textFromStored(v.text).trimmed().toInt();
}

}  // namespace

std::vector<Tabella> tabelleTassi(db::Connection& conto) {
    namespace H = schema::VOR_InteressiT;
    namespace sql = schema::sql;
    std::vector<Tabella> out{{0, QStringLiteral("Nessuna Tabella")}};
    // A kind no writer stores would leave its table out of the list in silence.
    schema::Tracciato_ControllaColonna(conto, schema::tracciatoTestateTassi(), H::TIN_Tipo);
    auto q = conto.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 <> 0 AND %5 = 0 ORDER BY %1 ASC")
                             .arg(sql::name(H::TIN_ID), sql::name(H::Descrizione), sql::name(H::name),
                                  sql::name(H::Attivo), sql::name(H::TIN_Tipo)));
    while (q.next()) out.push_back({static_cast<int>(q.getInt(0)), q.getText(1).trimmed()});
    return out;
}

int indiceTabella(const std::vector<Tabella>& tabelle, int id) {
    // Entry 0 is skipped because it is also the fallback: with ids 0, 4, 9, id 9 gives 2 and id 5
    // gives 0.
    for (std::size_t i = 1; i < tabelle.size(); ++i)
        if (tabelle[i].id == id) return static_cast<int>(i);
    return 0;
}

Scelte leggiScelte(const QString& nomeDB) {
    registry::Key key;
    if (registry::openKey(registry::HKEY_CURRENT_USER, elaborazione::chiaveDatabase(nomeDB), key) !=
        registry::Success)
        return {};
    // Debit first, as Scelte declares its fields: both are int, so a swap would still compile.
    return {numero(key, QLatin1String(kValoreDebito)), numero(key, QLatin1String(kValoreCredito))};
}

}  // namespace controlloec
