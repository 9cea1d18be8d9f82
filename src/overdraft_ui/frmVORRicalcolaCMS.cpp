#include "overdraft_ui/frmVORRicalcolaCMS.h"

#include "engine/error_boxes.h"
#include "engine/cms_rows.h"
#include "engine/quarter.h"
#include "overdraft_ui/cms_copy.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/shared_state.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QStyle>

#include <algorithm>

using namespace overdraft;

namespace {

constexpr shell::WorkingForm::Design kDesign{
    shell::windowKey::RMS, "frmVORRicalcolaCMS", "VOR_RICALCOLA_CMS",
    {.widthTwips = 12185, .heightTwips = 7680, .place = shell::WindowFrame::Place::Kept},
    "VOR",
    /*handlesKeys=*/false};

std::vector<cms::RigaCMS> bande() {
    std::vector<cms::RigaCMS> out;
    cms::readRows(*support::Ambiente().ConnConto(), out);
    return out;
}

// "1° Trimestre 2005" and the like, one per line.
QString trimestri(const std::vector<long long>& serials) {
    QString s;
    for (const long long id : serials)
        s += QStringLiteral("\r\n%1° Trimestre %2").arg(id % 4 + 1).arg(engine::Trimestre_Anno(static_cast<int>(id)));
    return s;
}

}  // namespace

frmVORRicalcolaCMS::frmVORRicalcolaCMS(QWidget* parent)
    : QuarterWindow(kDesign, Layout::CMS, "VOR - Ricalcolo delle Commissioni Massimo Scoperto", parent) {
    cmdCalcola->setText(QStringLiteral("&Calcola CMS"));
    using modVORComune::placeAt;
    // Its own controls under and beside the shared header, which keeps its places: the
    // header grows by a bar and a row of totals.
    placeAt(frmTestata, 0, 30, kTestata, 1905);
    cmdSalva = new QToolButton(frmTestata);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdSalva->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdSalva->setText(QStringLiteral("&Sostituisci\nCMS"));
    cmdSalva->setAccessibleName(QStringLiteral("Sostituisci CMS"));
    cmdSalva->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    cmdSalva->setEnabled(false);
    placeAt(cmdSalva, 9330, 120, 1365, 765);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    blue.setColor(QPalette::Text, Qt::blue);
    auto total = [&](const char* name, const char* label, const char* caption, int left, int labelWidth) {
        auto* l = new QLabel(QString::fromUtf8(caption), frmTestata);
        l->setObjectName(QLatin1String(label));
        l->setPalette(blue);
        placeAt(l, left, 1530, labelWidth - 75, 255);  // ending at its box, as the header's
        auto* t = new QLineEdit(frmTestata);
        t->setObjectName(QLatin1String(name));
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
        t->setPalette(blue);
        t->setAccessibleName(QString::fromUtf8(caption));
        placeAt(t, left + labelWidth - 75, 1500, 1515, 315);
        return t;
    };
    Text4 = total("Text4", "Label3", "CMS Ricalcolate", 2520, 1605);
    Text5 = total("Text5", "Label4", "CMS Applicate", 5580, 1305);
    ProgressBar1 = new QProgressBar(frmTestata);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    placeAt(ProgressBar1, 2460, 1185, 9615, 270);
    placeGrid();
    connect(cmdCalcola, &QToolButton::clicked, this, [this] { CMS_Ricalcola(); });
    connect(cmdSalva, &QToolButton::clicked, this, [this] { cmdSalva_Click(); });
    // A CMS is typed only where it can reach a database: before a run the run replaces it,
    // and in a copy no further copy takes it, so it would be lost without a word.
    connect(grdDataGrid1, &grid::DataGrid::beforeColEdit, this, [this](int col, bool& cancel) {
        if ((col == ColImportoL || col == ColImportoE) && !sostituibile()) cancel = true;
    });
    connect(grdDataGrid1, &grid::DataGrid::afterColUpdate, this, [this](int col) {
        if (col == ColImportoL || col == ColImportoE) m_cmsDigitate = true;
    });
}

bool frmVORRicalcolaCMS::sostituibile() const {
    return m_ricalcolato && !CMS_ECopia(modVORMain::shared().sNomeDB);
}

// A failed run leaves "&Sostituisci CMS" off and no totals: copied, the CMS of a run
// that did not finish would stand in the copy as the recalculated ones.
void frmVORRicalcolaCMS::ricalcoloFallito() {
    m_ricalcolato = false;
    m_cmsDigitate = false;  // nothing can carry them until a run, which computes them again
    cmdSalva->setEnabled(false);
    Text1->clear();
    mostraTotali();
}

bool frmVORRicalcolaCMS::askToSave() {
    // Closing asks where the window would close unasked: the CMS typed and not copied
    // would be lost. The quarters' own save keeps no CMS, so the question is about the
    // typed CMS only, and its Yes writes them where they can be kept.
    return askCopyTyped();
}

bool frmVORRicalcolaCMS::askCopyTyped() {
    if (!m_cmsDigitate || !sostituibile()) return true;
    switch (support::Messaggi().Messaggio(QStringLiteral("MG"), 2100)) {
    case prompt::Yes:
        cmdSalva_Click();
        return !m_cmsDigitate;  // a copy declined or failed keeps the window and its figures
    case prompt::No: return true;
    default: return false;
    }
}

bool frmVORRicalcolaCMS::firstActivation() {
    // The quarters first, then the bands: a quarter table that cannot be read ends the
    // reading with its own box. Either failure leaves the window open, to read both again
    // at its next activation; no band stored closes it.
    // Read once, not at every activation: a return to the window would drop the run
    // and the CMS typed since. The grid shows the rows at the first run or currency switch.
    if (!QuarterWindow::firstActivation()) return false;
    try {
        const std::vector<cms::RigaCMS> righe = bande();
        if (righe.empty()) {
            prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                            QStringLiteral("Attenzione !!\r\nNessuna Tabella CMS Definita\r\nElaborazione Impossibile"));
            return false;
        }
    } catch (const vb::Error& e) {
        // No line break after the operation.
        engine::showStandardErrorUnbroken(prompt::current(), e,
                                          QStringLiteral("Apertura Tabella Commissioni Massimo Scoperto"));
        // The quarters read go too: a run over them would be replaced by the rows the next
        // activation reads, while the grid and the copy still took the run's.
        m_accordato.reset();
        readAgainAtActivation();
        return false;
    }
    return true;
}

void frmVORRicalcolaCMS::mostraTotali() {
    if (!m_ricalcolato) {
        Text4->clear();
        Text5->clear();
        return;
    }
    const support::Ambiente env;
    const auto show = [&](QLineEdit* box, double euro) {
        box->setText(m_lire ? vb::Format(currency::EuroInLire(euro), env.FormatoLire()) : vb::Format(euro, env.FormatoEuro()));
    };
    show(Text4, m_ricalcolo.dTotaleCMSRicalcolate);
    show(Text5, m_ricalcolo.dTotaleCMSApplicate);
}

void frmVORRicalcolaCMS::CMS_Ricalcola() {
    if (m_running || !m_accordato) return;
    // A run computes every CMS again: the ones typed since the last copy are asked about
    // first, or they would be lost without a word.
    if (!grdDataGrid1->finishEdit() || !askCopyTyped()) return;
    running(true);
    Text1->clear();
    BarreRun bars(Text1, ProgressBar, ProgressBar1);
    // A failed quarter run stops here: the CMS would be computed on maximum overdrafts
    // of an earlier run, or none, and shown as this run's.
    if (!Calcola(bars)) {
        running(false);
        ricalcoloFallito();
        Griglia_Visualizza();
        return;
    }
    try {
        Text1->setPlainText(QStringLiteral("Ricalcolo CMS"));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The bar counts the quarters the loop walks, not those the movements gave: stored
        // quarters without movements would carry it past its end, which stops the run with
        // an error box. The loop itself does not yield.
        struct Quarti : engine::ProgressSink {
            QProgressBar* bar;
            explicit Quarti(QProgressBar* b) : bar(b) {}
            void progress(int value, int max, const QString&) override {
                shell::setBarMaximum(bar, max);
                bar->setValue(std::clamp(value, 0, std::max(max, 0)));
            }
        } quarti(ProgressBar);
        m_ricalcolo = overdraft::CMS_Ricalcola(*m_accordato, bande(), quarti);
    } catch (const vb::Error& e) {
        running(false);
        ricalcoloFallito();
        prompt::showError(e, QStringLiteral("Ricalcolo CMS"));
        return;
    }
    m_ricalcolato = true;
    m_cmsDigitate = false;  // the run has computed every quarter's CMS again
    running(false);
    Griglia_Visualizza();
    Text1->setPlainText(QStringLiteral("Ricalcolo CMS Completato"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    cmdSalva->setEnabled(true);
    // A quarter before the first band set has no rate to price it: its 0 is said, not
    // shown as a CMS computed.
    if (!m_ricalcolo.senzaBande.empty())
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Attenzione !!\r\nNessuna Tabella CMS in vigore: CMS ricalcolata a 0 per") +
                            trimestri(m_ricalcolo.senzaBande));
}

bool frmVORRicalcolaCMS::chiudiAltreFinestre() {
    std::vector<QPointer<QWidget>> altre;
    for (QWidget* w : QApplication::allWidgets())
        if (w != this && dynamic_cast<shell::WorkingWindow*>(w) && w->isVisible()) altre.emplace_back(w);
    for (const QPointer<QWidget>& w : altre) {
        if (!w) continue;
        modVORMain::closeWorkingWindow(w.data());
        // Its closing question may keep it open.
        if (w && w->isVisible()) return false;
    }
    return true;
}

void frmVORRicalcolaCMS::cmdSalva_Click() {
    if (m_running || !m_accordato || !m_ricalcolato) return;
    modVORMain::SharedState& s = modVORMain::shared();
    const QString nome = s.sNomeDB.trimmed(), ext = s.sEstensioneDB;
    const QString copia = CMS_NomeCopia(nome) + QLatin1Char('.') + ext;
    const QString vor = QStringLiteral("VOR");
    if (CMS_ECopia(nome)) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, vor,
                        QStringLiteral("Attenzione !!\r\nIl Database in uso ") + nome +
                            QStringLiteral(" è già una copia del Database originale \r\nil ricalcolo delle CMS và eseguito sul Database originale"));
        return;
    }
    if (prompt::message(prompt::Icon::Critical, prompt::Buttons::YesNo, vor,
                        QStringLiteral("Attenzione !!\r\nEseguo copia del Database in uso: ") + nome + QStringLiteral(" come: ") + nome +
                            QStringLiteral("_RICMS nel quale riporterò le CMS ricalcolate\r\nProseguire ?")) != prompt::Yes)
        return;
    // The other windows close first, each through its own question: left open on the
    // source's rows, their next save would write them into the copy.
    if (!grdDataGrid1->finishEdit() || !chiudiAltreFinestre()) return;

    const QString cartella = s.sCartellaDati.trimmed();
    Memorizzazione m;
    running(true);
    try {
        BarreRun bars(Text1, ProgressBar, ProgressBar1);
        // The write-back lets no event in until it ends; its bars and text still repaint.
        const engine::NoYield quiet(bars);
        m = CMS_Copia(cartella + QLatin1Char('/') + nome + QLatin1Char('.') + ext, cartella + QLatin1Char('/') + copia, *m_accordato, bars);
    } catch (const MemorizzazioneFallita& e) {
        // The write-back's own box. Its copy is dropped whole and the source stays open: a
        // copy with its CMS half replaced would be taken for the recalculated one.
        running(false);
        prompt::showError(e, QStringLiteral("Memorizzazione CMS ricalcolate"));
        return;
    } catch (const vb::Error& e) {
        // A failed copy says so: silent, it would look like a copy made, the source's name
        // still shown.
        running(false);
        prompt::showError(e, QStringLiteral("Copia ed Apertura DataBase ") + copia);
        return;
    }
    running(false);
    support::Ambiente env;
    env.DB_ChiudiConto();
    if (env.DB_ApriConto(copia) != 0) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, vor,
                        QStringLiteral("Attenzione !!\r\nErrore in apertura database ") + copia + QStringLiteral(" con CMR ricalcolate"));
        env.DB_ApriConto(nome + QLatin1Char('.') + ext);
        return;
    }
    s.sNomeDB = CMS_NomeCopia(nome);
    m_cmsDigitate = false;
    modVORMain::setStatusPanel(2, env.PathDati() + QLatin1Char('/') + copia);
    // Said, not passed over: a quarter's new CMS with no breakdown to carry it is not in
    // the copy, which would stand as holding every recalculated CMS.
    if (!m.nonCollocati.empty())
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, vor,
                        QStringLiteral("Attenzione !!\r\nCMS ricalcolata non riportata, nessuna registrazione 8 con dettaglio nel") +
                            trimestri(m.nonCollocati));
}
