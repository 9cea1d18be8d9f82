#include "teg_ui/official_dates.h"

#include "platform/error.h"
#include "reference/standard_series.h"
#include "schema/columns.h"

namespace tegui {

std::optional<std::vector<teg::DataElencata>> dateElencate(db::Connection& interno, long idTabella) {
    if (idTabella <= 0) return std::nullopt;
    namespace T = schema::VOR_InteressiT;
    try {
        const QString codice = interno
                                   .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                               .arg(QLatin1String(T::Codice), QLatin1String(T::name),
                                                    QLatin1String(T::TIN_ID)),
                                           {static_cast<long long>(idTabella)})
                                   .toString()
                                   .trimmed();
        if (modVORTabelle::seriesIndex(codice) < 0) return std::nullopt;
        const modVORTabelle::SeriesData file = modVORTabelle::readSeriesFile(modVORTabelle::standardDataFile());
        std::vector<teg::DataElencata> elenco;
        for (const modVORTabelle::SeriesRow& r : file.of(codice)) elenco.push_back({r.data, r.valore.has_value()});
        return elenco;
    } catch (const vb::Error&) {
        return std::nullopt;  // without the file the table's own dates decide
    }
}

}  // namespace tegui
