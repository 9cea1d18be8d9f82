#pragma once

// The TEG analysis run: from the window's settings to one results object. It fixes the
// periods, averages the official category rates and derives the usury threshold, loads
// the statement's rate tables, extracts the movements, runs the phases, the rates and
// the decomposition, and reports each phase in the log and on the whole-run bar (15
// steps). It reads the two databases and writes nothing; no shared state is touched.

#include "engine/progress.h"
#include "engine/rate_loading.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "teg/analysis.h"
#include "teg/official_average.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace teg {

// The window's settings at the moment of the run.
struct RunSettings {
    vb::Date valutaDal, valutaAl;        // "Analisi Banca (Data Valuta)"
    vb::Date contabileDal, contabileAl;  // "Analisi TEG (Data Operazione)"
    // Item data of the lists' chosen entries; empty when a list has no selection.
    std::optional<long> tabellaCategoria;  // official rates by category (internal database)
    bool categoriaVisibile = true;         // the official average's boxes show
    // The dates the data file lists for the category's series; none when not in the file.
    std::optional<std::vector<DataElencata>> elencoCategoria;
    std::optional<long> tabellaDebito, tabellaCredito;  // the statement's tables, signed as listed
    QString testoDebito, testoCredito;     // their entries, named in the empty-table box
    RunOptions opzioni;
    double AccordatoMedioL = 0, AccordatoMedioE = 0;  // the credit line
    QString formatoEuro = QStringLiteral("#,##0.00"), formatoLire = QStringLiteral("#,##0");
    std::vector<Ritenuta> ritenute;  // the withholding rates, ascending
    // The window's boxes of the bank's recalculation (AnalysisContext::mostraRicalcolo).
    std::function<void(double ricalcolato, double differenza)> mostraRicalcolo;
    // The totals' boxes of phases A and C (AnalysisContext::mostraTotali).
    std::function<void(const AnalysisResults&)> mostraTotali;
    // The bank's charges and credit interest of phase D, as soon as it reads them.
    std::function<void(const AnalysisResults&)> mostraCompetenze;
    // The periods' durations and movement counts, as soon as they are known.
    std::function<void(const AnalysisResults&)> mostraPeriodi;
    // The rates shown as the run reaches them: 1 before the value-date deposit notice, 2
    // after it, 3 after the booking-date one.
    std::function<void(const AnalysisResults&, int passo)> mostraTassi;
    // The decomposition's components shown after the bank's recalculation and each variant.
    std::function<void(const AnalysisResults&)> mostraScomposizione;
};

// Steps of the whole-run bar on a complete run.
inline constexpr int kRunSteps = 15;

// The run. Its figures are whole only when bElaborato is set: a run refused at the start
// (a period of no days or less, a statement table not chosen or empty) comes back with
// its periods only; a failed extraction, a cancel request or an error come back with the
// figures reached and, past the start, the time taken. Boxes go through the prompt; an
// error shows the standard box ("Elaborazione TEG").
AnalysisResults TEG_Elabora(const RunSettings& settings, db::Connection& interno, db::Connection& conto,
                            engine::ProgressSink& progress, prompt::Prompt& prompt);

// The rows of a rate table in the layout of VOR_InteressiR (account columns), by date.
wa::WorkArea rateRowsArea(const engine::RateTable& table, long testata);

}  // namespace teg
