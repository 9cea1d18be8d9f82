#include "shell/grid_format.h"

#include "platform/grid.h"
#include "platform/workarea.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An amount held twice, in Lire and in Euro, beside a plain column: each switch of the
// currency shows one of the pair, with that currency's mask, and leaves the rest alone.
TEST(GrigliaFormatta, ShowsOnlyTheCurrentCurrencysAmountColumnsWithItsMask) {
    auto area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {"Codice", wa::FieldType::Text, 12}, {"VL", wa::FieldType::Double}, {"VE", wa::FieldType::Double}});
    area->addLoaded();
    area->setValue(0, QStringLiteral("A"));
    area->setValue(1, 1936270.0);
    area->setValue(2, 1000.005);
    area->moveFirst();

    grid::DataGrid g;
    std::vector<grid::Column> cols(3);
    cols[0].field = "Codice";
    cols[1].field = "VL";
    cols[1].currency = grid::Currency::Lire;
    cols[2].field = "VE";
    cols[2].currency = grid::Currency::Euro;
    g.setColumns(cols);
    g.setWorkArea(area);

    const struct {
        bool lire;
        bool lireShown, euroShown;
        const char* lireText;
        const char* euroText;
    } cases[] = {{true, true, false, "1.936.270", "1.000,01"}, {false, false, true, "1.936.270", "1.000,01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lire ? "Lire" : "Euro");
        shell::GrigliaFormatta(g, c.lire);
        EXPECT_TRUE(g.column(0).visible);
        EXPECT_TRUE(g.column(0).mask.isEmpty());
        EXPECT_EQ(g.column(1).visible, c.lireShown);
        EXPECT_EQ(g.column(2).visible, c.euroShown);
        EXPECT_EQ(g.column(1).mask, "#,##0");
        EXPECT_EQ(g.column(2).mask, "#,##0.00");
        EXPECT_TRUE(g.setCurrentColumn(1));
        EXPECT_EQ(g.text(1), c.lireText);
        EXPECT_EQ(g.text(2), c.euroText);
    }
}

}  // namespace
