#include "recalculation/rate_assignment.h"

#include "engine/error_boxes.h"
#include "engine/rate_in_force.h"

#include <array>
#include <set>

namespace recalc {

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
                if (r.tables.count(ref) || !needed(credit, ref)) continue;
                r.tables.emplace(ref, engine::readRateTable(static_cast<int>(ref), sources));
            }
        }
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Assegnazione Tassi"));
        r.ok = false;
    }
    return r;
}

bool RIC_AssegnaTabelleTassi(wa::WorkArea& dayTable, const std::vector<TabellaTassiPeriodo>& schedule,
                             engine::ProgressSink& progress, prompt::Prompt& prompt) {
    progress.progress(0, static_cast<int>(schedule.size()), QStringLiteral("Assegnazione Tabelle Tassi"));
    try {
        const int serial = dayTable.field(u"XXX_GiornoSeriale");
        const int idC = dayTable.field(u"XXX_IDTabellaTassiC");
        const int descC = dayTable.field(u"TabellaTassiC");
        const int idD = dayTable.field(u"XXX_IDTabellaTassiD");
        const int descD = dayTable.field(u"TabellaTassiD");
        for (int pos = 0; pos < dayTable.recordCount(); ++pos) {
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
    int id = -1, rate = -1;
    std::array<int, 4> p{}, vl{}, ve{};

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
                      const engine::RateSources& sources, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    progress.progress(0, static_cast<int>(schedule.size()), QStringLiteral("Assegnazione Tassi"));
    try {
        const int serial = dayTable.field(u"XXX_GiornoSeriale");
        const SideFields sides[2] = {SideFields(dayTable, u'C'), SideFields(dayTable, u'D')};
        std::set<long long> carried[2];
        for (int pos = 0; pos < dayTable.recordCount(); ++pos)
            for (int s = 0; s < 2; ++s) carried[s].insert(dayTable.rowAt(pos).getInt(sides[s].id));
        // The first day each side's table reaches: its first period's start.
        std::map<long long, long long> from[2];
        for (const TabellaTassiPeriodo& p : schedule) {
            from[0].emplace(p.idC, p.dataSeriale);
            from[1].emplace(p.idD, p.dataSeriale);
        }
        const TabelleTassiLette lette = leggiTabelleSchedule(
            schedule, sources, [&](bool credit, long long ref) { return carried[credit ? 0 : 1].count(ref) != 0; },
            prompt);
        for (int pos = 0; pos < dayTable.recordCount(); ++pos) {
            const long long day = dayTable.rowAt(pos).getInt(serial);
            for (int s = 0; s < 2; ++s) {
                const long long ref = dayTable.rowAt(pos).getInt(sides[s].id);
                const engine::RateTable* t = lette.find(ref);
                if (!t) continue;
                if (t->empty()) {
                    const auto start = from[s].find(ref);
                    if (start != from[s].end() && day >= start->second) sides[s].write(dayTable, pos, nullptr);
                } else if (const engine::RateRow* r = engine::rateRowInForce(*t, day)) {
                    sides[s].write(dayTable, pos, r);
                }
            }
        }
        progress.progress(static_cast<int>(schedule.size()), static_cast<int>(schedule.size()),
                          QStringLiteral("Assegnazione Tassi"));
        return lette.ok;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Assegnazione Tassi"));
        return false;
    }
}

}  // namespace recalc
