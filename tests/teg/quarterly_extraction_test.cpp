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

// Types beyond the program's eight: 9 to 20 are copied, 21 and above read and left out,
// and a sign other than "D" is a credit, all without a box; types 2 and 3 signed "D" and
// "A" (control) are copied as such.
TEST(QuarterlyExtraction, DISABLED_TypesBeyondTheMaskAndOtherSigns) {
    struct Case {
        const char* name;
        int tipo;
        const char* segno;
        int copied;
        double dare, avere;
    };
    const Case cases[] = {
        {"control", 3, "A", 2, 2, 32},
        {"type 9", 9, "D", 2, 34, 0},
        {"type 20", 20, "D", 2, 34, 0},
        {"type 21", 21, "D", 1, 2, 0},
        {"sign X", 3, "X", 2, 2, 32},  // today refused by the reader, the run stopped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::AccountFixture f;
        f.addMovement({.booked = d(1997, 4, 3), .euro = 2, .tipo = 2});
        f.addMovement({.booked = d(1997, 4, 7), .euro = 32, .segno = c.segno, .tipo = c.tipo});
        prompt::ScriptedPrompt p;
        const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
        ASSERT_TRUE(mov);
        const teg::EstrazioneTrimestrale e =
            teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), std::nullopt, engine::noProgress(), p);
        for (const auto& m : p.messages()) ADD_FAILURE() << m.text.toStdString();
        EXPECT_EQ(e.count, c.copied);
        EXPECT_EQ(e.letti2, 2);
        EXPECT_DOUBLE_EQ(e.veDare, c.dare);
        EXPECT_DOUBLE_EQ(e.veAvere, c.avere);
    }
}

}  // namespace
