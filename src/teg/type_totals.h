#pragma once

// The totals per movement type of a TEG pass: one row per movement type, then the
// quarterly charges (19, "SPT"), with the pass's debit and credit totals. A credit of
// bank competences (type 2) lowers the debits instead of raising the credits.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "teg/day_rows.h"

#include <QString>

#include <optional>
#include <vector>

namespace teg {

struct TipoMovimento {
    int id = 0;
    QString codice, descrizione;
};

// Every movement type of the internal database, by TIM_ID.
std::vector<TipoMovimento> readMovementTypes(db::Connection& interno);

struct TotaliTipoResult {
    wa::WorkArea rstTotaliTipoTEG;  // layout WorkAreaTotaliTipo
    double dareL = 0, dareE = 0, avereL = 0, avereE = 0;
};

// Totals the visible movements of rstMovimenti (the extraction's layout) by type. A
// stored type 0 counts as type 1; a type with no row is skipped; any sign but "D" is a
// credit. Nothing on an error (standard box "Calcolo Totali per Tipo Movimento").
std::optional<TotaliTipoResult> TEG_TotaliTipoMovimento(const std::vector<TipoMovimento>& tipi,
                                                        const wa::WorkArea& rstMovimenti,
                                                        engine::ProgressSink& progress, prompt::Prompt& prompt);
// The same from a pass's typed movements.
std::optional<TotaliTipoResult> TEG_TotaliTipoMovimento(const std::vector<TipoMovimento>& tipi,
                                                        MovimentiPassaggio movimenti, engine::ProgressSink& progress,
                                                        prompt::Prompt& prompt);

}  // namespace teg
