#pragma once

// What the interest engine leaves for the windows and reports: the movements of the
// last extraction with their totals per type, and the day rows, numbers and interest
// totals of the last elaboration run. Each window keeps the results of its own run, and
// its printouts and summaries read those: with one table shared by every run, a TEG or
// quarterly run started in between would leave the elaboration's printouts reading the
// TEG's day rows, or an empty table, as the elaboration's. The shared state only holds the
// elaboration's last whole run. Every extraction and every run replaces its own part (a
// grid still bound to an earlier work area keeps it).

#include "engine/dayrows.h"
#include "engine/movements.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <QString>

#include <memory>
#include <vector>

namespace engine {

enum class RunStatus {
    NotRun,
    Completed,    // day rows followed by the total row
    NoMovements,  // nothing extracted: nothing was done
    NoRows,       // every row was dropped: the work area is empty
    Cancelled,    // stopped on request: the work area is empty
    Failed,       // stopped by an error: the rows as they stood, no total row
};

struct EngineResults {
    // Last extraction. extractForRun (elaboration.h) leaves rstMovimenti filtered to the
    // rows that take part; the run sorts it by date and MvB_ID.
    std::shared_ptr<wa::WorkArea> rstMovimenti = std::make_shared<wa::WorkArea>(WorkAreaMovimenti());
    std::shared_ptr<wa::WorkArea> rstTotaliTipo = std::make_shared<wa::WorkArea>(WorkAreaTotaliTipo());
    double tVEDare = 0, tVLDare = 0, tVEAvere = 0, tVLAvere = 0;

    // Last elaboration run.
    std::shared_ptr<wa::WorkArea> rstWorkArea = CreaWorkArea();
    // Numbers totals of the run; the Lire ones are sums of the rows' Lire numbers.
    double tVENumeriC = 0, tVLNumeriC = 0, tVENumeriD = 0, tVLNumeriD = 0;
    double tVENumeriDFF = 0, tVLNumeriDFF = 0;
    // Interest totals of the run, as the "TOTALE" row shows them; Lire from Euro.
    double tVEInteresseC = 0, tVLInteresseC = 0, tVEInteresseD = 0, tVLInteresseD = 0;
    double tVEInteresseDFF = 0, tVLInteresseDFF = 0;
    // The date of each day row of rstWorkArea, in order; the total row has none.
    std::vector<vb::Date> dateGiorni;
    RunStatus status = RunStatus::NotRun;
    long errorNumber = 0;  // with RunStatus::Failed
    QString errorDescription;

    bool completed() const { return status == RunStatus::Completed; }

    // Takes over the work areas and totals of an extraction.
    void setExtraction(ExtractionResult r) {
        rstMovimenti = std::make_shared<wa::WorkArea>(std::move(r.rstMovimenti));
        rstTotaliTipo = std::make_shared<wa::WorkArea>(std::move(r.rstTotaliTipo));
        tVEDare = r.tVEDare;
        tVLDare = r.tVLDare;
        tVEAvere = r.tVEAvere;
        tVLAvere = r.tVLAvere;
    }
};

}  // namespace engine
