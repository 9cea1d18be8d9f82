#include "shell/frmVORPrint.h"

#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/report.h"
#include "schema/columns.h"
#include "schema/sql.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/report_launch.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

const QString kName = QStringLiteral("frmVORPrint");

// Fixed single border, no minimise or maximise button, 9195 x 705 twips, centred on the
// screen at load.
constexpr shell::WindowFrame kFrame{.widthTwips = 9195,
                                    .heightTwips = 705,
                                    .border = shell::WindowFrame::Border::FixedSingle,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

}  // namespace

frmVORPrint::frmVORPrint(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(kName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("W5 - Gestione Stampa Diretta Tabulati"));

    Label1 = new QLabel(QStringLiteral("Stampa in Corso, Annulla per Chiudere"), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(14.25);
    font.setItalic(true);
    Label1->setFont(font);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(palette);

    cmdEsci = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Chiudi"), this);
    cmdEsci->setFixedSize(modVORComune::toPixels(1155), modVORComune::toPixels(645));

    // The label from the left edge, 50 twips before the button at the right edge; the
    // margins leave the button the design's height.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(modVORComune::toPixels(50));
    layout->addWidget(Label1, 1);
    layout->addWidget(cmdEsci);

    connect(cmdEsci, &QPushButton::clicked, this, [this] { cmdEsci_Click(); });
    shell::applyFrame(this, kFrame);
    Form_Load();
}

frmVORPrint::~frmVORPrint() = default;

void frmVORPrint::Form_Load() {
    try {
        // Its size and its place on the screen come with its frame.
        Loaded = false;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form ") + kName);
    }
}

bool frmVORPrint::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        const bool handled = QWidget::event(e);
        if (!m_retryBlocked) Form_Activate();
        return handled;
    }
    // A failed activation is tried again only once the user has been in another window:
    // closing our own error box reactivates this one, and retrying then would show the
    // same box again and again without end.
    if (e->type() == QEvent::WindowDeactivate && !QApplication::activeModalWidget()) m_retryBlocked = false;
    return QWidget::event(e);
}

void frmVORPrint::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Not every platform activates a new window: run after the first show in any case.
    if (!m_shownOnce) {
        m_shownOnce = true;
        QTimer::singleShot(0, this, [this] {
            if (!m_retryBlocked) Form_Activate();
        });
    }
}

void frmVORPrint::closeEvent(QCloseEvent* e) {
    if (m_running) {
        // The run is under way (it pauses for events): deleting the window now would
        // crash the run when it resumes, so it closes when the run returns.
        m_closeRequested = true;
        hide();
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void frmVORPrint::cmdEsci_Click() { close(); }

void frmVORPrint::unload() {
    if (m_running)
        m_closeRequested = true;
    else
        close();
}

void frmVORPrint::Form_Activate() {
    if (Loaded || m_running) return;
    m_running = true;
    const QPointer<frmVORPrint> self(this);
    bool unloadNow = false;
    try {
        support::Ambiente env;
        const db::ConnectionPtr interno = env.internalConnection();
        const bool byCode = !Codice.trimmed().isEmpty();
        m_codice = (byCode ? Codice : Rapporto).trimmed().toUpper();
        const std::optional<report::CatalogueEntry> entry = report::findCatalogueEntry(
            *interno, schema::sql::name(schema::VOR_Reports::name), Codice, Rapporto);
        if (!entry) {
            prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                            QStringLiteral("Errore: Il Rapporto '") + m_codice +
                                QStringLiteral("' non è presente nel DataBase\r\n"));
            unloadNow = true;
        } else {
            Label1->setText(QStringLiteral("Preparazione Tabulato '") + m_codice + QStringLiteral("' in Corso..."));
            Rapporto_Lancia(*entry);
            if (!self) return;
        }
        Loaded = true;
    } catch (const vb::Error& e) {
        m_retryBlocked = true;
        prompt::showError(e, QStringLiteral("Attivazione Form ") + kName);
    }
    if (!self) return;
    m_running = false;
    if (unloadNow || m_closeRequested) close();
}

void frmVORPrint::Rapporto_Lancia(const report::CatalogueEntry& entry) {
    const QPointer<frmVORPrint> self(this);
    Rapporto = entry.rapporto.trimmed().toUpper() + QStringLiteral(".RPT");
    m_descrizione = entry.descrizione;
    try {
        support::Ambiente env;
        shell::ReportRun run;
        // The name is the catalogue's text: a file of reports/ only.
        run.templatePath = report::templateFile(env.PathReports(), entry.rapporto);
        run.codiceReport = Rapporto;
        run.codiceInizio = CodiceI;
        run.codiceFine = CodiceF;
        run.dataInizio = dataI;
        run.dataFine = dataF;
        run.values.a = {optP1, optP2, optP3, optP4, optP5};
        run.values.valutaLire = valutaLire;
        run.values.n = {optN1, optN2, optN3, optN4, optN5};
        run.values.x = {QString(), QString(), QString()};
        run.tableSource = entry.tableSource;
        run.destination = report::Destination::fromOutput(iOutput);
        run.destination.copies = nCopie;
        run.leastCopies = entry.copie;
        run.pauseMs = 100;
        run.confirm = [&](report::Destination& d) {
            if (!self || m_closeRequested) return false;  // closed during the pause
            QString device, driver, port;
            switch (d.kind) {
            case report::Destination::Kind::Printer:
                nCopie = d.copies;
                shell::Stampante_Cerca(QString(), device, driver, port);
                if (support::Messaggi().Messaggio(QStringLiteral("MG"), 2081, device, QString(), QString()) !=
                    prompt::Yes)
                    return false;
                d.printerName = device;
                return true;
            case report::Destination::Kind::Preview:
                d.windowTitle = entry.descrizione + QLatin1Char(' ') + run.templatePath;
                // Over a modal window (a check shown from a ledger) the preview belongs to
                // it: under the main window it would be blocked until that window closed.
                d.parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                             : modVORMain::shared().mainWindow.data();
                shell::Stampante_Cerca(QString(), device, driver, port);
                d.printerName = device;
                return true;
            case report::Destination::Kind::File:
                return support::Messaggi().Messaggio(QStringLiteral("MG"), 2035, QString(), QString(), QString()) ==
                       prompt::Yes;
            }
            return false;
        };

        const shell::RunOutcome out = shell::Rapporto_Esegui(run);
        if (!self || out.stage != shell::RunOutcome::Stage::Ran) return;
        const report::Result& r = out.result;
        if (r.ok()) {
            Label1->setText(QStringLiteral("Tabulato ") + Rapporto + QStringLiteral(" prodotto"));
            unload();
        } else if (r.code == report::ErrNoPrinter) {
            Label1->setText(QStringLiteral("Nessuna Stampante Definita (") + r.printerName + QLatin1Char(')'));
        } else {
            Label1->setText(QStringLiteral("Errore %1 Tabulato %2").arg(r.code).arg(Rapporto));
        }
    } catch (const vb::Error& e) {
        if (self) prompt::showError(e, QStringLiteral("Lancio Rapporto ") + Rapporto);
    }
}
