/*
 * Edits the reason codes of movements in one grid. The rows are read from the internal database
 * into a work area at the first activation, changed in memory and written back together by Update,
 * which then reads them again; Delete instead removes a stored row from the database at once. The
 * grid's signals carry the rules: a cell is checked before its commit, and the row's status and
 * the modified flag are set after it. AddNew and Edit each set one of m_adding and m_editing and
 * clear the other. m_area stays null until a load has succeeded.
 */
#include "reference/frmVORCausali.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "reference/causali_store.h"
#include "schema/columns.h"
#include "schema/record_fields_causali.h"
#include "schema/sql.h"
#include "shell/frmVORPrint.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QApplication>
#include <QFrame>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr shell::WorkingForm::Design kDesign{
    shell::windowKey::CAUSALI, "frmVORCausali", "VOR_CAUSALI",
    {.widthTwips = 9630,
     .heightTwips = 6285,
     .minimizeButton = false,
     .place = shell::WindowFrame::Place::Kept,
     .placeAboveZero = true}};
constexpr int kColumns = 6;
// Design widths of the six columns, twips.
constexpr int kDesignWidths[kColumns] = {1500, 3900, 750, 750, 1200, 450};
// The work-area field each grid column shows; the last shows the row's status.
constexpr int kFieldOf[kColumns] = {causali::Codice,    causali::Descrizione,    causali::TMB_Codice,
                                    causali::TMB_Segno, causali::TMB_Operazione, wa::StatusKey};

// These values index kDesignWidths, kFieldOf and the captions, so all four must keep the same
// order. ColDescrizione to ColStato also bound the range of columns that sort on a header click.
enum Col { ColCodice, ColDescrizione, ColBreve, ColSegno, ColDataValuta, ColStato };


// The empty work area is made only to look up the names of the fields the columns bind to. The
// state column gets no field name, as it shows the row's status through rowState.
std::vector<grid::Column> columns() {
    std::vector<grid::Column> cols(kColumns);
    const char* captions[kColumns] = {"Codice", "Descrizione", "Breve", "Segno", "Data Valuta", "S"};
    auto area = causali::newWorkArea();
    for (int c = 0; c < kColumns; ++c) {
        if (kFieldOf[c] != wa::StatusKey) cols[c].field = area->fieldDef(kFieldOf[c]).name;
        cols[c].caption = QString::fromUtf8(captions[c]);
        cols[c].width = modVORComune::toPixels(kDesignWidths[c]);
    }
    cols[ColCodice].maxLength = 12;
    cols[ColDescrizione].maxLength = 32;
    cols[ColBreve].maxLength = 3;
    cols[ColBreve].align = Qt::AlignCenter;
    cols[ColSegno].maxLength = 1;
    cols[ColSegno].align = Qt::AlignCenter;
    cols[ColDataValuta].checkBox = true;
    cols[ColDataValuta].align = Qt::AlignCenter;
    cols[ColStato].rowState = true;
    cols[ColStato].pictures = grid::rowStatePictures();
    cols[ColStato].align = Qt::AlignCenter;
    return cols;
}

}  // namespace

// Builds the window without its rows, which firstActivation reads. Columns and signal handlers are
// in place before Form_Load sets up the layout, and the grid refuses edits until Edit or AddNew
// allows them.
frmVORCausali::frmVORCausali(QWidget* parent) : WorkingForm(kDesign, parent) {
    setWindowTitle(QStringLiteral("VOR - Gestione Causali dei Movimenti"));

    m_frame = new QFrame(this);  // Frame2
    m_frame->setFrameShape(QFrame::NoFrame);
    m_grid = new grid::DataGrid(m_frame);
    m_grid->setColumns(columns());
    m_grid->setAllowEdits(false);
    // The frame up to 100 twips before the window's outer right edge and 500 before its
    // outer foot; the grid 30 twips narrower than the frame.
    using modVORComune::toPixels;
    auto* inner = new QVBoxLayout(m_frame);
    inner->setContentsMargins(0, 0, toPixels(30), 0);
    inner->addWidget(m_grid);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_frame);
    outer->setContentsMargins(0, 0, 0, 0);
    shell::leaveRoom(this, outer, QSize(100, 500));

    connectGrid();
    Form_Load();
}

frmVORCausali::~frmVORCausali() = default;

shell::Verbs frmVORCausali::offeredVerbs() const {
    using shell::Verb;
    return Verb::Stampa | Verb::Prossimo | Verb::Precedente | Verb::AddNew | Verb::Edit | Verb::Fine | Verb::Delete |
           Verb::Update;
}

// ---- load, first activation, unload ----------------------------------------------------------

void frmVORCausali::Form_Load() {
    try {
        GrigliaImposta(m_grid, std::vector<int>(std::begin(kDesignWidths), std::end(kDesignWidths)));
        FormImposta();
    } catch (const vb::Error& e) {
        loadFailed(e);
    }
}

// A failed read has already shown its message, so only the result is passed on and edits stay off.
// Edit comes after the load because it sets the save state to true, which the load sets to false
// for an empty table.
bool frmVORCausali::firstActivation() {
    if (!Causali_Carica()) return false;
    Edit();
    return true;
}

// Ends both modes, so that neither the code column nor the Enter rule of the grid acts as if a
// verb were still in force.
void frmVORCausali::unloading() { m_adding = m_editing = false; }

// ---- rows -----------------------------------------------------------------------------

bool frmVORCausali::Causali_Carica() {
    try {
        // Unbinds the grid first, so that it does not go on showing the old rows while the new
        // area is read and put in place.
        m_grid->setWorkArea(nullptr);
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        m_area = causali::load(*interno);
        m_grid->setWorkArea(m_area);
        // The rows come back in description order, but the heading keeps the mark of the
        // last sort, as the direction flags keep their state.
        if (m_sortColumn >= ColDescrizione && m_sortColumn <= ColStato)
            m_grid->setSortMark(m_sortColumn, m_sortDescending[std::size_t(m_sortColumn)] ? Qt::DescendingOrder
                                                                                          : Qt::AscendingOrder);
        applyKeptWidths();
        setSaveState(m_area->recordCount() > 0);
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Apertura Tabella Causali"));
        return false;
    }
}

void frmVORCausali::Causali_Ordina(int column) {
    if (column < 0 || column >= kColumns || !m_area) return;
    // The refused cell stays in edit and the rows in their order: sorted, its text would
    // have no row left to go to.
    if (!m_grid->commitEdit()) return;
    try {
        // A click on another column clears its flag and the next line flips it, so the first click
        // sorts descending and the second ascending. For example, going from Descrizione to Breve
        // gives false, then true: descending. Clicking Breve again gives false: ascending.
        if (column != m_sortColumn) m_sortDescending[std::size_t(column)] = false;
        m_sortColumn = column;
        const bool descending = m_sortDescending[std::size_t(column)] = !m_sortDescending[std::size_t(column)];
        // The area sorts by its own field, not by the grid column, so kFieldOf translates; for the
        // state column this is the row's status. The grid is told afterwards, since the rows moved
        // beneath it.
        m_area->sort({{kFieldOf[column], descending}});
        m_grid->setSortMark(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        m_grid->syncReloaded();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Ordinamento Tabella Causali"));
    }
}

// ---- verbs -----------------------------------------------------------------------------

// Esc and the toolbar's close button close this editor too, through its saving question.
void frmVORCausali::Fine() { modVORMain::closeWorkingWindow(this); }

void frmVORCausali::Stampa() {
    // The listing's template reads the stored table itself: its rows go through the
    // reader first, so that a row it cannot read is refused by name, not printed.
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        // The rows returned are not used. The call matters for the error it raises, which ends the
        // method before the print window is created.
        schema::Causali_Leggi(*interno, schema::sql::name(schema::VOR_Causali::TMB_ID));
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Stampa Tabella Causali"));
        return;
    }
    auto* print = new frmVORPrint(modVORMain::shared().mainWindow.data());
    print->Codice = QStringLiteral("VOR_CAUSALI");
    print->dataS = vb::Today();
    print->show();
}

void frmVORCausali::AddNew() {
    if (!m_area) return;
    try {
        m_adding = true;
        m_editing = false;
        m_grid->setAllowEdits(true);
        // An empty area has no last row to move to, so the move is made only when there are rows.
        if (m_area->recordCount() > 0) m_area->moveLast();
        m_area->addNew();
        // The new row starts with a code made from the current time, the sign "=" (neither debit
        // nor credit) and the value date switched on. The user may still type another code,
        // because beforeColEdit opens that column while m_adding is set.
        m_area->setValue(causali::Codice, causali::newCode(vb::Now()));
        m_area->setValue(causali::TMB_Segno, QStringLiteral("="));
        m_area->setValue(causali::TMB_Operazione, true);
        // The grid takes in the new row before a cell is offered, so that the cursor lands on the
        // description of that row.
        m_grid->syncReloaded();
        m_grid->offerCell(ColDescrizione);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Aggiunta di una Causale"));
    }
}

void frmVORCausali::Edit() {
    try {
        m_editing = true;
        m_adding = false;
        m_grid->setAllowEdits(true);
        setSaveState(true);
        m_grid->offerCell(ColDescrizione);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Modifica di una Causale"));
    }
}

void frmVORCausali::Delete() {
    if (!m_area) return;
    // Taken before the question is shown, so that the row confirmed is the row deleted.
    const int row = m_grid->currentRow();
    try {
        // Without a current row the question names no code, and nothing is deleted.
        const QString code = row >= 0 ? m_grid->text(ColCodice).trimmed() : QString();
        if (support::Messaggi().Messaggio(QStringLiteral("MG"), 15, code, QStringLiteral("Tabella Causali"),
                                          QString()) != prompt::OK)
            return;
        if (row < 0) return;
        // An id of 0 marks a row that was never stored, for which the database is not touched.
        const long long id = m_area->rowAt(row).getInt(causali::TMB_ID);
        // By its id, not its code: codes are not unique, and every other row of the same
        // code, hidden ones included, would be deleted with it. A row never saved is only
        // in the grid.
        if (id != 0) {
            // The stored row goes first. If the database refuses, the error skips the lines below
            // and the row stays in the grid.
            const db::ConnectionPtr interno = support::Ambiente().internalConnection();
            causali::remove(*interno, id);
        }
        // Only this row leaves the grid: reloading the table would throw away the other
        // rows' unsaved changes.
        m_area->setAbsolutePosition(row);
        m_area->deleteRow();
        m_grid->syncReloaded();
    } catch (const vb::Error& e) {
        support::Messaggi().Messaggio(QStringLiteral("MG"), 2025, formName() + QStringLiteral(".Delete Causale\r\n"),
                                      vb::Str(double(e.number())) + QLatin1Char(' ') + e.description(), QString());
    }
}

// Commits the open cell, saves the whole area and reads it again, so that the grid then shows the
// rows as stored. On a failed save the area and the modified flag stay, and the user can correct
// the rows and save again.
void frmVORCausali::Update() {
    if (!m_area) return;
    if (!m_grid->finishEdit()) return;  // the refused cell stays in edit
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        causali::save(*interno, *m_area, vb::Today());
        // Cleared as soon as the save has returned and before the reload, because the rows are
        // written even if reading them again fails.
        setModified(false);
        QApplication::restoreOverrideCursor();
        // Handles its own read errors, so the catch below sees only failures of the save, and the
        // wait cursor is restored once on either path.
        Causali_Carica();
    } catch (const vb::Error& e) {
        QApplication::restoreOverrideCursor();
        m_grid->syncReloaded();  // rows the save dropped as blank
        prompt::showError(e, QStringLiteral("Scrittura Tabella Causali"));
    }
}

// ---- grid rules ---------------------------------------------------------------------------

void frmVORCausali::selectWholeCell() {
    QTimer::singleShot(0, m_grid, [grid = m_grid] {
        if (grid->isEditing()) grid->selectCellText(0, int(grid->currentCellText().size()));
    });
}

// A debit does not use the value date. Both the sign and the check box lead here after a commit,
// so ticking the box on a row with sign D is undone at once. Nothing is written when the box is
// already off.
void frmVORCausali::setValueDateOffForDebit() {
    if (causali::isDebit(m_grid->value(ColSegno).toString()) && m_grid->value(ColDataValuta).toBool())
        m_grid->setValue(ColDataValuta, false);
}

// Decides whether the current cell may be committed; false makes beforeColUpdate cancel, and the
// cell stays in edit. The text is trimmed for the checks, so a description or sign of blanks
// counts as empty and is refused. The value date and state columns have no check here.
bool frmVORCausali::checkCell(int col) {
    const QString text = m_grid->currentCellText().trimmed();
    // What the reason codes' reader would refuse is refused here, by the same declaration.
    const auto refused = [&](const schema::Campo& c) { return !schema::Campo_Rifiuto(c, vb::Variant(text)).isEmpty(); };
    switch (col) {
    case ColCodice:
        if (refused(schema::campoCausaleCodice())) return false;
        break;
    case ColDescrizione:
        if (text.isEmpty() || refused(schema::campoCausaleDescrizione())) return false;
        break;
    case ColBreve:
        if (refused(schema::campoCausaleBreve())) return false;
        // The only cell whose text is rewritten by the check: " ab" is committed as "AB".
        m_grid->setCurrentCellText(text.toUpper());
        break;
    case ColSegno:
        if (text.isEmpty() || refused(schema::campoCausaleSegnoDigitato())) return false;
        break;
    default: break;
    }
    selectWholeCell();
    return true;
}

void frmVORCausali::connectGrid() {
    connect(m_grid, &grid::DataGrid::beforeColEdit, this, [this](int col, bool& cancel) {
        if (col == ColCodice && !m_adding) cancel = true;  // codes are typed only when added
    });
    connect(m_grid, &grid::DataGrid::beforeColUpdate, this,
            [this](int col, bool& cancel) { cancel = !checkCell(col); });
    // Runs only after checkCell has let the value through. Typing in a row marked deleted brings
    // it back as Changed, and a Read row becomes Changed too, while a New row stays New.
    connect(m_grid, &grid::DataGrid::afterColUpdate, this, [this](int col) {
        if (col == ColSegno || col == ColDataValuta) setValueDateOffForDebit();
        const long long state = m_grid->value(ColStato).toLongLong();
        if (state == wa::StatusRead || state == wa::StatusDeleted) m_grid->setValue(ColStato, int(wa::StatusChanged));
        selectWholeCell();
        setModified(true);
    });
    connect(m_grid, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) {
        const int col = m_grid->currentColumn();
        // Enter on the last column to fill in acts as "next row". With 5 rows, Enter on row 3 goes
        // to the description of row 4, and on row 4 it adds a sixth row, since 5 is not below the
        // record count. Setting the key to 0 keeps the grid from handling it as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && col == ColDataValuta && (m_adding || m_editing)) {
            key = 0;
            // A refused cell keeps the cursor, so the user cannot leave the row or add another
            // with a bad value in it.
            if (!m_grid->commitEdit()) return;
            const int next = m_grid->currentRow() + 1;
            if (next < m_area->recordCount()) {
                m_grid->placeCursor(next);
                m_grid->offerCell(ColDescrizione);
            } else {
                AddNew();
            }
            return;
        }
        // Qt gives character keys codes below Key_Escape and special keys codes from there up, so
        // arrows and Tab pass untouched. Backspace lies above the limit and is named separately;
        // in the sign column it is then swallowed like any character other than A, D and =.
        const bool typed = (key > 0 && key < Qt::Key_Escape) || key == Qt::Key_Backspace;
        if (col != ColSegno || !typed) return;
        if (key == 'a' || key == 'A') {
            key = 'A';
        } else if (key == 'd' || key == 'D') {
            key = 'D';
            // Switches the value date off as soon as D is typed, without waiting for the commit.
            // Keys also arrive while the grid is read-only, hence the test.
            if (m_grid->allowEdits()) m_grid->setValue(ColDataValuta, false);
        } else if (key != '=') {
            key = 0;
        }
        selectWholeCell();
    });
    connect(m_grid, &grid::DataGrid::rowDoubleClicked, this, [this](int) {
        if (!m_grid->allowEdits()) return;
        // The status is read before the pending cells are dropped, and it decides both steps: a
        // row not marked deleted loses its pending input and is marked, a marked one returns as
        // Changed.
        const long long state = m_grid->value(ColStato).toLongLong();
        // A row marked deleted goes without what is typed or pending in it.
        if (state != wa::StatusDeleted) m_grid->dropRowCells(m_grid->currentRow());
        m_grid->setValue(ColStato, int(state == wa::StatusDeleted ? wa::StatusChanged : wa::StatusDeleted));
        setModified(true);
    });
    connect(m_grid, &grid::DataGrid::headerClicked, this, [this](int col) {
        // The code column is left out, so a click on its heading does nothing.
        if (col >= ColDescrizione && col <= ColStato) Causali_Ordina(col);
    });
    connect(m_grid, &grid::DataGrid::cellTip, this, [this](int row, int col, QString& text) {
        // Stays null when the row is outside the area. The tips then fall back to "senza Segno"
        // and "Data Movimento", and the state column asks for the description of -1. Unlike the
        // tip of GridFrame, this one follows the row under the pointer, not the current row.
        vb::Variant v;
        if (m_area && row >= 0 && row < m_area->recordCount())
            v = col == ColStato ? vb::Variant(int(m_area->rowAt(row).status())) : m_area->valueAt(row, kFieldOf[col]);
        switch (col) {
        case ColDescrizione: text = QStringLiteral(" Descrizione dell'Operazione"); break;
        case ColBreve: text = QStringLiteral(" Codice da 1 a 3 caratteri per la ricerca veloce"); break;
        case ColSegno: {
            const QString sign = v.toString();
            text = sign == QLatin1String("D")   ? QStringLiteral("Operazione di Addebito")
                   : sign == QLatin1String("A") ? QStringLiteral("Operazione di Accredito")
                                                : QStringLiteral("Operazione senza Segno");
            break;
        }
        case ColDataValuta:
            text = !v.isNull() && v.toBool() ? QStringLiteral("In Elaborazione viene usata la Data Valuta")
                                             : QStringLiteral("In Elaborazione viene usata la Data Movimento");
            break;
        case ColStato: text = modVORMain::Stato_Descrizione(v.isNull() ? -1 : int(v.toLongLong())); break;
        default: text.clear(); break;
        }
    });
}
