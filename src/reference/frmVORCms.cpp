#include "reference/frmVORCms.h"

#include "engine/error_boxes.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "reference/cms_store.h"
#include "reference/dated_grid_frame.h"
#include "shell/modVORComune.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScopedValueRollback>

namespace {

constexpr dated::DatedEditor::Settings kSettings{
    {shell::windowKey::CMS, "frmVORCms", "VOR_CMS",
     {.widthTwips = 11000, .heightTwips = 4800, .place = shell::WindowFrame::Place::Kept}},
    "VOR - Gestione Tabella Commissioni Massimo Scoperto",
    "VOR_CMS",
    "",
    "",
    /*readAgainAfterSave=*/false};

// The date, its three parts, four bands of rate, Euro and Lire limit, the state.
constexpr int kColumns = 17;
constexpr int kStato = 16;
constexpr int kWidths[kColumns] = {1400, 400, 400, 600, 900, 1500, 1500, 900, 1500,
                                   1500, 900, 1500, 1500, 900, 1500, 1500, 600};

int fieldOf(int col) {
    if (col < 4) return col;
    const int band = (col - 4) / 3;
    switch ((col - 4) % 3) {
    case 0: return cms::bandField(band, cms::Rate);
    case 1: return cms::bandField(band, cms::EuroLimit);
    default: return cms::bandField(band, cms::LireLimit);
    }
}

std::vector<grid::Column> columns() {
    const auto area = cms::newArea();
    std::vector<grid::Column> cols(kColumns);
    const char* dates[4] = {"Data Variazione", "GG", "MM", "AA"};
    for (int c = 0; c < kColumns; ++c) {
        grid::Column& col = cols[std::size_t(c)];
        if (c == kStato) {
            col = dated::stateColumn(QStringLiteral("S"));
        } else {
            col.field = area->fieldDef(fieldOf(c)).name;
            if (c < 4) {
                col.caption = QString::fromLatin1(dates[c]);
                col.align = Qt::AlignCenter;
            } else if ((c - 4) % 3 == 0) {
                col.caption = QStringLiteral("CMS %1").arg((c - 4) / 3 + 1);
                col.mask = support::Ambiente().FormatoTassi();
            } else {
                const bool euro = (c - 4) % 3 == 1;
                col.caption = QStringLiteral("Fino a");
                col.currency = euro ? grid::Currency::Euro : grid::Currency::Lire;
                col.mask = euro ? support::Ambiente().FormatoEuro() : support::Ambiente().FormatoLire();
            }
        }
        col.width = modVORComune::toPixels(kWidths[c]);
    }
    cols[0].mask = QStringLiteral("dd/mm/yyyy");
    cols[0].locked = true;  // composed from its three parts
    return cols;
}

}  // namespace

frmVORCms::frmVORCms(QWidget* parent) : DatedEditor(kSettings, parent) {
    m_appendMarksModified = true;
    setUp(columns(), kStato, std::vector<int>(std::begin(kWidths), std::end(kWidths)), /*keepStatus=*/true,
          /*stateTips=*/true);
    grid::DataGrid* g = m_grid;
    frame()->committed = [this](int col) {
        m_editedColumn = col;
        changed();
    };
    frame()->toggled = [this](int) { changed(); };
    connect(g, &grid::DataGrid::beforeRowColChange, this, [this, g](bool& cancel) {
        if (!m_area || m_area->bof() || m_area->eof()) return;
        const int col = g->currentColumn();
        dated::GridBandCells cells(g, *m_area, cms::Digitata, cms::LatoDigitato);
        const wa::RowStatus state = m_area->status();
        const bandrows::CellCheck check = checker().leaveCell(col, cells, m_editedColumn == col);
        m_area->setStatus(state);  // cells written by the check leave the state as it was
        if (check.verdict == bandrows::CellVerdict::Refuse) {
            // Still the typed value: once it passes, its twin limit follows it.
            cancel = true;
            frame()->refuse(check.column, false);  // a date part beeps before its box
        } else {
            m_editedColumn = -1;
            frame()->selectCellText();
        }
    });
    connect(g, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) enterPressed(key);
    });
    connect(g, &grid::DataGrid::beforeFocusLeave, this, [this](bool& cancel) {
        if (!modified()) return;
        if (support::Messaggi().Messaggio(QStringLiteral("MG"), 2100) == prompt::Yes) {
            Update();
            cancel = true;  // saved or not, the grid takes the focus back
        }
        // Declined: the changes stay pending and the window modified, so closing asks
        // again; cleared here, the closing would drop the bands typed without a word.
    });
    connect(g, &grid::DataGrid::cellTip, this, [this, g](int, int col, QString& text) {
        static const char* dates[4] = {"Data", "Giorno", "Mese", "Anno"};
        if (col < 4) {
            text = QString::fromLatin1(dates[col]) + QStringLiteral(" Inizio Applicazione del Tasso");
        } else if (col < kStato) {
            const int offset = (col - 4) % 3;
            if (offset == 0)
                text = vb::ParseNumber(g->text(col + 1)).value_or(0) != 0
                           ? QStringLiteral("Percentuale di CMS applicata fino all'importo limite ")
                           : QStringLiteral("Percentuale di CMS applicata ");
            else
                text = offset == 1 ? QStringLiteral("Importo Limite in Euro") : QStringLiteral("Importo Limite in Lire");
        }
    });
}

shell::Verbs frmVORCms::offeredVerbs() const {
    using shell::Verb;
    return Verb::Valuta | Verb::Stampa | Verb::Prossimo | Verb::Precedente | Verb::AddNew | Verb::Edit |
           Verb::Delete | Verb::Fine | Verb::Update;
}

bandrows::BandRowChecker frmVORCms::checker() const {
    return bandrows::BandRowChecker(bandrows::cmsRowsLayout(), prompt::current());
}

void frmVORCms::showEvent(QShowEvent* event) {
    DatedEditor::showEvent(event);
    if (m_sizedFrame) return;
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    m_sizedFrame = sub ? static_cast<QWidget*>(sub) : this;
    m_sizedFrame->installEventFilter(this);
    QResizeEvent resized(m_sizedFrame->size(), m_sizedFrame->size());
    eventFilter(m_sizedFrame, &resized);  // a width kept from before gives way too
}

bool frmVORCms::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sizedFrame && event->type() == QEvent::Resize && !m_widthBack &&
        !(m_sizedFrame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        const int width = modVORComune::toPixels(kSettings.design.frame.widthTwips);
        if (m_sizedFrame->width() != width) {
            const QScopedValueRollback<bool> back(m_widthBack, true);
            m_sizedFrame->resize(width, m_sizedFrame->height());
        }
    }
    return DatedEditor::eventFilter(watched, event);
}

bool frmVORCms::firstActivation() {
    // Read once: reading again at each activation would throw away pending edits.
    // A failed reading closes the window: the save rewrites the whole table, so bands
    // typed over a table not read would delete every stored row.
    if (!Leggi()) return false;
    m_grid->setAllowEdits(true);
    if (m_area->recordCount() == 0) appendRow();
    m_grid->offerCell(1);  // the date is typed from its day
    return true;
}

std::shared_ptr<wa::WorkArea> frmVORCms::loadArea(db::Connection& conto) { return cms::load(conto); }

void frmVORCms::changed() {
    setModified(true);
    if (!saveState()) setSaveState(true);
}

// A save that went through shows as saved: nothing left for the save button.
void frmVORCms::saveArea(db::Connection& conto, wa::WorkArea& area) {
    cms::save(conto, area, support::Ambiente().ValutaLire());
}

void frmVORCms::bound() { m_grid->setColumnVisible(kStato, true); }

// The window's boxes end on their operation, with no line break after it.
void frmVORCms::readFailed(const vb::Error& e) {
    engine::showStandardErrorUnbroken(prompt::current(), e, QStringLiteral("Apertura Tabella CMS"));
}

void frmVORCms::saveFailed(const vb::Error& e) {
    engine::showStandardErrorUnbroken(prompt::current(), e, QStringLiteral("Scrittura Tabella CMS "));
}

void frmVORCms::appendRow() {
    if (!m_area) return;
    try {
        cms::appendRow(*m_area, bandrows::BandRowChecker::nextRowDate(m_area->recordCount() == 0,
                                                                      m_dUltimaVariazione, vb::Today()));
        rowAppended();
    } catch (const vb::Error& e) {
        engine::showStandardErrorUnbroken(prompt::current(), e, QStringLiteral("Aggiunta Riga CMS"));
    }
}

void frmVORCms::enterPressed(int& key) {
    grid::DataGrid* g = m_grid;
    if (!m_area || m_area->bof() || m_area->eof()) return;
    const int col = g->currentColumn();
    const bool edited = g->isEditing() && g->currentCellText() != g->text(col);
    if (!g->commitEdit()) {
        key = 0;
        return;
    }
    dated::GridBandCells cells(g, *m_area, cms::Digitata, cms::LatoDigitato);
    const bandrows::BandRowChecker check = checker();
    const wa::RowStatus state = m_area->status();
    const auto done = check.complete(col, cells, support::Ambiente().ValutaLire());
    if (!done.handled) return;  // the grid moves on; the cell check follows
    key = 0;
    if (edited) {
        const auto [band, offset] = check.layout().cellOf(col);
        if (band >= 0 && offset >= 1) cells.limitTyped(band, offset == 1 ? bandrows::Side::Euro : bandrows::Side::Lire);
    }
    m_area->setStatus(state);
    if (done.date) m_dUltimaVariazione = done.date;
    if (!done.accepted) {
        frame()->refuse(-1, false);
        return;
    }
    // The cell left meets its check before the next row is stood on, or added.
    if (!g->finishEdit()) return;
    m_area->moveNext();
    if (m_area->eof()) appendRow();
    m_editedColumn = -1;
    g->syncReloaded();
    g->offerCell(1);
}
