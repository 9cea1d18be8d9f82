/*
 * Stores and fetches typed values in a key table that has one value column per kind. Chiave_Scrivi
 * and Chiave_Leggi run their work inside guarded, which turns an exception into a message box and
 * a false result, while writeKey lets the exception reach its caller. Reads and writes find their
 * row through the same firstRowWhere, so where a code has several rows, a read sees the one a
 * write changed.
 */
#include "schema/keystore.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "schema/columns.h"

#include <exception>

namespace modVORComune {

namespace k = schema::VOR_TabKeys;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The number is printed in hexadecimal: error 13 appears as D.
void showKeyError(long number, const QString& description, const QString& operation, const QString& code) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Attenzione !") + kCrLf + QStringLiteral("Errore ") + vb::Hex(number)
                        + QLatin1Char(' ') + description + kCrLf + operation + code);
}

// Runs f; a failure shows the key-store box for the operation and returns false.
template <typename F>
bool guarded(const QString& operation, const QString& code, F&& f) {
    // A vb::Error brings its own number and description to the box; another standard exception has
    // no number, so it is shown under InvalidArgument with its what() text.
    try {
        f();
        return true;
    } catch (const vb::Error& e) {
        showKeyError(e.number(), e.description(), operation, code);
    } catch (const std::exception& e) {
        showKeyError(vb::ErrorCode::InvalidArgument, QString::fromLocal8Bit(e.what()), operation, code);
    }
    return false;
}

// Empty and Null are stored as Null in any column.
vb::Variant stored(const vb::Variant& v) { return v.isEmpty() ? vb::Variant::null() : v; }

// The column choice here must agree with the switches in columnValue, writeKey and Chiave_Leggi,
// or a value would be written to one column and read from another.
const char* valueColumn(int kind) {
    switch (kind) {
    case KeyNumber: return k::BAS_Numerico;
    case KeyBoolean: return k::BAS_Boolean;
    case KeyDate: return k::DataRuriridomento;
    default: return k::BAS_Testo;
    }
}

// The value as the kind's column holds it; conversion failures raise vb::Error.
vb::Variant columnValue(const vb::Variant& value, int kind) {
    const vb::Variant v = stored(value);
    // Null leaves before the conversions, so a key of any kind can be cleared.
    if (v.isNull()) return v;
    switch (kind) {
    case KeyNumber: return v.toDouble();
    case KeyBoolean: return v.toBool();
    case KeyDate: return v.toDate();
    default: return v.toString();
    }
}

// Ordering by rowid fixes the choice among duplicates: with rows 3 and 7 under one code, row 3 is
// used every time.
QString firstRowWhere() {
    // The code is bound, never spliced into the statement.
    return QStringLiteral(" FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1").arg(k::name, k::Codice);
}

}  // namespace

bool Chiave_Scrivi(db::Connection& conn, const QString& code, const vb::Variant& value, int kind,
                   const QString& description) {
    return guarded(QStringLiteral("Operazione Scrittura Chiave "), code,
                   [&] { writeKey(conn, code, value, kind, description); });
}

void writeKey(db::Connection& conn, const QString& code, const vb::Variant& value, int kind,
              const QString& description) {
    {
        const QString trimmed = code.trimmed();
        // Converted before the transaction opens, so a value that does not fit its kind raises
        // without touching the database.
        const vb::Variant v = columnValue(value, kind);
        const vb::Date today = vb::Today();
        db::Transaction tx(conn);
        const vb::Variant rowid = conn.scalar(QStringLiteral("SELECT rowid") + firstRowWhere(), {trimmed});
        // A rowid is never Null, so an Empty result can only mean that no row has the code.
        if (rowid.isEmpty()) {
            QString desc = description.trimmed();
            if (desc.isEmpty()) desc = QStringLiteral("Chiave Generata Automaticamente");
            // Defaults for a new row, of which the switch replaces one. Writing True as kind 1
            // gives number 0, boolean True, text Null and today's date.
            vb::Variant numero = 0.0, boolean = false, testo = vb::Variant::null(), data = today;
            switch (kind) {
            case KeyNumber: numero = v; break;
            case KeyBoolean: boolean = v; break;
            case KeyDate: data = v; break;
            default: testo = v; break;
            }
            // The first arg call fills %1 to %8; the second takes the lowest marker left, %9.
            conn.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(k::name, k::Codice, k::Descrizione, k::Attivo, k::DataRuriridomento, k::BAS_Tipo,
                               k::BAS_Numerico, k::BAS_Boolean)
                          .arg(k::BAS_Testo),
                      {trimmed.toUpper(), desc, true, data, kind, numero, boolean, testo});
        } else if (kind == KeyDate) {
            // For kind 3 the value itself goes where other kinds put the day of writing, so today
            // is not stored.
            conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(k::name, k::DataRuriridomento),
                      {v, rowid});
        } else {
            // Only this kind's column and the date change. A date stored earlier under the same
            // code by kind 3 is replaced by today.
            conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE rowid = ?")
                          .arg(k::name, k::DataRuriridomento, valueColumn(kind)),
                      {today, v, rowid});
        }
        tx.commit();
    }
}

void reportKeyReadFailure(const vb::Error& e, const QString& code) {
    // The operation text must stay the same as in Chiave_Leggi, so that both show the same box.
    showKeyError(e.number(), e.description(), QStringLiteral("Operazione Lettura Chiave "), code);
}

void reportKeyWriteFailure(const vb::Error& e, const QString& code) {
    showKeyError(e.number(), e.description(), QStringLiteral("Operazione Scrittura Chiave "), code);
}

vb::Variant Chiave_Leggi(db::Connection& conn, const QString& code, int kind, bool* ok) {
    vb::Variant result = QString();
    const bool done = guarded(QStringLiteral("Operazione Lettura Chiave "), code, [&] {
        db::Query q = conn.query(QStringLiteral("SELECT %1").arg(valueColumn(kind)) + firstRowWhere(),
                                 {code.trimmed()});
        // This leaves only the lambda, so guarded still returns true: a missing key yields the
        // empty text with *ok true.
        if (!q.next()) return;
        const vb::Variant v = q.value(0);
        switch (kind) {
        case KeyNumber: result = v.isNull() ? vb::Variant(0.0) : vb::Variant(v.toDouble()); break;
        case KeyBoolean: result = v.isNull() ? false : v.toBool(); break;
        case KeyDate: result = v; break;
        // The single space lets a caller tell a stored Null from a missing row, which gives an
        // empty text.
        default: result = v.isNull() ? vb::Variant(QStringLiteral(" ")) : vb::Variant(v.toString()); break;
        }
    });
    if (ok) *ok = done;
    if (!done) result = QString();
    return result;
}

}  // namespace modVORComune
