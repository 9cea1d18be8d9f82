/*
 * Loads the account's CMS rows, picks the row for a day and prices an overdraft with it.
 * cmsInForce hands out pointers into the list, which must outlive them.
 */
#include "refdate/cms_table.h"

#include "engine/error_boxes.h"
#include "engine/rate_in_force.h"

namespace refdate {

recalc::Lista<CmsData> RICD_LeggiCMS(db::Connection& conto, prompt::Prompt& prompt) {
    recalc::Lista<CmsData> l;
    std::vector<cms::RigaCMS> rows;
    bool failed = false;
    try {
        cms::readRows(conto, rows);
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Lettura Tabella CMS"));
        failed = true;
    }
    // Runs after a failure too, so the rows read before the error stay in the list.
    l.rows.reserve(rows.size());
    for (const cms::RigaCMS& r : rows) l.rows.push_back({r, r.data.serial()});
    // Keeps a failed read from also showing the empty-table notice and being flagged as vuota.
    if (failed) return l;
    if (l.rows.empty()) {
        prompt.message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                       QStringLiteral("Attenzione !!\r\nNessuna Tabella cms Definita\r\nElaborazione Impossibile"));
        l.vuota = true;
        return l;
    }
    l.ok = true;
    return l;
}

const CmsData* cmsInForce(const std::vector<CmsData>& list, long long serialDay) {
    const auto i = engine::indexInForce(list, serialDay, [](const CmsData& c) { return c.dataSeriale; });
    return i ? &list[*i] : nullptr;
}

double RICD_CalcolaCMS(double balance, const CmsData* brackets, prompt::Prompt& prompt) {
    // Tested before the brackets, so a day in credit without any shows no error box.
    if (balance >= 0) return 0;
    if (!brackets) {
        // The empty brackets' terms are Null: the run-time error of a Null in a sum.
        engine::showStandardError(prompt, vb::RuntimeError(vb::ErrorCode::InvalidUseOfNull),
                                  QStringLiteral("Calcolo CMS"));
        return 0;
    }
    return cmsOfOverdraft(balance, brackets->brackets());
}

}  // namespace refdate
