#include "movements/date_change.h"

#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/sql.h"

#include <cmath>
#include <limits>

namespace movimenti {

namespace {

namespace M = schema::VOR_Movimenti;

std::optional<vb::Date> dataContabile(db::Connection& conto, long long mvbId) {
    db::Query q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(schema::sql::name(M::DataRuriridomento), schema::sql::name(M::name),
                                       schema::sql::name(M::MvB_ID)),
                              {mvbId});
    if (!q.next()) return std::nullopt;
    return q.getDate(0);
}

}  // namespace

CambioData Movimenti_CambiaData(db::Connection& conto, const Tipi& tipi, const Mese& m, bool daSalvare,
                                const SaveOptions& options, long long mvbId, vb::Date nuova) {
    // Only dates the ledger can show: a movement moved outside them could not be reached
    // in any month, and the next opening of the account would offer it for deletion.
    if (nuova < schema::kFirstAcceptedDate || nuova > schema::kLastAcceptedDate)
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("Data %1 fuori dai limiti (%2 - %3)")
                            .arg(vb::Format(nuova, QStringLiteral("dd/mm/yyyy")),
                                 vb::Format(schema::kFirstAcceptedDate, QStringLiteral("dd/mm/yyyy")),
                                 vb::Format(schema::kLastAcceptedDate, QStringLiteral("dd/mm/yyyy"))));
    if (daSalvare) Movimenti_Salva(conto, tipi, m, options);
    std::optional<vb::Error> errore;
    if (mvbId != 0) try {
        // The new date and both months' balance rows together: a date kept after a failed
        // rebuild would leave the two months' opening balances wrong.
        db::Transaction t(conto);
        if (const auto prima = dataContabile(conto, mvbId)) {
            conto.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                           .arg(schema::sql::name(M::name), schema::sql::name(M::DataRuriridomento),
                                schema::sql::name(M::MvB_ID)),
                       {nuova, mvbId});
            if (prima->year() != nuova.year() || prima->month() != nuova.month()) {
                schema::Movimenti_RuriridoSaldi(conto, prima->year(), prima->month());
                schema::Movimenti_RuriridoSaldi(conto, nuova.year(), nuova.month());
            }
        }
        t.commit();
    } catch (const vb::Error& e) {
        // The pending rows are stored: the month is read again all the same.
        errore = e;
    }
    return {Movimenti_Leggi(conto, tipi, m.anno, m.mese), errore};
}

std::optional<vb::Date> Movimenti_Cerca(db::Connection& conto, long long numero) {
    return dataContabile(conto, numero);
}

long long numeroRegistrazione(const QString& testo) {
    const double v = vb::Round(vb::Val(testo));
    // Far beyond any registration number: no movement has it, whatever its exact value.
    constexpr double kLimit = 9.0e18;
    if (std::isnan(v)) return 0;
    if (v >= kLimit) return std::numeric_limits<long long>::max();
    if (v <= -kLimit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

}  // namespace movimenti
