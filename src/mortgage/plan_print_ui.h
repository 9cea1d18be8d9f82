#pragma once

// The printout of a mortgage plan from the plan windows: the general heading, then the
// mortgage's own facts (capital as the window shows it, start date, years, the rate the
// window gives, frequency), then the template over the header row (table 0, internal
// database) and the plan table (table 1, the open mortgage database). The printout
// shows the plan as stored.

#include <QString>

class QWidget;

namespace shell {
struct DirectLaunch;
}

namespace mortgage {

struct PlanPrint {
    QString codiceReport;    // the header row's report code
    QString templateCode;    // the template file's code; the report code when empty
    QString titolo;          // DisponibileX18
    double capitale = 0;     // as the window shows it
    float tasso = 0;         // DisponibileY02
    // When set, the rate is this key's text of the open mortgage database, read after the
    // general heading: a blank prints 0, a text that is no number stops the print.
    QString tassoChiave;
    bool lire = false;       // the mortgage's currency (DisponibileN03)
};

// The computed columns of the plan templates: the interest quota, which the plan table
// does not keep (the instalment less its capital quota).
void addPlanFunctions(shell::DirectLaunch& d);

// Runs the print to a maximised preview titled as the window; 0 when it ran.
long Piano_Stampa(QWidget* window, const PlanPrint& print);

}  // namespace mortgage
