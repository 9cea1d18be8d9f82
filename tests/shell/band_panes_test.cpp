#include "shell/band_panes.h"

#include "platform/grid.h"
#include "platform/workarea.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Forty rows in panes too short for them: moving or scrolling either pane takes the other
// along, so a row's debit side and credit side always stand side by side.
TEST(BandPanes, BothPanesKeepOneRowAndOneScrollPosition) {
    auto area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"N", wa::FieldType::Int32}});
    for (int i = 0; i < 40; ++i) {
        area->addLoaded();
        area->setValue(0, i + 1);
    }
    area->moveFirst();
    std::vector<grid::Column> cols(1);
    cols[0].field = "N";
    shell::BandPanes panes(nullptr, cols, cols);
    EXPECT_EQ(panes.debit->caption(), QStringLiteral("Interessi Debitore"));
    EXPECT_EQ(panes.credit->caption(), QStringLiteral("Interessi Creditore"));
    EXPECT_FALSE(panes.debit->allowEdits());
    EXPECT_FALSE(panes.credit->allowEdits());
    panes.setWorkArea(area);
    panes.resize(300, 150);
    panes.show();

    EXPECT_TRUE(panes.credit->setCurrentRow(25));
    EXPECT_EQ(panes.debit->currentRow(), 25);
    EXPECT_TRUE(panes.debit->setCurrentRow(3));
    EXPECT_EQ(panes.credit->currentRow(), 3);

    QScrollBar* d = panes.debit->verticalScrollBar();
    QScrollBar* c = panes.credit->verticalScrollBar();
    ASSERT_GT(d->maximum(), 5);
    d->setValue(5);
    EXPECT_EQ(c->value(), 5);
    c->setValue(d->maximum());
    EXPECT_EQ(d->value(), d->maximum());
}

}  // namespace
