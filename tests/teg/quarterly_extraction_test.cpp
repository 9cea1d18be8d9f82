// The quarterly extraction of a period holding a movement whose type or sign no writer of
// the program stores.

#include "common/account_fixture.h"
#include "platform/prompt_double.h"
#include "teg/extraction.h"
#include "teg/quarterly.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;

// A type outside 0 to 8, or a sign other than "D" or "A", is refused by name when the
// account's movements are read: one box, nothing kept for the quarters to run on. Type 3
// signed "A" (control) is copied as a credit.
TEST(QuarterlyExtraction, ATypeOrSignNoWriterStoresIsRefusedByName) {
    struct Case {
        const char* name;
        int tipo;
        const char* segno;
        const char* refused;  // the field named, or none
    };
    const Case cases[] = {
        {"control", 3, "A", nullptr},
        {"type -1", -1, "D", "Tipo"},
        {"type 9", 9, "D", "Tipo"},
        {"type 20", 20, "D", "Tipo"},
        {"type 21", 21, "D", "Tipo"},
        {"sign X", 3, "X", "Segno"},
        {"sign d", 3, "d", "Segno"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::AccountFixture f;
        f.addMovement({.booked = d(1997, 4, 3), .euro = 2, .tipo = 2});
        const long long id = f.addMovement({.booked = d(1997, 4, 7), .euro = 32, .segno = c.segno, .tipo = c.tipo});
        prompt::ScriptedPrompt p;
        int read = -1;
        const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p, &read);
        if (c.refused) {
            EXPECT_EQ(read, 0);
            EXPECT_TRUE(!mov || mov->rows.empty());
            ASSERT_EQ(p.messages().size(), 1u);
            EXPECT_TRUE(p.messages()[0].text.contains(
                QStringLiteral("Movimento n. %1: %2").arg(id).arg(QLatin1String(c.refused))))
                << p.messages()[0].text.toStdString();
            continue;
        }
        ASSERT_TRUE(mov);
        const teg::EstrazioneTrimestrale e =
            teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), std::nullopt, engine::noProgress(), p);
        EXPECT_TRUE(p.messages().empty());
        EXPECT_EQ(e.count, 2);
        EXPECT_DOUBLE_EQ(e.veDare, 2);
        EXPECT_DOUBLE_EQ(e.veAvere, 32);
    }
}

}  // namespace
