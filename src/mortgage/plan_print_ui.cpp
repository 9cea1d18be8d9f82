/*
 * Prepares the launch of a plan printout and hands it to the shared report launcher. Piano_Stampa
 * fills one launch description with the period, the values, the table sources and the computed
 * column, plus a callback that runs after the general heading. That callback reads the mortgage's
 * stored facts from the open mortgage database and passes them to Report_IntestazioneMutuo, whose
 * result it returns. Errors that reach Piano_Stampa end in a box, and their number goes back to
 * the caller.
 */
#include "mortgage/plan_print_ui.h"

#include "mortgage/plan_header.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "schema/keystore.h"
#include "shell/report_launch.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QWidget>

namespace mortgage {

void addPlanFunctions(shell::DirectLaunch& d) {
    // Takes the instalment first and its capital quota second: 500 and 380 give 120. With fewer
    // than two arguments or a null in either, the result is null rather than an amount.
    d.functions.insert(QStringLiteral("QuotaInteressi"), [](const std::vector<vb::Variant>& v) {
        if (v.size() < 2 || v[0].isNull() || v[1].isNull()) return vb::Variant::null();
        return vb::Variant(v[0].toDouble() - v[1].toDouble());
    });
}

long Piano_Stampa(QWidget* window, const PlanPrint& print) {
    const QString titoloErrore = QStringLiteral("VOR Analisi Trimestrale");
    try {
        support::Ambiente env;
        const db::ConnectionPtr conto = env.ConnConto();
        // Raised inside the try, so a mortgage database that is not open gives the box below
        // before anything is launched.
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase del Mutuo non aperto"));
        shell::DirectLaunch d;
        d.codiceReport = print.codiceReport;
        if (!print.templateCode.isEmpty()) d.templatePath = env.PathReports() + print.templateCode + QStringLiteral(".RPT");
        d.codiceInizio = d.codiceFine = QStringLiteral(" ");
        d.dataInizio = d.dataFine = vb::Now();  // the moment of the print, time included
        d.values.a = {" ", " ", " ", " ", " "};
        d.values.n = {0.0, 0.0, print.lire, 0.0, 0.0};
        // The capital and the plan's amounts print in the mortgage's currency: the template
        // takes its masks from Divisa, and the environment's Lire would print a Euro plan's
        // amounts without their cents.
        d.values.valutaLire = print.lire;
        d.values.x = {print.titolo, QStringLiteral("1"), QString()};
        d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
        d.other = conto;
        // The connection and the print data are captured by value: the callback keeps its own
        // copies and does not rest on the caller's PlanPrint.
        d.afterHeader = [conto, print]() -> long {
            using modVORComune::Chiave_Leggi;
            const vb::Variant start = Chiave_Leggi(*conto, QStringLiteral("MUTUO01"), modVORComune::KeyDate);
            const QString years = Chiave_Leggi(*conto, QStringLiteral("MUTUO01"), modVORComune::KeyNumber).toString();
            const QString frequency = Chiave_Leggi(*conto, QStringLiteral("MUTUO02"), modVORComune::KeyNumber).toString();
            // Years that cannot be read as a number count as 0 and the print goes on, unlike the
            // rate below, whose conversion error leaves the callback.
            double durata = 0;
            try {
                durata = support::Utilita().TestoInDouble(years);
            } catch (const vb::Error&) {
                durata = 0;
            }
            float tasso = print.tasso;
            if (!print.tassoChiave.isEmpty()) {
                // A rate that is no number would print as 0 under the plan: the print stops
                // with the launch's box instead (the exception reaches it).
                const QString testo = Chiave_Leggi(*conto, print.tassoChiave, modVORComune::KeyText).toString();
                tasso = testo.trimmed().isEmpty() ? 0.0f : static_cast<float>(support::Utilita().TestoInSingle(testo));
            }
            // A missing start date becomes a default vb::Date, so toDate is not asked to convert a
            // null or empty value.
            const vb::Date accensione = start.isNull() || start.isEmpty() ? vb::Date() : start.toDate();
            return Report_IntestazioneMutuo(*support::Ambiente().internalConnection(), prompt::current(),
                                            print.capitale, accensione, durata, tasso,
                                            static_cast<int>(vb::Val(frequency)));
        };
        addPlanFunctions(d);
        d.windowTitle = window ? window->windowTitle() : QString();
        d.maximised = true;
        d.nomeArchivio = modVORMain::shared().sNomeDB;
        d.errorTitle = titoloErrore;
        d.parent = window;
        return shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, titoloErrore,
                        QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\nLancio Rapporto %3")
                            .arg(e.number())
                            .arg(e.description(), print.codiceReport));
        return e.number();
    }
}

}  // namespace mortgage
