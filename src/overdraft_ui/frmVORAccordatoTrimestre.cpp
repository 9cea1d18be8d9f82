#include "overdraft_ui/frmVORAccordatoTrimestre.h"

#include "platform/currency.h"
#include "platform/grid.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>

#include <optional>

using namespace overdraft;

namespace {
// As wide as its heading and 50 twips, whatever is kept (the designed client area is 13515).
constexpr shell::WorkingForm::Design kDesign{shell::windowKey::ACCORDATO, "frmVORAccordatoTrimestre",
                                             "VOR_ACCORDATO_TRIMESTRE",
                                             {.widthTwips = 12185,
                                              .heightTwips = 7680,
                                              .border = shell::WindowFrame::Border::FixedSingle,
                                              .minimizeButton = false,
                                              .maximizeButton = false,
                                              .place = shell::WindowFrame::Place::Kept},
                                             "VOR",
                                             /*handlesKeys=*/false,
                                             /*keptWidth=*/false};
}

frmVORAccordatoTrimestre::frmVORAccordatoTrimestre(QWidget* parent)
    : QuarterWindow(kDesign, Layout::Accordato, "VOR - Massimo Scoperto/Accordato  per Trimestre", parent) {
    cmdCalcola->setText(QStringLiteral("&Calcola\nScoperto"));
    cmdCalcola->setAccessibleName(QStringLiteral("Calcola Scoperto"));
    connect(cmdCalcola, &QToolButton::clicked, this, [this] { Scoperto_Calcola(); });
    connect(grdDataGrid1, &grid::DataGrid::rowDoubleClicked, this, [this](int row) { copiaPrecedente(row); });
    // The grid first, so it has the focus at opening; then the header in its design order.
    QWidget* const ordine[] = {grdDataGrid1, Text1, cmdCalcola, Text2, Text3, Check1[1], Check1[0], Check1[2], Check1[3]};
    for (std::size_t i = 1; i < std::size(ordine); ++i) QWidget::setTabOrder(ordine[i - 1], ordine[i]);
}

QWidget* frmVORAccordatoTrimestre::apriInValuta(bool lire) {
    return modVORMain::addWorkingWindow(QString::fromLatin1(shell::windowKey::ACCORDATO), [lire](QWidget* parent) {
        auto* w = new frmVORAccordatoTrimestre(parent);
        w->setLire(lire);
        return w;
    });
}

bool frmVORAccordatoTrimestre::firstActivation() {
    if (!QuarterWindow::firstActivation()) return false;
    apriCalcola();
    return true;
}

void frmVORAccordatoTrimestre::activated() {
    const bool ritorno = m_accordato != nullptr;  // the first activation computes on its own
    QuarterWindow::activated();
    if (!ritorno || m_running || !m_accordato || !isVisible()) return;
    // Before anything is read or computed: an amount the check refuses would otherwise
    // stop the computation with its box at every return.
    amountLeftInEdit();
    // The quarter under the cursor stays current.
    const int riga = grdDataGrid1->currentRow(), colonna = grdDataGrid1->currentColumn();
    const std::optional<long long> id = riga >= 0 && riga < m_accordato->recordCount()
                                            ? std::optional(m_accordato->rowAt(riga).getInt(XXX_ID))
                                            : std::nullopt;
    // Granted credits typed and not yet saved stay at a return: reloading the stored
    // quarters would drop what the user typed.
    if (!modified()) {
        if (!Apri()) return;
        m_righeNonSalvate = false;  // the stored rows: nothing computed is pending yet
    }
    apriCalcola();
    if (!id) return;
    for (int pos = 0; pos < m_accordato->recordCount(); ++pos) {
        if (m_accordato->rowAt(pos).getInt(XXX_ID) != *id) continue;
        grdDataGrid1->placeCursor(pos, colonna);
        break;
    }
}

bool frmVORAccordatoTrimestre::Scoperto_Calcola() {
    // No rows read (the reading failed): nothing to compute them into, see Calcola.
    if (m_running || !m_accordato) return false;
    running(true);
    Text1->clear();
    BarreRun bars(Text1, ProgressBar);
    const bool ok = Calcola(bars);
    running(false);
    // A failed run ends at its box: the window stays where it is, the bar where the run
    // left it.
    if (ok) Griglia_Visualizza();
    return ok;
}

void frmVORAccordatoTrimestre::apriCalcola() {
    // The opening shows the grid whatever the computation gave.
    if (!Scoperto_Calcola() && m_accordato && !m_running) Griglia_Visualizza();
}

void frmVORAccordatoTrimestre::copiaPrecedente(int row) {
    // Nothing before the first quarter to copy from.
    if (!m_accordato || m_running || row <= 0 || row >= m_accordato->recordCount()) return;
    if (!grdDataGrid1->commitEdit()) return;
    const wa::RowRef r = m_accordato->rowAt(row);
    if (r.isNull(XXX_VEAccordato) || r.getDouble(XXX_VEAccordato) != 0) return;
    const double euro = m_accordato->rowAt(row - 1).getDouble(XXX_VEAccordato);
    const wa::RowStatus stato = r.status();
    m_accordato->setValueAt(row, XXX_VEAccordato, euro);
    m_accordato->setValueAt(row, XXX_VLAccordato, currency::EuroInLire(euro));
    m_accordato->setStatusAt(row, stato);
    grdDataGrid1->syncReloaded();
    setModified(true);
}
