#pragma once

// The account's CMS brackets by date as the reference-date recalculation reads them once
// per settings, the brackets in force on a day and the CMS of a day's overdraft.

#include "engine/cms_rows.h"
#include "platform/prompt.h"
#include "recalculation/conditions.h"
#include "refdate/cms_brackets.h"

#include <vector>

namespace refdate {

struct CmsData {
    cms::RigaCMS riga;
    long long dataSeriale = 0;  // serial day of riga.data

    CmsBrackets brackets() const { return {riga.rate, riga.veLimite}; }
};

// VOR_CMS by date, then CMS_ID. An empty table shows the notice "Nessuna Tabella cms
// Definita" and a failure the standard error box ("Lettura Tabella CMS"); either way the
// list is not ready (ok false) and holds what was read.
recalc::Lista<CmsData> RICD_LeggiCMS(db::Connection& conto, prompt::Prompt& prompt);

// The row in force on a serial day: the last one starting on or before it; none before
// the first.
const CmsData* cmsInForce(const std::vector<CmsData>& list, long long serialDay);

// The CMS of a balance under a day's brackets. A day without brackets and an overdraft
// show the standard error box ("Calcolo CMS") and give 0; a balance of 0 or above gives 0.
double RICD_CalcolaCMS(double balance, const CmsData* brackets, prompt::Prompt& prompt);

}  // namespace refdate
