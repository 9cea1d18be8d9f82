#include "recalculation/result_window_ui.h"

#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/workarea.h"
#include "recalculation/detail_popups_ui.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "shell/working_window_helpers.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace recalc {

namespace {

// The header's height as designed.
constexpr int kTestataTwips = 1065;
// Its design width: narrower, the controls kept at its right edge would lie over those at its left.
constexpr int kTestataWidthTwips = 13245;

void placeAt(QWidget* w, const QRect& twips) {
    modVORComune::placeAt(w, twips.x(), twips.y(), twips.width(), twips.height());
}

}  // namespace

std::vector<int> buildResultWindow(QWidget* window, ResultControls& c, const ResultHeaderDesign& d,
                                   std::span<const ResultColumn> columns, const wa::WorkArea& layoutArea,
                                   int periodicity) {
    using modVORComune::placeAt;
    using modVORComune::toPixels;
    // The header at 0,0; the grid 30 twips under it at the left edge; both up to 100 twips
    // before the window's outer right edge, the grid up to 400 before its outer foot.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    shell::leaveRoom(window, layout, QSize(100, 400));
    layout->setSpacing(toPixels(30));
    c.frmTestata = new QFrame(window);
    c.frmTestata->setObjectName(QStringLiteral("frmTestata"));
    // The recalculation windows' font, in which the design's places hold every caption whole.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    c.frmTestata->setFont(tahoma);
    c.frmTestata->setFixedHeight(toPixels(kTestataTwips));
    c.frmTestata->setMinimumWidth(toPixels(kTestataWidthTwips));
    // Each control at its design place (twips, in the header); the resize moves those on
    // the right (layoutResultHeader).
    auto button = [&](const char* text, const QRect& at) {
        auto* b = new QPushButton(QString::fromUtf8(text), c.frmTestata);
        recalc::placeAt(b, at);
        return b;
    };
    c.cmdOK = button("&Elabora", QRect(30, 120, 1215, 885));
    c.cmdGrafico = button("&Grafico", d.grafico);
    c.cmdTrimestre = button(d.trimestre, QRect(2460, 120, 1215, 885));
    c.cmdTrimestre->setVisible(d.trimestreShown);
    c.cmdImpostazioni = button("&Impostazioni", QRect(d.impostazioniLeft, 120, 1215, 885));
    c.cmdRiepilogo = button("&Riepilogo e TEG", d.riepilogo);
    for (QPushButton* b : {c.cmdOK, c.cmdGrafico, c.cmdTrimestre, c.cmdRiepilogo}) b->setEnabled(false);
    auto* periodo = new QLabel(QStringLiteral("Periodo Analisi"), c.frmTestata);
    periodo->setObjectName(QStringLiteral("lblDataRuriridomento"));
    recalc::placeAt(periodo, d.periodo);
    for (int i = 0; i < 2; ++i) {
        c.DTPicker1[i] = new datepicker::DTPicker(c.frmTestata);
        // The date whole in the design's width, beside the arrow: the picker's own
        // minimum keeps a spare margin these 1335 twips have no room for.
        c.DTPicker1[i]->lineEdit()->setMinimumWidth(
            modVORComune::lineEditWidthFor(c.DTPicker1[i]->lineEdit(), QStringLiteral("00/00/0000")));
        placeAt(c.DTPicker1[i], i == 0 ? 4920 : 6240, d.pickersTop, 1335, 345);
    }
    c.lblMessaggi = new QLabel(c.frmTestata);
    c.lblMessaggi->setAlignment(Qt::AlignCenter);
    c.lblMessaggi->setWordWrap(d.messaggiWrap);
    recalc::placeAt(c.lblMessaggi, d.messaggi);
    delete shell::gridMoveButtons(c.frmTestata, c.cmdFirst, c.cmdLast);  // placed here, not in its row
    for (QPushButton* b : {c.cmdLast, c.cmdFirst}) b->setMaximumWidth(QWIDGETSIZE_MAX);
    placeAt(c.cmdLast, 7560, 570, 465, 435);
    placeAt(c.cmdFirst, 8040, 570, 465, 435);
    c.Check1 = new QCheckBox(QString::fromUtf8(d.check1), c.frmTestata);
    placeAt(c.Check1, 9720, 780, 2715, 195);
    // Its caption whole where the design's 2715 twips would cut it: the box keeps its
    // right edge (layoutResultHeader) and grows to the left.
    c.Check1->resize(std::max(c.Check1->width(), c.Check1->sizeHint().width()), c.Check1->height());
    c.Label2 = new QLabel(QStringLiteral("N.R."), c.frmTestata);
    placeAt(c.Label2, 12540, 405, 645, 195);
    c.lblRegistrazioni = new QLabel(c.frmTestata);
    c.lblRegistrazioni->setFrameShape(QFrame::Box);
    c.lblRegistrazioni->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeAt(c.lblRegistrazioni, 12540, 690, 645, 315);
    // Over the controls they cover while a run goes on.
    c.ProgressBar2 = new QProgressBar(c.frmTestata);
    c.ProgressBar1 = new QProgressBar(c.frmTestata);
    placeAt(c.ProgressBar2, 6990, 720, 1995, 315);
    placeAt(c.ProgressBar1, 8940, 510, 3645, 315);
    c.ProgressBar1->hide();
    c.ProgressBar2->hide();
    layout->addWidget(c.frmTestata, 0, Qt::AlignTop);

    c.grdDataGrid1 = new grid::DataGrid(window);
    std::vector<grid::Column> cols(columns.size());
    std::vector<int> widths;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ResultColumn& col = columns[i];
        cols[i].field = layoutArea.fieldDef(col.field).name;
        cols[i].caption = QString::fromUtf8(col.caption);
        cols[i].visible = col.visible;
        cols[i].currency = col.currency;
        cols[i].locked = true;
        widths.push_back(col.width);
    }
    cols[0].pictures = {{0, grid::dotPicture(Qt::green, 12)},
                        {1, grid::dotPicture(Qt::red, 12)},
                        {2, grid::dotPicture(Qt::yellow, 12)}};
    cols[0].align = Qt::AlignCenter;
    cols[kColCapL].align = cols[kColCapE].align = Qt::AlignRight | Qt::AlignVCenter;
    cols[kColTassoD].mask = cols[kColTassoC].mask = QStringLiteral("##,###,##0.0000");
    cols[kColGiorni].mask = QStringLiteral("0");
    cols[static_cast<std::size_t>(periodicity)].valueTexts = {
        {0, QStringLiteral("N")}, {1, QStringLiteral("12")}, {2, QStringLiteral("6")}, {3, QStringLiteral("3")}};
    cols[kColData].button = true;
    cols[kColCapL].button = cols[kColCapE].button = true;
    c.grdDataGrid1->setColumns(cols);
    c.grdDataGrid1->setAllowEdits(false);  // nothing is typed here: no move of the grid's is ever refused
    c.grdDataGrid1->hide();
    layout->addWidget(c.grdDataGrid1, 1);

    static_cast<DetailPopups&>(c) = DetailPopups::crea(window);
    return widths;
}

void connectRowButtons(ResultControls& c, std::function<int()> rows) {
    grid::DataGrid* grid = c.grdDataGrid1;
    QObject::connect(c.cmdFirst, &QPushButton::clicked, grid, [grid, rows] {
        if (rows() > 0) grid->placeCursor(0);
    });
    QObject::connect(c.cmdLast, &QPushButton::clicked, grid, [grid, rows] {
        if (const int n = rows(); n > 0) grid->placeCursor(n - 1);
    });
}

void placePopup(ResultControls& c, QWidget* popup, int row, int height) {
    grid::DataGrid* grid = c.grdDataGrid1;
    QRect r = grid->popupRect(row, grid->popupLeft(), QSize(popup->width(), height), 0, grid->geometry().bottom());
    if (r.isEmpty()) return;
    if (r.top() < 0) r.moveTop(0);
    popup->setGeometry(r);
    popup->show();
    popup->raise();
}

void layoutResultHeader(ResultControls& c, const ResultHeaderDesign& d) {
    using modVORComune::toPixels;
    QLabel* count = c.lblRegistrazioni;
    count->move(c.frmTestata->width() - toPixels(100) - count->width(), count->y());
    c.Label2->move(count->x(), c.Label2->y());
    c.Check1->move(count->x() - toPixels(10) - c.Check1->width(), c.Check1->y());
    QLabel* messages = c.lblMessaggi;
    int left = d.messaggiKeepWidth ? count->x() - toPixels(d.messaggi.width()) : messages->x();
    // Beside the period's pickers, never over them: in the header at its design width the
    // messages' design width would reach back over the end date's arrow, which a click
    // would then miss.
    const QRect end = c.DTPicker1[1]->geometry();
    if (messages->y() < end.bottom() && messages->y() + messages->height() > end.top())
        left = std::max(left, end.right() + 1);
    messages->setGeometry(left, messages->y(), std::max(0, count->x() - left), messages->height());
    c.ProgressBar2->move(messages->x(), count->y());
    const int second = c.ProgressBar2->x() + c.ProgressBar2->width();
    c.ProgressBar1->setGeometry(second, count->y(), std::max(0, messages->x() + messages->width() - second),
                                c.ProgressBar1->height());
}

}  // namespace recalc
