/*
 * Recognises a mortgage database by its name and its tables, decides whether its structure needs
 * upgrading, and describes its stored plan.
 */
#include "mortgage/mortgage_file.h"

#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/record_fields.h"

namespace mortgage {

QString databaseFileName(const QString& code) { return QStringLiteral("ZEL_") + code + QStringLiteral(".MDB"); }

bool isReservedName(const QString& fileNameWithExtension) {
    // The name is compared in capitals, so the two schema constants must be written in capitals to
    // match.
    const QString name = fileNameWithExtension.trimmed().toUpper();
    return name == QLatin1String(schema::kInternalFile) || name == QLatin1String(schema::kMortgageTemplateFile);
}

bool isMortgageDatabase(db::Connection& conn) {
    namespace k = schema::VOR_TabKeys;
    return conn.tableExists(QString::fromLatin1(k::name)) &&
           conn.columnExists(QString::fromLatin1(k::name), QString::fromLatin1(k::Codice)) &&
           conn.tableExists(QString::fromLatin1(schema::ZEL_Rate::name));
}

bool needsUpgrade(double major, double minor, vb::Date date, bool forced) {
    // Tested before `forced`, so even a forced upgrade leaves such a file alone.
    if (major == 0)
        return false;
    // The date limit is strict: a 1.0 of 07/08/2006 is upgraded, one of 08/08/2006 is not, nor is
    // a 1.1 unless forced.
    return forced || (major == 1 && minor == 0 && date < vb::Date::fromYmd(2006, 8, 8));
}

PlanSpan planSpan(db::Connection& conn) {
    return schema::dateSpan(conn, schema::tracciatoRate(), schema::ZEL_Rate::DataRuriridomento);
}

QString planSummary(long count, const QString& first, const QString& last) {
    return QStringLiteral("Piano Ammortamento: ") + QString::number(count) + QStringLiteral(" Rate   Periodo: ") +
           first + QLatin1Char('-') + last;
}

}  // namespace mortgage
