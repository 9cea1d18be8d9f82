// The recalculation options in the account's key store: defaults written at the first
// load, the rules of each key, the type mask, and a save that stores all or nothing.

#include "recalc_fixture.h"
#include "recalculation/settings_store.h"
#include "schema/keystore.h"

using namespace recalctest;
using recalc::TipiInclusi;

namespace {

// Checks the recalculation options on both sides, as the program returns them and as VOR_TabKeys
// holds them. setKey() plants a value before a load, and keys() reads the table directly, so a
// value corrected only in memory can be told from one also written back. Impostazioni_Carica fills
// in and corrects keys, while Opzioni_Leggi leaves an account without keys empty. The type mask
// goes its own way, as text under BARICELA04 and through mascheraDaTipi and tipiDaMaschera.
struct Key {
    double numero;
    QString descrizione;
    bool operator==(const Key&) const = default;
};
std::map<QString, Key> keys(db::Connection& conto) {
    std::map<QString, Key> out;
    auto q = conto.query(QStringLiteral("SELECT Codice, BAS_Numerico, Descrizione FROM VOR_TabKeys WHERE Codice LIKE 'BARICELA%'"));
    while (q.next()) out[q.getText(0)] = {q.getDouble(1), q.getText(2)};
    return out;
}
// The assertion leaves only this helper when the write fails; the calling test is marked as failed
// but goes on. The mask needs KeyText in place of the default kind.
void setKey(db::Connection& conto, const char* code, vb::Variant v, int kind = modVORComune::KeyNumber) {
    ASSERT_TRUE(modVORComune::Chiave_Scrivi(conto, QLatin1String(code), v, kind));
}

}  // namespace

TEST(RecalcSettings, FirstLoadWritesTheDefaults) {
    Recalc t;
    const auto s = recalc::Impostazioni_Carica(t.f.conto());
    EXPECT_EQ(s.opzioni.nBaseDebito, 1);
    EXPECT_EQ(s.opzioni.nBaseCredito, 1);
    EXPECT_EQ(s.opzioni.nCapitalizzazione, 0);
    EXPECT_EQ(s.maschera, QString(32, QLatin1Char('0')));
    EXPECT_EQ(recalc::tipiDaMaschera(s.maschera), TipiInclusi{});
    // The mask is returned as 32 zeros but gets no key at the load; the save test finds BARICELA04
    // written by Impostazioni_Salva.
    const std::map<QString, Key> expected = {
        {"BARICELA01", {1, "Elaborazione a Debito Data Valuta/Contabile"}},
        {"BARICELA02", {0, "Capitalizzazione Nessuna/anno/6mesi/3mesi"}},
        {"BARICELA03", {1, "Divisore 1/10/100/1000"}},
        {"BARICELA05", {0, "Disponibilità del Capitale"}},
        {"BARICELA06", {0, "Visualizza Tutti i Giorni"}},
        {"BARICELA07", {1, "Elaborazione a Credito Data Valuta/Contabile"}},
        {"BARICELA08", {0, "Applica Ritenuta Fiscale"}},
    };
    EXPECT_EQ(keys(t.f.conto()), expected);  // no BARICELA04
}

TEST(RecalcSettings, StoredValuesAtLoad) {
    // stored is the value planted, shown what the load returns and after what the key then holds.
    // The last two agree in each case, so a correction is written back too: a base of 0 or -1
    // becomes 1, a capitalisation of -3 becomes 0 and a divisor of 100 becomes 1. A base of 2 and
    // a capitalisation of 4 stay.
    struct Case {
        const char* code;
        double stored, shown, after;
    } cases[] = {
        {"BARICELA01", 0, 1, 1}, {"BARICELA01", -1, 1, 1}, {"BARICELA01", 2, 2, 2}, {"BARICELA07", -1, 1, 1},
        {"BARICELA02", -3, 0, 0}, {"BARICELA02", 4, 4, 4},  {"BARICELA03", 100, 1, 1}, {"BARICELA06", 1, 1, 1},
        {"BARICELA08", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A new account for each case, so that the key planted is the only one present before the
        // load.
        Recalc t;
        setKey(t.f.conto(), c.code, c.stored);
        const auto s = recalc::Impostazioni_Carica(t.f.conto());
        const recalc::RecalcOptions& o = s.opzioni;
        const std::map<QString, int> shown = {{"BARICELA01", o.nBaseDebito}, {"BARICELA02", o.nCapitalizzazione},
                                              {"BARICELA03", o.nDivisoreRic}, {"BARICELA06", o.nTuttiGiorni},
                                              {"BARICELA07", o.nBaseCredito}, {"BARICELA08", o.nRitenuta}};
        EXPECT_EQ(shown.at(c.code), c.shown) << c.code << " " << c.stored;
        EXPECT_EQ(keys(t.f.conto())[c.code].numero, c.after) << c.code << " " << c.stored;
    }
}

TEST(RecalcSettings, TypeMask) {
    // All four boxes: exactly 2, 5, 6 and 18 hold "1"; none: 2 to 8, 18 and 19.
    auto ones = [](const QString& m) {
        // Positions are counted from 1, so the character at index 1 is reported as 2.
        std::vector<int> out;
        for (int i = 0; i < m.size(); ++i)
            if (m[i] == QLatin1Char('1')) out.push_back(i + 1);
        return out;
    };
    EXPECT_EQ(ones(recalc::mascheraDaTipi({true, true, true, true})), (std::vector<int>{2, 5, 6, 18}));
    EXPECT_EQ(ones(recalc::mascheraDaTipi({false, false, false, false})),
              (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 18, 19}));
    // A ticked box clears its positions. Against the mask with no box, the third box alone takes
    // away 8 and 19; the other three together account for 3, 4 and 7.
    EXPECT_EQ(ones(recalc::mascheraDaTipi({false, false, true, false})), (std::vector<int>{2, 3, 4, 5, 6, 7, 18}));
    // The third box reads as off in the mask of 18 zeros because the text ends before position 19.
    // The last case goes through both conversions and must come back unchanged.
    struct Case {
        QString stored;
        TipiInclusi shown;
    } cases[] = {
        {QString(18, QLatin1Char('0')), {true, true, false, true}},  // shorter than 19
        {QStringLiteral(" "), {false, false, false, false}},         // one blank
        {recalc::mascheraDaTipi({true, false, true, false}), {true, false, true, false}},
    };
    for (const auto& c : cases) {
        Recalc t;
        setKey(t.f.conto(), "BARICELA04", c.stored, modVORComune::KeyText);
        EXPECT_EQ(recalc::tipiDaMaschera(recalc::Impostazioni_Carica(t.f.conto()).maschera), c.shown)
            << c.stored.toStdString();
    }
}

TEST(RecalcSettings, SaveAndTheWindowsReading) {
    Recalc t;
    auto s = recalc::Impostazioni_Carica(t.f.conto());
    // These four values differ from the defaults, so a key that the save skipped would be read
    // back with its old value. The credit base and the divisor stay at 1.
    s.opzioni.nBaseDebito = 2;
    s.opzioni.nCapitalizzazione = 3;
    s.opzioni.nTuttiGiorni = 1;
    s.opzioni.nRitenuta = 1;
    s.opzioni.nDisponibilita = 0;  // always stored as 1
    s.maschera = recalc::mascheraDaTipi({true, false, true, true});
    recalc::Impostazioni_Salva(t.f.conto(), s);
    const recalc::RecalcOptions o = recalc::Opzioni_Leggi(t.f.conto());
    EXPECT_EQ(o.nBaseDebito, 2);
    EXPECT_EQ(o.nBaseCredito, 1);
    EXPECT_EQ(o.nCapitalizzazione, 3);
    EXPECT_EQ(o.nDivisoreRic, 1);
    EXPECT_EQ(o.nDisponibilita, 1);
    EXPECT_EQ(o.nTuttiGiorni, 1);
    EXPECT_EQ(o.nRitenuta, 1);
    // Opzioni_Leggi returns the options without the mask, so the mask's key is read on its own.
    EXPECT_EQ(modVORComune::Chiave_Leggi(t.f.conto(), QStringLiteral("BARICELA04"), modVORComune::KeyText).toString(),
              s.maschera);
    EXPECT_EQ(keys(t.f.conto())["BARICELA04"].descrizione, "Maschera Tipi Movimenti Inclusi");

    // A step of the same save that fails leaves every key as it was.
    s.opzioni.nBaseDebito = 1;
    // The function passed in runs as part of the save and throws. The debit base was just set to 1
    // while the table holds 2, so reading 2 afterwards shows that nothing of this save remained.
    EXPECT_THROW(recalc::Impostazioni_Salva(t.f.conto(), s, [] { throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("x")); }),
                 vb::Error);
    EXPECT_EQ(recalc::Opzioni_Leggi(t.f.conto()).nBaseDebito, 2);

    // The window's reading of an account without keys: the defaults, nothing written.
    Recalc vuoto;
    const recalc::RecalcOptions d = recalc::Opzioni_Leggi(vuoto.f.conto());
    EXPECT_EQ((std::vector<int>{d.nBaseDebito, d.nBaseCredito, d.nCapitalizzazione, d.nDivisoreRic, d.nRitenuta}),
              (std::vector<int>{1, 1, 0, 1, 0}));
    EXPECT_TRUE(keys(vuoto.f.conto()).empty());
    // 7 is not a known periodicity; it gets a text of its own and no error.
    EXPECT_EQ(recalc::testoCapitalizzazione(7), "Capitalizzazione Indefinita");
}
