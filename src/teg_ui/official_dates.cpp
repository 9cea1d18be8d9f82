#include "teg_ui/official_dates.h"

#include "platform/error.h"
#include "reference/standard_data.h"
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
        // The dates of the very file the table's rates were loaded from, or none.
        const std::optional<modVORTabelle::SeriesData> file =
            modVORTabelle::loadedSeriesFile(interno, modVORTabelle::standardDataFile());
        if (!file) return std::nullopt;
        std::vector<teg::DataElencata> elenco;
        for (const modVORTabelle::SeriesRow& r : file->of(codice)) elenco.push_back({r.data, r.valore.has_value()});
        return elenco;
    } catch (const vb::Error&) {
        return std::nullopt;  // the table's own dates decide
    }
}

}  // namespace tegui
