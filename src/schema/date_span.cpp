#include "schema/date_span.h"

#include "platform/error.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <tuple>

namespace schema {

namespace {

std::optional<std::pair<vb::Date, vb::Date>> estremi(db::Connection& conn, const Tracciato& t, const Campo& campo) {
    // Without an index each sorted read below scans the whole table: one scan gives both
    // ends, taken when both are days the field takes. A Null where a day is required reads
    // as a number there, which sorts before every day; anything else is read again below,
    // where the end's row is named. A table whose key is a declared field reads below
    // always, since the end's key is checked too.
    if (campo.dominio == Dominio::Giorno && !t.campoChiave && !Colonna_Indicizzata(conn, t.tabella, campo.colonna)) {
        const QString col = sql::name(campo.colonna);
        db::Query q = conn.query(QStringLiteral("SELECT MIN(%1), MAX(%2) FROM %3")
                                     .arg(campo.facoltativo ? col : QStringLiteral("IFNULL(%1, 0)").arg(col), col,
                                          sql::name(t.tabella)));
        q.next();
        if (q.isNull(0)) return std::nullopt;  // no row with a value
        const std::optional<vb::Date> primo = q.isoDayText(0), ultimo = q.isoDayText(1);
        if (primo && ultimo && Campo_Rifiuto(campo, *primo).isEmpty() && Campo_Rifiuto(campo, *ultimo).isEmpty())
            return std::pair{*primo, *ultimo};
    }
    // Along the column's index where it has one: two rows read, whatever the table holds.
    const QString select = QStringLiteral("SELECT %1, %2 FROM %3%4 ORDER BY %1 %5, %2 LIMIT 1")
                            .arg(sql::name(campo.colonna), sql::name(t.chiave), sql::name(t.tabella),
                                 campo.facoltativo ? QStringLiteral(" WHERE %1 IS NOT NULL").arg(sql::name(campo.colonna))
                                                   : QString());
    vb::Date ends[2];
    for (int k = 0; k < 2; ++k) {
        db::Query q = conn.query(select.arg(k == 0 ? QStringLiteral("ASC") : QStringLiteral("DESC")));
        if (!q.next()) return std::nullopt;
        const RigaLetta riga = RigaLetta::numerata(t.riga, Tracciato_Chiave(q, 1, t));
        ends[k] = Campo_Leggi(q, 0, campo, riga).toDate();
    }
    return std::pair{ends[0], ends[1]};
}

}  // namespace

std::optional<std::pair<vb::Date, vb::Date>> dateEnds(db::Connection& conn, const Tracciato& t,
                                                      std::string_view colonna) {
    return estremi(conn, t, t.campo(colonna));
}

std::optional<std::pair<vb::Date, vb::Date>> dateEnds(db::Connection& conn, const Percorso& p,
                                                      std::string_view colonna) {
    return estremi(conn, p.tracciato(), p.campo(colonna));
}

DateSpan dateSpan(db::Connection& conn, const Tracciato& t, std::string_view colonna) {
    return dateSpan(conn, t, colonna, Limiti::DelCampo);
}

DateSpan dateSpan(db::Connection& conn, const Tracciato& t, std::string_view colonna, Limiti limiti) {
    DateSpan span;
    span.count = static_cast<long>(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::name(t.tabella))).toLongLong());
    if (span.count == 0) return span;
    const auto ends = estremi(conn, t, Tracciato_CampoControllato(t, colonna, limiti));
    if (!ends) throw vb::RuntimeError(vb::ErrorCode::InvalidUseOfNull);
    std::tie(span.first, span.last) = *ends;
    return span;
}

}  // namespace schema
