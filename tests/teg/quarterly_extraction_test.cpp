// The quarterly extraction of a period holding a movement of a type below 1.

#include "common/account_fixture.h"
#include "platform/prompt_double.h"
#include "teg/extraction.h"
#include "teg/quarterly.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;

// A movement of type 0 valued within the period stops the extraction with the standard box
// ("Operazione: Estrazione Movimenti") and gives 0, as a negative type does (control).
TEST(QuarterlyExtraction, DISABLED_ATypeBelowOneStopsTheExtraction) {
    for (const int tipo : {-1, 0}) {
        SCOPED_TRACE(tipo);
        fixture::AccountFixture f;
        f.addMovement({.booked = d(1997, 4, 3), .euro = 2, .tipo = 2});
        f.addMovement({.booked = d(1997, 4, 20), .value = d(1997, 5, 20), .euro = 4, .tipo = tipo});
        prompt::ScriptedPrompt p;
        int count = -1;
        if (const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p))
            count = teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), std::nullopt, engine::noProgress(), p)
                        .count;
        EXPECT_EQ(count, 0);  // today 2 for type 0, read as a generic movement
        ASSERT_EQ(p.messages().size(), 1u);
        const prompt::ScriptedPrompt::Call box = p.messages()[0];
        EXPECT_EQ(box.title, QStringLiteral("VOR"));
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Errore: 5\r\n"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\nOperazione: Estrazione Movimenti\r\n")));
    }
}

}  // namespace
