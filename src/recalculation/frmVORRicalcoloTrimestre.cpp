#include "recalculation/frmVORRicalcoloTrimestre.h"

#include "engine/progress.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "recalculation/massimo_scoperto.h"
#include "shell/activation.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/report_launch.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace Msc = recalc::Msc;

namespace {

const QString kChiave = QStringLiteral("VOR_RICALCOLO_TRIMESTRE");
const QString kRapporto = QStringLiteral("VOR_MASSIMOSCOPERTO");

struct Colonna {
    const char* caption;
    int field;
    int width;  // twips
    grid::Currency currency = grid::Currency::None;
};
const Colonna kColonne[] = {
    {"C", Msc::XXX_NMassimo, 529},
    {"Trimestre", Msc::XXX_Trimestre, 1773},
    {"Dal", Msc::XXX_DataValuta, 1931},
    {"Al", Msc::XXX_DataValutaFine, 1931},
    {"Durata in\nGiorni", Msc::XXX_NGiorni, 1773},
    {"Saldo\nMassimo", Msc::XXX_VLSaldi, 2434, grid::Currency::Lire},
    {"Saldo\nMassimo", Msc::XXX_VESaldi, 2434, grid::Currency::Euro},
};

// Moves the window's bar; the quarters' build yields to the event loop at every step,
// the print's fill does not.
struct Barra : engine::ProgressSink {
    QProgressBar* bar;
    bool yield;
    int passi = -1;  // the last value shown; -1 before the first
    Barra(QProgressBar* b, bool y) : bar(b), yield(y) {}
    void progress(int value, int max, const QString&) override {
        if (bar->maximum() != max) shell::setBarMaximum(bar, max);
        bar->setValue(std::clamp(value, 0, std::max(max, 0)));
        passi = value;
        if (yield) QCoreApplication::processEvents();
    }
};

// The frame's sizes of the resize rule, in twips.
constexpr int kSottoTestata = 30;

// Sizable with both buttons; the geometry kept for it, else centred over the main window.
constexpr shell::WindowFrame kFrame{.place = shell::WindowFrame::Place::Kept};

}  // namespace

frmVORRicalcoloTrimestre::frmVORRicalcoloTrimestre(QWidget* parent) : QDialog(parent) {
    using modVORComune::toPixels;
    setWindowTitle(QStringLiteral("VOR - Massimo Scoperto per Trimestre"));
    frmTestata = new QFrame(this);
    frmTestata->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(frmTestata);
    Check1 = new QCheckBox(QStringLiteral("Visualizza solo i Trimestri Movimentati"), frmTestata);
    cmdPrint = new QPushButton(QStringLiteral("&Stampa"), frmTestata);
    cmdPrint->setMinimumSize(toPixels(1215), toPixels(500));
    ProgressBar = new QProgressBar(frmTestata);
    ProgressBar->setValue(0);
    h->addWidget(Check1);
    h->addWidget(cmdPrint);
    h->addWidget(ProgressBar, 1);
    frmTestata->setGeometry(0, 0, frmTestata->sizeHint().width(), frmTestata->sizeHint().height());

    grdDataGrid1 = new grid::DataGrid(this);
    std::vector<grid::Column> cols;
    for (const Colonna& c : kColonne) {
        grid::Column col;
        col.field = recalc::CreaWorkAreaMassimoScoperto()->fieldDef(c.field).name;
        col.caption = QString::fromUtf8(c.caption);
        col.currency = c.currency;
        col.locked = true;
        col.width = toPixels(c.width);
        cols.push_back(col);
        m_larghezze.push_back(c.width);
    }
    cols[0].align = Qt::AlignCenter;
    cols[0].pictures = {{0, grid::dotPicture(QColor(0, 128, 0), 12)},
                        {1, grid::dotPicture(Qt::red, 12)},
                        {2, grid::dotPicture(QColor(128, 255, 128), 12)},
                        {3, grid::dotPicture(Qt::yellow, 12)}};
    cols[1].align = cols[2].align = cols[3].align = Qt::AlignCenter;
    cols[4].mask = QStringLiteral("0");
    grdDataGrid1->setColumns(cols);
    grdDataGrid1->setAllowEdits(false);  // nothing is typed here: no move of the grid's is ever refused

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { RICT_Stampa(); });
    shell::applyFrame(this, kFrame);
    Form_Load();
}

void frmVORRicalcoloTrimestre::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The header across the top up to 100 twips before the window's right edge, the grid
    // under it as wide and down to 400 twips before its foot; the grid's height only while
    // there is room for it.
    const QSize upTo = shell::insideUpTo(this, QSize(100, 400));
    frmTestata->setGeometry(0, 0, upTo.width(), frmTestata->height());
    const int top = frmTestata->height() + modVORComune::toPixels(kSottoTestata);
    grdDataGrid1->setGeometry(0, top, upTo.width(), upTo.height() > top ? upTo.height() - top : grdDataGrid1->height());
}

frmVORRicalcoloTrimestre::~frmVORRicalcoloTrimestre() = default;

void frmVORRicalcoloTrimestre::Form_Load() {
    try {
        using modVORComune::toPixels;
        const WindowGeometry geometry(kChiave);
        m_larghezze = geometry.columnWidths(m_larghezze);
        // Wide enough for the columns shown: one of the two balances.
        int width = 0;
        for (std::size_t i = 0; i < m_larghezze.size(); ++i) {
            grdDataGrid1->setColumnWidth(int(i), toPixels(m_larghezze[i]));
            if (i + 1 < m_larghezze.size()) width += toPixels(m_larghezze[i]);
        }
        resize(width + 80, toPixels(7500));
        geometry.restore(this, (width + 80) * 15, true);
        shell::GrigliaFormatta(*grdDataGrid1);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORRicalcoloTrimestre"));
    }
}

void frmVORRicalcoloTrimestre::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    RICT_CalcolaSaldoMassimo();
}

bool frmVORRicalcoloTrimestre::event(QEvent* event) {
    // Built at the first activation, which is the showing, and again at every later one
    // (back from the preview), after the activation is handled.
    if (event->type() == QEvent::WindowDeactivate) {
        m_lasciata = shell::leftForAnotherWindow(this);
    } else if (event->type() == QEvent::WindowActivate && m_loaded && m_lasciata) {
        m_lasciata = false;
        QTimer::singleShot(0, this, [this] {
            if (!m_costruendo) RICT_CalcolaSaldoMassimo();
        });
    }
    return QDialog::event(event);
}

void frmVORRicalcoloTrimestre::RICT_CalcolaSaldoMassimo() {
    // The build yields at every day row: an activation meanwhile builds nothing more.
    m_costruendo = true;
    struct Fine {
        bool& b;
        ~Fine() { b = false; }
    } fine{m_costruendo};
    try {
        if (!rstT) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun risultato del ricalcolo"));
        Barra barra(ProgressBar, true);
        rstTemp = recalc::RICT_CalcolaSaldoMassimo(*rstT, barra);
        grdDataGrid1->setWorkArea(rstTemp);
        for (std::size_t i = 0; i < m_larghezze.size(); ++i)
            if (m_larghezze[i] > 0) grdDataGrid1->setColumnWidth(int(i), modVORComune::toPixels(m_larghezze[i]));
        shell::GrigliaFormatta(*grdDataGrid1);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Calcolo Saldo Massimo Nel Trimestre"));
    }
}

void frmVORRicalcoloTrimestre::Check1_Click() {
    if (!rstTemp) return;
    if (Check1->isChecked())
        rstTemp->setFilter([](const wa::RowRef& r) { return r.getInt(Msc::XXX_NGiorni) > 0; });
    else
        rstTemp->clearFilter();
    grdDataGrid1->syncReloaded();
}

void frmVORRicalcoloTrimestre::RICT_Stampa() {
    QCoreApplication::processEvents();
    Barra barra(ProgressBar, false);
    try {
        if (!rstTemp) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun trimestre da stampare"));
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        // The bar counts the quarters shown, from 0 once the table is emptied.
        recalc::ScriviElabTrimestrale(*conto, *rstTemp, barra);
    } catch (const vb::Error& e) {
        // The grid stays on the quarter the write stopped at.
        const int n = rstTemp ? rstTemp->recordCount() : 0;
        if (barra.passi >= 0 && n > 0) grdDataGrid1->placeCursor(std::min(barra.passi, n - 1));
        prompt::showError(e, QStringLiteral("Salvataggio Dati per Stampa"));
        return;
    }
    // The walk over the quarters ends back on the first.
    if (rstTemp->recordCount() > 0) grdDataGrid1->placeCursor(0);
    shell::DirectLaunch d;
    d.codiceReport = kRapporto;
    d.codiceInizio = d.codiceFine = QStringLiteral(" ");
    d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    d.windowTitle = windowTitle();
    d.errorText = QStringLiteral("Attenzione !!\r\nErrore %1 in lancio Rapporto %2");
    d.parent = this;
    shell::Rapporto_LancioDiretto(d);
}
