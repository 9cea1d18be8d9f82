#pragma once

// The account's monthly rows that disagree with the movements of their month: 0 after a
// change that rebuilt every month it touched.

#include "platform/db.h"

inline long long staleMonths(db::Connection& c) {
    return c.scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM VOR_Saldi s WHERE SAL_Movimenti <> (SELECT COUNT(*) FROM VOR_Movimenti m "
                        "WHERE substr(m.DataRuriridomento, 1, 7) = substr(s.DataRuriridomento, 1, 7)) "
                        "OR abs(SAL_VEDare - (SELECT COALESCE(SUM(MvB_VEImporto), 0) FROM VOR_Movimenti m "
                        "WHERE substr(m.DataRuriridomento, 1, 7) = substr(s.DataRuriridomento, 1, 7) "
                        "AND MvB_Segno = 'D')) > 0.001"))
        .toLongLong();
}
