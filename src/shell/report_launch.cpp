/*
 * Carries a report from its header row to the engine and supplies the small values a run needs:
 * PDF name, account code, copy count, printer. Rapporto_LancioDiretto only fills a ReportRun for
 * the preview and passes it to Rapporto_Esegui, which does the work in a fixed order and stops at
 * the first step that fails or is declined. The header row must be written before the engine runs,
 * because the template reads it from the internal database. The pause override is the one piece of
 * state kept here between launches.
 */
#include "shell/report_launch.h"

#include "platform/clock.h"
#include "platform/deletions_held.h"
#include "platform/prompt.h"
#include "schema/columns.h"
#include "schema/sql.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QPrinterInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace shell {

namespace {

// Unset, each launch waits for its own pauseMs; once set, it applies to every later launch until
// set again.
std::optional<int> g_pauseOverride;

// Five waits, each followed by the pending events. Clicks and keys run meanwhile, but a
// window closed by them (its close box, Esc, the toolbar's close) is deleted only after the
// launch: deleted here, it would go with the print still running in it, and the program
// would crash.
void pauseFiveTimes(int ms) {
    const platform::DeletionsHeld held;
    const int wait = g_pauseOverride.value_or(ms);
    for (int i = 0; i < 5; ++i) {
        // A wait of 0 or less skips the nested loop, but the pending events below are still
        // processed five times.
        if (wait > 0) {
            QEventLoop loop;
            QTimer::singleShot(wait, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QCoreApplication::processEvents();
    }
}

}  // namespace

void setLaunchPause(std::optional<int> ms) { g_pauseOverride = ms; }

// With the name " A/B " and 5 March 2026, the parts after the report code give
// "_A_B_2026-03-05.pdf"; a blank name adds no part and no extra underscore.
QString NomePdf(const QString& codiceReport, const QString& nomeArchivio, vb::Date giorno) {
    QStringList parti{report::reportCode(codiceReport)};
    if (!nomeArchivio.trimmed().isEmpty()) parti << nomeArchivio.trimmed();
    parti << QStringLiteral("%1-%2-%3")
                 .arg(giorno.year(), 4, 10, QLatin1Char('0'))
                 .arg(giorno.month(), 2, 10, QLatin1Char('0'))
                 .arg(giorno.day(), 2, 10, QLatin1Char('0'));
    QString nome = parti.join(QLatin1Char('_')) + QStringLiteral(".pdf");
    // Runs on the joined name, so the report code is cleaned as well as the archive name.
    for (QChar& c : nome)
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    return nome;
}

// The connection decides whether an account is open, not the stored name. "vor_ROSSI" gives
// "ROSSI"; a name without the prefix comes back whole.
QString CodiceConto() {
    if (!support::Ambiente().ConnConto()) return {};
    const QString& nome = modVORMain::shared().sNomeDB;
    return nome.startsWith(QLatin1String("VOR_"), Qt::CaseInsensitive) ? nome.mid(4) : nome;
}

// With a least number of 3, a request for 1 gives 3 and a request for 5 stays 5; without one the
// request is returned unchanged.
int Copie_Stampa(int requested, std::optional<int> least) {
    return least && requested < *least ? *least : requested;
}

void Stampante_Cerca(const QString& name, QString& device, QString& driver, QString& port) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (printers.isEmpty()) return;
    QPrinterInfo found;
    for (const QPrinterInfo& p : printers)
        if (p.printerName().trimmed().toUpper() == name.toUpper()) {
            found = p;
            break;
        }
    // Still null here means that no name matched; if there is no default printer either, the three
    // results stay untouched.
    if (found.isNull()) found = QPrinterInfo::defaultPrinter();
    if (found.isNull()) return;
    device = found.printerName();
    driver = found.makeAndModel();
    port = QString();  // the printing system keeps no port we could name
}

// The stage starts as HeaderFailed, so the early return after a header error need not set it.
RunOutcome Rapporto_Esegui(const ReportRun& run) {
    RunOutcome out;
    out.headerError = Report_Intestazione(run.codiceReport, run.codiceInizio, run.codiceFine, run.dataInizio,
                                          run.dataFine, run.values);
    if (out.headerError == 0 && run.afterHeader) out.headerError = run.afterHeader();
    if (out.headerError != 0) return out;

    pauseFiveTimes(run.pauseMs);

    out.destination = run.destination;
    // Settled before confirm is called, so the caller sees the proposed name; a name already given
    // is kept.
    if (out.destination.pdfName.isEmpty())
        out.destination.pdfName =
            NomePdf(run.codiceReport, run.nomeArchivio.isEmpty() ? CodiceConto() : run.nomeArchivio, vb::Today());
    if (out.destination.kind == report::Destination::Kind::Printer)
        out.destination.copies = Copie_Stampa(out.destination.copies, run.leastCopies);
    if (run.confirm && !run.confirm(out.destination)) {
        out.stage = RunOutcome::Stage::Declined;
        return out;
    }

    // The sources hold raw pointers, so these two local connection pointers must live until
    // report::run has returned.
    support::Ambiente env;
    const db::ConnectionPtr interno = env.ConnInterno();
    const db::ConnectionPtr other = run.other ? run.other : env.ConnConto();
    report::Sources sources;
    sources.internal = interno.get();
    sources.account = other.get();
    sources.tableSource = run.tableSource;
    sources.headerTable = schema::sql::name(schema::VOR_HReports::name);
    sources.functions = run.functions;
    out.result = report::run(run.templatePath, sources, out.destination);
    out.stage = RunOutcome::Stage::Ran;
    return out;
}

long Rapporto_LancioDiretto(const DirectLaunch& launch) {
    ReportRun run;
    // The path is joined without a separator, so PathReports has to end with one.
    run.templatePath = launch.templatePath.isEmpty()
                           ? support::Ambiente().PathReports() + launch.codiceReport + QStringLiteral(".RPT")
                           : launch.templatePath;
    run.functions = launch.functions;
    run.codiceReport = launch.codiceReport;
    run.codiceInizio = launch.codiceInizio;
    run.codiceFine = launch.codiceFine;
    run.dataInizio = launch.dataInizio;
    run.dataFine = launch.dataFine;
    run.values = launch.values;
    run.tableSource = launch.tableSource;
    run.other = launch.other;
    run.afterHeader = launch.afterHeader;
    run.pauseMs = 200;
    run.destination.kind = report::Destination::Kind::Preview;
    run.destination.windowTitle = launch.windowTitle;
    run.destination.maximised = launch.maximised;
    run.nomeArchivio = launch.nomeArchivio;
    run.destination.parent = launch.parent ? launch.parent : modVORMain::shared().mainWindow.data();

    const RunOutcome out = Rapporto_Esegui(run);
    // The engine's result is meaningful only past this point: no confirm is set here, so the run
    // cannot end as Declined.
    if (out.stage == RunOutcome::Stage::HeaderFailed) return out.headerError;
    if (!out.result.ok())
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, launch.errorTitle,
                        QString(launch.errorText)
                            .arg(out.result.code)
                            .arg(launch.codiceReport));
    return out.result.code;
}

}  // namespace shell
