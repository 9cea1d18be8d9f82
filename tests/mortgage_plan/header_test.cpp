// The mortgage's columns of the report header row.

#include "common/account_fixture.h"
#include "common/message_box.h"
#include "mortgage/plan_header.h"
#include "platform/prompt_double.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;

// Calls Report_IntestazioneMutuo with an amount, start date, years, rate and frequency, then reads
// back the columns it wrote into VOR_HReports. headerColumns returns one text per row with the
// fields joined by a bar, so comparing with a one-element list also proves that no second row was
// added. The calls of the first test share one database, so each result must fully replace the one
// before it. The second test covers the failure path, where there is no row to fill.
QStringList headerColumns(db::Connection& interno) {
    return fixture::queryRows(interno, QStringLiteral("SELECT DisponibileY00, DisponibileX12, DisponibileY01, "
                                                      "DisponibileY02, DisponibileX14 FROM VOR_HReports"));
}

TEST(ReportIntestazioneMutuo, WritesTheFiveColumnsOverTheLastPrint) {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt p;
    EXPECT_EQ(mortgage::Report_IntestazioneMutuo(f.interno(), p, 100000, d(2005, 1, 15), 20, 5.1f, 1), 0);
    // The rate as the single-precision field shows it: 5.1, not 5.0999999.
    EXPECT_EQ(headerColumns(f.interno()), QStringList{QStringLiteral("100000|15/01/2005|20|5,1|Trimestrale")});
    // A frequency outside 0 to 2 gives an empty label and still returns 0.
    const struct {
        int frequenza;
        const char* label;
    } cases[] = {{0, "Mensile"}, {2, "Semestrale"}, {3, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(mortgage::Report_IntestazioneMutuo(f.interno(), p, 51645.69, d(1999, 12, 31), 15, 1.25f, c.frequenza), 0);
        EXPECT_EQ(headerColumns(f.interno()),
                  QStringList{QStringLiteral("51645,69|31/12/1999|15|1,25|") + QLatin1String(c.label)});
    }
    EXPECT_TRUE(p.calls().empty());
}

TEST(ReportIntestazioneMutuo, NoHeaderRowStopsThePrint) {
    fixture::AccountFixture f;
    f.interno().exec(QStringLiteral("DELETE FROM VOR_HReports"));
    prompt::ScriptedPrompt p;
    EXPECT_NE(mortgage::Report_IntestazioneMutuo(f.interno(), p, 1000, d(2005, 1, 15), 1, 5, 0), 0);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(p.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Impostazione Parametri Rapporto\r\n")));
}

}  // namespace
