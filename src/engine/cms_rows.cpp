#include "engine/cms_rows.h"

#include "schema/columns.h"
#include "schema/sql.h"

namespace cms {

void readRows(db::Connection& conto, std::vector<RigaCMS>& out) {
    namespace C = schema::VOR_CMS;
    namespace sql = schema::sql;
    db::Query q = conto.query(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
            .arg(sql::list({C::CMS_ID, C::CMS_DataRuriridomento, C::CMS_PCMS1, C::CMS_VELimite1, C::CMS_VLLimite1,
                            C::CMS_PCMS2, C::CMS_VELimite2, C::CMS_VLLimite2, C::CMS_PCMS3, C::CMS_VELimite3,
                            C::CMS_VLLimite3, C::CMS_PCMS4, C::CMS_VELimite4, C::CMS_VLLimite4}),
                 sql::name(C::name), sql::name(C::CMS_DataRuriridomento), sql::name(C::CMS_ID)));
    while (q.next()) {
        RigaCMS r;
        r.id = q.getInt(0);
        r.data = q.getDate(1);
        r.senzaData = q.isNull(1);
        for (int b = 0; b < 4; ++b) {
            r.rate[b] = static_cast<float>(q.getDouble(2 + 3 * b));
            r.veLimite[b] = q.getDouble(3 + 3 * b);
            r.vlLimite[b] = q.getDouble(4 + 3 * b);
        }
        out.push_back(r);
    }
}

}  // namespace cms
