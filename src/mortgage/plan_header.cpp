/*
 * Fills the mortgage fields of the report header row and turns a vb::Error into a box and a
 * returned number. The row has to exist beforehand: its rowid is looked up first and the update
 * then addresses that one row, with no insert. On the way the numbers pass through a decimal text
 * and the frequency becomes a word.
 */
#include "mortgage/plan_header.h"

#include "engine/error_boxes.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <cstdio>
#include <cstdlib>

namespace mortgage {

namespace {

namespace H = schema::VOR_HReports;
namespace sql = schema::sql;

// A number as its text reads back: the digits shown, not the binary tail.
double asShown(double v, int digits) {
    // The float 3.1 widens to the double 3.0999999046...; written with 7 digits it reads "3.1" and
    // comes back as the double nearest 3.1, so the widening tail is not stored.
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    return std::strtod(text, nullptr);
}

QString frequencyLabel(int frequenza) {
    switch (frequenza) {
    case 0: return QStringLiteral("Mensile");
    case 1: return QStringLiteral("Trimestrale");
    case 2: return QStringLiteral("Semestrale");
    default: return QString();
    }
}

}  // namespace

long Report_IntestazioneMutuo(db::Connection& interno, prompt::Prompt& prompt, double importo, vb::Date accensione,
                              double durata, float tasso, int frequenza) {
    try {
        const vb::Variant row =
            interno.scalar(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(sql::name(H::name)));
        // Thrown inside the try, so a table without rows ends in the same box and return value as
        // a failing statement.
        if (row.isEmpty())
            throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("La tabella VOR_HReports non ha la riga di intestazione"));
        interno.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ? WHERE rowid = ?")
                         .arg(sql::name(H::name), sql::name(H::DisponibileY00), sql::name(H::DisponibileX12),
                              sql::name(H::DisponibileY01), sql::name(H::DisponibileY02), sql::name(H::DisponibileX14)),
                     {asShown(importo, 15), accensione.toString(), asShown(durata, 15), asShown(tasso, 7),
                      frequencyLabel(frequenza), row});
        return 0;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Impostazione Parametri Rapporto"));
        return e.number();
    }
}

}  // namespace mortgage
