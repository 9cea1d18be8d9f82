#pragma once

// The report header row: the single row of VOR_HReports in the internal database that
// every report template reads beside its own tables. Report_Intestazione rewrites it
// before each report with the open account's heading, the printed range and period,
// the report code, the print date, the currency shown, the caller's values and the
// firm's letterhead.
//
// The row is shared by every report, so nothing a previous report wrote may show
// through: with no account database open the account heading columns are blanked,
// and with the letterhead switched off (BADSI27 not above 0) so is the letterhead.

#include "platform/vb.h"

#include <QString>

#include <array>
#include <optional>

namespace shell {

// The thirteen values a caller hands to the header row. The defaults are what a
// caller with nothing to pass gives: " " for values 1 to 5, 0 for 6 to 10, "" for
// 11 to 13. An Empty value is stored as the default of its group.
struct HeaderValues {
    std::array<vb::Variant, 5> a{" ", " ", " ", " ", " "};  // DisponibileA01..A05
    std::array<vb::Variant, 5> n{0.0, 0.0, 0.0, 0.0, 0.0};  // DisponibileN01..N05
    std::array<vb::Variant, 3> x{"", "", ""};                // DisponibileX18..X20
    // The currency of the printed figures (Divisa, true for Lire); unset: the one shown now.
    // A run computed in the other currency gives its own: its figures would be labelled
    // in a currency they are not in.
    std::optional<bool> valutaLire;
};

// Rewrites the header row in place. Returns 0 when it was saved; otherwise shows the
// standard box ("Operazione: Impostazione Rapporto") and returns the error number,
// the row keeping what it held. A missing row fails the same way.
long Report_Intestazione(const QString& codiceReport, const QString& codiceInizio, const QString& codiceFine,
                         const vb::Variant& dataInizio, const vb::Variant& dataFine,
                         const HeaderValues& values = {});

}  // namespace shell
