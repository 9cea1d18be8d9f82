/*
 * Moves the elaboration settings between one database's registry key and the program's structures,
 * and steps dates for the spinners. caricaImpostazioni creates the key and stores missing
 * defaults, while leggiImpostazioni only opens it and writes nothing. Both read through readNumber
 * and readText, which accept a value stored as a number or as text. passo is plain date arithmetic
 * and does not use the registry.
 */
#include "elaboration/impostazioni.h"

#include "platform/settings.h"

#include <algorithm>
#include <optional>

namespace elaborazione {

namespace {

using registry::HKEY_CURRENT_USER;

// Creates the key when the database has none yet, so a first load can store its defaults.
// leggiImpostazioni opens the key itself because it must not create one.
registry::Key openKey(const QString& nomeDB) {
    registry::Key key;
    registry::createKey(HKEY_CURRENT_USER, chiaveDatabase(nomeDB), &key);
    return key;
}

// A REG_DWORD (or a text holding a number); nothing when missing or empty.
std::optional<int> readNumber(const registry::Key& key, const QString& name) {
    registry::Value v;
    if (registry::queryValue(key, name, v) != registry::Success) return std::nullopt;
    // A text is trimmed before conversion: " 100 " reads as 100, while "abc" counts as missing and
    // leaves the choice to the caller's fallback.
    if (v.type == registry::REG_DWORD) return v.number;
    const QString text = registry::textFromStored(v.text).trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// A number is returned as its digits. An empty text counts as missing, so the load replaces it
// with the default.
std::optional<QString> readText(const registry::Key& key, const QString& name) {
    registry::Value v;
    if (registry::queryValue(key, name, v) != registry::Success) return std::nullopt;
    const QString text = v.type == registry::REG_DWORD ? QString::number(v.number) : registry::textFromStored(v.text);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

void writeNumber(const registry::Key& key, const QString& name, int n) {
    registry::setValue(key, name, registry::Value::dword(n));
}
void writeText(const registry::Key& key, const QString& name, const QString& text) {
    registry::setValue(key, name, registry::Value::sz(registry::storedText(text)));
}

// The fallback is stored only when nothing readable is there. A readable value is returned as it
// stands, even out of range, so the caller must check it.
int numberOr(const registry::Key& key, const QString& name, int fallback, bool store) {
    if (auto n = readNumber(key, name)) return *n;
    if (store) writeNumber(key, name, fallback);
    return fallback;
}

}  // namespace

QString chiaveDatabase(const QString& nomeDB) { return QStringLiteral("SOFTWARE\\VOR\\") + nomeDB; }

Impostazioni caricaImpostazioni(const QString& nomeDB, const QString& primoMovimento,
                                const QString& ultimoMovimento) {
    const registry::Key key = openKey(nomeDB);
    Impostazioni imp;
    imp.tipoElaborazione = numberOr(key, QStringLiteral("EL_ELABORAZIONE"), 1, true);
    imp.saldoIniziale = numberOr(key, QStringLiteral("EL_SALDOINIZIALE"), 1, true);
    imp.inclSuccessivi = numberOr(key, QStringLiteral("EL_INCLUDISUCCESSIVI"), 1, true);
    imp.esclPrecedenti = numberOr(key, QStringLiteral("EL_ESCLUDIPRECEDENTI"), 1, true);
    imp.inclPrecedenti = numberOr(key, QStringLiteral("EL_INCLUDIPRECEDENTI"), 1, true);
    imp.saldoDisponibile = numberOr(key, QStringLiteral("EL_SALDODISPONIBILE"), 1, true);
    imp.escludiInteressi = numberOr(key, QStringLiteral("EL_ESCLUDIINTERESSI"), 0, true);
    // The six boxes are already read and their defaults stored at this point. With a stored 3 the
    // result keeps 3, the divisor stays 100 and both dates stay empty.
    if (imp.tipoElaborazione != 1 && imp.tipoElaborazione != 2) {
        imp.tipoNonValido = true;
        return imp;
    }
    imp.annoCivile = numberOr(key, QStringLiteral("EL_ANNOSTANDARD"), 0, false) != 0;
    imp.divisore = numberOr(key, QStringLiteral("EL_DIVISORE"), 100, true);
    // Corrected in memory only: a stored 50 is used as 100 but remains in the registry until the
    // settings are saved.
    if (imp.divisore != 1 && imp.divisore != 10 && imp.divisore != 100 && imp.divisore != 1000) imp.divisore = 100;
    const QString inizio = QStringLiteral("EL_DATAINIZIO"), fine = QStringLiteral("EL_DATAFINE");
    // The period stays as text here; leggiImpostazioni is the reader that turns it into dates.
    if (auto t = readText(key, inizio)) {
        imp.dataInizio = *t;
    } else {
        imp.dataInizio = primoMovimento;
        writeText(key, inizio, primoMovimento);
    }
    if (auto t = readText(key, fine)) {
        imp.dataFine = *t;
    } else {
        imp.dataFine = ultimoMovimento;
        writeText(key, fine, ultimoMovimento);
    }
    return imp;
}

void salvaImpostazioni(const QString& nomeDB, const Impostazioni& imp, const QString& tipi) {
    const registry::Key key = openKey(nomeDB);
    writeNumber(key, QStringLiteral("EL_ELABORAZIONE"), imp.tipoElaborazione);
    writeNumber(key, QStringLiteral("EL_DIVISORE"), imp.divisore);
    writeText(key, QStringLiteral("EL_DATAINIZIO"), imp.dataInizio);
    writeText(key, QStringLiteral("EL_DATAFINE"), imp.dataFine);
    writeText(key, QStringLiteral("EL_TIPO"), tipi);
    writeNumber(key, QStringLiteral("EL_SALDOINIZIALE"), imp.saldoIniziale);
    writeNumber(key, QStringLiteral("EL_INCLUDISUCCESSIVI"), imp.inclSuccessivi);
    writeNumber(key, QStringLiteral("EL_ESCLUDIPRECEDENTI"), imp.esclPrecedenti);
    writeNumber(key, QStringLiteral("EL_INCLUDIPRECEDENTI"), imp.inclPrecedenti);
    writeNumber(key, QStringLiteral("EL_SALDODISPONIBILE"), imp.saldoDisponibile);
    writeNumber(key, QStringLiteral("EL_ESCLUDIINTERESSI"), imp.escludiInteressi);
    // Written as -1 for true; both readers test for not 0, so a stored 1 counts as true as well.
    writeNumber(key, QStringLiteral("EL_ANNOSTANDARD"), imp.annoCivile ? -1 : 0);
}

ImpostazioniFinestra leggiImpostazioni(const QString& nomeDB) {
    ImpostazioniFinestra w;
    registry::Key key;
    // A database without a key gives the structure's initial values: zeros, false and empty dates.
    if (registry::openKey(HKEY_CURRENT_USER, chiaveDatabase(nomeDB), key) != registry::Success) return w;
    w.tipoElaborazione = readNumber(key, QStringLiteral("EL_ELABORAZIONE")).value_or(0);
    w.divisore = readNumber(key, QStringLiteral("EL_DIVISORE")).value_or(0);
    // A text that is not a date leaves the empty date in place.
    if (auto t = readText(key, QStringLiteral("EL_DATAINIZIO")))
        if (auto d = vb::ParseDate(*t)) w.dataInizio = *d;
    if (auto t = readText(key, QStringLiteral("EL_DATAFINE")))
        if (auto d = vb::ParseDate(*t)) w.dataFine = *d;
    w.soloNumeri = readNumber(key, QStringLiteral("EL_ESCLUDIINTERESSI")).value_or(0) != 0;
    w.annoCivile = readNumber(key, QStringLiteral("EL_ANNOSTANDARD")).value_or(0) != 0;
    return w;
}

// For months, verso must be 1 or -1, because the year is carried over once at most: December plus
// 1 gives 13, which becomes January of the next year.
vb::Date passo(vb::Date d, Unita unita, int verso) {
    if (unita == Unita::Giorno) return d + verso;
    int year = d.year(), month = d.month();
    if (unita == Unita::Anno) {
        year += verso;
    } else {
        month += verso;
        if (month > 12) { month = 1; ++year; }
        if (month < 1) { month = 12; --year; }
    }
    const vb::Date first = vb::Date::fromYmd(year, month, 1);
    const vb::Date next = month == 12 ? vb::Date::fromYmd(year + 1, 1, 1) : vb::Date::fromYmd(year, month + 1, 1);
    // The difference of the two first days is the length of the target month. From 31 January one
    // month on, it is 28 or 29, so the day becomes the last of February; 29 February 2024 plus a
    // year gives 28 February 2025.
    return vb::Date::fromYmd(year, month, std::min(d.day(), next - first));
}

}  // namespace elaborazione
