#include "reference/dated_editor.h"

#include "engine/error_boxes.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "reference/dated_grid_frame.h"
#include "shell/frmVORPrint.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_geometry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QVBoxLayout>

namespace dated {

DatedEditor::DatedEditor(const Settings& settings, QWidget* parent)
    : WorkingForm(settings.design, parent), m_settings(settings) {
    setWindowTitle(QString::fromUtf8(settings.caption));
    m_grid = new grid::DataGrid(this);
    m_grid->setAllowEdits(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(modVORComune::toPixels(50), modVORComune::toPixels(40), modVORComune::toPixels(50),
                              modVORComune::toPixels(40));
    outer->addWidget(m_grid);
}

DatedEditor::~DatedEditor() = default;

void DatedEditor::setUp(std::vector<grid::Column> columns, int stateColumn,
                        const std::vector<int>& designWidthsTwips, bool keepStatusWhileEdited, bool stateTips) {
    m_grid->setColumns(std::move(columns));
    m_frame = new GridFrame(m_grid, {stateColumn, stateTips ? rateStateTips() : std::array<QString, 4>{},
                                     keepStatusWhileEdited});
    m_frame->toggled = [this](int) { setModified(true); };
    m_lire = support::Ambiente().ValutaLire();
    connect(m_grid, &grid::DataGrid::focusGained, this, [this] {
        if (m_area && m_area->recordCount() == 0 && m_grid->allowEdits()) appendRow();
    });
    try {
        if (m_settings.design.settingsKey) {
            GrigliaImposta(m_grid, designWidthsTwips);
            FormImposta();
        }
        shell::GrigliaFormatta(*m_grid, m_lire);
        if (!m_settings.design.settingsKey) {
            // No kept geometry: as wide as the columns (their captions whole), centred.
            m_frame->fitCaptions();
            resize(m_frame->neededWidth() + scrollBarRoom() + layout()->contentsMargins().left() +
                       layout()->contentsMargins().right(),
                   height());
        }
    } catch (const vb::Error& e) {
        loadFailed(e);
    }
}

shell::Verbs DatedEditor::offeredVerbs() const {
    using shell::Verb;
    return Verb::Stampa | Verb::AddNew | Verb::Edit | Verb::Delete | Verb::Fine | Verb::Update | Verb::Valuta;
}

bool DatedEditor::firstActivation() {
    if (!Leggi()) return false;
    Edit();
    return true;
}

void DatedEditor::unloading() { m_loaded = false; }

void DatedEditor::showEvent(QShowEvent* event) {
    WorkingForm::showEvent(event);
    // A window that keeps no geometry opens centred on the main window.
    if (m_settings.design.settingsKey || m_centred) return;
    m_centred = true;
    if (m_settings.widthFromColumnsAtRead) {
        QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        if (!frame->isMaximized())
            frame->resize(modVORComune::toPixels(m_settings.design.frame.widthTwips) + 2 * m_frame->selectorWidth(),
                          frame->height());
    } else {
        fitWidth();
    }
    modVORComune::Form_Centra(this, true);
}

bool DatedEditor::Leggi() {
    try {
        m_grid->setWorkArea(nullptr);
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        m_area = loadArea(*conto);
        bindConnection(conto);
        m_grid->setWorkArea(m_area);
        shell::GrigliaFormatta(*m_grid, m_lire);
        applyKeptWidths();
        bound();
        // The columns fit their captions; unless the window's reading sizes it to its
        // columns, it keeps the width the user or the kept geometry gave it (the grid scrolls).
        if (m_settings.widthFromColumnsAtRead) widthToColumns();
        else m_frame->fitCaptions();
        m_loaded = true;
        setSaveState(true);
        return true;
    } catch (const vb::Error& e) {
        readFailed(e);
        return false;
    }
}

void DatedEditor::fitWidth() {
    // Wide enough to show every column; a maximised window keeps its size.
    m_frame->fitCaptions();
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (frame->isMaximized()) return;
    const QMargins m = layout()->contentsMargins();
    const int needed = m_frame->neededWidth() + scrollBarRoom() + m.left() + m.right() + frame->width() - width();
    if (needed > frame->width()) frame->resize(needed, frame->height());
    WindowGeometry::keepInside(this);  // within the area: the grid scrolls beyond it
}

// The designed width counts three record selectors beside the columns, where the grid
// shows one: the spare room takes the scroll bar of a longer list, which would otherwise
// cover the last column.
int DatedEditor::scrollBarRoom() const { return m_grid->verticalScrollBar()->sizeHint().width(); }

void DatedEditor::widthToColumns() {
    m_frame->fitCaptions();
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (frame->isMaximized()) return;
    const QMargins m = layout()->contentsMargins();
    frame->resize(m_frame->neededWidth() + m.left() + m.right() + frame->width() - width(), frame->height());
    WindowGeometry::keepInside(this);
}

void DatedEditor::readFailed(const vb::Error& e) {
    engine::showRuntimeMessage(prompt::current(), e, formName() + QString::fromUtf8(m_settings.readOperation));
}

void DatedEditor::saveFailed(const vb::Error& e) {
    const QString number = e.number() >= 0 ? QStringLiteral(" ") + QString::number(e.number())
                                           : QString::number(e.number());
    support::Messaggi().Messaggio(QStringLiteral("MG"), 2025, formName() + QString::fromUtf8(m_settings.saveOperation),
                                  number + QStringLiteral(" ") + e.description());
}

void DatedEditor::rowAppended() {
    // A row is appended only where nothing is pending: a verb past the commit step, an
    // empty table, or Enter once its cell passed the check.
    m_grid->syncReloaded();
    if (!m_appendMarksModified) return;
    // The row proposed in an empty table is nobody's change: marked modified, the close
    // asked to save changes nobody made, and "Sì" stored a row of zero rates from 01/01
    // that nobody typed (the CMS recalculation then ran on it where it says the table is
    // empty). A cell typed in it marks the window as any other.
    if (m_area && m_area->recordCount() == 1) return;
    setModified(true);
    if (!saveState()) setSaveState(true);
}

void DatedEditor::Stampa() {
    auto* print = new frmVORPrint(modVORMain::shared().mainWindow.data());
    print->dataS = vb::Today();
    print->Codice = QString::fromLatin1(m_settings.reportGroup);
    print->show();
}

void DatedEditor::AddNew() { m_grid->setFocus(); }

void DatedEditor::Edit() {
    m_grid->setAllowEdits(true);
    if (m_area && m_area->recordCount() == 0) appendRow();
    m_grid->setFocus();
}

void DatedEditor::Fine() {
    m_loaded = false;
    modVORMain::closeWorkingWindow(this);
}

void DatedEditor::Valuta() {
    m_lire = support::Ambiente().ValutaLire();
    shell::GrigliaFormatta(*m_grid, m_lire);
}

void DatedEditor::Update() {
    if (!m_area || !m_grid->finishEdit()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Rows are written back only where they were read.
        const db::ConnectionPtr conto = boundConnection();
        saveArea(*conto, *m_area);
        setModified(false);
        QApplication::restoreOverrideCursor();
        if (m_settings.readAgainAfterSave) {
            Leggi();
            m_grid->setAllowEdits(true);
        } else {
            m_grid->viewport()->update();
        }
    } catch (const vb::Error& e) {
        // The rows, their states and the modified flag stay as they were, the table is not
        // read again: cleared, or read again, the closing would drop the edits unsaved.
        QApplication::restoreOverrideCursor();
        saveFailed(e);
    }
}

}  // namespace dated
