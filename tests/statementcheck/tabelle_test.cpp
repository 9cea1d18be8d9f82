// The tables offered by the check and the choice remembered per account database.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "statementcheck/tabelle.h"

#include <gtest/gtest.h>

namespace {

TEST(Tabelle, ListAndRememberedChoice) {
    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    const int a = f.addRateTable(fixture::Account, " TASSI A ");
    const int b = f.addRateTable(fixture::Account, "TASSI B");
    f.addRateTable(fixture::Internal, "GENERALE");
    const auto tabelle = controlloec::tabelleTassi(f.conto());
    ASSERT_EQ(tabelle.size(), 3u);
    EXPECT_EQ(tabelle[0].descrizione, "Nessuna Tabella");
    EXPECT_EQ(tabelle[1].id, a);
    EXPECT_EQ(tabelle[1].descrizione, "TASSI A");

    // Nothing stored yet: both sides read 0.
    EXPECT_EQ(controlloec::leggiScelte("CONTO.MDB").debito, 0);
    registry::Key key;
    ASSERT_EQ(registry::createKey(registry::HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\VOR\\CONTO.MDB"), &key),
              registry::Success);
    registry::setValue(key, QLatin1String(controlloec::kValoreDebito), registry::Value::dword(b));
    registry::setValue(key, QLatin1String(controlloec::kValoreCredito), registry::Value::dword(a));
    const auto letto = controlloec::leggiScelte("CONTO.MDB");
    EXPECT_EQ(letto.debito, b);
    EXPECT_EQ(letto.credito, a);
    EXPECT_EQ(controlloec::indiceTabella(tabelle, letto.debito), 2);
    EXPECT_EQ(controlloec::indiceTabella(tabelle, 999), 0);  // a deleted table: "Nessuna Tabella"
    EXPECT_EQ(controlloec::leggiScelte("ALTRO.MDB").credito, 0);
}

// A table whose kind no writer stores is refused by name, not left out of the list.
TEST(Tabelle, AKindNoWriterStoresIsRefusedByName) {
    fixture::AccountFixture f;
    f.addRateTable(fixture::Account, "TASSI A");
    const int b = f.addRateTable(fixture::Account, "TASSI B");
    f.conto().exec(QStringLiteral("UPDATE VOR_InteressiT SET TIN_Tipo = 'abc' WHERE TIN_ID = %1").arg(b));
    try {
        controlloec::tabelleTassi(f.conto());
        ADD_FAILURE() << "taken";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Tabella Tassi n. %1: Tipo non valido").arg(b));
    }
}

}  // namespace
