#pragma once

// The dates of the standard data file for tests: installs, for a scope, a reader that
// knows the given series by TIN_ID (any other table is no standard series), and puts
// the previous reader back.
//
//   fixture::ListedDates listed({{id, fixture::monthly("TASSO_14", d(2004, 1, 1), d(2008, 12, 1), valued)}});

#include "engine/unvalued_dates.h"
#include "platform/vb.h"

#include <QString>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace fixture {

class ListedDates {
public:
    explicit ListedDates(std::map<long long, engine::ElencoSerie> series)
        : m_previous(engine::installaLettoreElenchi(
              [series = std::move(series)](db::Connection&, long long id) -> std::optional<engine::ElencoSerie> {
                  const auto it = series.find(id);
                  if (it == series.end()) return std::nullopt;
                  return it->second;
              })) {}
    ~ListedDates() { engine::installaLettoreElenchi(std::move(m_previous)); }
    ListedDates(const ListedDates&) = delete;
    ListedDates& operator=(const ListedDates&) = delete;

private:
    engine::LettoreElenchi m_previous;
};

// The first day of every month from `from` to `to`; only the dates in `valued` have a value.
inline engine::ElencoSerie monthly(const QString& codice, vb::Date from, vb::Date to,
                                   const std::vector<vb::Date>& valued) {
    engine::ElencoSerie s{codice, {}};
    for (vb::Date day = from; day <= to; day = vb::DateAddMonths(day, 1))
        s.date.push_back({day, std::find(valued.begin(), valued.end(), day) != valued.end()});
    return s;
}

}  // namespace fixture
