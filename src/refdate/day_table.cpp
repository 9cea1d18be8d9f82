/*
 * Builds the day table and lays the terms on it. activeRange gives the end dates, calendario makes
 * the rows, RICD_CapitalizzazioneFissa marks the closings, and the assegna functions set pointers
 * on each row. Those pointers aim into the lists and rate tables passed in, which must stay alive
 * and unresized while the days are read. Days must be consecutive, since a day's position is taken
 * as its date less the first.
 */
#include "refdate/day_table.h"

#include "engine/error_boxes.h"
#include "engine/rate_in_force.h"

#include <algorithm>

namespace refdate {

// Fields are appended in the order of the Rdd enumeration, which counts on from the 100 fields of
// RIC_CreaWorkArea: a field added or moved on one side only shifts every index after it.
std::shared_ptr<wa::WorkArea> RICD_CreaWorkArea() {
    using wa::FieldType;
    auto t = recalc::RIC_CreaWorkArea();
    const auto D = FieldType::Double;
    t->appendField(QStringLiteral("XXX_Trimestre"), FieldType::Int32);
    for (const char* stem : {"Fido", "Interesse", "InteresseExtra", "Spese", "CMS", "Dare", "Avere", "Pagamenti"}) {
        t->appendField(QStringLiteral("XXX_VL") + QLatin1String(stem), D);
        t->appendField(QStringLiteral("XXX_VE") + QLatin1String(stem), D);
    }
    t->appendField(QStringLiteral("XXX_DataRiferimento"), FieldType::Text, 10);
    for (const char* suffix : {"P", "Pag", "Res"})
        for (const char* stem : {"InteresseExtra", "Spese", "CMS"}) {
            t->appendField(QStringLiteral("XXX_VL") + QLatin1String(stem) + QLatin1String(suffix), D);
            t->appendField(QStringLiteral("XXX_VE") + QLatin1String(stem) + QLatin1String(suffix), D);
        }
    // Names count brackets from 1, Rdd::cms from 0: XXX_PCMS1 sits at cms(0, PCMS).
    for (int k = 1; k <= 4; ++k) {
        t->appendField(QStringLiteral("XXX_PCMS%1").arg(k), FieldType::Float);
        t->appendField(QStringLiteral("XXX_VLLimiteCMS%1").arg(k), D);
        t->appendField(QStringLiteral("XXX_VELimiteCMS%1").arg(k), D);
    }
    return t;
}

// Runs on without a gap over the year end: December 2023 gives 2022 x 4 + 3 = 8091, January 2024
// gives 2023 x 4 + 0 = 8092.
int trimestre(vb::Date day) { return (day.year() - 1) * 4 + (day.month() - 1) / 3; }

// Lowest and highest date, not the first and last row's: when the set is not ordered by
// reference date, a movement dated outside the first and last row's dates would have no
// day, and its amount would be left out of the balances and the interest without a word.
std::optional<std::pair<vb::Date, vb::Date>> activeRange(const std::vector<MovimentoRD>& movements) {
    std::optional<std::pair<vb::Date, vb::Date>> range;
    for (const MovimentoRD& m : movements) {
        if (!m.status) continue;
        // The first active movement seeds both ends; until one turns up the range stays empty,
        // which tells the caller there are no days to build.
        if (!range) range.emplace(m.riferimento, m.riferimento);
        range->first = std::min(range->first, m.riferimento);
        range->second = std::max(range->second, m.riferimento);
    }
    return range;
}

std::vector<GiornoRD> calendario(vb::Date first, vb::Date last) {
    std::vector<GiornoRD> days;
    if (last < first) return days;
    days.resize(static_cast<std::size_t>(last - first + 1));
    for (std::size_t i = 0; i < days.size(); ++i) days[i].data = first + static_cast<int>(i);
    return days;
}

void RICD_CapitalizzazioneFissa(std::vector<GiornoRD>& days, int nDisponibilitaCapitale,
                                engine::ProgressSink& progress) {
    const int total = static_cast<int>(days.size());
    int done = 0;
    for (GiornoRD& g : days) {
        const int m = g.data.month();
        // Months 1, 4, 7 and 10 leave 1 when divided by 3; months 3, 6, 9 and 12, tested below,
        // leave 0.
        if (nDisponibilitaCapitale == 0 && m % 3 == 1 && g.data.day() == 1) g.capitalizzazione = 1;
        if (nDisponibilitaCapitale == 1 && m % 3 == 0 && g.data.day() == vb::DaysInMonth(g.data.year(), m))
            g.capitalizzazione = 1;
        progress.progress(++done, total, QString());
    }
    // A table ending on 10 May closes there too, so the day loop totals the interest gathered
    // since the last closing and charges the CMS instead of leaving the period open.
    if (!days.empty()) days.back().capitalizzazione = 1;
}

namespace {

// Applies each row of a dated list to the days from its own day to the next row's, both
// included, in list order, one step of the bar per row, without a yield.
template <class Row, class SerialOf, class Apply>
void perIntervallo(std::vector<GiornoRD>& days, const std::vector<Row>& rows, SerialOf serialOf, Apply apply,
                   engine::ProgressSink& progress, const QString& label) {
    const engine::NoYield quiet(progress);
    const int n = static_cast<int>(rows.size());
    progress.progress(0, n, label);
    for (int j = 0; j < n; ++j) {
        if (!days.empty()) {
            const long long first = days.front().data.serial(), last = days.back().data.serial();
            // Clipped to the table, or a row dated before the first day would index below 0.
            const long long from = std::max<long long>(serialOf(rows[std::size_t(j)]), first);
            // The next row's day is laid twice and the later row wins, so rows must come in date
            // order. With days 100 to 110 and rows at 90 and 105, the first covers 100 to 105, the
            // second 105 to 110, and day 105 keeps the second.
            const long long to = std::min<long long>(j + 1 < n ? serialOf(rows[std::size_t(j) + 1]) : 999999, last);
            // For a row wholly outside the table, from ends up above to and nothing is laid.
            for (long long s = from; s <= to; ++s) apply(days[std::size_t(s - first)], rows[std::size_t(j)]);
        }
        progress.progress(j + 1, n, QString());
    }
}

}  // namespace

void assegnaTabelleTassi(std::vector<GiornoRD>& days, const std::vector<recalc::TabellaTassiPeriodo>& schedule,
                         engine::ProgressSink& progress) {
    perIntervallo(
        days, schedule, [](const recalc::TabellaTassiPeriodo& p) { return p.dataSeriale; },
        [](GiornoRD& g, const recalc::TabellaTassiPeriodo& p) { g.periodo = &p; }, progress,
        QStringLiteral("Assegnazione Tabelle Tassi"));
}

// Needs assegnaTabelleTassi to have run: a day whose periodo is still null matches no table and
// keeps null rates.
void assegnaTassi(std::vector<GiornoRD>& days, const std::vector<recalc::TabellaTassiPeriodo>& schedule,
                  const recalc::TabelleTassiLette& lette, engine::ProgressSink& progress,
                  const std::function<void()>& dopoRiga) {
    // The window serves its events once per schedule row, after it (in `dopoRiga`).
    {
        const engine::NoYield quiet(progress);
        progress.progress(0, 0, QStringLiteral("Assegnazione Tassi"));
    }
    for (const recalc::TabellaTassiPeriodo& p : schedule) {
        {
            const engine::NoYield quiet(progress);
            for (int side = 0; side < 2; ++side) {
                const bool credit = side == 0;
                const long long ref = credit ? p.idC : p.idD;
                // Matches by table id, not by schedule row: when two rows name the same credit
                // table, each pass covers the days of both and finds the same rate rows again.
                auto carries = [&](const GiornoRD& g) {
                    return g.periodo && (credit ? g.periodo->idC : g.periodo->idD) == ref;
                };
                // Every side of every row shows its table, also one no day runs under (not
                // read: its bar has nothing to count) or one without rate rows.
                const engine::RateTable* t = std::any_of(days.begin(), days.end(), carries) ? lette.find(ref) : nullptr;
                const int n = t ? static_cast<int>(t->rows.size()) : 0;
                progress.progress(0, n, (credit ? QStringLiteral("Tassi Attivi ") : QStringLiteral("Tassi Passivi ")) +
                                            (credit ? p.descrizioneC : p.descrizioneD));
                if (n == 0) continue;  // its days keep no terms
                // Looked up by each day's own date, so a rate change inside one schedule period
                // takes hold from its day.
                for (GiornoRD& g : days)
                    if (carries(g)) g.rate[side] = engine::rateRowInForce(*t, g.data.serial());
                for (int k = 1; k <= n; ++k) progress.progress(k, n, QString());
            }
        }
        // Called once `quiet` has ended, so the window may serve its events here; the test covers
        // an empty function, as assegnaCondizioni passes, whose call would throw.
        if (dopoRiga) dopoRiga();
    }
}

void assegnaFidi(std::vector<GiornoRD>& days, const std::vector<recalc::FidoData>& fidi,
                 engine::ProgressSink& progress) {
    perIntervallo(
        days, fidi, [](const recalc::FidoData& f) { return f.dataSeriale; },
        [](GiornoRD& g, const recalc::FidoData& f) { g.fido = &f; }, progress,
        QStringLiteral("Assegnazione Tabelle Fidi"));
}

bool assegnaCms(std::vector<GiornoRD>& days, const std::vector<CmsData>& cms, engine::ProgressSink& progress,
                prompt::Prompt& prompt) {
    if (cms.empty()) {
        // No row to start from: the error box, and no day gets brackets.
        {
            const engine::NoYield quiet(progress);
            progress.progress(0, 0, QStringLiteral("Assegnazione Valori CMS"));
        }
        engine::showStandardError(prompt, vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun record corrente")),
                                  QStringLiteral("Assegnazione Tabella CMS"));
        return false;
    }
    perIntervallo(
        days, cms, [](const CmsData& c) { return c.dataSeriale; }, [](GiornoRD& g, const CmsData& c) { g.cms = &c; },
        progress, QStringLiteral("Assegnazione Valori CMS"));
    return true;
}

void assegnaCondizioni(std::vector<GiornoRD>& days, const std::vector<recalc::TabellaTassiPeriodo>& schedule,
                       const recalc::TabelleTassiLette& lette, const std::vector<recalc::FidoData>& fidi,
                       const std::vector<CmsData>& cms) {
    engine::ProgressSink& none = engine::noProgress();
    assegnaTabelleTassi(days, schedule, none);
    assegnaTassi(days, schedule, lette, none, {});
    assegnaFidi(days, fidi, none);
    // An empty list is passed over because assegnaCms would open an error box for it; the days
    // then keep null brackets.
    if (!cms.empty()) assegnaCms(days, cms, none, prompt::current());
}

}  // namespace refdate
