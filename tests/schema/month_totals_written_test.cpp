// What the month's rebuild writes into VOR_Saldi is what the balance brought forward
// reads: movements every reader takes never make a monthly row that is refused.

#include "common/account_fixture.h"
#include "platform/error.h"
#include "schema/movement_record.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixture::d;

TEST(MonthTotalsWritten, ASumNoRowCanHoldIsRefusedNamingTheMovementAndNothingIsWritten) {
    const struct {
        const char* rebuild;
        std::function<void(db::Connection&)> run;
    } cases[] = {
        {"the month", [](db::Connection& c) { schema::Movimenti_RuriridoSaldi(c, 2012, 2); }},
        {"every month", [](db::Connection& c) { schema::Saldi_Ricostruisci(c); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rebuild);
        fixture::AccountFixture f;
        // Each amount finite, as the declaration and the ledger's amount check take it; the
        // sum of the Lire is not.
        f.addMovement({.booked = d(2012, 1, 9), .euro = 1, .lire = 1});
        f.addMovement({.booked = d(2012, 2, 10), .euro = 5e304, .lire = 1e308});
        c.run(f.conto());
        const QStringList before = fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_Saldi ORDER BY 1"));
        const long long second = f.addMovement({.booked = d(2012, 2, 11), .euro = 5e304, .lire = 1e308});
        QString outcome = QStringLiteral("written");
        try {
            c.run(f.conto());
        } catch (const vb::Error& e) {
            outcome = e.description();
        }
        EXPECT_EQ(outcome.toStdString(), QStringLiteral("Movimento n. %1: Dare Lire non valido").arg(second).toStdString());
        EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT * FROM VOR_Saldi ORDER BY 1")), before);
        // What stays stored is still brought forward.
        EXPECT_NO_THROW(schema::Saldi_Precedenti(f.conto(), d(2012, 3, 1)));
    }
}

}  // namespace
