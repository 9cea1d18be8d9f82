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
void limits(db::Connection* conto, prompt::Prompt& prompt, const QString& column, const QString& operation,
            vb::Date& primo, vb::Date& ultimo, long& numero) {
    try {
        if (!conto || !conto->isOpen())
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("No account database is open"));
        // The span leaves out dates outside the accepted range (a damaged file's), which
        // every run refuses with its own message; a stored number is never one of them.
        auto q = conto->query(QStringLiteral("SELECT COUNT(*), COUNT(%1), MIN(%3), MAX(%3) FROM %2")
                                  .arg(column, sql::name(M::name),
                                       QStringLiteral("CASE WHEN %1 BETWEEN ?1 AND ?2 THEN %1 END").arg(column)),
                              {schema::kFirstAcceptedDate, schema::kLastAcceptedDate});
        q.next();
        const long long rows = q.getInt(0);
        if (rows == 0)
            return;
        // The count is known before the dates are read: a movement without the date
        // (it sorts first) fails on the first date, after the count was given.
        numero = static_cast<long>(rows);
        if (q.getInt(1) != rows)
            throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("A movement has no %1").arg(column));
        if (q.isNull(2)) return;  // no date in range: the caller's dates stay
        const vb::Date first = storedDate(q, 2);
        const vb::Date last = storedDate(q, 3);
        primo = first;
        ultimo = last;
    } catch (const vb::Error& e) {
        showStandardError(prompt, e, operation);
    }
}

}  // namespace

void DateLimite_Contabili(db::Connection* conto, prompt::Prompt& prompt, vb::Date& primo, vb::Date& ultimo,
                          long& numero, std::optional<vb::Date> dal, std::optional<vb::Date> al) {
    const QString operation = QStringLiteral("Estrazione Date Limite Contabili");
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
        }
        return;
    }
    limits(conto, prompt, sql::name(M::DataRuriridomento), operation, primo, ultimo, numero);
}

void DateLimite_Valuta(db::Connection* conto, prompt::Prompt& prompt, vb::Date& primo, vb::Date& ultimo,
                       long& numero) {
    limits(conto, prompt, sql::name(M::MvB_DataValuta), QStringLiteral("Estrazione Date Limite Valuta "), primo,
           ultimo, numero);
}

}  // namespace engine
