/*
 * Edits an account's conditions as dated rows in a grid on top of the shared dated editor, which
 * is handed the settings, the columns and the load and save functions. A typed value passes the
 * same checks twice over, once when the grid is about to take a cell and once when Enter is
 * pressed in it. Enter walks along the date and the rates. On the last rate it remembers the row,
 * then steps to the next one or appends it, so a run of rows can be typed without leaving the
 * keyboard.
 */
#include "reference/frmVORParametri.h"

#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/workarea.h"
#include "reference/dated_grid_frame.h"
#include "schema/record_fields_condizioni.h"
#include "shell/modVORComune.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"

namespace {

constexpr int kColumns = 11;
constexpr int kStato = 10;
constexpr int kWidths[kColumns] = {1400, 1300, 1300, 1300, 1300, 1300, 1500, 1500, 1500, 1500, 600};

// The load's width as its design reckons it (record selectors apart).
constexpr int kLoadWidth = kWidths[0] + 4 * kWidths[1] + kWidths[3] + kWidths[5] + kWidths[6];

constexpr dated::DatedEditor::Settings kSettings{
    {shell::windowKey::PARAMETRI,
     "frmVORParametri",
     nullptr,
     {.widthTwips = kLoadWidth,
      .heightTwips = 4500,
      .minimizeButton = false,
      .maximizeButton = false,
      .place = shell::WindowFrame::Place::CentredOnMain}},
    "VOR - Gestione Condizioni Conto", "VOR_INTERESSI", ".Parametri", ".UpDate",
    /*readAgainAfterSave=*/true, /*widthFromColumnsAtRead=*/true};

const char* const kCaptions[kColumns] = {"Data Decorrenza",
                                         "Tasso Debitore Entro Fido",
                                         "% CMS Entro Fido",
                                         "Tasso Debitore Fuori Fido",
                                         "% CMS Fuori Fido",
                                         "% Ritenuta Fiscale",
                                         "Spesa Unitaria Operazioni £",
                                         "Spesa Unitaria Operazione €",
                                         "Spese Tenuta Conto £",
                                         "Spese Tenuta Conto €",
                                         "Stato"};

// Columns are bound by position: column c takes the field c places after the date, so the
// captions, the widths and the field order must change together. The state column is the exception
// and has no field of this area.
std::vector<grid::Column> columns() {
    const auto area = parametri::newArea();
    std::vector<grid::Column> cols(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        grid::Column& col = cols[std::size_t(c)];
        if (c == kStato) col = dated::stateColumn();
        else col.field = area->fieldDef(parametri::XXX_DataRuriridomento + c).name;
        col.caption = QString::fromUtf8(kCaptions[c]);
        col.width = modVORComune::toPixels(kWidths[c]);
        col.visible = c < 5 || c == kStato;
    }
    cols[0].mask = QStringLiteral("dd/mm/yyyy");
    for (int c = 1; c <= 5; ++c) cols[std::size_t(c)].mask = support::Ambiente().FormatoTassi();
    return cols;
}

// What is typed in a cell, by the rule its stored field is read with (the columns follow
// the declaration's fields): a day out of range, or a rate no single-precision column
// holds, is refused at typing, not at the next reading.
const schema::Campo& campoDi(int col) { return schema::tracciatoParametri().campi[std::size_t(col)]; }

bool dateAccepted(const QString& text) {
    const auto d = vb::ParseDate(text.trimmed());
    return d && schema::Campo_Rifiuto(campoDi(0), *d).isEmpty();
}

// Zero is accepted. Text that does not parse as a number is refused before the stored field's own
// rule is asked.
bool nonNegative(const QString& text, int col) {
    const auto v = vb::ParseNumber(text.trimmed());
    return v && *v >= 0 && schema::Campo_Rifiuto(campoDi(col), *v).isEmpty();
}

}  // namespace

frmVORParametri::frmVORParametri(QWidget* parent) : DatedEditor(kSettings, parent) {
    setUp(columns(), kStato, std::vector<int>(std::begin(kWidths), std::end(kWidths)), false);
    grid::DataGrid* g = m_grid;
    // Setting cancel refuses the cell. The state column is left out because no typed value belongs
    // to it.
    connect(g, &grid::DataGrid::beforeColUpdate, this, [g](int col, bool& cancel) {
        const QString text = g->currentCellText();
        if (col == 0) cancel = !dateAccepted(text);
        else if (col < kStato) cancel = !nonNegative(text, col);
    });
    frame()->committed = [this](int) { setModified(true); };
    connect(g, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) enterPressed(key);
    });
}

shell::Verbs frmVORParametri::offeredVerbs() const {
    using shell::Verb;
    return Verb::Stampa | Verb::Prossimo | Verb::Precedente | Verb::AddNew | Verb::Edit | Verb::Delete | Verb::Fine |
           Verb::Update;
}

std::shared_ptr<wa::WorkArea> frmVORParametri::loadArea(db::Connection& conto) { return parametri::load(conto); }

void frmVORParametri::saveArea(db::Connection& conto, wa::WorkArea& area) { parametri::save(conto, area); }

void frmVORParametri::bound() {
    // Only the date and the four rates are typed.
    for (int c = 5; c < kStato; ++c) m_grid->setColumnVisible(c, false);
}

// rowAppended runs only once the row is really in the area; an error while appending skips it.
void frmVORParametri::appendRow() {
    if (!m_area) return;
    try {
        parametri::appendRow(*m_area, m_memoria, vb::Today());
        rowAppended();
    } catch (const vb::Error&) {
    }
}

// Setting key to 0 swallows Enter and keeps the grid from moving; leaving it alone lets the grid
// advance to the next cell.
void frmVORParametri::enterPressed(int& key) {
    grid::DataGrid* g = m_grid;
    if (!m_area || m_area->bof() || m_area->eof()) return;
    const int col = g->currentColumn();
    // During an edit the typed text is not yet in the row, so it is taken from the editor.
    const QString text = g->isEditing() ? g->currentCellText() : g->text(col);
    if (col == 0) {
        if (!dateAccepted(text)) key = 0;
        return;
    }
    if (col < 1 || col > 4) return;
    if (!nonNegative(text, col)) {
        if (col < 4) key = 0;  // the last rate's check refuses it when the grid commits
        return;
    }
    // The cell must be committed before the value is rewritten or the row is left; a refused
    // commit keeps the user in it.
    if (!g->commitEdit()) {
        key = 0;
        return;
    }
    if (col < 4) {
        // Shown again through the rates mask; the grid moves on.
        g->setValue(col, vb::Single(*vb::ParseNumber(text.trimmed())));
        return;
    }
    key = 0;
    // Must precede moveNext, since it reads the current row. With three rows, Enter on the second
    // moves to the third, while on the third the move reaches the end and a fourth is appended
    // from the remembered values.
    m_memoria = parametri::remember(*m_area);
    m_area->moveNext();
    if (m_area->eof()) appendRow();
    // The area's current row was moved directly, so the grid has to catch up before the date cell
    // is offered.
    g->syncReloaded();
    g->offerCell(0);
}
