#include "engine/date_limits.h"

#include "engine/error_boxes.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/sql.h"

namespace engine {

namespace sql = schema::sql;

namespace {

namespace M = schema::VOR_Movimenti;

vb::Date storedDate(const db::Query& q, int i) {
    const vb::Variant v = q.value(i);
    if (v.type() == vb::Variant::Type::Date)
        return v.toDate();
    // An aggregate has no declared type: the stored text comes back as it is.
    const auto d = vb::Date::fromIso(v.toString().left(10));
    if (!d)
        throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("Stored date '%1' is not a date").arg(v.toString()));
    return *d;
}

// The column name is one of two fixed names, never outside input.
bool limits(db::Connection* conto, prompt::Prompt& prompt, const QString& column, const QString& operation,
            vb::Date& primo, vb::Date& ultimo, long& numero) {
    try {
        if (!conto || !conto->isOpen())
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("No account database is open"));
        // The span leaves out dates outside the accepted range (a damaged file's), which
        // every run refuses with its own message; a stored number is never one of them.
        // Taken as stored, such a date became the settings' default period and a run over
        // it laid out millions of day rows (the program ran out of memory).
        // The bounds are compared with the column's value as stored (+): under the date
        // column's numeric affinity SQLite tried each bound as a number at every movement,
        // half the scan, and a date text never is one, so the rows in range are the same.
        auto q = conto->query(QStringLiteral("SELECT COUNT(*), COUNT(%1), MIN(%3), MAX(%3) FROM %2")
                                  .arg(column, sql::name(M::name),
                                       QStringLiteral("CASE WHEN +%1 BETWEEN ?1 AND ?2 THEN %1 END").arg(column)),
                              {schema::kFirstAcceptedDate, schema::kLastAcceptedDate});
        q.next();
        const long long rows = q.getInt(0);
        if (rows == 0)
            return true;
        // The count is known before the dates are read: a movement without the date
        // (it sorts first) fails on the first date, after the count was given.
        numero = static_cast<long>(rows);
        // A movement without the date, or with a text that is no date, is named as the
        // runs name it.
        const QString campo = column == sql::name(M::MvB_DataValuta) ? QStringLiteral("Data Valuta")
                                                                      : QStringLiteral("Data Contabile");
        const auto refuse = [&](const QString& where, const db::Params& params) {
            auto r = conto->query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1 LIMIT 1")
                                      .arg(sql::name(M::MvB_ID), column, sql::name(M::name), where),
                                  params);
            if (r.next()) schema::DataLetta(r, 1, schema::RigaLetta::movimento(r.getInt(0)), campo);
        };
        if (q.getInt(1) != rows) {
            refuse(column + QStringLiteral(" IS NULL"), {});
            throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("A movement has no %1").arg(column));
        }
        if (q.isNull(2)) return true;  // no date in range: the caller's dates stay
        const auto date = [&](int i) {
            try {
                return storedDate(q, i);
            } catch (const vb::Error&) {
                refuse(column + QStringLiteral(" = ?"), {q.getText(i)});
                throw;
            }
        };
        const vb::Date first = date(2);
        const vb::Date last = date(3);
        primo = first;
        ultimo = last;
        return true;
    } catch (const vb::Error& e) {
        showStandardError(prompt, e, operation);
        return false;
    }
}

}  // namespace

bool DateLimite_Contabili(db::Connection* conto, prompt::Prompt& prompt, vb::Date& primo, vb::Date& ultimo,
                          long& numero, std::optional<vb::Date> dal, std::optional<vb::Date> al,
                          const QString& operazione) {
    const QString operation = operazione.isEmpty() ? QStringLiteral("Estrazione Date Limite Contabili") : operazione;
    if (dal && al) {
        try {
            if (!conto || !conto->isOpen())
                throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("No account database is open"));
            numero = static_cast<long>(
                conto->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2>=? AND %2<=?")
                                  .arg(sql::name(M::name), sql::name(M::DataRuriridomento)),
                              {*dal, *al})
                    .toLongLong());
        } catch (const vb::Error& e) {
            showStandardError(prompt, e, operation);
            return false;
        }
        return true;
    }
    return limits(conto, prompt, sql::name(M::DataRuriridomento), operation, primo, ultimo, numero);
}

bool DateLimite_Valuta(db::Connection* conto, prompt::Prompt& prompt, vb::Date& primo, vb::Date& ultimo,
                       long& numero) {
    return limits(conto, prompt, sql::name(M::MvB_DataValuta), QStringLiteral("Estrazione Date Limite Valuta "),
                  primo, ultimo, numero);
}

}  // namespace engine
