#pragma once

// The interest and late-interest elaboration of a mortgage: the plan's instalments and
// the recorded payments laid out by date, late interest charged per rate period over
// every interval in which something is owed, each payment settling late interest, then
// interest, then capital. It computes in one currency (Lire or Euro) and fills the
// other currency of every amount by conversion, so the window can switch currency
// without a new run. It writes nothing to the database.

#include "engine/progress.h"
#include "mortgage/mora_workarea.h"
#include "platform/vb.h"

#include <QString>

#include <vector>

namespace mortgage::mora {

// One row of the plan (ZEL_Rate, or ZEL_RateRic for a recalculation).
struct Instalment {
    long long id = 0;
    int rata = 0;
    vb::Date scadenza;
    float tasso = 0;  // contract rate, percent
    double vlImporto = 0, veImporto = 0;
    double vlQCapitale = 0, veQCapitale = 0;
};

// One recorded payment, both currencies as stored.
struct Payment {
    long long id = 0;
    vb::Date data;
    double vlImporto = 0, veImporto = 0;
};

// A dated late-interest rate: applies from its day on.
struct LateRate {
    vb::Date data;
    float tasso = 0;  // percent per year
};

// What the late interest runs on.
enum class Base { Capital = 0, CapitalInterest = 1, CapitalInterestLate = 2 };

struct Inputs {
    std::vector<Instalment> plan;    // taken in the order rata, due date, id
    std::vector<Payment> payments;   // taken in the order date, id
    std::vector<LateRate> rates;     // taken in date order; rates sharing a day keep their order
    double financed = 0;             // amount financed, in the mortgage's currency
    bool mortgageLire = false;       // the mortgage's currency
    double tassoMora = 0;            // late-interest rate before the first dated rate
    bool moraPiuTasso = false;       // add the contract rate to every late-interest rate
    Base base = Base::Capital;
    vb::Date situation;              // the end date of the computation
    bool lire = false;               // the currency of the run
};

struct Totals {
    int instalments = 0;
    double capitaleLire = 0, capitaleEuro = 0;
    double interessiLire = 0, interessiEuro = 0;
    double totaleRateLire = 0, totaleRateEuro = 0;
    bool figures = true;  // false: the plan's rows were counted, its figures not formed
};

// The plan's figures in both currencies, the run's currency first: the amount financed
// (given in the mortgage's currency) and the plan's interest, the sum of each currency's
// instalments. The interest of the other currency is a conversion.
Totals planTotals(const std::vector<Instalment>& plan, double financed, bool mortgageLire, bool lire);

// One late-interest period of a row's interval.
struct Period {
    vb::Date inizio, fine;
    long long giorni = 0;
    float tasso = 0;
    double vlCapitale = 0, veCapitale = 0;
    double vlMora = 0, veMora = 0;
};

enum class Outcome { Completed, EmptyPlan, NoPayment, Failed };

// The operation texts of a failed run.
inline constexpr char kOperationRun[] = "Elaborazione Scadenze e Pagamenti";
inline constexpr char kOperationRates[] = "Lettura Tabella Spese di Mora";

struct Result {
    Outcome outcome = Outcome::Failed;
    // For Failed: the operation that failed, the error number and description.
    QString operation;
    long errorNumber = 0;
    QString errorDescription;
    Totals totals;
    // Sorted by date; after an early stop, the rows made so far.
    wa::WorkArea rows;
    // Every late-interest period of a row, by the row's bookmark: the first twenty are
    // also in the row's groups, a longer delay keeps the rest only here.
    std::vector<std::vector<Period>> periods;

    bool completed() const { return outcome == Outcome::Completed; }
    const std::vector<Period>& periodsOf(wa::WorkArea::Bookmark row) const;
    // The text of the box that reports an early stop or a failure; empty when completed.
    QString message() const;
};

Result run(const Inputs& in, engine::ProgressSink& progress = engine::noProgress());

}  // namespace mortgage::mora
