/*
 * Loads the letterhead key by key into the caller's struct and saves it back in one transaction.
 * Blank text links the two directions: an empty field is saved as one blank, and loading trims
 * that to nothing and turns to the holder key, so a cleared name can come back as the holder's.
 */
#include "reports/letterhead_store.h"

#include "platform/db.h"
#include "platform/error.h"
#include "schema/keys.h"
#include "schema/keystore.h"

namespace reports {

namespace key = schema::key;
using modVORComune::KeyNumber;
using modVORComune::KeyText;

namespace {

// A failed read comes back through `ok`, not as a value; raising here keeps it from passing for an
// empty text.
QString readText(db::Connection& conn, const char* code) {
    bool ok = true;
    const vb::Variant v = modVORComune::Chiave_Leggi(conn, QLatin1String(code), KeyText, &ok);
    if (!ok)
        throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Lettura Chiave ") + QLatin1String(code));
    return v.toString();
}

// Trimming serves the test alone: a text that is not blank is returned with its outer blanks.
QString withFallback(db::Connection& conn, const char* code, const char* fallback) {
    const QString text = readText(conn, code);
    return text.trimmed().isEmpty() ? readText(conn, fallback) : text;
}

QString stored(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

}  // namespace

void loadLetterhead(db::Connection& interno, Letterhead& into) {
    into.nome = withFallback(interno, key::BADSI21, key::BADSI01);
    into.indirizzo = withFallback(interno, key::BADSI22, key::BADSI02);
    into.localita = withFallback(interno, key::BADSI23, key::BADSI03);
    into.codiceFiscale = withFallback(interno, key::BADSI24, key::BADSI04);
    into.partitaIva = withFallback(interno, key::BADSI25, key::BADSI05);
    into.cap = readText(interno, key::BADSI26);
    bool ok = true;
    const vb::Variant flag = modVORComune::Chiave_Leggi(interno, QLatin1String(key::BADSI27), KeyNumber, &ok);
    if (!ok)
        throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Lettura Chiave ") + QLatin1String(key::BADSI27));
    // A nonzero number, 1 or -1 alike, ticks the flag; a value that is no number reads as
    // unticked.
    into.stampa = flag.isNumber() && flag.toDouble() != 0;
}

void saveLetterhead(db::Connection& interno, const Letterhead& l, QString* failedKey) {
    // The commit is the last step, so a write that throws leaves before it.
    db::Transaction t(interno);
    const auto writeKey = [&](const char* code, const vb::Variant& value, int kind, const QString& description) {
        try {
            modVORComune::writeKey(interno, QLatin1String(code), value, kind, description);
        } catch (const vb::Error&) {
            // The key is named before the rethrow, while it is still known; a null pointer skips
            // this.
            if (failedKey) *failedKey = QLatin1String(code);
            throw;
        }
    };
    const struct {
        const char* code;
        // References into `l`, which outlives the loop, so no text is copied.
        const QString& value;
        const char* description;
    } texts[] = {
        {key::BADSI21, l.nome, "Intestazione Studio"},  {key::BADSI22, l.indirizzo, "Indirizzo Studio"},
        {key::BADSI23, l.localita, "Località Studio"},  {key::BADSI24, l.codiceFiscale, "CF Studio"},
        {key::BADSI25, l.partitaIva, "PI Studio"},      {key::BADSI26, l.cap, "CAP Studio"},
    };
    for (const auto& k : texts)
        writeKey(k.code, stored(k.value), KeyText, QString::fromUtf8(k.description));
    writeKey(key::BADSI27, l.stampa ? 1 : 0, KeyNumber, QStringLiteral("Stampa su Allegati"));
    t.commit();
}

}  // namespace reports
