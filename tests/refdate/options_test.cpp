// The options of a reference-date run from the account's key store, and its period.

#include "common/account_fixture.h"
#include "platform/prompt_double.h"
#include "refdate/options.h"
#include "schema/keystore.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;

// An account with no stored keys and no movements still has to yield a complete set of options, so
// each assertion pins a fallback value.
TEST(RefdateOptions, DefaultsWithoutKeysOrMovements) {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    refdate::OpzioniRD o;
    // The 7 must give way to the default of 1: a reused options object may not carry over an
    // earlier divisor.
    o.nDivisoreNumeri = 7;  // read afresh
    refdate::RICD_LeggiTipoData(f.conto(), o);
    refdate::RICD_LeggiImpostazioni(f.conto(), d(2026, 12, 17), prompt, o);
    EXPECT_EQ(o.date.nTipoDataDebito, 1);
    EXPECT_EQ(o.date.nTipoDataCredito, 1);
    EXPECT_EQ(o.date.nDataRiferimento, 1);
    EXPECT_EQ(o.nPeriodicitaCap, 3);
    EXPECT_EQ(o.nDivisoreNumeri, 1);
    EXPECT_EQ(o.nDisponibilitaCapitale, 0);
    EXPECT_EQ(o.nRitenutaFiscale, 0);
    EXPECT_EQ(o.nNumeroMovimenti, 0);
    // With no movement to take dates from, both ends of the period fall back to the date passed
    // in.
    EXPECT_EQ(o.dtInizioPeriodo, d(2026, 12, 17));
    EXPECT_EQ(o.dtFinePeriodo, d(2026, 12, 17));
}

TEST(RefdateOptions, StoredKeysAndThePeriodOfTheValueDates) {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    using modVORComune::Chiave_Scrivi;
    using modVORComune::KeyNumber;
    // Each stored value differs from the default asserted in the test above, so a key left unread
    // shows up. The 0 also proves that a stored zero is not taken for a missing key, which would
    // give 1.
    for (const auto& [code, value] : {std::pair{"BARICELA01", 2.0}, {"BARICELA07", 2.0}, {"BARICELA09", 0.0},
                                      {"BARICELA03", 100.0}, {"BARICELA05", 1.0}, {"BARICELA08", 1.0}})
        ASSERT_TRUE(Chiave_Scrivi(f.conto(), QLatin1String(code), value, KeyNumber));
    // Value dates enclose the booking dates: booking dates would give 10/03 to 01/06, not the
    // expected 01/03 to 05/06.
    f.addMovement({.booked = d(2005, 3, 10), .value = d(2005, 3, 1), .euro = 1});
    f.addMovement({.booked = d(2005, 6, 1), .value = d(2005, 6, 5), .euro = 1});
    refdate::OpzioniRD o;
    refdate::RICD_LeggiTipoData(f.conto(), o);
    refdate::RICD_LeggiImpostazioni(f.conto(), d(2026, 12, 17), prompt, o);
    EXPECT_EQ(o.date.nTipoDataDebito, 2);
    EXPECT_EQ(o.date.nTipoDataCredito, 2);
    EXPECT_EQ(o.date.nDataRiferimento, 0);
    EXPECT_EQ(o.nDivisoreNumeri, 100);
    EXPECT_EQ(o.nDisponibilitaCapitale, 1);
    EXPECT_EQ(o.nRitenutaFiscale, 1);
    EXPECT_EQ(o.nNumeroMovimenti, 2);
    EXPECT_EQ(o.dtInizioPeriodo, d(2005, 3, 1));
    EXPECT_EQ(o.dtFinePeriodo, d(2005, 6, 5));
    EXPECT_TRUE(prompt.messages().empty());
}

}  // namespace
