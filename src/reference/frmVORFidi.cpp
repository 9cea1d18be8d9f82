/*
 * Gives the dated-row editor its credit-line grid: column setup, typing rules, and keyboard flow.
 * Typed text is checked before it reaches the work area; a committed amount then has its twin in
 * the other currency written to the same row. Enter drives the row cycle: it commits the amount,
 * remembers the row's date, and steps to the next row or appends one dated from it. Loading and
 * saving go to the fidi functions.
 */
#include "reference/frmVORFidi.h"

#include "platform/clock.h"
#include "platform/currency.h"
#include "platform/grid.h"
#include "platform/workarea.h"
#include "reference/dated_grid_frame.h"
#include "reference/fidi_store.h"
#include "schema/columns.h"
#include "schema/record_fields_condizioni.h"
#include "shell/modVORComune.h"
#include "shell/window_registry.h"

namespace {

constexpr dated::DatedEditor::Settings kSettings{
    {shell::windowKey::FIDI,
     "frmVORFidi",
     nullptr,
     {.widthTwips = 6000, .heightTwips = 4500, .place = shell::WindowFrame::Place::CentredOnMain}},
    "VOR - Gestione Tabelle Fidi", "VOR_FIDI", ".Apertura Fidi ", ".UpDate"};

// The order is shared by kWidths and the grid's columns; Columns stays last because it is the
// count.
enum Col { ColData, ColLire, ColEuro, ColStato, Columns };
constexpr int kWidths[Columns] = {1400, 1900, 1900, 600};

std::vector<grid::Column> columns() {
    std::vector<grid::Column> cols(Columns);
    cols[ColData] = {QStringLiteral("XXX_DataRuriridomento"), QStringLiteral("Data Variazione")};
    cols[ColData].mask = QStringLiteral("dd/mm/yyyy");
    cols[ColLire] = {QStringLiteral("XXX_VLFido"), QString::fromUtf8("Fido £")};
    cols[ColLire].currency = grid::Currency::Lire;
    cols[ColEuro] = {QStringLiteral("XXX_VEFido"), QString::fromUtf8("Fido €")};
    cols[ColEuro].currency = grid::Currency::Euro;
    cols[ColStato] = dated::stateColumn();
    // Widths come last because each assignment above replaces the whole column.
    for (int c = 0; c < Columns; ++c) cols[std::size_t(c)].width = modVORComune::toPixels(kWidths[c]);
    return cols;
}

// What is typed in a cell, by the rule its stored field is read with: a day its reader
// refuses (out of range) or an amount (infinite) is refused at typing, not at the next
// reading.
bool dateAccepted(const QString& text) {
    const auto d = vb::ParseDate(text.trimmed());
    namespace F = schema::VOR_FIDI;
    return d && schema::Campo_Rifiuto(schema::tracciatoFidi().campo(F::FID_DataRuriridomento), *d).isEmpty();
}

// The amount and the twin its commit writes in the other currency, both as the reader
// takes them: a sound Euro amount whose Lire twin overflows was stored infinite.
bool nonNegative(const QString& text, int col) {
    const auto v = vb::ParseNumber(text.trimmed());
    if (!v || *v < 0) return false;
    namespace F = schema::VOR_FIDI;
    const schema::Tracciato& t = schema::tracciatoFidi();
    const bool lire = col == ColLire;
    // For 1000 typed in ColEuro, the twin is 1,936,270 lire at the fixed rate of 1936.27; 1000 is
    // tested against FID_VEFido and the twin against FID_VLFido.
    const double twin = lire ? currency::LireInEuro(*v) : currency::EuroInLire(*v);
    return schema::Campo_Rifiuto(t.campo(lire ? F::FID_VLFido : F::FID_VEFido), *v).isEmpty() &&
           schema::Campo_Rifiuto(t.campo(lire ? F::FID_VEFido : F::FID_VLFido), twin).isEmpty();
}

}  // namespace

frmVORFidi::frmVORFidi(QWidget* parent) : DatedEditor(kSettings, parent) {
    setUp(columns(), ColStato, std::vector<int>(std::begin(kWidths), std::end(kWidths)), false);
    grid::DataGrid* g = m_grid;
    connect(g, &grid::DataGrid::beforeColUpdate, this, [g](int col, bool& cancel) {
        const QString text = g->currentCellText();
        if (col == ColData) cancel = !dateAccepted(text);
        else if (col == ColLire || col == ColEuro) cancel = !nonNegative(text, col);
    });
    // The twin is computed from the value already stored in the work area and written there
    // directly, so the grid has to be synced to show it. A committed date skips both conversions
    // but still marks the row as typed.
    frame()->committed = [this](int col) {
        // The pair follows the amount typed last, unrounded.
        if (col == ColLire) m_area->setDouble(fidi::XXX_VEFido, currency::LireInEuro(m_area->getDouble(fidi::XXX_VLFido)));
        if (col == ColEuro) m_area->setDouble(fidi::XXX_VLFido, currency::EuroInLire(m_area->getDouble(fidi::XXX_VEFido)));
        m_area->setBool(fidi::Digitata, true);
        m_grid->syncReloaded();
        setModified(true);
    };
    connect(g, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) enterPressed(key);
    });
}

std::shared_ptr<wa::WorkArea> frmVORFidi::loadArea(db::Connection& conto) { return fidi::load(conto); }

void frmVORFidi::saveArea(db::Connection& conto, wa::WorkArea& area) { fidi::save(conto, area, m_lire); }

void frmVORFidi::appendRow() {
    if (!m_area) return;
    try {
        fidi::appendRow(*m_area, fidi::newRowDate(m_area->recordCount() == 0, m_lastConfirmed, vb::Today()));
        rowAppended();
    } catch (const vb::Error&) {
    }
}

// Setting key to 0 keeps the grid from acting on Enter. An accepted date leaves the key alone,
// while a refused one holds the cursor in its cell.
void frmVORFidi::enterPressed(int& key) {
    grid::DataGrid* g = m_grid;
    if (!m_area || m_area->bof() || m_area->eof()) return;
    const int col = g->currentColumn();
    const QString text = g->isEditing() ? g->currentCellText() : g->text(col);
    if (col == ColData) {
        if (!dateAccepted(text)) key = 0;
        return;
    }
    if (col != ColLire && col != ColEuro) return;
    key = 0;
    // The commit must precede moveNext, since the twin is written to the work area's current row.
    if (!nonNegative(text, col) || !g->commitEdit()) return;
    // Read before moving on: appendRow passes this date to newRowDate.
    m_lastConfirmed = m_area->getDate(fidi::XXX_DataRuriridomento);
    m_area->moveNext();
    if (m_area->eof()) appendRow();
    g->syncReloaded();
    g->offerCell(ColData);
}
