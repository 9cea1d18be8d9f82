/*
 * Moves the recalculation options between an account's keys and RecalcOptions, and turns the
 * stored numbers into words. Numeric reads go through one helper that folds an absent or
 * unreadable key into nullopt, so each caller decides what a gap means. Loading for the dialog
 * repairs such gaps by writing keys one at a time, saving writes inside a single transaction, and
 * the window's reading leaves the store untouched. The mask travels as text and is converted to
 * and from the dialog's boxes separately.
 */
#include "recalculation/settings_store.h"

#include "schema/keystore.h"

#include <cmath>

namespace recalc {

using modVORComune::Chiave_Leggi;
using modVORComune::KeyNumber;
using modVORComune::KeyText;

namespace {

// Positions count from 1, so pos must be at least 1. The length test comes first and keeps at()
// inside a short mask.
bool zeroAt(const QString& mask, int pos) { return pos <= mask.size() && mask.at(pos - 1) == QLatin1Char('0'); }

// A key's number; nullopt when absent (or unreadable: its box has been shown).
std::optional<int> numero(db::Connection& conto, const char* code) {
    const vb::Variant v = Chiave_Leggi(conto, QLatin1String(code), KeyNumber);
    if (v.type() == vb::Variant::Type::String && v.toString().isEmpty()) return std::nullopt;
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    // CInt rounds where a cast would truncate: a stored 1.7 gives 2.
    return static_cast<int>(vb::CInt(v.toDouble()));
}

void scrivi(db::Connection& conto, const char* code, int value, const char* description) {
    modVORComune::Chiave_Scrivi(conto, QLatin1String(code), value, KeyNumber, QString::fromUtf8(description));
}

// Load rule of the bases, capitalisation and availability: a value not above 0 is
// replaced by the default, written back.
int positivo(db::Connection& conto, const char* code, int fallback, const char* description) {
    // With a fallback of 0, a stored 0 also fails the test and is written again at each load.
    const auto n = numero(conto, code);
    if (n && *n > 0) return *n;
    scrivi(conto, code, fallback, description);
    return fallback;
}

// Load rule of the two switches: only an absent key is written.
int presente(db::Connection& conto, const char* code, const char* description) {
    // Unlike positivo, a stored 0 or negative number is returned as it stands.
    if (const auto n = numero(conto, code)) return *n;
    scrivi(conto, code, 0, description);
    return 0;
}

}  // namespace

TipiInclusi tipiDaMaschera(const QString& mask) {
    // The values fill TipiInclusi by declaration order; all four are bool, so reordering its
    // fields would swap boxes without a compile error.
    return {zeroAt(mask, 3), zeroAt(mask, 7), zeroAt(mask, 19), zeroAt(mask, 4)};
}

QString mascheraDaTipi(const TipiInclusi& t) {
    QString m(32, QLatin1Char('0'));
    auto set = [&m](int pos, char c) { m[pos - 1] = QLatin1Char(c); };
    // These must be set before the boxes are applied, because position 8 may be cleared again
    // below. It stays "1" only when both cms and speseTrimestrali are off; with all four boxes
    // ticked, the ones left are at 2, 5, 6 and 18.
    for (int pos : {2, 5, 6, 18, 8}) set(pos, '1');
    if (!t.speseVarie) set(3, '1');
    if (t.cms) {
        set(7, '0');
        set(8, '0');
    } else {
        set(7, '1');
    }
    if (t.speseTrimestrali) {
        set(19, '0');
        set(8, '0');
    } else {
        set(19, '1');
    }
    if (!t.altriRapporti) set(4, '1');
    return m;
}

ImpostazioniRicalcolo Impostazioni_Carica(db::Connection& conto,
                                          const std::function<void(const char* code, int value)>& mostra) {
    ImpostazioniRicalcolo s;
    RecalcOptions& o = s.opzioni;
    // The value is an argument, so the key has been read, and any default written, before mostra
    // runs. If mostra throws, this function does not undo those writes.
    auto letta = [&mostra](const char* code, int value) {
        if (mostra) mostra(code, value);
        return value;
    };
    o.nBaseDebito = letta(chiavi::BaseDebito,
                          positivo(conto, chiavi::BaseDebito, 1, "Elaborazione a Debito Data Valuta/Contabile"));
    o.nBaseCredito = letta(chiavi::BaseCredito,
                           positivo(conto, chiavi::BaseCredito, 1, "Elaborazione a Credito Data Valuta/Contabile"));
    o.nCapitalizzazione =
        letta(chiavi::Capitalizzazione,
              positivo(conto, chiavi::Capitalizzazione, 0, "Capitalizzazione Nessuna/anno/6mesi/3mesi"));
    o.nDisponibilita = positivo(conto, chiavi::Disponibilita, 0, "Disponibilità del Capitale");
    const QString mask = Chiave_Leggi(conto, QLatin1String(chiavi::Maschera), KeyText).toString();
    // An empty mask is replaced in memory only, not written back; 32 zeros tick all four boxes.
    s.maschera = mask.isEmpty() ? QString(32, QLatin1Char('0')) : mask;
    o.nDivisoreRic = 1;
    scrivi(conto, chiavi::Divisore, 1, "Divisore 1/10/100/1000");
    o.nTuttiGiorni = presente(conto, chiavi::TuttiGiorni, "Visualizza Tutti i Giorni");
    o.nRitenuta = presente(conto, chiavi::Ritenuta, "Applica Ritenuta Fiscale");
    return s;
}

void Impostazioni_Salva(db::Connection& conto, const ImpostazioniRicalcolo& s, const std::function<void()>& periodi) {
    using modVORComune::writeKey;
    const RecalcOptions& o = s.opzioni;
    db::Transaction tx(conto);
    // Runs after the transaction opens, so an exception here leaves before any key is written and
    // before the commit.
    if (periodi) periodi();
    writeKey(conto, QLatin1String(chiavi::BaseDebito), o.nBaseDebito, KeyNumber);
    writeKey(conto, QLatin1String(chiavi::Capitalizzazione), o.nCapitalizzazione, KeyNumber);
    // Stored exactly as given: ticked boxes must already have been converted with mascheraDaTipi.
    writeKey(conto, QLatin1String(chiavi::Maschera), s.maschera, KeyText, QStringLiteral("Maschera Tipi Movimenti Inclusi"));
    writeKey(conto, QLatin1String(chiavi::Disponibilita), 1, KeyNumber, QStringLiteral("Disponibilità del capitale"));
    writeKey(conto, QLatin1String(chiavi::TuttiGiorni), o.nTuttiGiorni, KeyNumber,
             QStringLiteral("Visualizza Tutti i Giorni"));
    writeKey(conto, QLatin1String(chiavi::BaseCredito), o.nBaseCredito, KeyNumber);
    writeKey(conto, QLatin1String(chiavi::Ritenuta), o.nRitenuta, KeyNumber, QStringLiteral("Applica Ritenuta Fiscale"));
    tx.commit();
}

RecalcOptions Opzioni_Leggi(db::Connection& conto) {
    RecalcOptions o;
    auto read = [&conto](const char* code, int& into) {
        // No range check: a stored base of 0 reaches the caller, whereas the dialog's load would
        // turn it into 1.
        if (const auto n = numero(conto, code)) into = *n;
    };
    read(chiavi::BaseDebito, o.nBaseDebito);
    read(chiavi::BaseCredito, o.nBaseCredito);
    read(chiavi::Capitalizzazione, o.nCapitalizzazione);
    read(chiavi::Divisore, o.nDivisoreRic);
    read(chiavi::Disponibilita, o.nDisponibilita);
    read(chiavi::TuttiGiorni, o.nTuttiGiorni);
    read(chiavi::Ritenuta, o.nRitenuta);
    return o;
}

QString testoCapitalizzazione(int n) {
    switch (n) {
    case 0: return QStringLiteral("Nessuna Capitalizzazione");
    case 1: return QStringLiteral("Capitalizzazione Annuale");
    case 2: return QStringLiteral("Capitalizzazione Semestrale");
    case 3: return QStringLiteral("Capitalizzazione Trimestrale");
    case 4: return QStringLiteral("Capitalizzazione Variabile");
    default: return QStringLiteral("Capitalizzazione Indefinita");
    }
}

QString opzioneCapitalizzazione(int n) {
    static const char* const testi[] = {"Nessuna Capitalizzazione", "Capitalizzazione Annuale",
                                        "Capitalizzazione Semestrale", "Capitalizzazione Trimestrale",
                                        "Periodicità Variable"};
    // The bounds test guards the five-entry array, so a new mode needs both a text and a higher
    // limit.
    return n >= 0 && n <= 4 ? QString::fromUtf8(testi[n]) : QString();
}

QString opzioneBase(int n) {
    return n == 1 ? QStringLiteral("Data Valuta") : n == 2 ? QStringLiteral("Data Contabile") : QString();
}

std::vector<std::pair<QString, FunzioneColonna>> funzioniRapporto() {
    const auto parole = [](QString (*testo)(int)) -> FunzioneColonna {
        // The function pointer is captured by value, so the returned function stays valid after
        // parole is gone. The number is truncated here, not rounded as in numero, and one outside
        // the known values gives an empty text rather than Null.
        return [testo](const std::vector<vb::Variant>& v) {
            return v.empty() || v[0].isNull() ? vb::Variant::null() : vb::Variant(testo(int(v[0].toDouble())));
        };
    };
    return {{QStringLiteral("Capitalizzazione"), parole(&opzioneCapitalizzazione)},
            {QStringLiteral("BaseAddebiti"), parole(&opzioneBase)}};
}

}  // namespace recalc
