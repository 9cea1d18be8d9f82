#include "engine/date_limits.h"

#include "engine/error_boxes.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_span.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <tuple>

namespace engine {

namespace sql = schema::sql;

namespace {

namespace M = schema::VOR_Movimenti;

// The column name is one of two fixed names, never outside input.
bool limits(db::Connection* conto, prompt::Prompt& prompt, const char* column, const QString& operation,
            vb::Date& primo, vb::Date& ultimo, long& numero) {
    try {
        if (!conto || !conto->isOpen())
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("No account database is open"));
        const long long rows = conto->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::name(M::name))).toLongLong();
        if (rows == 0)
            return true;
        // The count is known before the dates are read: a movement whose date the runs
        // refuse fails on the dates, after the count was given.
        numero = static_cast<long>(rows);
        // Each end through the movements' declaration, a Null refused too: a date out of
        // range, of another form or of no day is named as the runs name it, never taken
        // as a period's end (a span over millions of days ran out of memory) nor passed
        // over in silence.
        const auto ends = schema::dateEnds(*conto, schema::percorsoMovimentiValuta(), column);
        if (ends) std::tie(primo, ultimo) = *ends;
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
            // The selection compares only days the declaration takes.
            schema::Tracciato_ControllaColonna(*conto, schema::tracciatoMovimenti(), M::DataRuriridomento);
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
    return limits(conto, prompt, M::DataRuriridomento, operation, primo, ultimo, numero);
}

bool DateLimite_Valuta(db::Connection* conto, prompt::Prompt& prompt, vb::Date& primo, vb::Date& ultimo,
                       long& numero) {
    return limits(conto, prompt, M::MvB_DataValuta, QStringLiteral("Estrazione Date Limite Valuta "),
                  primo, ultimo, numero);
}

}  // namespace engine
