#pragma once

// The report rows of the reference-date printouts (report VOR_RICALCOLO_006): each day
// row one line of VOR_Elaborazione, the totals row dated 01/01/9999; and the header
// values of the run printed, as they stood at the run.
//
// The totals line of both printouts carries the sums of the day rows' days, numbers,
// interest and charges (over every row, each rounded as printed), the outstanding
// figures as the last day left them, the final balance as its amount (VOE_VImporto,
// not VOE_VSaldi) and no capitalisation mark; the stored totals row is not changed.

#include "platform/db.h"
#include "platform/workarea.h"
#include "shell/report_launch.h"

#include <functional>
#include <vector>

namespace refdate {

inline constexpr char kReportCompleto[] = "VOR_RICALCOLO_006";

// What a printout's header says of its run.
struct EsecuzioneStampa {
    vb::Date dal, al;
    long nNumeroMovimenti = 0;
    int nPeriodicitaCap = 3;
    int nTipoDataDebito = 1;
    long giorni() const { return static_cast<long>(al - dal) + 1; }
};

// Replaces the report table's rows by `giorni`'s visible rows in one transaction (a write
// stopped halfway keeps the table emptied and the rows written before the failure, as a
// fill row by row would), amounts in Lire or Euro. `saldi`, when given, is the balance
// printed beside each visible day row (else the row's net balance). Raises vb::Error.
// Returns the lines written. `scritta`, when given, hears each line filled (the count
// so far).
int RICD_ScriviStampa(db::Connection& conto, const wa::WorkArea& giorni, bool lire,
                      const std::vector<double>* saldi = nullptr, const std::function<void(int)>& scritta = {});

// The interest statement: the rows `giorni` presents (a filtered view only its rows), the
// staircase columns alone, the totals row dated 31/12/9999. The balance of each row is
// the one that valued its interval, `saldi` (Euro) beside every stored row of the table,
// so days times balance give its numbers. One transaction, kept as far as it got; raises
// vb::Error.
// `scritta` as RICD_ScriviStampa's.
int RICD_ScriviScalare(db::Connection& conto, const wa::WorkArea& giorni, bool lire, const std::vector<double>& saldi,
                       const std::function<void(int)>& scritta = {});

// The launch of the printout for the run, with its titles and the option BARICELA06;
// the heading shows the periodicity and the debit basis in the settings' words.
shell::DirectLaunch RICD_Lancio(const EsecuzioneStampa& e, const QString& titolo, const QString& titolo2,
                                const QString& tuttiGiorni);

}  // namespace refdate
