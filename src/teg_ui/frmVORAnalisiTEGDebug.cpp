/*
 * Shows the day rows of a recalculation in a read-only grid whose columns come from one fixed
 * table. The caller sets Titolo and bValuta and then calls setRows, which takes over the rows,
 * counts the capitalisations and hands the layout to formatGrid. There the table becomes grid
 * columns, the shared formatting runs with the chosen currency, and corrections to single columns
 * follow it.
 */
#include "teg_ui/frmVORAnalisiTEGDebug.h"

#include "platform/grid.h"
#include "platform/prompt.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "teg/day_rows.h"

#include <QVBoxLayout>

#include <cstdlib>

namespace {

using grid::Currency;

struct Colonna {
    const char* caption;  // as stored: the heading wraps at a blank
    int field;
    bool visible;
    int width;  // twips
    Currency currency = Currency::None;
};

namespace G = teg::G;

// Positions in this table are the column numbers behind the kCol constants and the literal indexes
// in formatGrid, so inserting or moving an entry means renumbering those too. Amounts come as a
// Lire entry followed by its Euro twin.
const Colonna kColonne[] = {
    {"C", G::XXX_Capitalizzazione, true, 300},
    {"Data Valuta", G::XXX_DataValuta, true, 1300},
    {"Movimenti del £", G::XXX_VLTotali, false, 1800, Currency::Lire},
    {"Movimenti del €", G::XXX_VETotali, false, 1800, Currency::Euro},
    {"Saldo Netto per Valuta ", G::XXX_VLSaldiNC, false, 1800, Currency::Lire},
    {"Saldo Netto per Valuta ", G::XXX_VESaldiNC, false, 1800, Currency::Euro},
    {"Interessi Capitalizzati ", G::XXX_VLInteressiCap, true, 1600, Currency::Lire},
    {"Interessi Capitalizzati ", G::XXX_VEInteressiCap, true, 1600, Currency::Euro},
    {"Saldo ", G::XXX_VLSaldi, true, 1800, Currency::Lire},
    {"Saldo ", G::XXX_VESaldi, true, 1800, Currency::Euro},
    {"Giorni Valuta", G::XXX_Giorni, true, 900},
    {"Numeri Debitori ", G::XXX_VLNumeriD, true, 2000, Currency::Lire},
    {"Numeri Debitori ", G::XXX_VENumeriD, true, 2000, Currency::Euro},
    {"Numeri Creditori", G::XXX_VLNumeriC, true, 2000, Currency::Lire},
    {"Numeri Creditori", G::XXX_VENumeriC, true, 2000, Currency::Euro},
    {"Tassi Debitori", G::XXX_PInteresseD, true, 1100},
    {"Tassi Creditori", G::XXX_PInteresseC, true, 1100},
    {"Interessi a Debito £", G::XXX_VLInteresseD, true, 1600, Currency::Lire},
    {"Interessi a Debito €", G::XXX_VEInteresseD, true, 1600, Currency::Euro},
    {"Interessi a Credito £", G::XXX_VLInteresseC, true, 1600, Currency::Lire},
    {"Interessi a Credito €", G::XXX_VEInteresseC, true, 1600, Currency::Euro},
    {"Ritenuta Fiscale  £", G::XXX_VLRitenuta, true, 1600, Currency::Lire},
    {"Ritenuta Fiscale €", G::XXX_VERitenuta, true, 1600, Currency::Euro},
    {"Saldo Numeri £", G::XXX_VLNumeriS, true, 2000, Currency::Lire},
    {"Saldo Numeri €", G::XXX_VENumeriS, true, 2000, Currency::Euro},
    {"Tabella Tassi Debito", G::TabellaTassiD, true, 1800},
    {"Tabella Tassi Credito", G::TabellaTassiC, true, 1800},
    {"Giorno Seriale", G::XXX_GiornoSeriale, false, 1200},
};
constexpr int kColCapL = 6, kColCapE = 7, kColTassoD = 15, kColTassoC = 16;

// Two-line headings: the caption breaks at the blank nearest its middle.
QString twoLines(const QString& caption) {
    const QString t = caption.trimmed();
    // A tie keeps the earlier blank: "Interessi a Debito £" has 20 characters and blanks at 9, 11
    // and 18, so 9 wins over 11 and the heading reads "Interessi" above "a Debito £".
    int best = -1;
    for (int i = 0; i < t.size(); ++i)
        if (t[i] == u' ' && (best < 0 || std::abs(i - t.size() / 2) < std::abs(best - t.size() / 2))) best = i;
    if (best < 0) return caption;
    QString out = caption;
    // best counts from the start of the trimmed text, so the offset of that text within the
    // caption is added to hit the same blank in the untrimmed string.
    out[caption.indexOf(t) + best] = u'\n';
    return out;
}

}  // namespace

frmVORAnalisiTEGDebug::frmVORAnalisiTEGDebug(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Visualizzazione Dettaglio Calcolo"));
    TDBGrid1 = new grid::DataGrid(this);
    TDBGrid1->setAllowEdits(false);
    // The grid fills the window from its corner; made smaller than that it gets no room.
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(TDBGrid1);
    TDBGrid1->setMinimumSize(0, 0);
    // Where the system puts new windows.
    shell::applyFrame(this, {.widthTwips = 10350, .heightTwips = 5595, .place = shell::WindowFrame::Place::AsOpened});
}

// Titolo and bValuta are read during this call, so both must be set before it.
void frmVORAnalisiTEGDebug::setRows(wa::WorkArea rows) {
    setWindowTitle(QStringLiteral("Dettaglio Calcolo ") + Titolo);
    m_rows = std::make_shared<wa::WorkArea>(std::move(rows));
    // The capitalised interest only where two or more rows carry a capitalisation (the
    // totals row is one).
    int capitalisations = 0;
    const int cap = m_rows->field(G::name(G::XXX_Capitalizzazione));
    for (int i = 0; i < m_rows->recordCount(); ++i)
        if (m_rows->rowAt(i).getDouble(cap) != 0) ++capitalisations;

    try {
        formatGrid(capitalisations >= 2);
    } catch (const vb::Error& e) {  // the window opens as far as it got
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORAnalisiTEGDebug"));
    }
}

void frmVORAnalisiTEGDebug::formatGrid(bool capitalised) {
    std::vector<grid::Column> cols;
    for (const Colonna& k : kColonne) {
        grid::Column c;
        c.field = G::name(k.field);
        // The captions hold £ and € as UTF-8; a Latin-1 conversion would turn each sign into
        // several characters.
        c.caption = twoLines(QString::fromUtf8(k.caption));
        c.visible = k.visible;
        c.width = modVORComune::toPixels(k.width);
        c.currency = k.currency;
        c.locked = true;
        cols.push_back(std::move(c));
    }
    cols[0].pictures = {{0, grid::dotPicture(Qt::gray, 5)}, {1, grid::dotPicture(Qt::red, 9)}};
    cols[0].align = Qt::AlignCenter;
    cols[10].mask = QStringLiteral("0");
    TDBGrid1->setWorkArea(m_rows);
    TDBGrid1->setColumns(cols);
    // Runs before the corrections below, which read columns back from the grid and override single
    // settings; called after them it could undo their masks and visibility.
    shell::GrigliaFormatta(*TDBGrid1, bValuta);
    for (const int col : {kColCapL, kColCapE}) {
        grid::Column c = TDBGrid1->column(col);
        c.mask.clear();  // already the amount as text
        c.align = Qt::AlignRight | Qt::AlignVCenter;
        // This can only hide: a column already hidden at this point stays hidden, whatever the
        // count.
        c.visible = c.visible && capitalised;
        TDBGrid1->setColumn(col, std::move(c));
    }
    // The rate-table columns 25 and 26 are marked visible in the table and get hidden by this
    // line, while column 27 relies on its own entry.
    for (const int col : {4, 5, 2, 3, 25, 26}) TDBGrid1->setColumnVisible(col, false);
    for (const int col : {kColTassoD, kColTassoC}) {
        grid::Column c = TDBGrid1->column(col);
        c.mask = QStringLiteral("##,###,##0.0000");
        TDBGrid1->setColumn(col, std::move(c));
    }
    // Rows count from 0; with no rows the index would be -1, so the cursor is then left alone.
    if (m_rows->recordCount() > 0) TDBGrid1->placeCursor(m_rows->recordCount() - 1);
}
