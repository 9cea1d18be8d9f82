/*
 * Checks that the elaboration settings of a database survive the trip to the registry and back,
 * and checks the two date rules of the settings window. Two helpers reach the database's key
 * directly, bypassing the functions under test: one looks at what a load or save really wrote, the
 * other plants values that the next load must cope with. The registry tests share one database
 * name, so each sets up its registry fixture before touching any setting. Within a test the steps
 * build on each other, since later loads see what earlier ones left behind.
 */
#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "elaboration/impostazioni.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

using namespace elaborazione;
using fixture::d;

namespace {

const QString kDb = QStringLiteral("VOR_PROVA");

// An unopenable key and a missing value both give an empty optional, so a test can tell "never
// written" from a stored 0.
std::optional<registry::Value> stored(const QString& name) {
    registry::Key key;
    if (registry::openKey(registry::HKEY_CURRENT_USER, chiaveDatabase(kDb), key) != registry::Success) return {};
    registry::Value v;
    if (registry::queryValue(key, name, v) != registry::Success) return {};
    return v;
}

// Creates the key if needed. Result codes are not checked, so a failed write would show only in
// the expectations that follow.
void store(const QString& name, const registry::Value& v) {
    registry::Key key;
    registry::createKey(registry::HKEY_CURRENT_USER, chiaveDatabase(kDb), &key);
    registry::setValue(key, name, v);
}

// A database without the values: the first load writes the defaults, leaves the
// civil-year flag absent and shows numbers and interest with the 365-day year.
TEST(ImpostazioniTest, FirstLoadWritesTheDefaultsButNotTheCivilYear) {
    fixture::FreshRegistry registry;
    const Impostazioni imp = caricaImpostazioni(kDb, QStringLiteral("04/01/2010"), QStringLiteral("31/03/2010"));
    EXPECT_EQ(imp.tipoElaborazione, 1);
    EXPECT_EQ(imp.divisore, 100);
    EXPECT_EQ(imp.dataInizio, "04/01/2010");
    EXPECT_EQ(imp.dataFine, "31/03/2010");
    EXPECT_FALSE(imp.annoCivile);
    EXPECT_EQ(imp.escludiInteressi, 0);
    const std::pair<const char*, int> dwords[] = {
        {"EL_ELABORAZIONE", 1},      {"EL_DIVISORE", 100},          {"EL_SALDOINIZIALE", 1},
        {"EL_INCLUDISUCCESSIVI", 1}, {"EL_ESCLUDIPRECEDENTI", 1},   {"EL_INCLUDIPRECEDENTI", 1},
        {"EL_SALDODISPONIBILE", 1},  {"EL_ESCLUDIINTERESSI", 0},
    };
    for (const auto& [name, value] : dwords) {
        SCOPED_TRACE(name);
        const auto v = stored(QString::fromLatin1(name));
        // Must be an ASSERT: the lines below dereference the optional, which is empty when the
        // value is missing.
        ASSERT_TRUE(v);
        EXPECT_EQ(v->type, registry::REG_DWORD);
        EXPECT_EQ(v->number, value);
    }
    // Text is kept in the registry in a stored form, so it has to go through textFromStored before
    // it can be compared.
    EXPECT_EQ(registry::textFromStored(stored(QStringLiteral("EL_DATAINIZIO"))->text), "04/01/2010");
    EXPECT_FALSE(stored(QStringLiteral("EL_ANNOSTANDARD")));

    // The window reads what was stored; before any value it reads zeros.
    const ImpostazioniFinestra w = leggiImpostazioni(kDb);
    EXPECT_EQ(w.tipoElaborazione, 1);
    // The window's settings hold the period as real dates, while caricaImpostazioni returns it as
    // dd/mm/yyyy text.
    EXPECT_EQ(w.dataFine, d(2010, 3, 31));
    EXPECT_FALSE(w.annoCivile);  // never written: 365-day years
    EXPECT_EQ(leggiImpostazioni(QStringLiteral("ALTRO")).divisore, 0);
}

// Stored values come back; values the program never writes read as the defaults.
TEST(ImpostazioniTest, StoredValuesAndOutOfRangeOnes) {
    fixture::FreshRegistry registry;
    Impostazioni imp;
    imp.tipoElaborazione = 2;
    imp.divisore = 1000;
    imp.dataInizio = QStringLiteral("01/01/2009");
    imp.dataFine = QStringLiteral("31/12/2009");
    imp.inclPrecedenti = 0;
    imp.escludiInteressi = 1;
    imp.annoCivile = true;
    salvaImpostazioni(kDb, imp, QStringLiteral("1010") + QString(26, QLatin1Char('0')));
    // The civil-year flag is stored as -1 when set, unlike the other boxes, which use 1.
    EXPECT_EQ(stored(QStringLiteral("EL_ANNOSTANDARD"))->number, -1);
    EXPECT_EQ(registry::textFromStored(stored(QStringLiteral("EL_TIPO"))->text), "1010" + QString(26, '0'));
    // The period passed in is empty, so the dates checked below can only come from the registry.
    Impostazioni back = caricaImpostazioni(kDb, QString(), QString());
    EXPECT_EQ(back.tipoElaborazione, 2);
    EXPECT_EQ(back.divisore, 1000);
    EXPECT_EQ(back.dataInizio, "01/01/2009");
    EXPECT_EQ(back.inclPrecedenti, 0);
    EXPECT_EQ(back.escludiInteressi, 1);
    EXPECT_TRUE(back.annoCivile);
    EXPECT_TRUE(leggiImpostazioni(kDb).soloNumeri);
    EXPECT_TRUE(leggiImpostazioni(kDb).annoCivile);

    // The divisor saved before was 1000, so reading 100 proves that 50 was replaced by the default
    // rather than ignored in favour of the old value. Unlike a bad basis, it does not set
    // tipoNonValido.
    store(QStringLiteral("EL_DIVISORE"), registry::Value::dword(50));
    back = caricaImpostazioni(kDb, QString(), QString());
    EXPECT_FALSE(back.tipoNonValido);
    EXPECT_EQ(back.divisore, 100);

    // A basis never stored by the program stops the reading after the six boxes: the
    // empty period is not written.
    store(QStringLiteral("EL_ELABORAZIONE"), registry::Value::dword(7));
    store(QStringLiteral("EL_DATAINIZIO"), registry::Value::sz(registry::storedText(QString())));
    back = caricaImpostazioni(kDb, QStringLiteral("04/01/2010"), QString());
    EXPECT_TRUE(back.tipoNonValido);
    EXPECT_EQ(back.tipoElaborazione, 7);
    // Still the 1 saved earlier in this test: the boxes are read even though the basis is refused.
    EXPECT_EQ(back.escludiInteressi, 1);
    EXPECT_EQ(registry::textFromStored(stored(QStringLiteral("EL_DATAINIZIO"))->text), "");
}

TEST(ImpostazioniTest, ApplicaRuleAndSpinnerSteps) {
    EXPECT_TRUE(applicaConsentito(d(2010, 3, 1), d(2010, 3, 1)));
    EXPECT_TRUE(applicaConsentito(d(2010, 3, 1), d(2010, 3, 2)));
    EXPECT_FALSE(applicaConsentito(d(2010, 3, 2), d(2010, 3, 1)));
    struct Case {
        vb::Date from;
        Unita unita;
        int verso;
        vb::Date to;
    };
    // A month or year step keeps the day where it can and otherwise falls back to the last day of
    // the target month: 31 January 2004 plus a month gives 29 February, and 29 February 2004 plus
    // a year gives 28 February 2005.
    const Case cases[] = {
        {d(2004, 1, 31), Unita::Mese, 1, d(2004, 2, 29)},  {d(2004, 2, 29), Unita::Anno, 1, d(2005, 2, 28)},
        {d(2010, 3, 31), Unita::Mese, -1, d(2010, 2, 28)}, {d(2010, 12, 31), Unita::Mese, 1, d(2011, 1, 31)},
        {d(2010, 1, 15), Unita::Mese, -1, d(2009, 12, 15)}, {d(2010, 3, 1), Unita::Giorno, -1, d(2010, 2, 28)},
        {d(2010, 12, 31), Unita::Giorno, 1, d(2011, 1, 1)},
    };
    // The starting date is printed on failure to tell which case broke.
    for (const Case& c : cases) EXPECT_EQ(passo(c.from, c.unita, c.verso), c.to) << vb::Format(c.from, u"dd/mm/yyyy").toStdString();
}

}  // namespace
