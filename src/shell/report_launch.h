#pragma once

// Running a report: the steps every printing window takes, in one place.
//
//   1. write the header row (Report_Intestazione) and, for windows that have them,
//      their own columns of it; a failure ends the run (its box has been shown);
//   2. pause five times, letting pending events run, so the caller's window is
//      drawn before the engine works;
//   3. settle the destination (copies: never fewer than the catalogue's least number)
//      and let the caller confirm or adjust it;
//   4. run the template through the report engine.
//
// The report launcher frmVORPrint runs catalogued reports this way; windows that
// print a report of their own call Rapporto_LancioDiretto.
//
//   shell::DirectLaunch d;
//   d.codiceReport = QStringLiteral("VOR_ELABTRIM");
//   d.tableSource = {1, -1, -1, -1, -1, -1, -1, -1, -1, -1};   // table 0 from the account
//   d.windowTitle = windowTitle();
//   if (shell::Rapporto_LancioDiretto(d) != 0) return;
//
// The pauses run a nested event loop, where clicks and keys run; a window they close is
// deleted only once the launch has returned, so the caller's window outlives the call.

#include "platform/db.h"
#include "platform/report.h"
#include "shell/report_header.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace shell {

struct ReportRun {
    QString templatePath;  // the template file (its name's case does not matter)
    // header row: the report code and the printed range and period
    QString codiceReport;
    QString codiceInizio, codiceFine;
    // a date, or a date with its time where the report stamps the moment it was printed
    vb::Variant dataInizio = vb::Date(), dataFine = vb::Date();
    HeaderValues values;
    // where each template table reads from: -1 none, 0 the internal database, above 0
    // the other database (the open account database unless other is given)
    std::array<int, 10> tableSource{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    db::ConnectionPtr other;
    report::Destination destination;
    std::optional<int> leastCopies;  // printer runs print at least these copies
    // The name in the file name a preview's "Salva PDF" proposes; the open account's
    // code when empty (the mortgage side gives its mortgage database's name).
    QString nomeArchivio;
    // The functions of the template's computed columns, by name.
    QHash<QString, report::ColumnFunction> functions;
    int pauseMs = 100;               // length of each of the five pauses
    // After the header row: the window's own columns of it; non-zero stops the run.
    std::function<long()> afterHeader;
    // Before the run, with the destination settled: may change it; false stops the run.
    std::function<bool(report::Destination&)> confirm;
};

struct RunOutcome {
    enum class Stage { HeaderFailed, Declined, Ran };
    Stage stage = Stage::HeaderFailed;
    long headerError = 0;    // HeaderFailed: the error number
    report::Result result;   // Ran: what the engine did
    report::Destination destination;  // as used (Declined, Ran)
};

RunOutcome Rapporto_Esegui(const ReportRun& run);

// The copies a printer run prints: those asked for, but not fewer than the
// catalogue's least number (nothing when its Rpt_Copie is Null).
int Copie_Stampa(int requested, std::optional<int> least);

// The printer named (compared trimmed, without regard to case) or else the default
// printer: its name, driver and port. With no printer installed the three results are
// left as they were. Raises nothing.
void Stampante_Cerca(const QString& name, QString& device, QString& driver, QString& port);

// The file name a preview proposes for its PDF: the report code (without ".RPT"), the
// name of the data printed when there is one, and the day, e.g.
// "VOR_ELABORAZIONE01_ROSSI_2026-12-17.pdf"; characters a file name cannot hold become "_".
QString NomePdf(const QString& codiceReport, const QString& nomeArchivio, vb::Date giorno);

// The open account's code: its database's name without "VOR_"; empty with none open.
QString CodiceConto();

// Replaces the length of every launch pause (tests run with 0); nothing restores
// each launcher's own.
void setLaunchPause(std::optional<int> ms);

// The recalculation windows' wording of a failed run (DirectLaunch::errorText).
inline constexpr char kErroreLancioRicalcolo[] = "Attenzione !!\r\nErrore %1 in lancio Rapporto %2";

// A report printed by the window that owns it, to the preview.
struct DirectLaunch {
    QString codiceReport;  // the header row's CodiceReport
    QString templatePath;  // the template file; empty: reports/<codiceReport>.RPT
    QString codiceInizio, codiceFine;
    vb::Variant dataInizio = vb::Date(), dataFine = vb::Date();  // as ReportRun's
    HeaderValues values;
    std::array<int, 10> tableSource{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    db::ConnectionPtr other;      // the database of tables above 0; the open account when null
    std::function<long()> afterHeader;
    QHash<QString, report::ColumnFunction> functions;  // as ReportRun's
    QString windowTitle;          // the launching window's caption
    bool maximised = true;
    QString nomeArchivio;         // as ReportRun's
    QString errorTitle = QStringLiteral("VOR Analisi");
    // The failed run's text: %1 the error number, %2 the report code.
    QString errorText = QStringLiteral("Attenzione !!\r\nErrore %1 in Lancio Rapporto %2");
    QWidget* parent = nullptr;    // of the preview; the main window when null
};

// Writes the header row, pauses five times 200 ms and runs the report to the preview.
// Returns 0 when it ran; a header failure returns its number (its box was shown); a
// failed run shows "Attenzione !!" / "Errore n in Lancio Rapporto <code>" and returns n.
long Rapporto_LancioDiretto(const DirectLaunch& launch);

}  // namespace shell
