#include "refdate_ui/frmVORRicalcoloDataDispSet.h"

#include "engine/date_limits.h"
#include "platform/commit_step.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "recalculation/period_grid_ui.h"
#include "schema/keystore.h"
#include "shell/working_window_helpers.h"
#include "shell/modVORComune.h"
#include "support/ambiente.h"
#include "shell/window_frame.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

db::Connection& conto() {
    const db::ConnectionPtr c = support::Ambiente().ConnConto();
    if (!c) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
    return *c;
}

// The key's number rounded, the key created with 0 when absent. The key store reports its
// own failures and the load goes on.
int leggiOCrea(db::Connection& c, const char* code, const char* descrizione) {
    const vb::Variant v = modVORComune::Chiave_Leggi(c, QLatin1String(code), modVORComune::KeyNumber);
    if (v.isEmpty() || (v.type() == vb::Variant::Type::String && v.toString().isEmpty())) {
        modVORComune::Chiave_Scrivi(c, QLatin1String(code), 0, modVORComune::KeyNumber, QString::fromUtf8(descrizione));
        return 0;
    }
    return vb::CInt(v.toDouble());
}

// The hourglass while the periods are read or written.
struct Clessidra {
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
    Clessidra(const Clessidra&) = delete;
    Clessidra& operator=(const Clessidra&) = delete;
};

}  // namespace

// Its frame as designed: as wide as the periods' frame and 100 twips.
constexpr shell::WindowFrame kFrame{.widthTwips = 12465 + 100, .heightTwips = 5400, .minimizeButton = false,
                                    .maximizeButton = false, .place = shell::WindowFrame::Place::CentredOnMain, .widthWithFrame = true};

frmVORRicalcoloDataDispSet::frmVORRicalcoloDataDispSet(QWidget* parent) : QDialog(parent) {
    using modVORComune::toPixels;
    setWindowTitle(QStringLiteral("VOR - Parametri di Ricalcolo Competenze secondo la sentenza S.U. 24418/10"));
    shell::applyFrame(this, kFrame);
    auto* main = new QVBoxLayout(this);
    // The buttons' frame at the top left, the periods' frame under it as wide as the dialog
    // and 60 twips above its foot; the grid 10 twips in, 30 narrower and 20 lower.
    main->setContentsMargins(0, 0, 0, 0);
    shell::leaveRoom(this, main, QSize(0, 460));
    main->setSpacing(toPixels(960 - 945));
    auto* Frame2 = new QFrame(this);
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setFixedSize(toPixels(4365), toPixels(945));
    auto* buttons = new QHBoxLayout(Frame2);
    buttons->setContentsMargins(toPixels(30), toPixels(60), toPixels(30), toPixels(30));
    buttons->setSpacing(toPixels(15));
    cmdOK = new QPushButton(QStringLiteral("&Applica"), Frame2);
    cmdEsci = new QPushButton(QStringLiteral("A&nnulla"), Frame2);
    commitstep::leavesTyped(cmdEsci);
    for (QPushButton* b : {cmdOK, cmdEsci}) {
        b->setMinimumSize(toPixels(2100), toPixels(825));
        buttons->addWidget(b);
    }
    main->addWidget(Frame2, 0, Qt::AlignLeft);
    auto* Frame5 = new QGroupBox(QStringLiteral(" "), this);
    auto* periodi = new QVBoxLayout(Frame5);
    periodi->setContentsMargins(toPixels(10), 0, toPixels(30 - 10), toPixels(20));
    grdDataGrid1 = new grid::DataGrid(Frame5);
    periodi->addWidget(grdDataGrid1);
    main->addWidget(Frame5, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();
    main->addWidget(ProgressBar1);

    // The general rate tables only: a period stored with one of the account's shows its
    // warning box and "? NON DEFINITA", and keeps its reference.
    m_periodi = new recalc::PeriodGrid(grdDataGrid1, m_inizio, m_fine, this, true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

int frmVORRicalcoloDataDispSet::exec() {
    modVORComune::Form_Centra(this, true);
    return QDialog::exec();
}

void frmVORRicalcoloDataDispSet::done(int result) {
    QDialog::done(result);
    modVORMain::refreshButtons();
}

void frmVORRicalcoloDataDispSet::Form_Load() {
    bOk = false;
    try {
        db::Connection& c = conto();
        modVORComune::Chiave_Scrivi(c, QStringLiteral("BARICELADD03"), 1, modVORComune::KeyNumber,
                                    QStringLiteral("Divisore 1/10/100/1000"));
        nTuttiGiorni = leggiOCrea(c, "BARICELADD06", "Visualizza Tutti i Giorni");
        nRitenuta = leggiOCrea(c, "BARICELADD08", "Applica Ritenuta Fiscale");
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORRicalcoloDataDispSet"));
    }
}

void frmVORRicalcoloDataDispSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_attivato) return;
    m_attivato = true;
    // The years typed are checked against the account's booking dates.
    long numero = 0;
    engine::DateLimite_Contabili(support::Ambiente().ConnConto().get(), prompt::current(), m_inizio, m_fine, numero);
    m_periodi->caricaTabelle();
    {
        const Clessidra clessidra;
        m_periodi->Periodi_Leggi();
    }
    // Proposed standard periods are stored only once the user changed something.
    m_periodi->schedule().modificati = false;
}

const recalc::periodi::Schedule& frmVORRicalcoloDataDispSet::schedule() const { return m_periodi->schedule(); }

void frmVORRicalcoloDataDispSet::AddNew() { m_periodi->AddNew(); }

void frmVORRicalcoloDataDispSet::Edit() { m_periodi->Edit(); }

void frmVORRicalcoloDataDispSet::cmdOK_Click() {
    if (!grdDataGrid1->finishEdit()) return;
    if (schedule().modificati) {
        try {
            const Clessidra clessidra;  // gone before the box
            recalc::periodi::Periodi_Scrivi(conto(), *schedule().periodi);
        } catch (const vb::Error& e) {
            // Nothing was stored: the dialog stays open with its edits for another try;
            // closing here would lose the periods typed.
            prompt::showError(e, QStringLiteral("Scrittura Tabella Ricalcolo"));
            return;
        }
        m_periodi->Periodi_Leggi();  // the periods as stored
    }
    bOk = true;
    accept();
}
