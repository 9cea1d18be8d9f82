/*
 * Builds and fills three detail popups: a grid of movements, a pair of grids with the interest
 * tiers of each side, and a frame of interest figures. DetailPopups::crea makes them all hidden
 * under one parent. TierPopup::mostra binds its data, sizes itself and appears, while
 * DetailPopups::mostra only writes the figures into the frame and leaves showing it to the caller.
 * The tier panes get their size from fitted, which measures the grid as it stands, so columns must
 * be hidden before it is called.
 */
#include "recalculation/detail_popups_ui.h"

#include "platform/grid.h"
#include "platform/workarea.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

namespace recalc {

using grid::Currency;

namespace {

// Tier number, then the debit side and the credit side; each pane shows its own.
std::vector<grid::Column> tierColumns() {
    using modVORComune::toPixels;
    // Entry i of the three arrays describes the same column. Index 0 is the tier number, 1 to 7
    // the debit side and 8 to 14 the credit side; TierPopup::mostra relies on these ranges.
    const char* fields[] = {"XXX_Numero",       "XXX_VELimiteD",    "XXX_VLLimiteD", "XXX_PInteresseD",
                            "XXX_VLInteresseD", "XXX_VEInteresseD", "XXX_VENumeriD", "XXX_VLNumeriD",
                            "XXX_VELimiteC",    "XXX_VLLimiteC",    "XXX_PInteresseC", "XXX_VLInteresseC",
                            "XXX_VEInteresseC", "XXX_VENumeriC",    "XXX_VLNumeriC"};
    const char* captions[] = {"NR",        "Fino a", "Fino a", "Tasso",  "Interessi", "Interessi", "Numeri", "Numeri",
                              "Fino a",    "Fino a", "Tasso",  "Interessi", "Interessi", "Numeri", "Numeri"};
    // Must follow the VE or VL in the field names, whose order changes within a side: limits and
    // numbers put Euro first, interest puts Lire first.
    const Currency cur[] = {Currency::None, Currency::Euro, Currency::Lire, Currency::None, Currency::Lire,
                            Currency::Euro, Currency::Euro, Currency::Lire, Currency::Euro, Currency::Lire,
                            Currency::None, Currency::Lire, Currency::Euro, Currency::Euro, Currency::Lire};
    std::vector<grid::Column> tc(15);
    for (int i = 0; i < 15; ++i) {
        tc[i].field = QLatin1String(fields[i]);
        tc[i].caption = QString::fromUtf8(captions[i]);
        tc[i].currency = cur[i];
        tc[i].locked = true;
        tc[i].width = toPixels(i == 0 ? 400 : 1300);
    }
    // The two rate columns carry no currency, so they get a mask of their own with four decimals.
    tc[3].mask = tc[10].mask = QStringLiteral("##,###,##0.0000");
    return tc;
}

// A figure of the capitalisation panel: light grey, bordered, Tahoma 9.75 bold, in its colour.
QString valueStyle(const char* colour) {
    // Gives the whole style each time, because setStyleSheet replaces the earlier sheet: a colour
    // set alone would lose the border and font.
    return QStringLiteral("background: rgb(224, 224, 224); border: 1px solid black; "
                          "font-family: Tahoma; font-size: 9.75pt; font-weight: bold; color: %1;")
        .arg(QLatin1String(colour));
}

}  // namespace

// Both panes start with all 15 columns; mostra then hides the other side's in each.
TierPopup::TierPopup(QWidget* parent) : BandPanes(parent, tierColumns(), tierColumns()) {}

// Releases the popup's own share of the tiers and unbinds the panes, so neither keeps the table in
// use.
void TierPopup::unbind() {
    m_tiers.reset();
    setWorkArea(nullptr);
}

// `spare` adds blank rows below the tiers. A null `tiers` is accepted and counts as no rows.
void TierPopup::mostra(std::shared_ptr<wa::WorkArea> tiers, bool lire, const QString& captionD,
                       const QString& captionC, bool debito, bool credito, int spare) {
    m_tiers = std::move(tiers);
    TDBGrid3D->setCaption(captionD);
    TDBGrid3C->setCaption(captionC);
    // Beyond 15 tiers the height stops growing: 20 tiers with `spare` 1 give 16 visible rows, and
    // as 20 exceeds 16, fitted adds room for the scroll bar.
    const int rows = m_tiers ? std::min(m_tiers->recordCount(), 15) : 0;
    for (grid::DataGrid* g : {TDBGrid3D, TDBGrid3C}) {
        g->setWorkArea(m_tiers);
        // Formatting comes before the loop below, which only hides columns and never shows one, so
        // a column hidden by the format stays hidden.
        shell::GrigliaFormatta(*g, lire);
        // The debit pane hides the credit columns (8 on), the credit pane the debit ones (1 to 7).
        const bool debitPane = g == TDBGrid3D;
        // Column 3 stays in the debit pane and is hidden in the credit pane, column 10 the
        // reverse. Starting at 1 keeps the tier number in both.
        for (int c = 1; c < g->columnCount(); ++c)
            if ((c <= 7) != debitPane) g->setColumnVisible(c, false);
    }
    TDBGrid3D->setVisible(debito);
    TDBGrid3C->setVisible(credito);
    // Sized once laid out, when their caption line and headings have their height.
    const auto size = [&] {
        int width = 0, height = 0;
        for (grid::DataGrid* g : {TDBGrid3D, TDBGrid3C}) {
            // isHidden tells the pane's own setting even before the popup is on screen, when
            // isVisible would be false for both panes.
            if (g->isHidden()) continue;
            const QSize s = fitted(*g, rows + spare);
            g->setFixedSize(s);
            width += s.width();
            height = std::max(height, s.height());
        }
        // The panes stand side by side: widths add up, and the taller one sets the height.
        resize(width, height);
    };
    size();
    show();
    size();
}

// The widgets are created under `parent`, which owns them in the Qt manner; the returned object
// only gives access to them and must not be used after the parent is gone.
DetailPopups DetailPopups::crea(QWidget* parent) {
    using modVORComune::toPixels;
    DetailPopups p;
    p.TDBGrid1 = new grid::DataGrid(parent);
    {
        const char* captions[] = {"Data Operazione", "Tipo Mov.", "Importo Dare  £", "Importo Avere £",
                                  "Importo Dare €", "Importo Avere €", "Note", "S"};
        const char* fields[] = {"XXX_DataOperazione", "XXX_TipoM", "XXX_VLTotaleD", "XXX_VLTotaleA",
                                "XXX_VETotaleD", "XXX_VETotaleA", "Descrizione", "XXX_Status"};
        const int widthsTwips[] = {1600, 900, 1800, 1800, 1800, 1800, 3600, 400};
        std::vector<grid::Column> mc(8);
        for (int i = 0; i < 8; ++i) {
            mc[i].field = QLatin1String(fields[i]);
            mc[i].caption = QString::fromUtf8(captions[i]);
            mc[i].width = toPixels(widthsTwips[i]);
            mc[i].locked = true;
        }
        mc[2].currency = mc[3].currency = Currency::Lire;
        mc[4].currency = mc[5].currency = Currency::Euro;
        mc[0].mask = QStringLiteral("dd/mm/yyyy");
        // Status 0 and 1 share the green dot; 2 is yellow and 3 red.
        mc[7].pictures = {{0, grid::dotPicture(Qt::green, 12)},
                          {1, grid::dotPicture(Qt::green, 12)},
                          {2, grid::dotPicture(Qt::yellow, 12)},
                          {3, grid::dotPicture(Qt::red, 12)}};
        p.TDBGrid1->setColumns(mc);
        p.TDBGrid1->setAllowEdits(false);
    }
    p.TDBGrid1->hide();

    p.TDBGrid3 = new TierPopup(parent);
    p.TDBGrid3->hide();

    p.Frame1 = new QFrame(parent);
    p.Frame1->setFrameShape(QFrame::Box);
    p.Frame1->setAutoFillBackground(true);
    // The selector carries the object name because QLabel derives from QFrame: a plain QFrame rule
    // would also paint the labels inside. It must match the name set below.
    p.Frame1->setStyleSheet(QStringLiteral("QFrame#Frame1 { background: rgb(192, 192, 192); }"));
    p.Frame1->setObjectName(QStringLiteral("Frame1"));
    p.Frame1->resize(toPixels(4125), toPixels(1920));
    // The captions in the working window's design face, Tahoma 8.25.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    p.Frame1->setFont(tahoma);
    {
        // The figures move right as far as the longest caption needs.
        const int shift = std::max(0, QFontMetrics(p.Frame1->font()).horizontalAdvance(QStringLiteral("Interessi Capitalizzati")) +
                                          toPixels(60) + 6 - toPixels(1710));
        auto caption = [&](const char* text, int left, int top) {
            auto* l = new QLabel(QString::fromUtf8(text), p.Frame1);
            l->setGeometry(toPixels(left), toPixels(top), toPixels(1635) + shift, toPixels(285));
            l->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
            l->setFont(tahoma);  // a style sheet of its own takes no face from the frame
        };
        auto value = [&](int left, int top, int width, const char* colour, Qt::Alignment align) {
            auto* l = new QLabel(QStringLiteral("0"), p.Frame1);
            // A left above 1000 marks the figures, which move by the shift. The bottom line, at
            // 120, stays in place and grows by the shift instead, so its right edge (120 + 3045 =
            // 3165) still meets that of the figures (1710 + 1455).
            l->setGeometry(toPixels(left) + (left > 1000 ? shift : 0), toPixels(top), toPixels(width) + (left > 1000 ? 0 : shift),
                           toPixels(315));
            l->setAlignment(align | Qt::AlignVCenter);
            l->setStyleSheet(valueStyle(colour));
            return l;
        };
        caption("Interessi a Debito", 60, 165);
        p.lblInteressiD = value(1710, 150, 1455, "rgb(255, 0, 0)", Qt::AlignRight);
        caption("Interessi a Credito", 60, 510);
        p.lblInteressiC = value(1710, 495, 1455, "rgb(0, 192, 0)", Qt::AlignRight);
        caption("Ritenuta Fiscale", 60, 855);
        p.lblRitenuta = value(1710, 840, 1455, "rgb(255, 0, 0)", Qt::AlignRight);
        p.lblPercRitenuta = value(3180, 840, 885, "rgb(0, 0, 255)", Qt::AlignRight);
        caption("Interessi Capitalizzati", 60, 1215);
        p.lblInteressiCapitalizzati = value(1710, 1200, 1455, "rgb(0, 0, 255)", Qt::AlignRight);
        p.Label5 = value(120, 1560, 3045, "rgb(0, 0, 255)", Qt::AlignHCenter);
        // The helper starts every figure at "0", but this line holds a text and must start blank.
        p.Label5->clear();
        // Widened by the same shift, or the percentage at the right would run past the edge.
        p.Frame1->resize(p.Frame1->width() + shift, p.Frame1->height());
    }
    p.Frame1->hide();
    return p;
}

void DetailPopups::mostra(const Capitalizzazione& k) {
    lblInteressiD->setText(k.testoD);
    lblInteressiC->setText(k.testoC);
    lblRitenuta->setText(k.testoW);
    lblInteressiCapitalizzati->setText(k.testoCapitalizzati);
    // Positive takes the red of the debit figure, negative the green of the credit figure, and
    // zero is blue.
    const char* colour = k.segno > 0 ? "rgb(255, 0, 0)" : k.segno < 0 ? "rgb(0, 192, 0)" : "rgb(0, 0, 255)";
    lblInteressiCapitalizzati->setStyleSheet(valueStyle(colour));
    lblPercRitenuta->setText(k.percentuale);
    Label5->setText(k.tipo);
}

// Returns the size that shows `rows` rows without resizing the grid, but it does switch off the
// horizontal scroll bar, which would otherwise take height from the rows.
QSize fitted(grid::DataGrid& g, int rows) {
    g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = 2 * g.frameWidth() + (g.verticalHeader()->isHidden() ? 0 : g.verticalHeader()->width());
    for (int c = 0; c < g.columnCount(); ++c)
        if (!g.isColumnHidden(c)) width += g.columnWidth(c);
    // Uses the bar's size hint because the bar may not be on screen yet, so its present width
    // would say nothing.
    if (g.workArea() && g.workArea()->recordCount() > rows) width += g.verticalScrollBar()->sizeHint().width();
    // Right only after the grid has been laid out, which is why TierPopup::mostra measures again
    // after show().
    const int chrome = g.height() - g.viewport()->height();  // frame, caption line, headings
    // An empty grid has no row to measure, so the header's default height stands in. With 45
    // pixels around the rows, 5 rows of 20 give 45 + 100 + 2 = 147.
    const int rowHeight = g.model()->rowCount() > 0 ? g.rowHeight(0) : g.verticalHeader()->defaultSectionSize();
    return {width, chrome + rows * rowHeight + 2};
}

}  // namespace recalc
