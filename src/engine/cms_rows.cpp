#include "engine/cms_rows.h"

#include "schema/columns.h"
#include "schema/record_fields_condizioni.h"

namespace cms {

void readRows(db::Connection& conto, std::vector<RigaCMS>& out) {
    namespace C = schema::VOR_CMS;
    // Every row through its declaration, all of them before any is handed out: a Null
    // date placed on 30/12/1899 and a Null band read as 0 gave every quarter a CMS
    // nobody typed.
    const schema::Tracciato& t = schema::tracciatoCMS();
    std::vector<RigaCMS> lette;
    db::Query q = conto.query(schema::Tracciato_Select(t, C::CMS_DataRuriridomento));
    while (q.next()) {
        const schema::Record f = schema::Tracciato_LeggiRecord(q, 0, t);
        RigaCMS r;
        r.id = f.chiave;
        r.data = f[0].toDate();
        for (std::size_t b = 0; b < 4; ++b) {
            r.rate[b] = static_cast<float>(f[1 + 3 * b].toDouble());
            r.veLimite[b] = f[2 + 3 * b].toDouble();
            r.vlLimite[b] = f[3 + 3 * b].toDouble();
        }
        lette.push_back(r);
    }
    out.insert(out.end(), lette.begin(), lette.end());
}

}  // namespace cms
