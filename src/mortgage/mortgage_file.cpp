#include "mortgage/mortgage_file.h"

#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/date_bounds.h"

#include <cmath>
#include <limits>

namespace mortgage {

QString databaseFileName(const QString& code) { return QStringLiteral("ZEL_") + code + QStringLiteral(".MDB"); }

bool isReservedName(const QString& fileNameWithExtension) {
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
    if (major == 0)
        return false;
    return forced || (major == 1 && minor == 0 && date < vb::Date::fromYmd(2006, 8, 8));
}

PlanSpan planSpan(db::Connection& conn) {
    return schema::dateSpan(conn, schema::ZEL_Rate::name, schema::ZEL_Rate::DataRuriridomento);
}

QString planSummary(long count, const QString& first, const QString& last) {
    return QStringLiteral("Piano Ammortamento: ") + QString::number(count) + QStringLiteral(" Rate   Periodo: ") +
           first + QLatin1Char('-') + last;
}

vb::Date mortgageDate(const db::Query& q, int i, const schema::RigaLetta& riga, const QString& campo, bool obbligatoria) {
    if (obbligatoria) return schema::DataLetta(q, i, riga, campo, schema::kFirstMortgageDate);
    return schema::DataLettaFacoltativa(q, i, riga, campo, schema::kFirstMortgageDate).value_or(vb::Date(0));
}

double mortgageAmount(const db::Query& q, int i, const schema::RigaLetta& riga, const QString& campo, bool obbligatorio) {
    if (!obbligatorio && q.isNull(i)) return 0;
    return schema::ImportoLetto(q, i, riga, campo);
}

float mortgageRate(const db::Query& q, int i, const schema::RigaLetta& riga, const QString& campo) {
    const double tasso = mortgageAmount(q, i, riga, campo);
    if (!(std::fabs(tasso) <= std::numeric_limits<float>::max()))
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("%1: %2 non valido").arg(riga.text(), campo));
    return static_cast<float>(tasso);
}

schema::RigaLetta rigaRata(long long rata) { return schema::RigaLetta::numerata(QStringLiteral("Rata n. "), rata); }

schema::RigaLetta rigaPagamento(long long id) {
    return schema::RigaLetta::numerata(QStringLiteral("Pagamento n. "), id);
}

QString rataN(long long rata) { return rigaRata(rata).text(); }

QString pagamentoN(long long id) { return rigaPagamento(id).text(); }

}  // namespace mortgage
