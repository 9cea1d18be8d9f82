/*
 * Turns the choice of movement types between three forms: a ticked list, a string with one
 * character per type, and an SQL condition with its bound values. The list is loaded from the
 * internal database, ticked from a stored string and read back into one. The filter goes from the
 * string to the stored type numbers, which clause() and params() then turn into query text and
 * values. Position k of the string stands for TIM_ID k throughout, so indexes are always the id
 * less one.
 */
#include "engine/movement_types.h"

#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <algorithm>

namespace engine {

namespace sql = schema::sql;

using wa::FieldType;

namespace {
// Ids above this length have no position in the string, so a tick on them is not kept.
constexpr int kSelectionLength = 30;
}

wa::WorkArea WorkAreaTipiMovimento() {
    return wa::WorkArea({
        {QStringLiteral("Codice"), FieldType::Text, 4},
        {QStringLiteral("Descrizione"), FieldType::Text, 32},
        {QStringLiteral("Selezionato"), FieldType::Bool},
        {QStringLiteral("TIM_ID"), FieldType::Int64},
        {QStringLiteral("XXX_Numero"), FieldType::Int64},
        {QStringLiteral("XXX_VETotaleDare"), FieldType::Double},
        {QStringLiteral("XXX_VETotaleAvere"), FieldType::Double},
        {QStringLiteral("XXX_VLTotaleDare"), FieldType::Double},
        {QStringLiteral("XXX_VLTotaleAvere"), FieldType::Double},
    });
}

// A failure while reading is swallowed, so a caller can get a shorter list, or an empty one,
// without any error.
wa::WorkArea TipoMovimenti_Carica(db::Connection& interno, const std::optional<QString>& selezione) {
    wa::WorkArea lista = WorkAreaTipiMovimento();
    try {
        namespace TM = schema::VOR_TipoMovimenti;
        auto q = interno.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3<>0 ORDER BY %4 ASC")
                                   .arg(sql::list({TM::TIM_ID, TM::Codice, TM::Descrizione}), sql::name(TM::name),
                                        sql::name(TM::Attivo), sql::name(TM::TIM_ID)));
        while (q.next()) {
            lista.addNew();
            lista.setInt(TipiMov::TIM_ID, q.getInt(0));
            lista.setText(TipiMov::Codice, q.getText(1));
            lista.setText(TipiMov::Descrizione, q.getText(2));
            lista.setBool(TipiMov::Selezionato, false);
            lista.setInt(TipiMov::XXX_Numero, 0);
            for (int f : {TipiMov::XXX_VETotaleDare, TipiMov::XXX_VETotaleAvere, TipiMov::XXX_VLTotaleDare,
                          TipiMov::XXX_VLTotaleAvere})
                lista.setDouble(f, 0);
        }
    } catch (const vb::Error&) {
        // The list as far as it was built.
    }
    if (lista.recordCount() == 0)
        return lista;
    if (selezione) {
        for (int pos = 0; pos < lista.recordCount(); ++pos) {
            const long long id = lista.rowAt(pos).getInt(TipiMov::TIM_ID);
            // TIM_ID 3 looks at index 2. The range test comes first because an id outside the
            // string would index past its ends; such a row stays unticked.
            const bool ticked = id >= 1 && id <= selezione->size() && selezione->at(id - 1) == QLatin1Char('1');
            lista.setValueAt(pos, TipiMov::Selezionato, ticked);
        }
    }
    lista.moveFirst();
    return lista;
}

QString TipoMovimenti_Selezione(wa::WorkArea& lista) {
    // Starts from all "0", so a type with no row in the list, an inactive one for example, counts
    // as kept.
    QString s(kSelectionLength, QLatin1Char('0'));
    for (int pos = 0; pos < lista.recordCount(); ++pos) {
        const wa::RowRef r = lista.rowAt(pos);
        const long long id = r.getInt(TipiMov::TIM_ID);
        // Null reads as not ticked; ids outside the string have no position.
        if (!r.isNull(TipiMov::Selezionato) && r.getBool(TipiMov::Selezionato) && id >= 1 && id <= kSelectionLength)
            s[id - 1] = QLatin1Char('1');
    }
    lista.moveFirst();
    return s;
}

// Only "0" keeps a type: any other character leaves it out, including the "2" the extraction looks
// for at position 8.
bool tipoIncluso(const QString& selezione, int tipo) {
    return tipo >= 1 && tipo <= selezione.size() && selezione.at(tipo - 1) == QLatin1Char('0');
}

// With "0100" and ultimo 4 the kept types are 1, 3 and 4, and the result is 0, 1, 3, 4. The sort
// keeps the order ascending whatever order the stored values of a type come in.
std::vector<int> tipiMemorizzati(const QString& selezione, int ultimo) {
    std::vector<int> out;
    for (int tipo = 1; tipo <= ultimo; ++tipo)
        if (tipoIncluso(selezione, tipo))
            for (long long v : schema::Campo_Memorizzati(schema::campoTipoMovimento(), tipo)) out.push_back(static_cast<int>(v));
    std::sort(out.begin(), out.end());
    return out;
}

TipoMovimentiFiltro TipoMovimenti_Filtro(QString& selezione) {
    // Twenty positions keep types 1 to 20; a higher type stays out, being past the end.
    if (selezione.isEmpty())
        selezione = QString(20, QLatin1Char('0'));
    TipoMovimentiFiltro f;
    f.tipi = tipiMemorizzati(selezione, static_cast<int>(selezione.size()));
    return f;
}

// The typeof test also settles Null: it is false there, which makes the whole AND false and the
// NOT true, where BETWEEN alone would give Null and drop the row.
QString tipoEstraneoSql() {
    return QStringLiteral("NOT (typeof(%1) = 'integer' AND %1 BETWEEN 0 AND %2)")
        .arg(sql::name(schema::VOR_Movimenti::MvB_TipoOperazione))
        .arg(schema::kUltimoTipoMovimento);
}

QString TipoMovimentiFiltro::clause() const {
    const QString tipo = sql::name(schema::VOR_Movimenti::MvB_TipoOperazione);
    // Every movement of a type none of the program's is taken too, for the caller's
    // reader to refuse by name: left out, it would vanish from the check or listing.
    const QString estraneo = tipoEstraneoSql();
    if (tipi.empty())
        return QStringLiteral(" AND ") + estraneo;
    // The outer parentheses hold the OR together: AND binds first, so without them foreign types
    // would be taken whatever the conditions before this one say.
    QString c = QStringLiteral(" AND (%1 IN (").arg(tipo);
    for (size_t i = 0; i < tipi.size(); ++i)
        c += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return c + QStringLiteral(") OR ") + estraneo + QLatin1Char(')');
}

// One value per "?" of clause(), in the same order; the caller binds them at the place the clause
// has in its query.
db::Params TipoMovimentiFiltro::params() const {
    db::Params p;
    p.reserve(tipi.size());
    for (int t : tipi)
        p.emplace_back(t);
    return p;
}

// Compares stored numbers, so 0 is accepted when type 1 is kept. A foreign type is not accepted
// here, though clause() selects it.
bool TipoMovimentiFiltro::accepts(int tipo) const {
    return std::find(tipi.begin(), tipi.end(), tipo) != tipi.end();
}

}  // namespace engine
