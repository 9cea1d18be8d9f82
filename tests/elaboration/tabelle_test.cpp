#include "common/account_fixture.h"
#include "elaboration/tabelle.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/keystore.h"

#include <gtest/gtest.h>

using namespace elaborazione;

namespace {

QString stored(fixture::AccountFixture& fx, const char* key) {
    return modVORComune::Chiave_Leggi(fx.conto(), QString::fromLatin1(key), modVORComune::KeyText).toString();
}

// General tables first by description, then the account's; the stored codes choose by
// their kind even when a general and an account table share an id; the choice of a run
// is stored as codes.
TEST(TabelleTest, ListsOrderPreselectionAndStoredCodes) {
    fixture::AccountFixture fx;
    namespace H = schema::VOR_InteressiT;
    const int tasso03 = fx.addRateTable(fixture::Internal, QStringLiteral("TASSO_03"));
    const int tasso01 = fx.addRateTable(fixture::Internal, QStringLiteral("TASSO_01"));
    fx.insert(fx.interno(), H::name, {{H::Codice, "TASSO_09"}, {H::Descrizione, "TASSO_09"}, {H::Attivo, false}});
    const int contoB = fx.addRateTable(fixture::Account, QStringLiteral("CONTO_B"));
    const int contoA = fx.addRateTable(fixture::Account, QStringLiteral("CONTO_A"));
    ASSERT_EQ(contoA, tasso01);  // the same id in both databases

    const std::vector<VoceTabella> voci = caricaTabelle(fx.interno(), fx.conto());
    QStringList order;
    for (const VoceTabella& v : voci) order << QStringLiteral("%1 %2").arg(v.descrizione).arg(v.riferimento);
    EXPECT_EQ(order, (QStringList{QStringLiteral("TASSO_01 %1").arg(tasso01), QStringLiteral("TASSO_03 %1").arg(tasso03),
                                  QStringLiteral("CONTO_A %1").arg(-contoA), QStringLiteral("CONTO_B %1").arg(-contoB)}));

    // No stored choice: the first item.
    EXPECT_EQ(sceltaMemorizzata(voci, fx.interno(), fx.conto(), QStringLiteral("BAPAC12")), 0);
    EXPECT_EQ(sceltaMemorizzata({}, fx.interno(), fx.conto(), QStringLiteral("BAPAC12")), -1);

    prompt::ScriptedPrompt prompt;
    salvaScelte(fx.interno(), fx.conto(), -contoA, tasso01, prompt);
    EXPECT_EQ(stored(fx, "BAPAC12"), "CONTO_A");
    EXPECT_EQ(stored(fx, "BAPAC13"), "TASSO_01");
    EXPECT_EQ(sceltaMemorizzata(voci, fx.interno(), fx.conto(), QStringLiteral("BAPAC12")), 2);
    EXPECT_EQ(sceltaMemorizzata(voci, fx.interno(), fx.conto(), QStringLiteral("BAPAC13")), 0);

    // A table no longer active: the first item; the key keeps its code until a run.
    fx.conto().exec(QStringLiteral("UPDATE VOR_InteressiT SET Attivo = 0 WHERE Codice = 'CONTO_A'"));
    const auto fewer = caricaTabelle(fx.interno(), fx.conto());
    EXPECT_EQ(sceltaMemorizzata(fewer, fx.interno(), fx.conto(), QStringLiteral("BAPAC12")), 0);
    EXPECT_EQ(stored(fx, "BAPAC12"), "CONTO_A");
    salvaScelte(fx.interno(), fx.conto(), 0, tasso03, prompt);  // numbers only: no credit choice
    EXPECT_EQ(stored(fx, "BAPAC12"), "CONTO_A");
    EXPECT_EQ(stored(fx, "BAPAC13"), "TASSO_03");
    EXPECT_TRUE(prompt.messages().empty());
}

}  // namespace
