/*
 * Checks the figures that frmVORDBRiepilogo puts in its five text boxes, against real account
 * databases built for the purpose. The form counts while it is constructed, so the account must
 * already be open through support::Ambiente and the scripted prompt installed before the form is
 * declared. One test compares complete counts, the other two what remains on show when no account
 * is open or a query fails midway. The opened account is shared state, cleared with resetState so
 * that it does not reach the next case.
 */
#include "common/account_fixture.h"
#include "common/message_box.h"
#include "database/frmVORDBRiepilogo.h"
#include "platform/prompt_double.h"
#include "support/ambiente.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The boxes are numbered from 1: movements, rate tables plus their rows, two further counts, and
// the total last.
QStringList shown(const frmVORDBRiepilogo& w) {
    QStringList texts;
    for (int i = 1; i <= 5; ++i)
        texts << w.Text(i)->text();
    return texts;
}

}  // namespace

TEST(DatabaseSummary, CountsMovementsRateTablesAndTheirRows) {
    struct Case {
        int movements, tables, rows;
        QStringList expected;
    };
    // The total is the sum of the four boxes before it, with a dot between thousands: 1234
    // movements, 2 + 15 = 17, 14 and 0 give 1.265.
    const Case cases[] = {
        {1234, 2, 15, {"1.234", "17", "14", "0", "1.265"}},
        {0, 0, 0, {"0", "0", "14", "0", "14"}},
        {0, 0, 3, {"0", "3", "14", "0", "17"}},  // rows without a table still count
    };
    for (const Case& c : cases) {
        fixture::AccountFixture f;
        {
            // The commit must come before DB_ApriConto opens the file, or its connection would not
            // see these rows.
            db::Transaction t(f.conto());
            // The remainder keeps the day between 1 and 28, so the date stays valid for all 1234
            // movements.
            for (int i = 0; i < c.movements; ++i)
                f.addMovement({.booked = fixture::d(2010, 1, 1 + i % 28), .euro = 1});
            // With no table added, the rows keep 99 as their table number, which belongs to no
            // rate table here.
            int table = 99;
            for (int i = 0; i < c.tables; ++i)
                table = f.addRateTable(fixture::Account, QStringLiteral("T%1").arg(i));
            for (int i = 0; i < c.rows; ++i)
                f.addRateRow(fixture::Account, table, {fixture::d(2000 + i, 1, 1), 5.0});
            t.commit();
        }
        support::Ambiente env;
        env.setPathDati(f.folder());
        ASSERT_EQ(env.DB_ApriConto(QStringLiteral("CONTO.MDB")), 0);
        prompt::ScriptedPrompt scripted;
        prompt::ScriptedPrompt::Installer use{scripted};
        frmVORDBRiepilogo w;
        EXPECT_EQ(shown(w), c.expected) << c.movements;
        EXPECT_TRUE(scripted.calls().empty());
        support::Ambiente::resetState();
    }
}

TEST(DatabaseSummary, NoAccountOpenShowsTheErrorBoxThenTheFixedCountOnly) {
    support::Ambiente::resetState();
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    frmVORDBRiepilogo w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VOR - Registrazioni"));
    // The fixed 14 is shown even so, but the total stays 0 and is not summed from it.
    EXPECT_EQ(shown(w), (QStringList{"0", "0", "14", "0", "0"}));
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(scripted.calls()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Errore: 80004005\r\nNessun DataBase di conto aperto\r\n"
                                            "Operazione: Calcolo Numero Registrazioni Effettuate ")));
}

TEST(DatabaseSummary, AnErrorMidwayKeepsWhatWasCountedAndShowsNoTotal) {
    fixture::AccountFixture f;
    f.addMovement({.booked = fixture::d(2010, 1, 1), .euro = 1});
    f.addMovement({.booked = fixture::d(2010, 1, 2), .euro = 1});
    f.addRateTable(fixture::Account, QStringLiteral("T1"));
    // Movements and rate tables are counted before this table is read, so 2 and 1 stay on show;
    // the second box holds the tables alone, its rows never having been added.
    f.conto().exec(QStringLiteral("DROP TABLE VOR_InteressiR"));
    support::Ambiente env;
    env.setPathDati(f.folder());
    ASSERT_EQ(env.DB_ApriConto(QStringLiteral("CONTO.MDB")), 0);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    frmVORDBRiepilogo w;
    EXPECT_EQ(shown(w), (QStringList{"2", "1", "14", "0", "0"}));
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(scripted.calls()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(scripted.calls()[0].text,
              QStringLiteral("Errore: 80040E14\r\nno such table: VOR_InteressiR\nIstruzione: SELECT COUNT(*) FROM "
                             "VOR_InteressiR\r\nOperazione: Calcolo Numero Registrazioni Effettuate "));
    support::Ambiente::resetState();
}
