/*
 * Moves a mortgage's heading and parameters between a Parameters record and the key store, and
 * turns their texts into numbers for the code that computes. Saving writes the record in one
 * transaction. Reading takes the heading first, then the mortgage's values in a fixed order, and
 * notes where it stopped, so a caller can tell loaded fields from defaults. The plan's reader
 * builds on that and raises an exception for a refusal, a gap or a value out of range instead of
 * returning a partial record. The reading order and the order of ReadStop must stay the same.
 */
#include "mortgage/parameters.h"

#include "platform/db.h"
#include "platform/error.h"
#include "schema/date_bounds.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "schema/record_fields.h"
#include "support/utilita.h"

namespace mortgage {

namespace key = schema::key;
using modVORComune::KeyBoolean;
using modVORComune::KeyDate;
using modVORComune::KeyNumber;
using modVORComune::KeyText;

// Each text read as the user's typing is read; one that is none is refused naming its key.
using schema::NumeroInTesto;
double Parameters::importoValue() const { return schema::Chiave_NumeroInTesto(key::MUTUO01, "Importo", importo); }
double Parameters::tassoValue() const {
    return schema::Chiave_NumeroInTesto(key::MUTUO03, "Tasso", tasso, NumeroInTesto::Single);
}
double Parameters::tassoInizialeValue() const {
    return schema::Chiave_NumeroInTesto(key::MUTUO05, "Tasso Iniziale", tassoIniziale, NumeroInTesto::Single);
}
int Parameters::durataValue() const {
    return static_cast<int>(schema::Chiave_NumeroInTesto(key::MUTUO01, "Durata", durata, NumeroInTesto::Intero));
}
int Parameters::rateInizialiValue() const {
    return static_cast<int>(schema::Chiave_NumeroInTesto(key::MUTUO04, "Rate Iniziali", rateIniziali, NumeroInTesto::Intero));
}

// The texts go in as they stand, unparsed. Only the years are turned into a number, because they
// are stored under the number kind; reading them back gives that number's text, which may differ
// from what was typed.
void saveParameters(db::Connection& conn, const Parameters& p) {
    // Checked before the first write: a years text that is no number writes nothing.
    const double anni = support::Utilita().TestoInDouble(p.durata);
    // One transaction: a write failing halfway would leave a record of old and new values
    // mixed, which the plan and the reports would then read as the mortgage's.
    db::Transaction tx(conn);
    // Writes one value of a key's row. The kind picks which of the row's values is meant, so calls
    // with the same code and different kinds fill one row together.
    auto put = [&](const char* code, const vb::Variant& value, int kind, const char* description) {
        modVORComune::writeKey(conn, QLatin1String(code), value, kind, QString::fromUtf8(description));
    };
    put(key::BADSI01, p.intestazione, KeyText, "Intestazione Società");
    put(key::BADSI02, p.indirizzo, KeyText, "Indirizzo Società");
    put(key::BADSI03, p.localita, KeyText, "Località Società");
    put(key::BADSI04, p.codiceFiscale, KeyText, "CF Società");
    put(key::BADSI05, p.partitaIva, KeyText, "PI Società");
    put(key::BADSI11, p.banca, KeyText, "Indirizzo Banca");
    put(key::BADSI12, p.codiceMutuo, KeyText, "Numero C/C");
    put(key::BADSI13, p.abi, KeyText, "ABI");
    put(key::BADSI14, p.cab, KeyText, "CAB");
    put(key::BADSI15, p.agenzia, KeyText, "Agenzia Banca");
    put(key::BADSI18, p.cap, KeyText, "CAP Località");

    const char* m01 = "Lira-Euro/Importo/Data/Anni del Mutuo";
    put(key::MUTUO01, anni, KeyNumber, m01);
    put(key::MUTUO01, p.lire ? 1 : 0, KeyBoolean, m01);
    put(key::MUTUO01, p.importo, KeyText, m01);
    put(key::MUTUO01, p.dataAccensione, KeyDate, m01);
    const char* m02 = "Frequenza 1/3/6 Mesi/Data I Scadenza";
    put(key::MUTUO02, p.frequenza, KeyNumber, m02);
    put(key::MUTUO02, p.dataPrimaScadenza, KeyDate, m02);
    const char* m03 = "Tipo Mutuo 0=Fisso ecc./Tasso";
    put(key::MUTUO03, p.tipoMutuo, KeyNumber, m03);
    put(key::MUTUO03, p.tasso, KeyText, m03);
    const char* m04 = "Tipo/Numero Rate Iniziali";
    put(key::MUTUO04, p.tipoRateIniziali, KeyNumber, m04);
    put(key::MUTUO04, p.rateIniziali, KeyText, m04);
    const char* m05 = "Tipo/Tasso Rate Iniziali";
    put(key::MUTUO05, p.tipoTassoIniziale, KeyNumber, m05);
    put(key::MUTUO05, p.tassoIniziale, KeyText, m05);
    put(key::MUTUO06, p.speseVisura, KeyText, "Spese Visura");
    put(key::MUTUO07, p.speseIstruttoria, KeyText, "Spese Istruttoria");
    put(key::MUTUO08, p.speseIncasso, KeyText, "Spese Incasso");
    put(key::MUTUO09, p.altreSpese, KeyText, "Altre Spese");
    put(key::MUTUO10, p.mora, KeyText, "Diritti di Mora");
    put(key::MUTUO10, p.moraAggiunta, KeyBoolean, "Diritti di Mora");
    put(key::MUTUO11, p.speseMora, KeyText, "Spese di Mora");
    tx.commit();
}

namespace {

// One key read; false after a failure (the key store showed it).
struct Reader {
    db::Connection& conn;
    // Once set it stays set: declared() then returns at once, while text() goes on reading. A run
    // of texts can therefore be read straight through and the flag tested once at the end.
    bool failed = false;

    vb::Variant read(const char* code, int kind) {
        bool ok = true;
        vb::Variant v = modVORComune::Chiave_Leggi(conn, QLatin1String(code), kind, &ok);
        if (!ok)
            failed = true;
        return v;
    }
    QString text(const char* code) { return read(code, KeyText).toString(); }
    // A value a run decides by, through its declaration: false for a missing key, a value
    // the declaration refuses raised naming the key.
    bool declared(const char* code, int kind, vb::Variant& into) {
        if (failed) return false;
        const std::optional<vb::Variant> v = schema::Chiave_LeggiCampo(conn, schema::chiaveMutuo(code, kind));
        if (!v) return false;
        into = *v;
        return true;
    }
    // A missing key (the empty text) or a Null cannot be a number, a flag or a date.
    bool value(const char* code, int kind, vb::Variant& into) {
        into = read(code, kind);
        return !failed && !into.isNull() &&
               !(into.type() == vb::Variant::Type::String && into.toString().isEmpty());
    }
};

// Fix drops the decimals towards zero: 2.9 gives 2, and -0.5 gives 0, the first entry of a list.
int listIndex(const vb::Variant& v) { return static_cast<int>(vb::Fix(v.toDouble())); }

// The values of MUTUO01 to MUTUO11 after the heading; `at` follows the value being read.
void readMortgage(Reader& r, Parameters& p, ReadStop& at) {
    vb::Variant v;
    // `at` moves before the read, so whether the read ends with a missing key or an exception, the
    // caller's variable already names the value being sought. The steps below must follow the
    // order of ReadStop, since has() compares positions in it.
    auto next = [&](ReadStop value, const char* code, int kind) {
        at = value;
        return r.declared(code, kind, v);
    };
    if (!next(ReadStop::DataAccensione, key::MUTUO01, KeyDate)) return;
    p.dataAccensione = v.toDate();
    if (!next(ReadStop::Durata, key::MUTUO01, KeyNumber)) return;
    p.durata = v.toString();
    if (!next(ReadStop::Frequenza, key::MUTUO02, KeyNumber)) return;
    p.frequenza = listIndex(v);
    if (!next(ReadStop::DataPrimaScadenza, key::MUTUO02, KeyDate)) return;
    p.dataPrimaScadenza = v.toDate();
    if (!next(ReadStop::TipoMutuo, key::MUTUO03, KeyNumber)) return;
    p.tipoMutuo = listIndex(v);
    // A failed text read does not stop the sequence here: the flag it leaves makes the next
    // declared read return false, and `at` then names that next value, in this case
    // TipoRateIniziali.
    p.tasso = r.text(key::MUTUO03);
    if (!next(ReadStop::TipoRateIniziali, key::MUTUO04, KeyNumber)) return;
    p.tipoRateIniziali = listIndex(v);
    p.rateIniziali = r.text(key::MUTUO04);
    if (!next(ReadStop::TipoTassoIniziale, key::MUTUO05, KeyNumber)) return;
    p.tipoTassoIniziale = listIndex(v);
    p.tassoIniziale = r.text(key::MUTUO05);
    p.speseVisura = r.text(key::MUTUO06);
    p.speseIstruttoria = r.text(key::MUTUO07);
    p.speseIncasso = r.text(key::MUTUO08);
    p.altreSpese = r.text(key::MUTUO09);
    p.mora = r.text(key::MUTUO10);
    p.speseMora = r.text(key::MUTUO11);
    // Read after the texts although it belongs to the first key, so a read that got past Lire has
    // also been through the rates and charges.
    if (!next(ReadStop::Lire, key::MUTUO01, KeyBoolean)) return;
    p.lire = v.toBool();
    if (!next(ReadStop::MoraAggiunta, key::MUTUO10, KeyBoolean)) return;
    p.moraAggiunta = v.toBool();
    at = ReadStop::Complete;
}

}  // namespace

StoredParameters readParameters(db::Connection& conn) {
    StoredParameters out;
    Parameters& p = out.values;
    Reader r{conn};
    p.intestazione = r.text(key::BADSI01);
    p.indirizzo = r.text(key::BADSI02);
    p.localita = r.text(key::BADSI03);
    p.codiceFiscale = r.text(key::BADSI04);
    p.partitaIva = r.text(key::BADSI05);
    p.banca = r.text(key::BADSI11);
    p.codiceMutuo = r.text(key::BADSI12);
    p.abi = r.text(key::BADSI13);
    p.cab = r.text(key::BADSI14);
    p.agenzia = r.text(key::BADSI15);
    p.cap = r.text(key::BADSI18);
    p.importo = r.text(key::MUTUO01);
    // `reached` is still Heading here, which tells a failed read from a missing start date.
    if (r.failed)
        return out;
    // A stored value its declaration refuses ends the read there, its refusal kept for the
    // caller to show: it ended the window's reading with no box.
    ReadStop at = ReadStop::DataAccensione;
    try {
        // What was read before an exception stays in `p`, and `at`, passed by reference, keeps the
        // place.
        readMortgage(r, p, at);
    } catch (const vb::Error& e) {
        out.rifiuto = e;
    }
    out.reached = at;
    return out;
}

// "Tasso Fisso", the three Euribor and "IRS +".
constexpr int kRateTypes = 5;

Parameters planParameters(db::Connection& conn) {
    const StoredParameters stored = readParameters(conn);
    const Parameters& p = stored.values;
    const auto refuse = [](long number, const char* code, const QString& why) {
        throw vb::Error(number, QStringLiteral("Parametri del Mutuo: %1 %2").arg(QLatin1String(code), why));
    };
    // Thrown before the position is looked at, so a refused late-interest flag stops the plan too.
    // A missing one does not: the read then ends at MoraAggiunta, which is past Lire.
    if (stored.rifiuto) throw *stored.rifiuto;
    if (!stored.has(ReadStop::Lire)) {
        // MUTUO01 holds the start date, the years and the currency flag, so a stop at one of those
        // keeps this code.
        const char* code = key::MUTUO01;
        switch (stored.reached) {
        case ReadStop::Frequenza:
        case ReadStop::DataPrimaScadenza: code = key::MUTUO02; break;
        case ReadStop::TipoMutuo: code = key::MUTUO03; break;
        case ReadStop::TipoRateIniziali: code = key::MUTUO04; break;
        case ReadStop::TipoTassoIniziale: code = key::MUTUO05; break;
        default: break;
        }
        refuse(vb::ErrorCode::TypeMismatch, code, QStringLiteral("mancante"));
    }
    const auto inList = [&](int index, int count, const char* code) {
        // Positions count from 0: with a count of 5, position 4 passes and 5 is refused, as is a
        // negative one.
        if (index < 0 || index >= count) refuse(380, code, QStringLiteral("fuori elenco (%1)").arg(index));
    };
    inList(p.tipoMutuo, kRateTypes, key::MUTUO03);
    inList(p.tipoRateIniziali, 2, key::MUTUO04);
    inList(p.tipoTassoIniziale, kRateTypes, key::MUTUO05);
    // Instalments in a year; a frequency other than 1 or 2 counts as monthly.
    const int perYear = p.frequenza == 1 ? 4 : p.frequenza == 2 ? 2 : 12;
    // Widened before multiplying, so a huge number of years cannot overflow int. Monthly, 2730
    // years give 32760 and pass, while 2731 give 32772 and are refused. durataValue() itself
    // raises when the years are no number.
    if (static_cast<long long>(p.durataValue()) * perYear > 32767)
        refuse(vb::ErrorCode::Overflow, key::MUTUO01, QStringLiteral("Numero Rate oltre 32767"));
    return p;
}

}  // namespace mortgage
