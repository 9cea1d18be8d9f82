// The CMS brackets by date: read once, in force by day, and the CMS of a day's overdraft.

#include "common/account_fixture.h"
#include "common/message_box.h"
#include "platform/prompt_double.h"
#include "refdate/cms_table.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;
namespace C = schema::VOR_CMS;

// Reads CMS rows from a fixture database, looks up the row in force on a day and computes that
// day's charge from it. The lookup returns a pointer into the rows read, so these must outlive it,
// and null for a day before the first row. The scripted prompt records the message boxes, so the
// tests can tell a silent result of 0 from one that came with an error.
struct CmsTable : ::testing::Test {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;

    void add(vb::Date from, double rate1, double limit1, double lire1, double rate2 = 0) {
        f.insert(f.conto(), C::name,
                 {{C::CMS_DataRuriridomento, from}, {C::CMS_PCMS1, rate1}, {C::CMS_VELimite1, limit1},
                  {C::CMS_VLLimite1, lire1}, {C::CMS_PCMS2, rate2}});
    }
};

TEST_F(CmsTable, ReadByDateThenIdRatesInSinglePrecision) {
    add(d(2005, 7, 1), 0.5, 10000, 1);  // Lire kept as stored, not derived from Euro
    add(d(2005, 1, 1), 0.1, 0, 0);
    add(d(2005, 7, 1), 0.75, 20000, 2, 1);
    // The rows come back by date, and within 1 July in the order they were added: index 0 is the
    // 0.1 row, 1 the 0.5 row, 2 the 0.75 row.
    const auto l = refdate::RICD_LeggiCMS(f.conto(), prompt);
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.rows.size(), 3u);
    EXPECT_EQ(l.rows[0].dataSeriale, 38353);
    EXPECT_EQ(l.rows[0].riga.rate[0], 0.1f);
    EXPECT_EQ(l.rows[1].riga.vlLimite[0], 1);
    EXPECT_EQ(l.rows[2].riga.veLimite[0], 20000);
    EXPECT_TRUE(prompt.messages().empty());

    struct Case {
        vb::Date day;
        int row;  // -1: none
    } cases[] = {{d(2004, 12, 31), -1}, {d(2005, 1, 1), 0}, {d(2005, 6, 30), 0},
                 {d(2005, 7, 1), 2} /* of two rows of one date the later */, {d(2030, 1, 1), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.serial());
        // The row in force is the last one dated on or before the day. Subtracting the start of
        // the rows turns the pointer into an index.
        const refdate::CmsData* got = refdate::cmsInForce(l.rows, c.day.serial());
        EXPECT_EQ(got ? int(got - l.rows.data()) : -1, c.row);
    }
}

TEST_F(CmsTable, EmptyOrUnreadableTableIsNotReady) {
    EXPECT_FALSE(refdate::RICD_LeggiCMS(f.conto(), prompt).ok);
    f.conto().exec(QStringLiteral("DROP TABLE VOR_CMS"));
    // Both failures give ok as false, and only the box tells them apart: an empty table has its
    // own warning, a missing one the database error.
    EXPECT_FALSE(refdate::RICD_LeggiCMS(f.conto(), prompt).ok);
    const auto boxes = prompt.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Attenzione !!\r\nNessuna Tabella cms Definita\r\nElaborazione Impossibile");
    EXPECT_TRUE(fixture::isErrorBox(boxes[1], QStringLiteral("Errore: 80040E14\r\nno such table: VOR_CMS"),
                                    QStringLiteral("\r\nOperazione: Lettura Tabella CMS\r\n")));
}

TEST_F(CmsTable, CmsOfADayRow) {
    add(d(2005, 1, 1), 0.5, 10000, 0, 0.75);
    const auto l = refdate::RICD_LeggiCMS(f.conto(), prompt);
    const refdate::CmsData* brackets = refdate::cmsInForce(l.rows, d(2005, 3, 31).serial());
    // The first 10,000 pay 0.5 %, which is 50; the second bracket has no limit set and takes the
    // other 10,000 at 0.75 %, which is 75.
    EXPECT_DOUBLE_EQ(refdate::RICD_CalcolaCMS(-20000, brackets, prompt), 50 + 75);
    // A day before the first row: no box while the balance is not an overdraft.
    EXPECT_EQ(refdate::RICD_CalcolaCMS(0, nullptr, prompt), 0);
    EXPECT_EQ(refdate::RICD_CalcolaCMS(500, nullptr, prompt), 0);
    EXPECT_TRUE(prompt.messages().empty());
    // Only a real overdraft needs the brackets, so only here does their absence raise the box. The
    // number in it is hexadecimal: 5E is 94, Visual Basic's invalid use of Null.
    EXPECT_EQ(refdate::RICD_CalcolaCMS(-500, nullptr, prompt), 0);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompt.messages()[0].text, "Errore: 5E\r\nUtilizzo non valido di Null\r\nOperazione: Calcolo CMS\r\n");
}

}  // namespace
