#pragma once

// What an elaboration reads of the open mortgage database, afresh at every run: the
// plan (or the recalculated plan), every recorded payment and the dated late-interest
// rates. Each reader raises vb::Error when its table cannot be read.

#include "mortgage/mora_engine.h"
#include "platform/error.h"

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace mortgage::mora {

// The plan in the order rata, due date, id, read whole. A row without its instalment
// amount (either currency) stops the run before the plan's figures are formed; one
// without its due date, its rate or its capital quota in the run's currency after them.
// Each keeps the first such error; a plan that cannot be read at all raises.
struct PlanReading {
    std::vector<Instalment> plan;
    std::optional<vb::Error> amountError;
    std::optional<vb::Error> rowError;
};
PlanReading readPlan(db::Connection& conn, bool recalculation, bool lire);
// The plan's last due date (the extinction date a run proposes), none for an empty plan.
// Every stored due date is checked first: the order by date places no value of another
// form among the days. Raises vb::Error naming the first row refused.
std::optional<vb::Date> lastDueDate(db::Connection& conn);
// Every payment, by date and id.
std::vector<Payment> readPayments(db::Connection& conn);
// The late-interest rates by date, then as entered; an empty table gives one rate from 31/12/1900, the
// default rate as a single.
std::vector<LateRate> readLateRates(db::Connection& conn, double tassoMora);

// The window's side of a run: the mortgage parameters and the choices of the window.
struct Settings {
    bool recalculation = false;  // the recalculated plan instead of the plan
    double financed = 0;         // amount financed, in the mortgage's currency
    bool mortgageLire = false;
    double tassoMora = 0;  // the rate of an empty late-interest table
    // The rate before the first dated rate of a table, when not tassoMora: the elaboration
    // window keeps the one it read at activation.
    std::optional<double> tassoMoraPrimaData;
    bool moraPiuTasso = false;
    Base base = Base::Capital;
    vb::Date situation;
    bool lire = false;
    // True: the run itself reads the amount financed and the mortgage's currency (MUTUO01)
    // once the plan is counted, in place of financed and mortgageLire.
    bool financingFromKeys = false;
};

// The amount financed, in the mortgage's currency, and that currency (MUTUO01).
struct Financing {
    double financed = 0;
    bool mortgageLire = false;
};
// Raises vb::Error when the key cannot be read or its text is not a number.
Financing readFinancing(db::Connection& conn);

// The mortgage's side of the settings from its parameter record: the financed amount and
// the mortgage's currency (MUTUO01), the default late-interest rate and whether it is
// added to the contract rate (MUTUO10). The run's currency starts as the mortgage's. A
// mortgage without MUTUO10 runs at rate 0, not added. Raises vb::Error when a key cannot
// be read (the key store has shown its box) or a stored text is not a number.
Settings readSettings(db::Connection& conn);
// The same without the financed amount: the mortgage's currency and the late-interest keys.
Settings readCurrencyAndLateInterest(db::Connection& conn);
// The late-interest keys alone (MUTUO10).
Settings readLateInterest(db::Connection& conn);

// Reads the rates, the plan and the payments and runs the elaboration. A read that
// fails ends the run as failed, naming the operation: nothing of it is shown or printed.
Result runOn(db::Connection& conn, const Settings& settings, engine::ProgressSink& progress = engine::noProgress());

}  // namespace mortgage::mora
