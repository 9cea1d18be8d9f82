#pragma once

// The CMS of every overdrawn quarter again, by the account's CMS bands in force on the
// quarter's last day, and the write-back of the new CMS into an account database.
//
// New CMS in Euro unrounded; in Lire the conversion to whole Lire, halves to even.

#include "engine/cms_rows.h"
#include "engine/progress.h"
#include "platform/db.h"
#include "platform/workarea.h"

#include <vector>

namespace overdraft {

// The band row in force on a day: the last one starting on or before it; nullptr before
// the first row.
const cms::RigaCMS* CMS_InVigore(const std::vector<cms::RigaCMS>& bande, vb::Date giorno);

// The CMS of a quarter's maximum overdraft (Euro, above 0) by a row's bands; 0 for no
// overdraft or no row.
double CMSTrimestre_Calcola(double scoperto, const cms::RigaCMS* riga);

struct Ricalcolo {
    double dTotaleCMSRicalcolate = 0;  // new CMS of the overdrawn quarters
    double dTotaleCMSApplicate = 0;    // the bank's CMS of the same quarters
    std::vector<long long> senzaBande; // overdrawn quarters before the first band row (new CMS 0)
};

// Every row of the CMS layout gets its new CMS: that of its overdraft when above 0,
// else 0. Row statuses are left as they are. The bar counts the rows.
Ricalcolo CMS_Ricalcola(wa::WorkArea& w, const std::vector<cms::RigaCMS>& bande,
                        engine::ProgressSink& progress = engine::noProgress());

// What the write-back found.
struct Memorizzazione {
    // Overdrawn quarters (serials) without a closing movement that has a breakdown: their
    // new CMS has nowhere to go.
    std::vector<long long> nonCollocati;
};

// Replaces the CMS stored in the account by the new CMS of the rows, in one transaction:
// every CMS movement (type 7) to 0 in both currencies, with the monthly totals of the
// months they change rebuilt; every breakdown's CMS to 0; then, per overdrawn quarter,
// its new CMS into the breakdown of its first closing movement that has one (booking
// date ascending, the higher MvB_ID first on a day); every closing movement whose
// breakdown's CMS changed has its total moved by that change, in both currencies, with the
// months' totals rebuilt. Raises vb::Error and then leaves the database as it was.
Memorizzazione CMS_Memorizza(db::Connection& conto, const wa::WorkArea& w,
                             engine::ProgressSink& progress = engine::noProgress());

}  // namespace overdraft
