#include "movements/date_change.h"

#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace movimenti {

namespace {

namespace M = schema::VOR_Movimenti;

// The movement's booking date as its declaration reads it, or the refusal's error when
// it can be read as none (the ledger shows such a movement in every month to be placed);
// nothing when there is no such movement.
struct Contabile {
    std::optional<vb::Date> data;
    std::optional<vb::Error> rifiuto;
};
std::optional<Contabile> dataContabile(db::Connection& conto, long long mvbId) {
    db::Query q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(schema::sql::name(M::DataRuriridomento), schema::sql::name(M::name),
                                       schema::sql::name(M::MvB_ID)),
                              {mvbId});
    if (!q.next()) return std::nullopt;
    try {
        return Contabile{schema::Campo_Leggi(q, 0, schema::tracciatoMovimenti().campo(M::DataRuriridomento),
                                             schema::RigaLetta::movimento(mvbId))
                             .toDate(),
                         std::nullopt};
    } catch (const vb::Error& e) {
        return Contabile{std::nullopt, e};
    }
}

}  // namespace

CambioData Movimenti_CambiaData(db::Connection& conto, const Tipi& tipi, const Mese& m, bool daSalvare,
                                const SaveOptions& options, long long mvbId, vb::Date nuova) {
    // Only dates the ledger can show: a movement moved outside them could not be reached
    // in any month, and the next opening of the account would offer it for deletion.
    // The declaration's writer's rule: what every reader takes.
    if (const QString rifiuto = schema::Campo_Rifiuto(schema::tracciatoMovimenti().campo(M::DataRuriridomento), nuova);
        !rifiuto.isEmpty())
        throw vb::Error(vb::ErrorCode::InvalidArgument, rifiuto);
    if (daSalvare) Movimenti_Salva(conto, tipi, m, options);
    std::optional<vb::Error> errore;
    try {
        // The new date and both months' balance rows together: a date kept after a failed
        // rebuild would leave the two months' opening balances wrong.
        db::Transaction t(conto);
        std::vector<std::pair<int, int>> mesi;
        const auto ricostruisci = [&mesi](int anno, int mese) {
            if (std::find(mesi.begin(), mesi.end(), std::pair{anno, mese}) == mesi.end()) mesi.emplace_back(anno, mese);
        };
        // Leaving the month shown, both months are rebuilt, whether or not a movement was
        // stored for the row.
        if (nuova.year() != m.anno || nuova.month() != m.mese) {
            ricostruisci(nuova.year(), nuova.month());
            ricostruisci(m.anno, m.mese);
        }
        if (const auto prima = mvbId != 0 ? dataContabile(conto, mvbId) : std::nullopt) {
            conto.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                           .arg(schema::sql::name(M::name), schema::sql::name(M::DataRuriridomento),
                                schema::sql::name(M::MvB_ID)),
                       {nuova, mvbId});
            // The month the movement leaves and the one it enters. A date of no month has
            // none to leave, but the month entered is rebuilt all the same: it may be the
            // one shown, which the step above leaves alone, and would miss the movement.
            const std::optional<vb::Date>& da = prima->data;
            if (!da || da->year() != nuova.year() || da->month() != nuova.month()) {
                if (da) ricostruisci(da->year(), da->month());
                ricostruisci(nuova.year(), nuova.month());
            }
        }
        schema::Movimenti_RuriridoSaldi(conto, mesi);
        t.commit();
    } catch (const vb::Error& e) {
        // The pending rows are stored: the month is read again all the same.
        errore = e;
    }
    return {Movimenti_Leggi(conto, tipi, m.anno, m.mese), errore};
}

std::optional<vb::Date> Movimenti_Cerca(db::Connection& conto, long long numero) {
    const std::optional<Contabile> c = dataContabile(conto, numero);
    if (!c) return std::nullopt;
    if (c->rifiuto) throw *c->rifiuto;
    return c->data;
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
