/*
 * Gives each day row its rate tables and then the rates themselves. RIC_AssegnaTabelleTassi writes
 * the table references of the period in force into the day rows, and RIC_AssegnaTassi selects rows
 * by those same references, so it must run second. SideFields lets one loop serve both the credit
 * and the debit side. leggiTabelleSchedule stands apart from the two: it only reads the tables and
 * returns them by reference, for callers that apply the rates on their own. Errors of type
 * vb::Error end in a box and a false result, not in an exception.
 */
#include "recalculation/rate_assignment.h"

#include "engine/error_boxes.h"
#include "engine/rate_in_force.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace recalc {

// The pointer leads into the map itself, so it holds only as long as this object and its entry do.
const engine::RateTable* TabelleTassiLette::find(long long ref) const {
    const auto it = tables.find(ref);
    return it == tables.end() ? nullptr : &it->second;
}

TabelleTassiLette leggiTabelleSchedule(const std::vector<TabellaTassiPeriodo>& schedule,
                                       const engine::RateSources& sources,
                                       const std::function<bool(bool credit, long long ref)>& needed,
                                       prompt::Prompt& prompt) {
    TabelleTassiLette r;
    try {
        for (const TabellaTassiPeriodo& p : schedule) {
            for (const bool credit : {true, false}) {
                const long long ref = credit ? p.idC : p.idD;
                // A table already read is not asked about again. A reference refused for the
                // credit side is not remembered, so the debit side can still have it read.
                if (r.tables.count(ref) || !needed(credit, ref)) continue;
                r.tables.emplace(ref, engine::readRateTable(static_cast<int>(ref), sources));
            }
        }
    } catch (const vb::Error& e) {
        // The tables read before the failure stay in the result; ok tells the caller that it is
        // incomplete.
        engine::showStandardError(prompt, e, QStringLiteral("Assegnazione Tassi"));
        r.ok = false;
    }
    return r;
}

bool RIC_AssegnaTabelleTassi(wa::WorkArea& dayTable, const std::vector<TabellaTassiPeriodo>& schedule,
                             engine::ProgressSink& progress, prompt::Prompt& prompt) {
    // The step lets no event in: the bar is only painted.
    const engine::NoYield quiet(progress);
    // The bar knows two states, 0 and full, because the loop below runs over day rows and not over
    // the schedule.
    progress.progress(0, static_cast<int>(schedule.size()), QStringLiteral("Assegnazione Tabelle Tassi"));
    try {
        // All fields are looked up before the first write, so a missing one leaves the rows
        // untouched.
        const int serial = dayTable.field(u"XXX_GiornoSeriale");
        const int idC = dayTable.field(u"XXX_IDTabellaTassiC");
        const int descC = dayTable.field(u"TabellaTassiC");
        const int idD = dayTable.field(u"XXX_IDTabellaTassiD");
        const int descD = dayTable.field(u"TabellaTassiD");
        for (int pos = 0; pos < dayTable.recordCount(); ++pos) {
            // Null means that no period covers the day, and the row keeps what it had.
            const TabellaTassiPeriodo* p = periodInForce(schedule, dayTable.rowAt(pos).getInt(serial));
            if (!p) continue;
            dayTable.setValueAt(pos, idC, p->idC);
            dayTable.setValueAt(pos, descC, p->descrizioneC.left(64));
            dayTable.setValueAt(pos, idD, p->idD);
            dayTable.setValueAt(pos, descD, p->descrizioneD.left(64));
        }
        progress.progress(static_cast<int>(schedule.size()), static_cast<int>(schedule.size()),
                          QStringLiteral("Assegnazione Tabelle Tassi"));
        return true;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Assegnazione Tabella Tassi"));
        return false;
    }
}

namespace {

// The thirteen rate fields of a side.
struct SideFields {
    // The id field only selects rows; write() fills the other thirteen: the row rate and three
    // fields for each of four bands.
    int id = -1, rate = -1;
    std::array<int, 4> p{}, vl{}, ve{};

    // Builds the names from the side's letter and a band number from 1: side C with k = 0 gives
    // XXX_PInteresseC1.
    SideFields(const wa::WorkArea& t, QChar side) {
        const QString s(side);
        id = t.field(QStringLiteral("XXX_IDTabellaTassi") + s);
        rate = t.field(QStringLiteral("XXX_PInteresse") + s);
        for (int k = 0; k < 4; ++k) {
            const QString b = s + QString::number(k + 1);
            p[k] = t.field(QStringLiteral("XXX_PInteresse") + b);
            vl[k] = t.field(QStringLiteral("XXX_VLLimite") + b);
            ve[k] = t.field(QStringLiteral("XXX_VELimite") + b);
        }
    }
    // The row rate and the first band's rate both come from terms.rate[0]. A null r writes zeros,
    // which is how a table without rate rows clears a side.
    void write(wa::WorkArea& t, int pos, const engine::RateRow* r) const {
        t.setValueAt(pos, rate, r ? r->terms.rate[0] : 0.0);
        for (int k = 0; k < 4; ++k) {
            t.setValueAt(pos, p[k], r ? r->terms.rate[k] : 0.0);
            t.setValueAt(pos, vl[k], r ? r->lireLimit[k] : 0.0);
            t.setValueAt(pos, ve[k], r ? r->terms.limit[k] : 0.0);
        }
    }
};

}  // namespace

bool RIC_AssegnaTassi(wa::WorkArea& dayTable, const std::vector<TabellaTassiPeriodo>& schedule,
                      const engine::RateSources& sources, engine::ProgressSink& progress, prompt::Prompt& prompt,
                      const std::function<void()>& dopoRiga) {
    // The step's caption alone: the bar stays as the step before left it.
    progress.label(QStringLiteral("Assegnazione Tassi"));
    try {
        const int serial = dayTable.field(u"XXX_GiornoSeriale");
        // Index 0 is credit and 1 is debit; the choices on s below rely on this order.
        const SideFields sides[2] = {SideFields(dayTable, u'C'), SideFields(dayTable, u'D')};
        // A table is read once, the first time a side of a schedule row names it.
        std::map<long long, engine::RateTable> lette;
        for (const TabellaTassiPeriodo& p : schedule) {
            for (int s = 0; s < 2; ++s) {
                const long long ref = s == 0 ? p.idC : p.idD;
                // The rows that run under the table, in ascending day order.
                std::vector<int> rows;
                // Rows are picked by the reference they carry, not by the period's dates. A table
                // named by two periods therefore gets all its rows in both passes, and the second
                // writes the same rates again.
                for (int pos = 0; pos < dayTable.recordCount(); ++pos)
                    if (dayTable.rowAt(pos).getInt(sides[s].id) == ref) rows.push_back(pos);
                // A table that no day uses is not read, so it can't cause a read error either.
                if (rows.empty()) continue;
                auto it = lette.find(ref);
                if (it == lette.end())
                    it = lette.emplace(ref, engine::readRateTable(static_cast<int>(ref), sources)).first;
                const engine::RateTable& t = it->second;
                // Binary search for the first of these rows on or after a day; it needs the day
                // table in ascending order of XXX_GiornoSeriale.
                const auto firstFrom = [&](long long day) {
                    return std::lower_bound(rows.begin(), rows.end(), day, [&](int pos, long long v) {
                        return dayTable.rowAt(pos).getInt(serial) < v;
                    });
                };
                if (t.empty()) {
                    // No rate row: zeros from the period's start, the caption and bar left alone.
                    for (auto r = firstFrom(p.dataSeriale); r != rows.end(); ++r) sides[s].write(dayTable, *r, nullptr);
                    // Goes on to the other side only, so dopoRiga still runs for this schedule
                    // row.
                    continue;
                }
                const int n = static_cast<int>(t.rows.size());
                progress.progress(0, n, (s == 0 ? QStringLiteral("Tassi Attivi ") : QStringLiteral("Tassi Passivi ")) +
                                            (s == 0 ? p.descrizioneC : p.descrizioneD));
                for (int k = 0; k < n; ++k) {
                    // A rate row holds from its own day up to, but not including, the next one's
                    // start; the last runs on to a fixed upper end. With starts at 100 and 200,
                    // day 199 takes the first, day 200 the second and day 50 neither. Of two rows
                    // with the same start, the first covers no day and the later one applies. The
                    // rate rows must be in ascending order.
                    const long long end = k + 1 < n ? t.rows[std::size_t(k) + 1].from.serial() : 999999;
                    for (auto r = firstFrom(t.rows[std::size_t(k)].from.serial());
                         r != rows.end() && dayTable.rowAt(*r).getInt(serial) < end; ++r)
                        sides[s].write(dayTable, *r, &t.rows[std::size_t(k)]);
                    progress.progress(k + 1, n, {});
                }
            }
            // Called once both sides are done, even if neither had rows to write.
            if (dopoRiga) dopoRiga();
        }
        return true;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Assegnazione Tassi"));
        return false;
    }
}

}  // namespace recalc
