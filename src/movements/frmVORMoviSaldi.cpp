/*
 * Works out an account's debit and credit totals and their balance between two dates, then lists
 * movements whose lire and euro amounts can be marked for correction. The first show loads the
 * operation types and the account's date range. OK runs the computation, which replaces the saved
 * result and the result list, and Display_Valori then shows either the type list or the result
 * list in the same place. Marks set in the result grid are counted to enable the correction
 * button. A correction is followed by a full new computation, so totals, list and mark count start
 * afresh together.
 */
#include "movements/frmVORMoviSaldi.h"

#include "engine/movement_types.h"
#include "movements/bar_progress.h"
#include "platform/commit_step.h"
#include "platform/date_picker.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "schema/date_bounds.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace {

namespace C = saldi::Controllo;

// The filter button's caption is also its state: cmdFiltro_Click compares it with kRossi to choose
// the next view. Set the caption from these two constants, or the comparison stops matching.
const QString kTutti = QStringLiteral("&Tutti");
const QString kRossi = QStringLiteral("Solo &Rossi");

// A sizeable border without minimise and maximise boxes; its load centres it on the main window.
constexpr shell::WindowFrame kFrame{.widthTwips = 7560,
                                    .heightTwips = 4695,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::AsOpened};

// The columns of the type list, built from two parallel arrays: entry i of fields, captions and
// cols describe the same column, so a column added or moved must change in both arrays and in the
// indexes set below.
std::vector<grid::Column> typeColumns() {
    std::vector<grid::Column> cols(9);
    const char* fields[] = {"Codice",           "Descrizione",       "Selezionato",      "TIM_ID",           "XXX_Numero",
                            "XXX_VETotaleDare", "XXX_VETotaleAvere", "XXX_VLTotaleDare", "XXX_VLTotaleAvere"};
    const char* captions[] = {"T.O.",        "Descrizione Operazione", "S",           "N",          "N.O.",
                              "Totale Dare", "Totale Avere",           "Totale Dare", "Totale Avere"};
    for (std::size_t i = 0; i < cols.size(); ++i) {
        cols[i].field = QLatin1String(fields[i]);
        cols[i].caption = QLatin1String(captions[i]);
        // Just column 2, the check box on Selezionato, accepts input; the marks put there travel
        // in rstTipi to the computation.
        cols[i].locked = i != 2;
    }
    cols[2].checkBox = true;
    cols[2].align = Qt::AlignCenter;
    cols[3].visible = false;
    cols[0].width = 50;
    cols[1].width = 200;
    cols[2].width = 30;
    cols[4].width = 60;
    // The captions "Totale Dare" and "Totale Avere" each appear twice; the currency tag is what
    // tells the euro pair (5, 6) from the lire pair (7, 8).
    for (std::size_t i : {5, 6}) {
        cols[i].currency = grid::Currency::Euro;
        cols[i].width = 110;
    }
    for (std::size_t i : {7, 8}) {
        cols[i].currency = grid::Currency::Lire;
        cols[i].width = 110;
    }
    return cols;
}

// The columns of the result list. Their positions matter outside this function: segnoCambiato
// recognises the two check boxes by column numbers 3 and 5, so inserting a column before them
// means changing it too.
std::vector<grid::Column> resultColumns() {
    std::vector<grid::Column> cols(8);
    cols[0] = {.field = QStringLiteral("XXX_Data"), .caption = QStringLiteral("DATA"), .mask = QStringLiteral("dd/mm/yyyy"),
               .width = 90, .locked = true};
    cols[1] = {.field = QStringLiteral("XXX_Segno"), .caption = QStringLiteral("S"), .width = 30, .locked = true};
    cols[2] = {.field = QStringLiteral("XXX_VLImporto"), .caption = QStringLiteral("Importo £"),
               .mask = QStringLiteral("###,###,##0"), .width = 110, .locked = true};
    // Left unlocked, as is column 5, so that the user can mark the lire or the euro amount of a
    // row; the other columns are read-only.
    cols[3] = {.field = QStringLiteral("XXX_VLOK"), .caption = QStringLiteral("OK"), .width = 34, .checkBox = true,
               .align = Qt::AlignCenter};
    cols[4] = {.field = QStringLiteral("XXX_VEImporto"), .caption = QStringLiteral("Importo €"),
               .mask = QStringLiteral("#,###,##0.00"), .width = 100, .locked = true};
    cols[5] = {.field = QStringLiteral("XXX_VEOK"), .caption = QStringLiteral("OK"), .width = 34, .checkBox = true,
               .align = Qt::AlignCenter};
    cols[6] = {.field = QStringLiteral("XXX_VLDelta"), .caption = QStringLiteral("Delta €"),
               .mask = QStringLiteral("#####0.0000"), .width = 90, .locked = true};
    // XXX_Stato is drawn as a coloured dot: 0 green, 1 yellow, 2 red. The "Solo &Rossi" filter
    // tests for the same value 2, so the two must change together.
    cols[7] = {.field = QStringLiteral("XXX_Stato"), .caption = QStringLiteral("E"), .width = 34, .locked = true,
               .pictures = {{vb::Variant(0), grid::dotPicture(Qt::green, 12)},
                            {vb::Variant(1), grid::dotPicture(Qt::yellow, 12)},
                            {vb::Variant(2), grid::dotPicture(Qt::red, 12)}},
               .align = Qt::AlignCenter};
    for (auto& c : cols)
        c.resizable = true;
    return cols;
}

// Makes a sunken read-only value box. The caller gives the horizontal alignment only; vertical
// centring is added here. The parent owns the label.
QLabel* valore(QWidget* parent, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

}  // namespace

frmVORMoviSaldi::frmVORMoviSaldi(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORMoviSaldi"));
    setWindowTitle(QStringLiteral("VOR - Visualizzazione Saldo Contabile"));

    using modVORComune::toPixels;
    // Left, top, width, height in twips inside the control's frame.
    const auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    // The program's window font, in which the design's places hold every caption and date whole.
    QFont tahoma(QStringLiteral("Tahoma"));
    // Set through the floating-point setter because 8.25 is not a whole point size, and before the
    // pickers are made because their minimum width is worked out from their line edits further
    // down.
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    Frame1 = new QGroupBox(this);
    for (int k = 0; k < 2; ++k) {
        DTPicker1[k] = new datepicker::DTPicker(Frame1);
        DTPicker1[k]->setObjectName(QStringLiteral("DTPicker1_%1").arg(k));
        DTPicker1[k]->setMinDate(schema::kFirstAcceptedDate);
        DTPicker1[k]->setMaxDate(schema::kLastAcceptedDate);
        // A starting value only: Form_Load replaces it with the account's first and last dates,
        // and it stays when those cannot be obtained.
        DTPicker1[k]->setValue(vb::Date::fromYmd(2005, 4, 7));
        // The date whole beside the arrow in the design's 1365 twips: the picker's own
        // minimum keeps a spare margin they have no room for.
        DTPicker1[k]->lineEdit()->setMinimumWidth(
            modVORComune::lineEditWidthFor(DTPicker1[k]->lineEdit(), QStringLiteral("00/00/0000")));
        auto* caption = new QLabel(k == 0 ? QStringLiteral("Data Inizio") : QStringLiteral("Data Fine"), Frame1);
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(QStringLiteral("color: blue"));
        place(caption, k == 0 ? 90 : 1440, 120, 1365, 195);
        place(DTPicker1[k], k == 0 ? 60 : 1440, 360, 1365, 345);
        // Only a date picked from the calendar decides whether the period can be computed:
        // a date typed leaves OK as it stands.
        connect(DTPicker1[k], &datepicker::DTPicker::CloseUp, this, [this] { dateCambiate(); });
    }
    // Picture buttons: the picture above the caption, which is set in 6 points.
    QFont caption(QStringLiteral("Tahoma"));
    caption.setPointSizeF(6);
    const auto button = [&](const QString& text, QStyle::StandardPixmap picture) {
        auto* b = new QToolButton(Frame1);
        b->setText(text);
        b->setIcon(style()->standardIcon(picture));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFont(caption);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    cmdOK = button(QStringLiteral("&OK"), QStyle::SP_DialogApplyButton);
    cmdErrori = button(QStringLiteral("&Correggi"), QStyle::SP_DialogSaveButton);
    cmdFiltro = button(kTutti, QStyle::SP_FileDialogContentsView);
    cmdEsci = button(QStringLiteral("&Esci"), QStyle::SP_DialogCloseButton);
    commitstep::leavesTyped(cmdEsci);
    // Buttons stand side by side, each 1125 twips wide: left edges at 2820, 3945, 5070 and 6195,
    // the last ending at 7320, inside the 7560 of the window's width.
    int left = 2820;
    for (QToolButton* b : {cmdOK, cmdErrori, cmdFiltro, cmdEsci}) {
        place(b, left, 120, 1125, 705);
        left += 1125;
    }
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdErrori->setObjectName(QStringLiteral("cmdErrori"));
    cmdFiltro->setObjectName(QStringLiteral("cmdFiltro"));
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    // Nothing to correct or filter until a computation lists movements.
    cmdErrori->setEnabled(false);
    cmdFiltro->setEnabled(false);

    Frame2 = new QGroupBox(this);
    lblDareC = new QLabel(QStringLiteral("Dare"), Frame2);
    lblAvereC = new QLabel(QStringLiteral("Avere"), Frame2);
    lblSaldoC = new QLabel(QStringLiteral("Saldo"), Frame2);
    auto* label1 = new QLabel(QStringLiteral("Valori £/€"), Frame2);
    lblDare = valore(Frame2, Qt::AlignRight);
    lblAvere = valore(Frame2, Qt::AlignRight);
    lblSaldo = valore(Frame2, Qt::AlignRight);
    lblSegno = valore(Frame2, Qt::AlignHCenter);
    lblErrori = valore(Frame2, Qt::AlignRight);
    lblDare->setObjectName(QStringLiteral("lblDare"));
    lblAvere->setObjectName(QStringLiteral("lblAvere"));
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    lblSegno->setObjectName(QStringLiteral("lblSegno"));
    lblErrori->setObjectName(QStringLiteral("lblErrori"));
    for (QLabel* l : {lblDareC, lblAvereC, lblSaldoC, label1})
        l->setAlignment(Qt::AlignCenter);
    for (QLabel* l : {lblDareC, lblAvereC, lblSaldoC, label1, lblDare, lblAvere, lblSaldo, lblSegno, lblErrori})
        l->setStyleSheet(QStringLiteral("color: blue"));
    QFont valori(QStringLiteral("Tahoma"));
    valori.setPointSizeF(9);
    for (QLabel* l : {lblDare, lblAvere, lblSaldo, lblSegno, lblErrori})
        l->setFont(valori);
    place(lblDareC, 30, 150, 1665, 225);
    place(lblAvereC, 1695, 150, 1665, 225);
    place(lblSaldoC, 3360, 150, 1725, 225);
    place(label1, 5130, 150, 1005, 225);
    place(lblDare, 30, 390, 1665, 315);
    place(lblAvere, 1695, 390, 1665, 315);
    place(lblSaldo, 3360, 390, 1485, 315);
    place(lblSegno, 4845, 390, 285, 315);
    place(lblErrori, 5130, 390, 1005, 315);
    ProgressBar1 = new QProgressBar(Frame2);
    ProgressBar1->hide();
    place(ProgressBar1, 30, 390, 7485, 345);  // over the value labels while a run moves it

    // The type list's caption is taller in the window font than the 150 twips the grid
    // leaves above itself: drawn inside the frame, the grid would cover its foot. It stands
    // on the frame's top edge instead, its foot on the grid's top.
    const QString tipi = QStringLiteral(" Tipi di Operazione da Escludere ");
    Frame4 = new QGroupBox(this);
    Frame4->setAccessibleName(tipi);
    lblFrame4 = new QLabel(tipi, this);
    lblFrame4->setAutoFillBackground(true);
    TDBGrid1 = new grid::DataGrid(Frame4);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setColumns(typeColumns());
    Frame3 = new QGroupBox(this);
    grdDataGrid1 = new grid::DataGrid(Frame3);
    grdDataGrid1->setObjectName(QStringLiteral("grdDataGrid1"));
    grdDataGrid1->setColumns(resultColumns());
    // Frame3 and Frame4 are given the same rectangle by Form_Resize, so one must be hidden
    // whenever the other shows. The window opens on the type list.
    Frame3->hide();

    connect(cmdOK, &QToolButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdErrori, &QToolButton::clicked, this, [this] { cmdErrori_Click(); });
    connect(cmdFiltro, &QToolButton::clicked, this, [this] { cmdFiltro_Click(); });
    connect(cmdEsci, &QToolButton::clicked, this, &QDialog::reject);
    connect(grdDataGrid1, &grid::DataGrid::afterColUpdate, this, [this](int col) { segnoCambiato(col); });
    // Kept last: a resize event runs Form_Resize, which uses the frames, both grids and the
    // caption label without checking that they exist.
    shell::applyFrame(this, kFrame);
}

frmVORMoviSaldi::~frmVORMoviSaldi() = default;

// Loads on the first show only; showing the same window again keeps its dates, marks and results.
// The load comes before the base call, so the window is filled before the base class handles the
// show.
void frmVORMoviSaldi::showEvent(QShowEvent* event) {
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

void frmVORMoviSaldi::keyPressEvent(QKeyEvent* event) {
    // No button is the cancel button: Esc does not close the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmVORMoviSaldi::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmVORMoviSaldi::Form_Resize() {
    using modVORComune::toPixels;
    using modVORComune::toTwips;
    // Twips on the window's inside, up to 100 twips short of its outer right and bottom
    // edges. A negative size is skipped, the others still set.
    const QSize upTo = shell::insideUpTo(this, QSize(100, 100));
    // Takes twips and converts at the last moment. A refused size leaves the widget where it was:
    // with altezza at 400, the type grid's height would be -100, so the grid keeps its former
    // geometry while its frame is still resized.
    const auto set = [](QWidget* w, int left, int top, int width, int height) {
        if (width < 0 || height < 0) return;
        w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    constexpr int kFrame1 = 855, kFrame2 = 765;
    const int larghezza = toTwips(upTo.width());
    set(Frame1, 0, 0, larghezza, kFrame1);
    set(Frame2, 0, kFrame1, larghezza, kFrame2);
    // The height left under the two fixed bands, 855 + 765 = 1620 twips. The list frames start 30
    // twips lower but keep this full height, so they run 30 past the limit and use up part of the
    // 100 twips held back by upTo.
    const int altezza = toTwips(upTo.height()) - kFrame1 - kFrame2;
    set(Frame4, 0, kFrame1 + kFrame2 + 30, larghezza, altezza);
    set(TDBGrid1, 20, 150, larghezza - 50, altezza - 500);
    const QFontMetrics fm = lblFrame4->fontMetrics();
    const QSize testo(fm.horizontalAdvance(lblFrame4->text()) + 2, fm.height());
    // The caption belongs to the window, not to Frame4, so the grid's corner is translated into
    // window coordinates. This has to follow the placing of the grid, or the caption would stand
    // at the old position.
    const QPoint piede = TDBGrid1->mapTo(this, QPoint(toPixels(100), 0));
    lblFrame4->setGeometry(QRect(QPoint(piede.x(), piede.y() - testo.height()), testo));
    // Frame4 is a sibling that covers part of the same area; raising the label keeps the frame
    // from painting over it.
    lblFrame4->raise();
    set(Frame3, 0, kFrame1 + kFrame2 + 30, larghezza, altezza);
    set(grdDataGrid1, 20, 110, larghezza - 50, altezza - 460);
}

// Fills the window once: centres it, loads the operation types, then sets the period to the dates
// found for the account. An error ends the load with a message and leaves the window open.
void frmVORMoviSaldi::Form_Load() {
    // Set before anything can fail, so a load that ends in an error is not repeated at the next
    // show.
    m_loaded = true;
    try {
        modVORComune::Form_Centra(this, true);
        // Both branches leave rstTipi pointing to a work area, with or without an internal
        // connection. Elaborazione_Saldo dereferences it without a check.
        support::Ambiente env;
        if (const db::ConnectionPtr interno = env.ConnInterno())
            rstTipi = std::make_shared<wa::WorkArea>(engine::TipoMovimenti_Carica(*interno));
        else
            rstTipi = std::make_shared<wa::WorkArea>(engine::WorkAreaTipiMovimento());
        TDBGrid1->setWorkArea(rstTipi);
        shell::GrigliaFormatta(*TDBGrid1);
        // False covers two cases: an error, already reported by the method, and a lookup that
        // itself returns false. The type list stays visible, but OK is off until a calendar pick
        // gives a valid period.
        if (!Estrazione_Date()) {
            cmdOK->setEnabled(false);
            return;
        }
        // Set before the pickers report their change, so the rule sees both.
        const QSignalBlocker b0(DTPicker1[0]);
        const QSignalBlocker b1(DTPicker1[1]);
        DTPicker1[0]->setValue(dPrimaData);
        DTPicker1[1]->setValue(dUltimaData);
        Display_Valori();
        cmdOK->setEnabled(true);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORMoviSaldi"));
    }
}

// Fills dPrimaData and dUltimaData from the open account. A missing connection is turned into a
// vb::Error so that it ends in the same message box as a database failure.
bool frmVORMoviSaldi::Estrazione_Date() {
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase di conto aperto"));
        return saldi::Estrazione_Date(*conto, dPrimaData, dUltimaData);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Estrazione Date"));
        return false;
    }
}

void frmVORMoviSaldi::dateCambiate() {
    // A period of a single day is valid: equal dates keep OK enabled, and only a start later than
    // the end turns it off.
    cmdOK->setEnabled(DTPicker1[0]->Value() <= DTPicker1[1]->Value());
}

// Runs the computation for the dates now in the pickers and the types now marked. The new result
// is put in place only after the computation returns; on an error the previous totals, list and
// mark count all remain, still matching one another.
void frmVORMoviSaldi::Elaborazione_Saldo() {
    if (!TDBGrid1->commitEdit())
        return;  // the refused cell stays in edit: the balance is not worked out without it
    // The bar paints itself as it moves; the run yields once, for the hourglass.
    movimenti::BarProgress bar(ProgressBar1, false);
    // Override cursors stack, so this one needs exactly one restore. The error path does it before
    // its message box, which would otherwise appear under the hourglass.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Excluding user input keeps a click on OK or another button from being handled here and
    // starting a second run inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase di conto aperto"));
        m_saldo = saldi::Elaborazione_Saldo(*conto, DTPicker1[0]->Value(), DTPicker1[1]->Value(), *rstTipi, bar);
    } catch (const vb::Error& e) {
        bar.finished();
        QApplication::restoreOverrideCursor();
        // The computation was handed the very work area this grid is bound to, so the grid is
        // resynchronised after a failure as well as after a success.
        TDBGrid1->syncReloaded();
        // The list and its marks stay those the result grid shows: a new, unmarked list
        // behind it would make "&Correggi" silently correct nothing of what is marked.
        prompt::showError(e, QStringLiteral("Elaborazione del Saldo"));
        return;
    }
    // The count belongs to the list being replaced. Carried over, it would leave "&Correggi"
    // enabled with no row marked in the new one.
    nSelezionati = 0;
    // The result grid is still bound to the previous list at this point; Display_Valori, at the
    // end, binds it to this one.
    rstControllo = std::make_shared<wa::WorkArea>(m_saldo.controllo);
    TDBGrid1->syncReloaded();
    // The toggle runs once on the new list, from the caption the last display left: after
    // it the list shows every row, or only the red ones when the caption read "Solo &Rossi".
    if (rstControllo->recordCount() > 0) {
        rstControllo->moveFirst();
        cmdFiltro_Click();
    }
    QApplication::restoreOverrideCursor();
    Display_Valori();
}

// Shows m_saldo in the currency currently chosen in the environment and decides which list is
// visible. Besides the totals it resets the two list buttons, so it belongs after a load or a
// computation, not after a mere change of marks.
void frmVORMoviSaldi::Display_Valori() {
    try {
        lblDareC->setText(m_saldo.nMovimentiDare > 0
                              ? QStringLiteral("Totale Dare (%1)").arg(m_saldo.nMovimentiDare)
                              : QStringLiteral("Totale Dare"));
        lblAvereC->setText(m_saldo.nMovimentiAvere > 0
                               ? QStringLiteral("Totale Avere (%1)").arg(m_saldo.nMovimentiAvere)
                               : QStringLiteral("Totale Avere"));
        support::Ambiente env;
        const bool lire = env.ValutaLire();
        const QString mask = lire ? env.FormatoLire() : env.FormatoEuro();
        const double dare = lire ? m_saldo.nTotaleDareLire : m_saldo.nTotaleDareEuro;
        const double avere = lire ? m_saldo.nTotaleAvereLire : m_saldo.nTotaleAvereEuro;
        lblDare->setText(vb::Format(dare, mask));
        lblAvere->setText(vb::Format(avere, mask));
        // The balance is shown without a sign, the letter beside it giving the side. Debit 100 and
        // credit 150 give -50, shown as 50 with "A"; a balance of exactly zero is shown with "D".
        const double saldo = dare - avere;
        lblSaldo->setText(vb::Format(std::fabs(saldo), mask));
        lblSegno->setText(saldo >= 0 ? QStringLiteral("D") : QStringLiteral("A"));
        const int errori = m_saldo.nErrori();
        lblErrori->setText(QString::number(errori));
        // The error count decides everything below: with none, the result grid is unbound and the
        // type list returns; with one or more, the result list takes its place.
        grdDataGrid1->setWorkArea(errori > 0 ? rstControllo : nullptr);
        Frame4->setVisible(errori == 0);
        // Hidden separately because the label is a child of the window: hiding Frame4 alone would
        // leave the caption floating over the result list.
        lblFrame4->setVisible(errori == 0);
        Frame3->setVisible(errori > 0);
        // A list just computed has no marks; segnoCambiato enables the button when the first one
        // is set.
        cmdErrori->setEnabled(false);
        cmdFiltro->setEnabled(errori > 0);
        cmdFiltro->setText(kTutti);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Display Valori"));
    }
}

void frmVORMoviSaldi::cmdOK_Click() {
    Elaborazione_Saldo();
}

// Corrects the marked amounts, then computes again. The grid's open edit is committed first, so
// that a mark just changed is in rstControllo before the correction reads it.
void frmVORMoviSaldi::cmdErrori_Click() {
    if (!grdDataGrid1->commitEdit())
        return;  // the refused cell stays in edit: nothing is corrected
    if (rstControllo) {
        try {
            const db::ConnectionPtr conto = support::Ambiente().ConnConto();
            if (!conto)
                throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase di conto aperto"));
            saldi::Correzione_Valori(*conto, *rstControllo);
        } catch (const vb::Error& e) {
            prompt::showError(e, QStringLiteral("Correzione Valori Lira/Euro"));
        }
    }
    // Also reached when the correction failed, after its message: the list is rebuilt from the
    // account rather than left showing what was asked for. The pickers are read again, so dates
    // changed since the last run apply here.
    Elaborazione_Saldo();
}

// Switches the result list between all rows and the red ones. The caption names the view the next
// click gives: a click on "Solo &Rossi" filters and changes it to "&Tutti", and the next click
// does the reverse. Elaborazione_Saldo also calls this on a new list.
void frmVORMoviSaldi::cmdFiltro_Click() {
    if (!rstControllo)
        return;
    if (!grdDataGrid1->commitEdit())
        return;  // the refused cell stays in edit, the list as it is
    if (cmdFiltro->text() == kRossi) {
        rstControllo->setFilter([](const wa::RowRef& r) { return r.getInt(C::XXX_Stato) == 2; });
        cmdFiltro->setText(kTutti);
    } else {
        rstControllo->clearFilter();
        cmdFiltro->setText(kRossi);
    }
    // The filter is set on the work area, behind the grid's back, so the grid has to be told to
    // read its rows again.
    grdDataGrid1->syncReloaded();
}

// Runs after a cell of the result grid is updated and keeps nSelezionati equal to the number of
// marked rows. It works on the work area's current row, hence the check that there is one.
void frmVORMoviSaldi::segnoCambiato(int col) {
    if (!rstControllo || rstControllo->eof() || rstControllo->bof())
        return;
    // Grid column 3 is the lire mark and column 5 the euro mark, as laid out in resultColumns; -1
    // stands for a column that carries no mark.
    const int campo = col == 3 ? C::XXX_VLOK : col == 5 ? C::XXX_VEOK : -1;
    if (campo < 0)
        return;
    const int altro = campo == C::XXX_VLOK ? C::XXX_VEOK : C::XXX_VLOK;
    if (rstControllo->getBool(campo)) {
        // One mark a row: the other amount's is cleared.
        if (rstControllo->getBool(altro)) {
            // Moving a mark leaves the count unchanged. With the lire box ticked the count is 1;
            // ticking the euro box clears the lire one, taking it to 0, and the increment below
            // brings it back to 1. Without the decrement the row would count twice.
            rstControllo->setBool(altro, false);
            --nSelezionati;
            grdDataGrid1->syncReloaded();
        }
        ++nSelezionati;
    } else {
        --nSelezionati;
    }
    cmdErrori->setEnabled(nSelezionati > 0);
}
