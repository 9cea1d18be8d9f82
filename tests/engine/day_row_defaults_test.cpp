// What a row of the day-row work area holds before anything is written into it.

#include "engine/dayrows.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace engine;

// A row added to a new day-row work area and left without any write reads 0 in every
// numeric field and an empty operation date, not Null.
TEST(DayRowDefaults, ARowAddedWithoutWritesHoldsZerosAndAnEmptyOperationDate) {
    auto area = CreaWorkArea();
    area->addNew();
    ASSERT_EQ(area->recordCount(), 1);

    // Control: a value written into the row reads back.
    area->setDouble(Day::XXX_VESaldi, 12.5);
    EXPECT_DOUBLE_EQ(area->getDouble(Day::XXX_VESaldi), 12.5);
    EXPECT_FALSE(area->isNull(Day::XXX_VESaldi));

    QStringList nulls, notZero;
    for (int f = 0; f < Day::FieldCount; ++f) {
        if (f == Day::XXX_VESaldi || f == Day::XXX_DataValuta) continue;
        const vb::Variant v = area->value(f);
        if (v.isNull()) {
            nulls << Day::name(f);
        } else if (f == Day::XXX_DataOperazione ? !v.toString().isEmpty() : v.toDouble() != 0.0) {
            notZero << Day::name(f);
        }
    }
    EXPECT_EQ(nulls.join(u' ').toStdString(), "");
    EXPECT_EQ(notZero.join(u' ').toStdString(), "");
}

}  // namespace
