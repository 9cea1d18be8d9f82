#include "mortgage/recalc_plan.h"

#include "engine/rate_loading.h"
#include "engine/rate_lookup.h"
#include "mortgage/parameters.h"
#include "platform/db.h"
#include "schema/columns.h"
#include "schema/keystore.h"

#include <algorithm>

namespace mortgage::plan {

namespace {

const QString kKey = QStringLiteral("MUTUO12");
const QString kKeyDescription = QStringLiteral("Tipo Mutuo per Ricalcolo 0=Fisso ecc./Tasso");

}  // namespace

QStringList recalcTableItems() {
    return {QStringLiteral("Tasso Legale"), QStringLiteral("Crediti Personali"), QStringLiteral("TEG medio Mutui"),
            QStringLiteral("TEG medio Mutui tasso variabile")};
}

QString recalcTableCode(int index) {
    switch (index) {
    case 0: return QStringLiteral("TASSO_08");
    case 1: return QStringLiteral("TASSO_01");
    case 2: return QStringLiteral("TASSO_06");
    case 3: return QStringLiteral("TASSO_07");
    default: return {};
    }
}

int recalcTableIndex(const vb::Variant& stored) {
    if (!stored.isNumber()) return 0;
    const double value = stored.toDouble();
    if (value < 0 || value > 3 || value != static_cast<int>(value)) return 0;
    return static_cast<int>(value);
}

int readRecalcTableIndex(db::Connection& conto) {
    return recalcTableIndex(modVORComune::Chiave_Leggi(conto, kKey, modVORComune::KeyNumber));
}

ReferenceSeries TabellaInteressi_Leggi(db::Connection& interno, int index) {
    ReferenceSeries table;
    const QString code = recalcTableCode(index);
    if (code.isEmpty()) return table;  // nothing chosen: nothing read, nothing said
    const int id = engine::TabellaTassi_ID(nullptr, interno, code).toInt();
    if (id <= 0) {
        table.problem = QStringLiteral("La Tabella Tassi Interessi selezionata è inesistente");
        return table;
    }
    engine::RateSources sources;
    sources.interno = &interno;
    const engine::RateTable rates = engine::readRateTable(id, sources);
    if (rates.empty()) {
        table.problem = QStringLiteral("La Tabella Tassi Interessi Vuota");
        return table;
    }
    table.rows.reserve(rates.rows.size());
    for (const engine::RateRow& row : rates.rows) table.rows.push_back({row.from, static_cast<float>(row.terms.rate[0])});
    table.elenco = engine::elencoDi(&interno, id);
    return table;
}

int monthsBetween(int frequenza) {
    switch (frequenza) {
    case 1: return 3;
    case 2: return 6;
    default: return 1;
    }
}

int instalmentCount(int durata, int frequenza) { return durata * (12 / monthsBetween(frequenza)); }

RecalcInput recalcInputOf(const Parameters& p) {
    RecalcInput in;
    in.capitale = p.importoValue();
    in.lire = p.lire;
    in.durata = p.durataValue();
    in.frequenza = p.frequenza;
    in.dataAccensione = p.dataAccensione;
    in.primaScadenza = p.dataPrimaScadenza;
    in.tipoMutuo = p.tipoMutuo;
    in.tassoApplicato = p.tasso.trimmed().isEmpty() ? 0.0f : static_cast<float>(p.tassoValue());
    in.rateIniziali = p.rateIniziali.trimmed().isEmpty() ? 0 : p.rateInizialiValue();
    in.tipoRateIniziali = p.tipoRateIniziali;
    return in;
}

float rateInForceOrOldest(const ReferenceSeries& table, vb::Date day) {
    if (table.rows.empty()) return 0;
    // Before the oldest date the row in force on that date stands for it, so two rows
    // sharing the oldest date give the later read either way.
    const vb::Date lookup = std::max(day, table.rows.front().from);
    const ReferenceRate* inForce = &table.rows.front();
    for (const ReferenceRate& row : table.rows)
        if (row.from <= lookup) inForce = &row;  // ascending; of equal dates the later read
    return inForce->rate;
}

RecalcPlan Piano_Ricalcolo(const RecalcInput& in, const ReferenceSeries& table, int pagate,
                           engine::ProgressSink& progress) {
    RecalcPlan out;
    if (table.rows.empty()) {
        out.plan.refusal = table.problem.isEmpty() ? QStringLiteral("Nessuna Tabella di Ricalcolo scelta") : table.problem;
        return out;
    }
    PlanInput p;
    p.capitale = in.capitale;
    p.mesi = in.mesi();
    p.frequenza = monthsBetween(in.frequenza);
    p.primaScadenza = in.primaScadenza;
    p.pagate = pagate;
    p.lire = in.lire;
    if (in.tipoMutuo == 0) {
        // The table's rate replaces the contract's for the whole plan, initial
        // instalments included: with no rate of their own they would bear no interest.
        // They keep the mortgage's kind too: developed as ordinary ones, pre-amortisation
        // instalments would repay capital the mortgage does not repay then.
        out.tasso = rateInForceOrOldest(table, in.dataAccensione);
        p.interesse = out.tasso;
        p.interesseIniziale = out.tasso;
        p.rateIniziali = in.rateIniziali;
        p.tipoRateIniziali = in.tipoRateIniziali;
        out.plan = Piano_SviluppoFisso(p);
        if (table.elenco) {
            engine::DateSenzaValore crossed;
            for (const ReferenceRate& row : table.rows)
                if (row.from <= in.dataAccensione) crossed.usa(*table.elenco, row.from, in.dataAccensione);
            out.plan.avviso = crossed.avviso();
        }
        return out;
    }
    // The table's own rates, no spread; the row in force on the oldest date stands for
    // any earlier lookup (every row of that date moves, so the later read still wins).
    ReferenceSeries series = table;
    const vb::Date oldest = series.rows.front().from;
    for (ReferenceRate& row : series.rows)
        if (row.from == oldest) row.from = std::min(oldest, in.primaScadenza);
    p.interesse = 0;
    p.tabellaTassi = in.tipoMutuo;
    out.plan = Piano_SviluppoVariabile(p, series, progress);
    if (!out.plan.rows.empty() && out.plan.rows.front().rata > 0)
        out.tasso = out.plan.rows.front().interesse.value_or(0.0f);
    return out;
}

namespace {

// Passes the store's steps on and leaves the bar up until the key is written too.
struct HeldBar : engine::ProgressSink {
    engine::ProgressSink& bar;
    explicit HeldBar(engine::ProgressSink& b) : bar(b) {}
    void progress(int value, int max, const QString& text) override { bar.progress(value, max, text); }
    bool cancelled() override { return bar.cancelled(); }
};

}  // namespace

PlanStore::Result saveRecalcPlan(PlanStore& store, const std::vector<StoredInstalment>& instalments, int tableIndex,
                                 prompt::Prompt& prompt, engine::ProgressSink& progress, int sourceRows) {
    HeldBar held(progress);
    // The key names the table the plan was developed over, so it is stored with the plan or
    // not at all: a plan kept without it would reopen on another table than its own.
    const PlanStore::Result r = store.Piano_Scrivi(
        instalments, prompt,
        [tableIndex](db::Connection& conn) {
            modVORComune::writeKey(conn, kKey, tableIndex, modVORComune::KeyNumber, kKeyDescription);
        },
        held, sourceRows);
    if (r == PlanStore::Result::Saved) progress.finished();
    return r;
}

}  // namespace mortgage::plan
