#pragma once

// Every Lire amount of a reference-date day table is the exact conversion of its Euro
// twin. The CMS bracket limits keep their stored Lire, and the capitalised-interest texts
// (with the totals row's progressive debit interest read back from its text) follow
// the display masks.

#include "platform/currency.h"
#include "platform/workarea.h"

#include <gtest/gtest.h>

namespace refdate_test {

inline void expectLireTwins(const wa::WorkArea& t) {
    for (int i = 0; i < t.recordCount(); ++i) {
        const wa::RowRef row = t.rowAt(i);
        for (int f = 0; f < t.fieldCount(); ++f) {
            const QString name = t.fieldDef(f).name;
            if (!name.startsWith(QLatin1String("XXX_VL")) || name.startsWith(QLatin1String("XXX_VLLimiteCMS")) ||
                name.endsWith(QLatin1String("Cap")))
                continue;
            const int twin = t.fieldIndex(QString(name).replace(4, 2, QStringLiteral("VE")));
            ASSERT_GE(twin, 0) << name.toStdString();
            if (row.isNull(f) || row.isNull(twin)) {
                EXPECT_EQ(row.isNull(f), row.isNull(twin)) << name.toStdString() << " row " << i;
                continue;
            }
            if (name == QLatin1String("XXX_VLInteresseDProg") && i == t.recordCount() - 1) continue;
            EXPECT_DOUBLE_EQ(row.getDouble(f), currency::EuroInLire(row.getDouble(twin)))
                << name.toStdString() << " row " << i;
        }
    }
}

}  // namespace refdate_test
