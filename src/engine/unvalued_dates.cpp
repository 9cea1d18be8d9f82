/*
 * Works out which listed dates without a value a rate was carried across, and words the notice
 * about them. The installed reader supplies a table's dates, and usa records for each series how
 * far the rate of each starting row was taken. The crossed dates are worked out only when avviso
 * is asked, so the uses may come in any order.
 */
#include "engine/unvalued_dates.h"

#include "platform/error.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace engine {

namespace {

LettoreElenchi& lettore() {
    static LettoreElenchi installed;
    return installed;
}

}  // namespace

LettoreElenchi installaLettoreElenchi(LettoreElenchi nuovo) {
    return std::exchange(lettore(), std::move(nuovo));
}

std::optional<ElencoSerie> elencoDi(db::Connection* interno, long long riferimento) {
    if (riferimento <= 0 || !interno || !lettore()) return std::nullopt;
    try {
        return lettore()(*interno, riferimento);
    } catch (const vb::Error&) {
        return std::nullopt;  // the table's own rows are all there is
    }
}

void DateSenzaValore::usa(const ElencoSerie& serie, vb::Date dal, vb::Date giorno) {
    if (giorno <= dal) return;
    auto it = std::find_if(m_usi.begin(), m_usi.end(), [&](const auto& u) { return u.first.codice == serie.codice; });
    if (it == m_usi.end()) {
        // Only a series with a date lacking its value can be crossed.
        if (std::none_of(serie.date.begin(), serie.date.end(), [](const DataElencata& d) { return !d.valore; }))
            return;
        m_usi.emplace_back(serie, std::map<vb::Date, vb::Date>{});
        it = std::prev(m_usi.end());
    }
    // One entry per starting row, holding its farthest day: uses from the 1st up to the 10th and
    // then up to the 5th leave the 10th.
    auto [reach, added] = it->second.emplace(dal, giorno);
    if (!added && reach->second < giorno) reach->second = giorno;
}

void DateSenzaValore::usa(db::Connection* interno, long long riferimento, vb::Date dal, vb::Date giorno) {
    if (riferimento <= 0 || giorno <= dal) return;
    auto it = m_letti.find(riferimento);
    // A table without a list is remembered too, so the reader is asked once per reference; one
    // installed later is not consulted for it by this object.
    if (it == m_letti.end()) it = m_letti.emplace(riferimento, elencoDi(interno, riferimento)).first;
    if (it->second) usa(*it->second, dal, giorno);
}

QString DateSenzaValore::avviso() const {
    QStringList lines;
    for (const auto& [serie, reach] : m_usi) {
        // A set, so a date listed twice counts once and the first element is the earliest.
        std::set<vb::Date> crossed;
        for (const DataElencata& d : serie.date) {
            if (d.valore) continue;
            // The row in force before d is the latest dated before it.
            const auto after = reach.lower_bound(d.data);
            // Only rows dated before d can cross it. A rate from the 1st that reached the 10th
            // crosses a valueless 10th, but not an 11th.
            for (auto r = reach.begin(); r != after; ++r)
                if (r->second >= d.data) {
                    crossed.insert(d.data);
                    break;
                }
        }
        if (!crossed.empty())
            lines << QStringLiteral("%1: %2 date senza valore dal %3")
                         .arg(serie.codice)
                         .arg(crossed.size())
                         .arg(crossed.begin()->toString());
    }
    if (lines.isEmpty()) return {};
    lines.prepend(QStringLiteral("Tabelle Tassi Standard incomplete"));
    lines << QStringLiteral("Da quelle date resta in vigore il tasso della data precedente");
    return lines.join(QStringLiteral("\r\n"));
}

void DateSenzaValore::mostra(prompt::Prompt& prompt, const QString& titolo) const {
    const QString text = avviso();
    if (!text.isEmpty()) prompt.message(prompt::Icon::Information, prompt::Buttons::OK, titolo, text);
}

}  // namespace engine
