/*
 * Builds an amortisation plan in memory from its parameters, on a fixed or a variable rate as
 * Piano_Sviluppa chooses. Both paths start from zeroed rows, fill in rates and quotas from the
 * French computation, and then run closingPass, which needs the quotas in place because it runs
 * the debt and the totals over them. The check against the readers' rule comes last, as it judges
 * due dates that closingPass sets. planWorkArea then turns finished rows into the work area used
 * by the grid and the store.
 */
#include "mortgage/plan_builder.h"

#include "engine/rate_in_force.h"
#include "mortgage/plan_french.h"
#include "mortgage/plan_store.h"
#include "platform/currency.h"

#include <algorithm>

namespace mortgage::plan {

namespace {

// Zeros are written into the optional fields on purpose: an instalment that no computation fills
// reads as zero, not as empty. A negative count gives no rows, and the reserve holds one place
// more so that closingPass can append the total row without reallocating.
std::vector<PlanRow> blankRows(int count) {
    std::vector<PlanRow> rows;
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)) + 1);  // and the total row
    rows.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        PlanRow& r = rows[static_cast<std::size_t>(i)];
        r.rata = i + 1;
        r.scadenza = vb::Date();
        r.interesse = 0.0f;
        r.vlDebitoR = 0.0;
        r.veDebitoR = 0.0;
        r.stato = false;
    }
    return rows;
}

// Leaves the number and the due date alone: the first comes from blankRows, the second from
// closingPass. The debt copied here is provisional, since closingPass overwrites it on every
// instalment.
void copyRow(PlanRow& to, const FrenchRow& from, float rate) {
    to.interesse = rate;
    to.vlRata = from.vlRata;
    to.veRata = from.veRata;
    to.vlRataI = from.vlRataI;
    to.veRataI = from.veRataI;
    to.vlRataC = from.vlRataC;
    to.veRataC = from.veRataC;
    to.vlDebitoR = from.vlDebitoR;
    to.veDebitoR = from.veDebitoR;
    to.stato = false;
}

FrenchTerms terms(const PlanInput& in, double capital, float rate, int instalments) {
    return FrenchTerms{capital, rate, instalments, in.frequenza, in.arrotondamento, in.lire};
}

// Due dates, capital still owed, paid marks and the total row.
void closingPass(std::vector<PlanRow>& rows, const PlanInput& in, bool residualOnTotal) {
    // The running debt and the three totals are kept in the main currency only; the other currency
    // is derived from them by conversion.
    double residual = in.capitale;
    double totRata = 0, totInteresse = 0, totCapitale = 0;
    int months = 0;
    for (PlanRow& r : rows) {
        const double rata = in.lire ? r.vlRata : r.veRata;
        const double interesse = in.lire ? r.vlRataI : r.veRataI;
        const double capitale = in.lire ? r.vlRataC : r.veRataC;
        totRata += rata;
        totInteresse += interesse;
        totCapitale += capitale;
        // Not rounded: the capital less the rounded quotas, whatever remainder the last
        // instalment leaves.
        residual -= capitale;
        // With a capital of 1000 and three capital quotas of 333.33, the rows show 666.67, 333.34
        // and finally 0.01 still owed.
        if (in.lire) {
            r.vlDebitoR = residual;
            r.veDebitoR = currency::LireInEuro(residual);
        } else {
            r.veDebitoR = residual;
            r.vlDebitoR = currency::EuroInLire(residual);
        }
        // Each date is the first due date plus a growing offset, 0, 3, 6 months for a frequency of
        // 3, so a day shortened in one month does not carry into the next row.
        r.scadenza = vb::DateAddMonths(in.primaScadenza, months);
        months += in.frequenza;
        // The mark is only ever set here, never cleared: rows past the paid count keep the false
        // they were given earlier. A paid count of 0 marks none.
        if (r.rata <= in.pagate) r.stato = true;
    }
    // Built after the loop so that it is not summed into itself. Its date, rate and paid mark stay
    // empty, and planWorkArea leaves those cells unset.
    PlanRow total;
    total.rata = 0;
    if (in.lire) {
        total.vlRata = totRata;
        total.vlRataI = totInteresse;
        total.vlRataC = totCapitale;
        total.veRata = vb::Round(currency::LireInEuro(totRata), 2);
        total.veRataI = vb::Round(currency::LireInEuro(totInteresse), 2);
        total.veRataC = vb::Round(currency::LireInEuro(totCapitale), 2);
    } else {
        total.veRata = totRata;
        total.veRataI = totInteresse;
        total.veRataC = totCapitale;
        total.vlRata = vb::Round(currency::EuroInLire(totRata), 0);
        total.vlRataI = vb::Round(currency::EuroInLire(totInteresse), 0);
        total.vlRataC = vb::Round(currency::EuroInLire(totCapitale), 0);
    }
    // A literal zero, not the remainder that rounding left on the last instalment; that remainder
    // stays visible on the instalment's own row.
    if (residualOnTotal) {
        total.vlDebitoR = 0.0;
        total.veDebitoR = 0.0;
    }
    rows.push_back(total);
}

// The readers' rule at development: a plan they would refuse (instalments due past
// 2099) is refused now, in their words, before it is shown as developed or saved.
void refuseWhatNoReaderTakes(Plan& plan) {
    // A refusal already present is kept. The rows stay in the plan, but developed() turns false
    // and saveRefusal() returns these words.
    if (plan.refusal.isEmpty()) plan.refusal = Piano_Rifiuto(instalmentsOf(plan.rows));
}

void checkFrequency(const PlanInput& in) {
    if (in.frequenza < 0)
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("Frequenza dei rimborsi non valida: %1 mesi").arg(in.frequenza));
}

// A computation that stopped in its box (months of 0) gave fewer rows than asked: the
// development stops there, its instalments blank. Gone on, a plan of zeros could be
// saved over the mortgage's own.
[[noreturn]] void computationStopped() {
    throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Piano di Ammortamento non calcolato"));
}

}  // namespace

// The first reason found is the one given: refusal, then cancellation, then a missing rate. A plan
// with unrated instalments still counts as developed, so it can be shown though not stored.
QString Plan::saveRefusal() const {
    if (!refusal.isEmpty()) return refusal;
    if (cancelled) return QStringLiteral("Lo sviluppo del Piano di Ammortamento è stato interrotto");
    // Instalments with no rate in force stay at zero: stored, they would say nothing is
    // due on those dates, and the payments and late interest would be reckoned on zeros.
    if (firstUnrated)
        return QStringLiteral("Nessun Tasso di Riferimento in vigore per la Rata in scadenza il %1: "
                              "il Piano di Ammortamento non può essere salvato")
            .arg(firstUnrated->toString());
    return {};
}

// Joins two computations in one list of rows: the initial instalments at their own rate, then the
// others on the capital these leave. An unknown kind skips the first step, so its initial rows
// stay at zero.
Plan Piano_SviluppoFisso(const PlanInput& in) {
    checkFrequency(in);
    Plan plan;
    const int n = std::max(in.mesi, 0);
    plan.rows = blankRows(n);
    // The parameters keep the initial instalments within the count; a what-if count
    // below them leaves every instalment an initial one.
    const int initial = std::clamp(in.rateIniziali, 0, n);
    // Stays the whole financed capital unless ordinary initial instalments repay part of it.
    double capital = in.capitale;
    if (initial > 0 && (in.tipoRateIniziali == 0 || in.tipoRateIniziali == 1)) {
        const bool interestOnly = in.tipoRateIniziali == 1;
        const std::vector<FrenchRow> atInitial =
            Piano_Calcola(terms(in, in.capitale, in.interesseIniziale, n), interestOnly ? 1 : initial);
        // Must come before the loop, which indexes these rows without checking. One row is enough
        // for interest-only instalments, since all of them reuse it.
        if (atInitial.size() < static_cast<std::size_t>(interestOnly ? 1 : initial)) computationStopped();
        double repaid = 0;
        for (int k = 0; k < initial; ++k) {
            // Ordinary initial instalments are the first rows of a plan over all n instalments:
            // with 12 initial out of 120, rows 1 to 12 of a 120-instalment plan, after which the
            // capital left is spread over 108.
            FrenchRow row = atInitial[static_cast<std::size_t>(interestOnly ? 0 : k)];
            if (interestOnly) {
                // The instalment shrinks to its interest and the capital quota to zero, so nothing
                // counts as repaid and the second part amortises the whole capital.
                row.vlRata = row.vlRataI;
                row.veRata = row.veRataI;
                row.vlRataC = row.veRataC = row.vlDebitoR = row.veDebitoR = 0;
            }
            repaid += in.lire ? row.vlRataC : row.veRataC;
            copyRow(plan.rows[static_cast<std::size_t>(k)], row, in.interesseIniziale);
        }
        if (!interestOnly) capital = in.capitale - repaid;
    }
    // When the initial instalments cover the whole count this asks for none, and the size check
    // passes on an empty result.
    const std::vector<FrenchRow> rest = Piano_Calcola(terms(in, capital, in.interesse, n - initial));
    if (rest.size() < static_cast<std::size_t>(n - initial)) computationStopped();
    for (std::size_t k = 0; k < rest.size(); ++k)
        copyRow(plan.rows[static_cast<std::size_t>(initial) + k], rest[k], in.interesse);
    closingPass(plan.rows, in, true);
    refuseWhatNoReaderTakes(plan);
    return plan;
}

// Recomputes the plan at each instalment from the capital still owed, which makes the loop
// strictly sequential: every step depends on the quotas repaid by the earlier ones.
Plan Piano_SviluppoVariabile(const PlanInput& in, const ReferenceSeries& series, engine::ProgressSink& progress) {
    checkFrequency(in);
    Plan plan;
    // Returns before any row is made and before the progress sink is started, so a refused plan
    // has no total row either.
    if (series.rows.empty()) {
        plan.refusal = series.problem.isEmpty() ? QStringLiteral("La Tabella Tassi Interessi Vuota") : series.problem;
        return plan;
    }
    const int n = std::max(in.mesi, 0);
    plan.rows = blankRows(n);
    vb::Date lookup = in.primaScadenza;
    double repaid = 0;
    // Kept as a number at first, because the due date it stands for is not set until closingPass
    // has run.
    std::optional<int> firstUnrated;
    engine::DateSenzaValore crossed;
    progress.progress(0, n, {});
    for (int i = 1; i <= n; ++i) {
        const auto found = engine::indexInForce(series.rows, lookup.serial(),
                                                [](const ReferenceRate& r) { return r.from.serial(); });
        // Gathers the dates without a value between the rate's date and the lookup date; the
        // notice is made from them at the end.
        if (found && series.elenco) crossed.usa(*series.elenco, series.rows[*found].from, lookup);
        if (found) {
            // A series rate of 3.50 with a spread of 1.25 gives 4.75. At instalment 3 of 120 it is
            // applied to a plan of 118 instalments.
            const float rate = series.rows[*found].rate + in.interesse;
            // Each instalment is the first of a fresh plan of what is still owed.
            const std::optional<FrenchRow> row = firstFrenchRow(terms(in, in.capitale - repaid, rate, n - i + 1));
            if (!row) {
                // The sink is told of the end before the error leaves, as on the other exits of
                // this loop.
                progress.finished();
                computationStopped();
            }
            copyRow(plan.rows[static_cast<std::size_t>(i - 1)], *row, rate);
            repaid += in.lire ? row->vlRataC : row->veRataC;
        } else if (!firstUnrated) {
            // Only the first unrated instalment is remembered. It repays nothing, so the next
            // rated one spreads the same debt over fewer instalments.
            firstUnrated = i;
        }
        lookup = vb::DateAddMonths(lookup, in.frequenza);
        progress.progress(i, n, {});
        if (progress.cancelled()) {
            // Drops the partial rows, so a cancelled plan cannot be taken for a short one.
            // Cancelling is polled after each step, the last included.
            plan.rows.clear();
            plan.cancelled = true;
            progress.finished();
            return plan;
        }
    }
    closingPass(plan.rows, in, false);
    refuseWhatNoReaderTakes(plan);
    // Takes the due date, not the lookup date, which may fall on a different day after a short
    // month.
    if (firstUnrated) plan.firstUnrated = plan.rows[static_cast<std::size_t>(*firstUnrated - 1)].scadenza;
    plan.avviso = crossed.avviso();
    progress.finished();
    return plan;
}

// A fixed-rate plan ignores the series and makes no call on the progress sink.
Plan Piano_Sviluppa(const PlanInput& in, const ReferenceSeries& series, engine::ProgressSink& progress) {
    if (in.tabellaTassi == 0) return Piano_SviluppoFisso(in);
    return Piano_SviluppoVariabile(in, series, progress);
}

wa::WorkArea planWorkArea(const std::vector<PlanRow>& rows) {
    using wa::FieldType;
    // The order must match the field enum, since the setters below address the columns by its
    // values.
    wa::WorkArea area({
        {QStringLiteral("Rata"), FieldType::Int32},
        {QStringLiteral("XXX_DataScadenza"), FieldType::Date},
        {QStringLiteral("XXX_PInteresse"), FieldType::Float},
        {QStringLiteral("XXX_VLRata"), FieldType::Double},
        {QStringLiteral("XXX_VERata"), FieldType::Double},
        {QStringLiteral("XXX_VLRataI"), FieldType::Double},
        {QStringLiteral("XXX_VERataI"), FieldType::Double},
        {QStringLiteral("XXX_VLRataC"), FieldType::Double},
        {QStringLiteral("XXX_VERataC"), FieldType::Double},
        {QStringLiteral("XXX_VLDebitoR"), FieldType::Double},
        {QStringLiteral("XXX_VEDebitoR"), FieldType::Double},
        {QStringLiteral("XXX_Stato"), FieldType::Bool},
    });
    area.reserve(static_cast<int>(rows.size()));
    for (const PlanRow& r : rows) {
        area.addNew();
        area.setInt(field::Rata, r.rata);
        // An empty optional leaves its cell unset, which keeps a missing date or rate distinct
        // from a zero.
        if (r.scadenza) area.setDate(field::XXX_DataScadenza, *r.scadenza);
        if (r.interesse) area.setDouble(field::XXX_PInteresse, *r.interesse);
        area.setDouble(field::XXX_VLRata, r.vlRata);
        area.setDouble(field::XXX_VERata, r.veRata);
        area.setDouble(field::XXX_VLRataI, r.vlRataI);
        area.setDouble(field::XXX_VERataI, r.veRataI);
        area.setDouble(field::XXX_VLRataC, r.vlRataC);
        area.setDouble(field::XXX_VERataC, r.veRataC);
        if (r.vlDebitoR) area.setDouble(field::XXX_VLDebitoR, *r.vlDebitoR);
        if (r.veDebitoR) area.setDouble(field::XXX_VEDebitoR, *r.veDebitoR);
        if (r.stato) area.setBool(field::XXX_Stato, *r.stato);
    }
    area.moveFirst();
    return area;
}

}  // namespace mortgage::plan
