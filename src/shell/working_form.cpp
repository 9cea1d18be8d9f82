#include "shell/working_form.h"

#include "platform/db.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "shell/frmVORMain.h"
#include "shell/function_keys.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_geometry.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"
#include "support/utilita.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace shell {

namespace {

// A box the user types into; a grid's cell editor is the grid's business.
bool isInputBox(const QWidget* w) {
    if (!w)
        return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

}  // namespace

WorkingForm::WorkingForm(const Design& design, QWidget* parent)
    : QWidget(parent),
      m_key(QLatin1String(design.key)),
      m_name(QString::fromUtf8(design.name)),
      m_settingsKey(QLatin1String(design.settingsKey)),
      m_frame(design.frame),
      m_boxTitle(QString::fromLatin1(design.boxTitle)),
      m_handlesKeys(design.handlesKeys),
      m_keptWidth(design.keptWidth) {
    setObjectName(m_name);
    // A window of its own (the mortgage side's) keeps these hints; an MDI child's frame
    // takes them when it is shown.
    setFrameButtons(this, m_frame);
    resizeAsDesigned(this, QSize(m_frame.widthTwips, m_frame.heightTwips), m_frame.widthWithFrame,
                     m_frame.heightWithFrame);
    if (frmVORMain* main = frmVORMain::instance())
        main->enableOpeners(m_key, false);
    new FunctionKeys(this, [this](int key) { functionKey(key); });
}

WorkingForm::~WorkingForm() = default;

// ---- set-up ------------------------------------------------------------------------------

void WorkingForm::GrigliaImposta(grid::DataGrid* grid, const std::vector<int>& designWidthsTwips) {
    if (!m_geometry) {
        m_geometry = std::make_unique<WindowGeometry>(m_settingsKey);
        m_geometry->setPlaceAboveZero(m_frame.placeAboveZero);
    }
    m_grid = grid;
    m_keptWidths = m_geometry->columnWidths(designWidthsTwips);
    m_resizable.assign(m_keptWidths.size(), true);
    m_usersWidth.assign(m_keptWidths.size(), false);
    for (int c = 0; c < int(m_keptWidths.size()) && c < grid->columnCount(); ++c) {
        m_resizable[std::size_t(c)] = grid->column(c).resizable;
        m_usersWidth[std::size_t(c)] = m_keptWidths[std::size_t(c)] != designWidthsTwips[std::size_t(c)];
    }
    // The kept widths from the start; a design width never cuts its heading.
    for (int c = 0; c < int(m_keptWidths.size()) && c < grid->columnCount(); ++c) {
        grid::Column description = grid->column(c);
        if (m_keptWidths[std::size_t(c)] > 0)
            description.width = modVORComune::toPixels(m_keptWidths[std::size_t(c)]);
        if (!m_usersWidth[std::size_t(c)])
            description.width = std::max(description.width, grid->horizontalHeader()->sectionSizeHint(c));
        grid->setColumn(c, description);
    }
    connect(grid, &grid::DataGrid::columnWidthChanged, this, [this](int col, int width) {
        if (col >= 0 && col < int(m_keptWidths.size())) {
            m_keptWidths[std::size_t(col)] = modVORComune::toTwips(width);
            m_usersWidth[std::size_t(col)] = true;
        }
    });
}

void WorkingForm::applyKeptWidths() {
    if (!m_grid)
        return;
    for (int c = 0; c < int(m_keptWidths.size()) && c < m_grid->columnCount(); ++c) {
        if (!m_grid->column(c).visible) {
            m_grid->setColumnResizable(c, false);
            continue;
        }
        grid::Column description = m_grid->column(c);
        if (m_keptWidths[std::size_t(c)] > 0)
            description.width = modVORComune::toPixels(m_keptWidths[std::size_t(c)]);
        // A design width never cuts its heading; a width the user set stays as it is.
        if (!m_usersWidth[std::size_t(c)])
            description.width = std::max(description.width, m_grid->horizontalHeader()->sectionSizeHint(c));
        description.resizable = m_resizable[std::size_t(c)];
        m_grid->setColumn(c, description);
    }
}

void WorkingForm::FormImposta() {
    if (!m_geometry) {
        m_geometry = std::make_unique<WindowGeometry>(m_settingsKey);
        m_geometry->setPlaceAboveZero(m_frame.placeAboveZero);
    }
    setWindowState(Qt::WindowNoState);
    highlightInputBoxes();
}

void WorkingForm::highlightInputBoxes() {
    if (!m_focusWatch.watching())
        m_focusWatch.start([this](QWidget*, QWidget* now) { focusChanged(now); });
}

void WorkingForm::focusChanged(QWidget* now) {
    if (!now || !isAncestorOf(now))
        return;
    support::Utilita utilita;
    if (isInputBox(now)) {
        const support::Ambiente ambiente;
        utilita.FocusEvidenzia(this, ambiente.FocusColore1(), ambiente.FocusColore2());
    } else {
        utilita.FocusRipristina(this);
    }
}

void WorkingForm::loadFailed(const vb::Error& e) {
    m_loadFailed = true;
    prompt::showError(e, QStringLiteral("Caricamento Form ") + m_name);
}

void WorkingForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed || m_loadFailed)
        return;
    m_placed = true;
    // The stored geometry is the MDI frame's, which exists only once the window is shown in it.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub)
        setFrameButtons(sub, m_frame);
    // Over a maximised window the new one comes maximised, when it can be.
    bool overMaximised = false;
    if (sub && sub->mdiArea())
        for (const QMdiSubWindow* other : sub->mdiArea()->subWindowList())
            overMaximised = overMaximised || (other != sub && other->isVisible() && other->isMaximized());
    if (m_geometry && m_frame.place != WindowFrame::Place::AsOpened) {
        // Its size and place are those it takes once restored, so they are set on the
        // normal frame and the maximised state kept.
        const bool maximised = overMaximised || (sub && sub->isMaximized()) ||
                               (m_frame.place == WindowFrame::Place::Maximised ||
                                m_frame.place == WindowFrame::Place::CentredThenMaximised);
        if (sub && sub->isMaximized())
            sub->showNormal();
        // The client area declared, in its frame.
        const QSize declared = designedOuter(this, m_frame);
        if (sub)
            sub->resize(declared);
        m_geometry->restore(this, modVORComune::toTwips(declared.width()), WindowGeometry::Taking{.width = m_keptWidth});
        m_centreWhenLoaded = sub && !m_geometry->keptPlace();
        if (maximised && !m_frame.fixed()) {
            if (sub) {
                sub->showMaximized();
            } else {
                setWindowState(windowState() | Qt::WindowMaximized);
            }
        }
    } else if (overMaximised && !m_frame.fixed() && m_frame.maximizeButton && !sub->isMaximized()) {
        sub->showMaximized();
    }
    fixFrameSize(sub ? static_cast<QWidget*>(sub) : this, m_frame);
}

// ---- activation --------------------------------------------------------------------------

void WorkingForm::setSaveState(bool enabled) {
    m_saveState = enabled;
    m_saveOff = false;
    modVORMain::setSalva_Button(enabled);
}

void WorkingForm::resetSaveState() {
    m_saveState = false;
    m_saveOff = true;
    modVORMain::resetSalva_Button();
}

void WorkingForm::showSaveState() {
    if (m_saveOff)
        modVORMain::resetSalva_Button();
    else
        modVORMain::setSalva_Button(m_saveState);
}

void WorkingForm::closeLater() {
    QTimer::singleShot(0, this, [this] { modVORMain::closeWorkingWindow(this); });
}

void WorkingForm::activated() {
    if (m_activating || m_unloaded)
        return;
    // A window whose load failed is closed, not left as far as it was set up: what it
    // read before the failure is only part of its table, and a save from it would write
    // that part over the stored rows.
    if (m_loadFailed) {
        closeLater();
        return;
    }
    try {
        if (!m_loaded) {
            {
                // drawn before the rows are read
                const QScopedValueRollback busy(m_activating, true);
                QCoreApplication::processEvents();
            }
            m_readAgain = false;
            if (firstActivation()) {
                m_loaded = true;
                watchGrids();
            } else if (!m_readAgain) {
                m_loadFailed = true;
                closeLater();
                return;
            }
            // With no kept place it is centred at the size its rows gave it (once: a
            // window that reads again stays where it was put).
            if (m_centreWhenLoaded && !isMaximized() && !parentWidget()->isMaximized()) {
                modVORComune::Form_Centra(this, true);
                WindowGeometry::keepInside(this);
            }
            m_centreWhenLoaded = false;
        }
        modVORMain::shared().bChildAttivo = true;
        showSaveState();
        takeFocus();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form ") + m_name);
    }
}

void WorkingForm::takeFocus() {
    const QWidget* now = QApplication::focusWidget();
    if (m_unloaded || !isVisible() || (now && (now == this || isAncestorOf(now))))
        return;
    const auto usable = [this](QWidget* w) {
        return w && w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled();
    };
    if (QWidget* last = focusWidget(); usable(last)) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (usable(w) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

// ---- keys --------------------------------------------------------------------------------

void WorkingForm::functionKey(int key) {
    if (!m_handlesKeys)
        return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(w)) {
            modVORMain::Tasti_Funzione(key);
            return;
        }
    }
    if (key == Qt::Key_F10) {
        call(Verb::Update);
        return;
    }
    if (has(offeredVerbs(), Verb::Fine)) {
        Fine();
        return;
    }
    // Closed once the key's own handling is over: the control that had it goes too.
    QTimer::singleShot(0, this, [this] { close(); });
}

// ---- closing -----------------------------------------------------------------------------

bool WorkingForm::askToSave() {
    if (!m_modified)
        return true;
    switch (support::Messaggi(m_boxTitle).Messaggio(QStringLiteral("MG"), 2100)) {
    case prompt::Yes:
        // A save that failed has shown why; the window stays, else the changes typed would
        // go with it.
        return saveToClose();
    case prompt::No:
        return true;
    default:
        // Cancel keeps the window too: closed anyway, the rows typed would be lost with it.
        return false;
    }
}

void WorkingForm::closeEvent(QCloseEvent* event) {
    if (!m_unloaded) {
        // Every closing of a window of the main window's area is its "Fine": the close box
        // empties the third status panel as the toolbar's button does, before the question.
        if (frmVORMain* main = frmVORMain::instance(); main && main->isAncestorOf(this))
            main->setPanelText(3, QString());
        if (!readyToClose()) {
            event->ignore();
            return;
        }
        Form_Unload();
    }
    event->accept();
}

bool WorkingForm::readyToClose() {
    return modVORMain::gridsReadyToClose(
        this,
        [this](bool typed) {
            // A value still being typed is a change the closing question is about, in a
            // window that saves.
            if (typed && has(offeredVerbs(), Verb::Update))
                m_modified = true;
            return askToSave();
        },
        [this] { return saveToClose(); });
}

bool WorkingForm::saveToClose() {
    const unsigned cleared = m_cleared;
    call(Verb::Update);
    // Gone through, the save cleared the flag. What the rows read again after it mark as
    // changed (the row offered on a table left empty) is nothing typed: judged by the flag
    // alone, that save would hold the window open at every Yes, and only No would close it.
    return !m_modified || m_cleared != cleared;
}

void WorkingForm::watchGrids() {
    for (grid::DataGrid* g : findChildren<grid::DataGrid*>()) {
        connect(g, &grid::DataGrid::cellPending, this, [this, g](int) {
            // The state before the first of the grid's pending cells is what Esc puts back.
            if (g->pendingCellCount() > 1)
                return;
            m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), [g](const auto& k) { return k.first == g; }),
                         m_kept.end());
            m_kept.emplace_back(g, Kept{m_modified, m_saveState, m_saveOff, 0});
        });
        // Once the write is over: what the window derived from it is part of it, whichever
        // of its handlers runs first.
        connect(g, &grid::DataGrid::afterColUpdate, this, [this, g](int) {
            if (g->pendingCellCount() != 1)
                return;
            QTimer::singleShot(0, this, [this, g] {
                for (auto& [grid, kept] : m_kept)
                    if (grid == g)
                        kept.changes = m_changes;
            });
        });
        connect(g, &grid::DataGrid::cellRestored, this, [this, g](int) {
            if (g->pendingCellCount() > 0)
                return;  // another cell of it still pending: its own state stands
            for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
                if (it->first != g)
                    continue;
                // Changed since by something else (a value typed into another grid or box):
                // that change stands, with its flag and its save button.
                if (it->second.changes != m_changes) {
                    m_kept.erase(it);
                    return;
                }
                m_modified = it->second.modified;
                if (it->second.saveOff && !m_saveOff)
                    resetSaveState();
                else if (!it->second.saveOff && (m_saveOff || m_saveState != it->second.saveState))
                    setSaveState(it->second.saveState);
                m_kept.erase(it);
                return;
            }
        });
    }
}

void WorkingForm::Form_Unload() {
    m_unloaded = true;
    unloading();
    if (m_geometry) {
        m_geometry->save(this);
        // Only a resize by the user changes a kept width (columnWidthChanged): a width the
        // window set itself (a column widened for its heading, a rate column narrowed on a
        // row without bands) kept here would come back at every later opening.
        if (m_grid) m_geometry->saveColumnWidths(m_keptWidths);
    }
    m_saveState = false;
    m_saveOff = false;
    modVORMain::SharedState& s = modVORMain::shared();
    if (const WorkingWindowEntry* entry = workingWindow(m_key)) {
        if (!(s.*(entry->ref)) || s.*(entry->ref) == this)
            s.*(entry->flag) = false;
    }
    s.bChildAttivo = false;
    if (frmVORMain* main = frmVORMain::instance()) {
        main->enableOpeners(m_key, true);
        main->setFil_Buttons();
        main->setPro_Buttons();  // the toolbar button that opened it, and Stampa
    }
    modVORMain::resetSalva_Button();
}

void WorkingForm::bindConnection(db::ConnectionPtr conn) { m_bound = std::move(conn); }

db::ConnectionPtr WorkingForm::boundConnection() const {
    const db::ConnectionPtr open = support::Ambiente().ConnConto();
    if (!open || open != m_bound)
        throw vb::Error(vb::ErrorCode::DatabaseOpen,
                        QStringLiteral("Il database di conto da cui sono state lette le righe non è più aperto"));
    return open;
}

}  // namespace shell
