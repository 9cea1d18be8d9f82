/*
 * Shows the summary of an account statement, lets the user correct its commission rates and
 * charges, and prints it. The constructor builds the controls once; Costruisci then fills them
 * from rstTemp, rstTotaliTipo and the conditions, and may run again for another statement. An
 * edited box goes through Valida to CMS_Totale or Operazioni_Calcola, which read their figures
 * back from the shown text, store dCommissioni or dSpese and end in Riepilogo_Mostra, where the
 * balance is redrawn from the four totals. Stampa also takes its rows from the two rate tables and
 * the shown text, so the printout carries the figures as the window rounds them.
 */
#include "elaboration/frmVORRiepilogo.h"

#include "elaboration/riepilogo_tabella.h"
#include "elaboration/riepiloghi.h"
#include "engine/error_boxes.h"
#include "platform/clock.h"
#include "platform/commit_step.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "reference/fidi_store.h"
#include "shell/field_validation.h"
#include "shell/frmVORPrint.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/messaggi.h"
#include "support/utilita.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// A figure as the window shows it; a box showing nothing, or no number, reads 0.
double mostrato(const QString& text) {
    // Blank text is tested first because TestoInDouble reports text it can't read by throwing.
    // Rows left blank by Costruisci therefore count as 0 in the sums instead of stopping them.
    if (text.trimmed().isEmpty()) return 0;
    try {
        return support::Utilita().TestoInDouble(text);
    } catch (const vb::Error&) {
        return 0;
    }
}

// Copies the rate periods into a work area in memory that feeds both the grid and the printout.
// The order of the fields is fixed: they are filled here, and read back in Stampa, by position 0
// to 3.
std::shared_ptr<wa::WorkArea> tassiPeriodo(const std::vector<riepilogo::RigaTasso>& righe) {
    auto a = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"XXX_Data", wa::FieldType::Text, 20},
                                                                      {"XXX_PTasso", wa::FieldType::Float},
                                                                      {"XXX_VNumeri", wa::FieldType::Double},
                                                                      {"XXX_VInteressi", wa::FieldType::Double}});
    for (const auto& r : righe) {
        a->addNew();
        a->setText(0, r.data);
        a->setDouble(1, r.tasso);
        a->setDouble(2, r.numeri);
        a->setDouble(3, r.interessi);
    }
    // Adding rows leaves the position on the last one; the grid is to start from the first.
    if (a->recordCount() > 0) a->moveFirst();
    return a;
}

const QString kTassoCMS = QStringLiteral("##0.0000");

// The field names must match those in tassiPeriodo. The constructor passes empty masks as
// placeholders, and Costruisci sets the columns again once the divisor, the rate format and the
// currency are known.
std::vector<grid::Column> colonneTassi(const QString& numeri, const QString& tassi, const QString& importi) {
    return {{.field = QStringLiteral("XXX_Data"), .caption = QStringLiteral("Data"), .width = 78},
            {.field = QStringLiteral("XXX_PTasso"), .caption = QStringLiteral("Tasso %"), .mask = tassi, .width = 60},
            {.field = QStringLiteral("XXX_VNumeri"), .caption = numeri, .mask = importi, .width = 100},
            {.field = QStringLiteral("XXX_VInteressi"), .caption = QStringLiteral("Interessi"), .mask = importi, .width = 94}};
}

using modVORComune::toPixels;
using modVORComune::toTwips;

// A twip is a twentieth of a point. Callers pass left, top, width and height, not the right and
// bottom edges.
QRect twips(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

// Places of the design, twips: the frames' width, the grids within their frames, the
// rows of the label frames.
constexpr int kLarghezza = 5355;
// Left, top, width and height inside the frame. Costruisci returns to these before each fit, so
// they are also the starting heights for Adatta.
constexpr int kGrigliaA[4] = {0, 180, 5295, 2535};
constexpr int kGrigliaD[4] = {30, 210, 5295, 4845};
constexpr int kRiga = 285;
constexpr int kTitoli = 240;
// Tops of the three rows shared by the commission and the charges frames, 300 twips apart; the
// third is the total in both.
constexpr int kRighe[3] = {570, 870, 1170};

const QString kBlu = QStringLiteral("#0000ff");
const QString kBluScuro = QStringLiteral("#0000c0");
const QString kRosso = QStringLiteral("#ff0000");
const QString kVerde = QStringLiteral("#008000");

QFont tahoma(double punti) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(punti);
    return f;
}

// Where the design font is missing a wider one stands in: a fixed caption shrinks to fit.
void adattaTesto(QLabel* l) {
    // Needs the label's text and geometry already set, since it measures one against the other.
    // The size goes down in quarter points, 8.25, 8.00, 7.75 and so on, until 6 pixels are left
    // over or 6 points are reached, where a long text may still be cut.
    QFont font = l->font();
    while (QFontMetrics(font).horizontalAdvance(l->text()) > l->width() - 6 && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    l->setFont(font);
}

// A column heading inside a frame: grey, bordered, centred.
void titolo(QWidget* frame, const QString& testo, int left, int width) {
    auto* l = new QLabel(testo, frame);
    l->setGeometry(twips(left, kTitoli, width, kRiga));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: #c0c0c0; border: 1px solid #808080; }"));
    adattaTesto(l);
}

// A value label: bordered, in its colour.
QLabel* valore(QWidget* frame, int left, int top, int width, const QString& colore, bool destra) {
    auto* l = new QLabel(frame);
    l->setGeometry(twips(left, top, width, kRiga));
    l->setAlignment((destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid #808080; padding: 0 2px; }").arg(colore));
    l->setIndent(0);  // the padding is its room: a bordered label would indent by half an x more
    return l;
}

// An editable box: grey ground, blue text, right-aligned. Colours through the palette,
// so that the focus highlight can take them over and give them back.
QLineEdit* casella(QWidget* frame, int left, int top, int width) {
    auto* b = new QLineEdit(frame);
    b->setGeometry(twips(left, top, width, kRiga));
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = b->palette();
    p.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
    p.setColor(QPalette::Text, QColor(kBlu));
    b->setPalette(p);
    return b;
}

// Rows as low as the window's label rows, so that the rate periods fit their frames.
void righeBasse(grid::DataGrid* g) {
    // The header's own minimum could hold the rows higher than asked, so it is lowered before the
    // height is set. The height is that of a label row, or the text height plus 4 pixels where the
    // font needs more.
    g->verticalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setDefaultSectionSize(std::max(toPixels(kRiga), g->fontMetrics().height() + 4));
}

}  // namespace

namespace riepilogo {

// The buttons go under the shorter column, and under the left one when both are equal. The
// window's height still counts the taller column plus the buttons: with 5000 on the left, 4000 on
// the right and 900 for the buttons, they sit on the right at 4000 and the height is 5000 + 900 +
// 400 = 6300.
Disposizione Disponi(const Cornici& c) {
    const int sinistra = c.creditore + c.bilancio;
    const int destra = c.debitore + c.cms + c.spese;
    if (destra < sinistra) return {false, destra, sinistra + c.pulsanti + 400};
    return {true, sinistra, destra + c.pulsanti + 400};
}

// Fits a grid to its rows plus one spare, and its frame to the grid plus 300. With 3 rows of 285
// and headings of 300, h is 300 + 285 * 4 = 1440, so a frame of 2535 becomes 1740 around a grid of
// 1440. When h reaches the frame's height or passes it, both sizes stay as given and the grid has
// to scroll.
Adattamento Adatta(int righe, int altezzaRiga, int altezzaTitoli, int griglia, int cornice) {
    const int h = altezzaTitoli + altezzaRiga * (righe + 1);
    if (cornice > h) return {h, h + 300};
    return {griglia, cornice};
}

}  // namespace riepilogo

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.minimizeButton = false, .maximizeButton = false, .place = shell::WindowFrame::Place::CentredOnMain};

// Only creates and wires the controls; no figure is read here. The frames have no place of their
// own until disponi runs at the end, while the controls inside them are placed at once, relative
// to their frame.
frmVORRiepilogo::frmVORRiepilogo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint) {
    shell::applyFrame(this, kFrame);
    setWindowTitle(QStringLiteral("VOR - Riepilogo EC"));
    setFont(tahoma(8.25));

    // Both rate grids are read-only: their periods are calculated, and the user's corrections go
    // through the boxes of the other frames.
    auto griglia = [](QGroupBox* frame, const int (&at)[4]) {
        auto* g = new grid::DataGrid(frame);
        g->setColumns(colonneTassi(QStringLiteral("Numeri"), {}, {}));
        g->setAllowEdits(false);
        g->setGeometry(twips(at[0], at[1], at[2], at[3]));
        righeBasse(g);
        return g;
    };
    Frame1 = new QGroupBox(QStringLiteral("Interessi Creditore"), this);
    TDBGridA = griglia(Frame1, kGrigliaA);
    Frame2 = new QGroupBox(QStringLiteral("Interessi Debitore"), this);
    TDBGridD = griglia(Frame2, kGrigliaD);

    Frame3 = new QGroupBox(QStringLiteral("Commissione Massimo Scoperto"), this);
    titolo(Frame3, QStringLiteral("Decorrenza"), 90, 1095);
    titolo(Frame3, QStringLiteral("Aliq. %"), 1245, 795);
    titolo(Frame3, QStringLiteral("Base Calcolo"), 2115, 1575);
    titolo(Frame3, QStringLiteral("Imp. Commissione"), 3750, 1515);
    // Row 0 is the commission within the credit line, row 1 the one beyond it, row 2 their total.
    // Only the first two get a rate box.
    for (int r = 0; r < 3; ++r) {
        lblDataX[r] = valore(Frame3, 90, kRighe[r], 1095, kBlu, false);
        lblNumeriX[r] = valore(Frame3, 2115, kRighe[r], 1575, kBlu, true);
        lblInteresseX[r] = valore(Frame3, 3750, kRighe[r], 1515, kRosso, true);
    }
    lblDataX[2]->setText(QStringLiteral("TOTALE"));
    // The total has no base of its own, so Stampa passes 0 for it rather than reading this label.
    lblNumeriX[2]->hide();
    txtCommissioneXSEF = casella(Frame3, 1245, kRighe[0], 795);
    txtCommissioneXSFF = casella(Frame3, 1245, kRighe[1], 795);

    Frame4 = new QGroupBox(QStringLiteral("Spese"), this);
    titolo(Frame4, QStringLiteral("Descrizione"), 90, 1605);
    titolo(Frame4, QStringLiteral("N.O."), 1720, 945);
    titolo(Frame4, QStringLiteral("Importo"), 2690, 1125);
    titolo(Frame4, QStringLiteral("Imp. Commissione"), 3840, 1425);
    const char* ds[3] = {"Costo Operazioni", "Spese Fisse Chiusura", "TOTALE SPESE"};
    // Row 0 is the charge per operation, row 1 the closing charges, row 2 their total. The amounts
    // in the last column are worked out by Operazioni_Calcola and can't be typed.
    for (int r = 0; r < 3; ++r) {
        lblDataS[r] = valore(Frame4, 90, kRighe[r], 1605, kBlu, false);
        lblDataS[r]->setText(QString::fromUtf8(ds[r]));
        adattaTesto(lblDataS[r]);
        lblInteresseS[r] = valore(Frame4, 3840, kRighe[r], 1425, kRosso, true);
    }
    cmdOperazioni = new QPushButton(QStringLiteral("..."), Frame4);
    cmdOperazioni->setGeometry(twips(1710, kRighe[0], 375, 345));
    cmdOperazioni->setStyleSheet(QStringLiteral("QPushButton { background: #808080; color: #ffffff; border: 1px solid #404040; }"));
    cmdOperazioni->setToolTip(QStringLiteral("Consente di modificare il numero di operazioni su cui applicare le spese"));
    cmdOperazioni->setAccessibleName(cmdOperazioni->toolTip());
    // Out of the Tab order, so that Tab from a box always reaches the next box and checks it.
    cmdOperazioni->setFocusPolicy(Qt::ClickFocus);
    txtNumeroOperazioni = casella(Frame4, 2110, kRighe[0], 555);
    txtImportoOperazioni = casella(Frame4, 2685, kRighe[0], 1125);
    txtSpeseChiusura = casella(Frame4, 2685, kRighe[1], 1125);

    Frame5 = new QGroupBox(QStringLiteral("Riepilogo"), this);
    titolo(Frame5, QStringLiteral("Descrizione"), 90, 2295);
    titolo(Frame5, QStringLiteral("Importo"), 2445, 1395);
    titolo(Frame5, QStringLiteral("Importo"), 3900, 1395);
    const char* dr[6] = {"Interessi a Credito", "Interessi a Debito", "Commissioni Massimo  Scoperto", "Spese", "TOTALI",
                         "TOTALI"};
    // Rows 0 to 3 are the four items, row 4 the totals of the two sides, row 5 the balance, whose
    // caption Riepilogo_Mostra rewrites with its outcome.
    for (int r = 0; r < 6; ++r) {
        const int top = 570 + 300 * r;
        lblDataR[r] = valore(Frame5, 90, top, 2295, kBlu, false);
        lblDataR[r]->setText(QString::fromUtf8(dr[r]));
        adattaTesto(lblDataR[r]);
        lblInteressiC[r] = valore(Frame5, 2445, top, 1395, r <= 3 ? kBluScuro : kVerde, true);
        lblInteressiD[r] = valore(Frame5, 3900, top, 1395, r <= 2 ? kBlu : kRosso, true);
    }
    // Debit interest, commissions and charges belong to the right-hand column only. The hidden
    // labels keep the row index the same in both arrays, and Stampa writes 0 for them.
    for (int r : {1, 2, 3}) lblInteressiC[r]->hide();

    Frame6 = new QWidget(this);
    cmdStampa = new QPushButton(QStringLiteral("&Stampa Riepilogo"), Frame6);
    cmdStampa->setGeometry(twips(60, 150, 1755, 735));
    cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), Frame6);
    cmdChiudi->setGeometry(twips(1808, 150, 1755, 735));
    // Picture buttons in a small face of their own.
    QFont piccolo(QStringLiteral("Small Fonts"));
    piccolo.setPointSizeF(6);
    cmdStampa->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    cmdChiudi->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    for (QPushButton* b : {cmdStampa, cmdChiudi}) b->setFont(piccolo);

    // The charged operations per movement type, over the creditor frame while shown.
    TDBGrid1 = new grid::DataGrid(this);
    // Only the last column can be edited. The handlers below reach the columns by position, 2 for
    // the total operations and 3 for the charged ones, so a new column has to go after these.
    TDBGrid1->setColumns(
        {{.field = QStringLiteral("Top_ID"), .width = 26, .locked = true},
         {.field = QStringLiteral("Codice"), .caption = QStringLiteral("Tipo Mov."), .width = 56, .locked = true},
         {.field = QStringLiteral("Top_OperazionE"), .caption = QStringLiteral("Operazioni Totali"), .width = 80, .locked = true},
         {.field = QStringLiteral("Top_OperazionC"), .caption = QStringLiteral("Operazioni con Spese"), .width = 80}});
    // The grid is narrow: the headings wrap onto two lines.
    TDBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    // Room for two lines of heading. griglia1 uses this minimum as the least height of the heading
    // when it sizes the grid.
    TDBGrid1->horizontalHeader()->setMinimumHeight(2 * TDBGrid1->fontMetrics().height() + 8);
    TDBGrid1->setGeometry(twips(60, 120, 3735, 1500));
    righeBasse(TDBGrid1);
    TDBGrid1->hide();
    // Refuses a count that is no number or is below 0. The refusal also makes commitEdit fail,
    // which is what keeps the grid open in cmdOperazioni_Click.
    connect(TDBGrid1, &grid::DataGrid::beforeColUpdate, this, [this](int, bool& cancel) {
        const auto n = vb::ParseNumber(TDBGrid1->currentCellText());
        cancel = !n || *n < 0;
    });
    connect(TDBGrid1, &grid::DataGrid::rowDoubleClicked, this, [this](int) {
        if (!TDBGrid1->workArea() || TDBGrid1->currentRow() < 0 || !TDBGrid1->commitEdit()) return;
        // None or all of the type's operations bear a charge.
        const bool nessuna = TDBGrid1->value(3).toDouble() == 0;
        // With 12 operations in all, a charged count of 0 becomes 12, and any other count, 5 for
        // instance, becomes 0. The edit under way was committed first, so the count tested is the
        // one just typed.
        TDBGrid1->setValue(3, nessuna ? TDBGrid1->value(2) : vb::Variant(0LL));
    });
    // Enter commits the cell and moves down one row, wrapping at the end: from row 4 of 5, (4 + 1)
    // % 5 gives row 0. The key is set to 0 so that the grid doesn't handle it as well.
    connect(TDBGrid1, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        if (!TDBGrid1->workArea() || !TDBGrid1->commitEdit()) return;
        const int n = TDBGrid1->workArea()->recordCount();
        if (n > 0) TDBGrid1->placeCursor((TDBGrid1->currentRow() + 1) % n);
    });

    // Valida is the single check for the five boxes. It also recalculates, so an accepted value is
    // already in the totals when it returns true.
    m_campi = new shell::FieldValidation(this, [this](QWidget* box) { return Valida(box); });
    m_campi->addInputs({txtCommissioneXSEF, txtCommissioneXSFF, txtNumeroOperazioni, txtImportoOperazioni, txtSpeseChiusura});
    m_campi->addButton(cmdStampa);
    m_campi->addExit(cmdChiudi);
    m_campi->addButton(cmdOperazioni);
    // Stampa reads the shown figures, so a value still being typed must be taken first; if it is
    // refused, nothing is printed.
    connect(cmdStampa, &QPushButton::clicked, this, [this] {
        if (commitstep::commitTyped(this)) Stampa();
    });
    // Closing takes no typed value, unlike the other two buttons: the pending check is dropped
    // before the window closes.
    connect(cmdChiudi, &QPushButton::clicked, this, [this] {
        m_campi->forget();
        close();
    });
    connect(cmdOperazioni, &QPushButton::clicked, this, [this] {
        if (commitstep::commitTyped(this)) cmdOperazioni_Click();
    });
    disponi();
}

// Places the frames from the heights in m_cornici: creditor interest and summary on the left,
// debtor interest, commission and charges on the right. It has to run again whenever those heights
// change, as they do when Costruisci fits the grids.
void frmVORRiepilogo::disponi() {
    const riepilogo::Cornici& c = m_cornici;
    Frame1->setGeometry(twips(0, 0, kLarghezza, c.creditore));
    Frame2->setGeometry(twips(kLarghezza, 0, kLarghezza, c.debitore));
    Frame3->setGeometry(twips(kLarghezza, c.debitore, kLarghezza, c.cms));
    Frame4->setGeometry(twips(kLarghezza, c.debitore + c.cms, kLarghezza, c.spese));
    Frame5->setGeometry(twips(0, c.creditore, kLarghezza, c.bilancio));
    const riepilogo::Disposizione d = riepilogo::Disponi(c);
    Frame6->setGeometry(twips(d.sottoSinistra ? 0 : kLarghezza, d.pulsantiTop, kLarghezza, c.pulsanti));
    // The size counts the title bar and borders.
    shell::resizeAsDesigned(this, QSize(2 * kLarghezza + 100, d.altezza));
}

// Returns false to refuse the value and true once it has been rewritten in its format and the
// totals depending on it are recalculated. A widget that is no text box has nothing to check and
// passes.
bool frmVORRiepilogo::Valida(QWidget* box) {
    auto* t = qobject_cast<QLineEdit*>(box);
    if (!t) return true;
    // A refused value stays in the box, reformatted, with the focus, without a message.
    if (t == txtNumeroOperazioni) {
        // The number the text starts with; none reads 0.
        const double n = vb::Fix(vb::Val(t->text().trimmed()));
        // Rewritten before the sign is tested, so a refused count shows as it was understood.
        // Decimals are cut, not rounded: 3.7 becomes 3.
        t->setText(vb::Format(n, u"####0"));
        if (n < 0) return false;
        Operazioni_Calcola();
        return true;
    }
    const bool aliquota = t == txtCommissioneXSEF || t == txtCommissioneXSFF;
    // An emptied box reads 0: it is rewritten as 0 in its mask and taken.
    double v = 0;
    if (!t->text().trimmed().isEmpty()) {
        try {
            v = support::Utilita().TestoInDouble(t->text());
        } catch (const vb::Error&) {
            // Text that can't be read as a number is left exactly as typed, since there is no
            // value to format.
            return false;
        }
    }
    const support::Ambiente env;
    t->setText(vb::Format(v, aliquota ? kTassoCMS : env.ValutaLire() ? env.FormatoLire() : m_formato));
    // The sign is tested on the rewritten text, because that is what the sums read. A rate of
    // 0.12347 becomes 0.1235 and is used as such, and a tiny negative that rounds to zero is
    // accepted.
    if (mostrato(t->text()) < 0) return false;
    if (aliquota)
        CMS_Totale();
    else
        Operazioni_Calcola();
    return true;
}

// The same button opens and closes the grid of operations per type. The charged counts reach the
// count box, and so the charges, only on the closing click.
void frmVORRiepilogo::cmdOperazioni_Click() {
    if (TDBGrid1->isVisible()) {
        // The counts edited in the grid take effect as it goes; a refused one keeps it open.
        if (!TDBGrid1->commitEdit()) return;
        // Setting the text from code does not pass through Valida, so the charges are recalculated
        // explicitly on the next line.
        txtNumeroOperazioni->setText(QString::number(rstTotaliTipo ? riepilogo::Operazioni_Conta(*rstTotaliTipo) : 0));
        Operazioni_Calcola();
        TDBGrid1->hide();
    } else {
        TDBGrid1->show();
        TDBGrid1->raise();
    }
}

// Binds the totals per type and makes the grid tall enough to show them without scrolling. With a
// heading of 34 pixels, a frame width of 1 and 5 rows of 19, the height is 34 + 2 + 95 = 131.
void frmVORRiepilogo::griglia1() {
    TDBGrid1->setWorkArea(rstTotaliTipo);
    // The heading and every row show.
    const int righe = rstTotaliTipo ? rstTotaliTipo->recordCount() : 0;
    const QHeaderView* testata = TDBGrid1->horizontalHeader();
    TDBGrid1->resize(TDBGrid1->width(), std::max(testata->minimumHeight(), testata->sizeHint().height()) +
                                            2 * TDBGrid1->frameWidth() +
                                            TDBGrid1->verticalHeader()->defaultSectionSize() * righe);
}

// Fills the whole window for one statement. The order matters: currency and format first, then the
// two interests, the commission and the charges, because each later step shows or adds up what the
// earlier ones stored. rstTemp, rstTotaliTipo, TEl, div and bFido must be set before the call; the
// two record sets may be null and then count as empty.
void frmVORRiepilogo::Costruisci(const std::vector<riepilogo::Condizione>& condizioni) {
    const support::Ambiente env;
    setWindowTitle(TEl == 1 ? QStringLiteral("VOR - Riepilogo Estratto Conto per Data Valuta")
                            : QStringLiteral("VOR - Riepilogo Estratto Conto per Data Contabile"));
    m_campi->forget();
    TDBGrid1->hide();
    // The currency is read once here and kept: the day rows, the credit lines in fidiConto and the
    // printout all follow m_lire.
    m_lire = env.ValutaLire();
    m_formato = m_lire ? env.FormatoLire() : env.FormatoEuro();
    // CMS_Totale redraws the balance before the charges are known, so totals of an earlier build
    // must not linger here.
    dInteressiC = dInteressiD = dCommissioni = dSpese = 0;
    nOperazioni = 0;
    // Each build starts from the designed frames and blank CMS rows, as a window loaded afresh.
    m_cornici = {};
    // Adatta gives back the current height when a grid needs all of its frame, so a grid shrunk by
    // an earlier build has to regain its designed height first.
    TDBGridA->setGeometry(twips(kGrigliaA[0], kGrigliaA[1], kGrigliaA[2], kGrigliaA[3]));
    TDBGridD->setGeometry(twips(kGrigliaD[0], kGrigliaD[1], kGrigliaD[2], kGrigliaD[3]));
    for (int r = 0; r < 2; ++r) {
        lblDataX[r]->clear();
        lblNumeriX[r]->clear();
    }
    for (QLabel* l : lblInteresseX) l->clear();
    txtCommissioneXSFF->clear();

    const auto giorni = rstTemp ? riepilogo::LeggiGiorni(*rstTemp, m_lire) : std::vector<riepilogo::Giorno>{};
    // The period runs from the first to the last day row, which relies on the rows being in date
    // order. Without rows, or without a readable date, the empty date stands for none.
    m_dataInizio = giorni.empty() ? vb::Date() : riepilogo::Valuta(giorni.front()).value_or(vb::Date());
    m_dataFine = giorni.empty() ? vb::Date() : riepilogo::Valuta(giorni.back()).value_or(vb::Date());
    const QString numeri = QStringLiteral("NUMERI/") + QString::number(div);
    for (grid::DataGrid* g : {TDBGridA, TDBGridD}) g->setColumns(colonneTassi(numeri, env.FormatoTassi(), m_formato));
    // Measures in pixels but calculates in twips, the unit of m_cornici. The new frame height is
    // written back through the reference and takes effect only when disponi runs further down.
    auto adatta = [](grid::DataGrid* g, int righe, int& cornice) {
        const int titoli = toTwips(g->horizontalHeader()->sizeHint().height() + 2 * g->frameWidth());
        const riepilogo::Adattamento a = riepilogo::Adatta(righe, toTwips(g->verticalHeader()->defaultSectionSize()), titoli,
                                                           toTwips(g->height()), cornice);
        g->resize(g->width(), toPixels(a.griglia));
        cornice = a.cornice;
    };
    auto errore = [](const QString& descrizione, const QString& dove) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Errore: ") + descrizione + QStringLiteral("\r\nin elaborazione Riepilogo EC") + dove);
    };

    // After an error the grid shows the rows reached and keeps its height. The creditor
    // rows end before the set's last row, its closing row whatever its text.
    const auto c = riepilogo::InteressiC_Calcola(rstTemp ? riepilogo::LeggiGiorni(*rstTemp, m_lire, true)
                                                         : std::vector<riepilogo::Giorno>{},
                                                 condizioni);
    if (!c.errore.isEmpty())
        errore(c.errore, QStringLiteral(" - Creditori"));
    else
        adatta(TDBGridA, static_cast<int>(c.righe.size()), m_cornici.creditore);
    // Taken after an error too, so the balance uses the interest returned together with the rows
    // shown.
    dInteressiC = c.dInteressiC;
    // Kept as a member because Stampa reads the same table again.
    m_c = tassiPeriodo(c.righe);
    TDBGridA->setWorkArea(m_c);

    const auto d = riepilogo::InteressiD_Calcola(giorni);
    adatta(TDBGridD, static_cast<int>(d.righe.size()), m_cornici.debitore);
    dInteressiD = d.dInteressiD;
    m_d = tassiPeriodo(d.righe);
    TDBGridD->setWorkArea(m_d);

    // A row without a maximum, or without conditions for it, shows the period's start at
    // 0 in Euro; in Lire it stays blank, but for the first rate.
    // The rows' own credit line counts only where they have one: the recalculation's day
    // rows carry none, the elaboration's hold 0, and then the account's lines stand for
    // it, the excess over them included (ended at their first row, or on a line of 0, the
    // summary's commission would be missing or charged on nothing).
    const bool fidoSulleRighe = bFido && rstTemp && rstTemp->fieldIndex(QStringLiteral("XXX_VEFido")) >= 0;
    // One source of credit lines at a time: when the rows carry their own, the account's are not
    // even loaded and an empty list is passed.
    const auto cms = riepilogo::CMS_Calcola(giorni, condizioni, fidoSulleRighe,
                                            fidoSulleRighe ? std::vector<riepilogo::Fido>{} : fidiConto());
    const QString primo = m_dataInizio == vb::Date() ? QString() : vb::Format(m_dataInizio, u"dd/mm/yyyy");
    const riepilogo::RigaCMS* righe[2] = {&cms.entroFido, &cms.fuoriFido};
    QLineEdit* tassi[2] = {txtCommissioneXSEF, txtCommissioneXSFF};
    txtCommissioneXSEF->setText(vb::Format(0.0, kTassoCMS));
    for (int r = 0; r < 2; ++r) {
        const riepilogo::RigaCMS& x = *righe[r];
        if (x.calcolata) {
            lblDataX[r]->setText(x.data);
            tassi[r]->setText(vb::Format(x.aliquota, kTassoCMS));
            lblNumeriX[r]->setText(vb::Format(x.base, m_formato));
        } else if (!m_lire) {
            lblDataX[r]->setText(primo);
            tassi[r]->setText(vb::Format(0.0, kTassoCMS));
            lblNumeriX[r]->setText(vb::Format(0.0, m_formato));
        }
    }
    // Must follow the loop, since it reads the rates and bases from the boxes and labels just
    // written.
    CMS_Totale();

    const auto s = riepilogo::Spese_Calcola(condizioni, m_dataInizio, m_lire);
    txtImportoOperazioni->setText(vb::Format(s.costoOperazione, m_formato));
    txtSpeseChiusura->setText(vb::Format(s.speseChiusura, m_formato));
    // Without per-type totals (a recalculation's summary) no operation is counted and the
    // charges are still worked out: left blank, the balance would leave out the closing
    // charges their box shows.
    txtNumeroOperazioni->setText(QString::number(rstTotaliTipo ? riepilogo::Operazioni_Conta(*rstTotaliTipo) : 0));
    Operazioni_Calcola();

    // Uses the frame heights both fits have left in m_cornici. It comes before the centring, which
    // needs the window's final size.
    disponi();
    modVORComune::Form_Centra(this, true);
    griglia1();
    m_campi->start(txtCommissioneXSEF);
}

// Reads the account's credit lines as pairs of date and amount. The list is empty without an open
// account connection, or when the reading fails.
std::vector<riepilogo::Fido> frmVORRiepilogo::fidiConto() const {
    std::vector<riepilogo::Fido> out;
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    if (!conto) return out;
    try {
        const auto area = fidi::load(*conto);
        for (int pos = 0; pos < area->recordCount(); ++pos) {
            const wa::RowRef r = area->rowAt(pos);
            // An entry is a date with its amount, so a row lacking the date can't be used.
            if (r.isNull(fidi::XXX_DataRuriridomento)) continue;
            // The amount comes from the Lire or the Euro field according to m_lire, which
            // Costruisci must therefore have set before calling.
            out.push_back({r.getDate(fidi::XXX_DataRuriridomento), r.getDouble(m_lire ? fidi::XXX_VLFido : fidi::XXX_VEFido)});
        }
    } catch (const vb::Error& e) {
        // A credit line refused is named; the CMS goes on as without credit lines.
        engine::showRuntimeMessage(prompt::current(), e, QStringLiteral("frmVORRiepilogo.Fidi"));
        // The lines gathered before the error are dropped as well, so that the commission is never
        // worked out on part of them.
        out.clear();
    }
    return out;
}

// Works from the shown text, so a typed rate and a calculated one are treated alike, and a blank
// row counts as rate 0 on base 0.
void frmVORRiepilogo::CMS_Totale() {
    const auto k = riepilogo::CMS_Totale(mostrato(txtCommissioneXSEF->text()), mostrato(lblNumeriX[0]->text()),
                                         mostrato(txtCommissioneXSFF->text()), mostrato(lblNumeriX[1]->text()));
    lblInteresseX[0]->setText(vb::Format(k.entroFido, m_formato));
    lblInteresseX[1]->setText(vb::Format(k.fuoriFido, m_formato));
    // Stored before Riepilogo_Mostra, which takes the commission from the member and not from the
    // label.
    dCommissioni = k.totale;
    lblInteresseX[2]->setText(vb::Format(dCommissioni, m_formato));
    Riepilogo_Mostra();
}

void frmVORRiepilogo::Operazioni_Calcola() {
    // A count typed into the box is used as it stands.
    nOperazioni = static_cast<long long>(mostrato(txtNumeroOperazioni->text()));
    txtNumeroOperazioni->setText(QString::number(nOperazioni));
    const auto c = riepilogo::Operazioni_Calcola(nOperazioni, mostrato(txtImportoOperazioni->text()), mostrato(txtSpeseChiusura->text()));
    lblInteresseS[0]->setText(vb::Format(c.operazioni, m_formato));
    // The closing charges have no multiplier, so their amount simply repeats the box.
    lblInteresseS[1]->setText(vb::Format(mostrato(txtSpeseChiusura->text()), m_formato));
    dSpese = c.totale;
    lblInteresseS[2]->setText(vb::Format(dSpese, m_formato));
    Riepilogo_Mostra();
}

// Redraws the summary frame from the four stored totals and calculates nothing else itself, so
// each of its callers updates its own total first.
void frmVORRiepilogo::Riepilogo_Mostra() {
    lblInteressiC[0]->setText(vb::Format(dInteressiC, m_formato));
    lblInteressiD[1]->setText(vb::Format(dInteressiD, m_formato));
    lblInteressiD[2]->setText(vb::Format(dCommissioni, m_formato));
    lblInteressiD[3]->setText(vb::Format(dSpese, m_formato));
    // Credit interest is the only item on the credit side, so it is also that side's total.
    lblInteressiC[4]->setText(vb::Format(dInteressiC, m_formato));
    const auto b = riepilogo::Riepilogo_Calcola(dInteressiC, dInteressiD, dCommissioni, dSpese);
    lblInteressiD[4]->setText(vb::Format(b.dare, m_formato));
    lblDataR[5]->setText(b.descrizione());
    adattaTesto(lblDataR[5]);
    // The difference goes to one side only, the right-hand one when sbilancio is set. The other
    // label is emptied as well as hidden, so no balance from an earlier calculation remains in it.
    lblInteressiC[5]->setText(b.sbilancio ? QString() : vb::Format(b.differenza, m_formato));
    lblInteressiD[5]->setText(b.sbilancio ? vb::Format(b.differenza, m_formato) : QString());
    // Stampa asks isHidden, which follows this explicit setting and not whether the window itself
    // is on screen.
    lblInteressiC[5]->setVisible(!b.sbilancio);
    lblInteressiD[5]->setVisible(b.sbilancio);
}

// Passes the period and settings of the last build together with a function that collects the
// rows. The sections are numbered 1 creditor rates, 2 debtor rates, 3 commission, 4 charges and 5
// summary.
void frmVORRiepilogo::Stampa() {
    riepilogo::StampaRiepilogo(QStringLiteral("frmVORRiepilogo"), QStringLiteral("VOR_RIEPILOGO01"), m_dataInizio, m_dataFine, div, TEl, m_lire, [&] {
        std::vector<riepilogo::RigaStampa> righe;
        auto tassi = [&](int sezione, const wa::WorkArea& a) {
            std::vector<riepilogo::RigaTasso> t;
            for (int pos = 0; pos < a.recordCount(); ++pos) {
                const wa::RowRef r = a.rowAt(pos);
                t.push_back({r.getText(0), r.getDouble(1), r.getDouble(2), r.getDouble(3)});
            }
            riepilogo::AggiungiTassi(righe, sezione, t);
        };
        // The two tables exist only once Costruisci has run; before that their sections are left
        // out.
        if (m_c) tassi(1, *m_c);
        if (m_d) tassi(2, *m_d);
        // The columns change meaning with the section: in 3 they hold rate, base and commission,
        // in 4 the number of operations, the unit charge and the amount, in 5 nothing, the credit
        // side and the debit side.
        auto riga = [&](int sezione, const QString& descr, double p, double numeri, double importo) {
            righe.push_back({.sezione = sezione, .descrizione = descr, .importo = importo, .numeri = numeri, .pInteresse = p});
        };
        // All three CMS rows, the one beyond the credit line with the rate as shown (typed)
        // even on a base of 0.
        for (int i = 0; i < 3; ++i) {
            riga(3, lblDataX[i]->text(), i == 0 ? mostrato(txtCommissioneXSEF->text()) : i == 1 ? mostrato(txtCommissioneXSFF->text()) : 0,
                 i < 2 ? mostrato(lblNumeriX[i]->text()) : 0, mostrato(lblInteresseX[i]->text()));
        }
        riga(4, lblDataS[0]->text(), mostrato(txtNumeroOperazioni->text()), mostrato(txtImportoOperazioni->text()),
             mostrato(lblInteresseS[0]->text()));
        // The closing charges have no count, so it is written as 0 and the box's value takes the
        // unit charge's place.
        riga(4, lblDataS[1]->text(), 0, mostrato(txtSpeseChiusura->text()), mostrato(lblInteresseS[1]->text()));
        riga(4, lblDataS[2]->text(), 0, 0, mostrato(lblInteresseS[2]->text()));
        // The hidden side of a row is written as 0.
        for (int i = 0; i < 6; ++i)
            riga(5, lblDataR[i]->text(), 0, lblInteressiC[i]->isHidden() ? 0 : mostrato(lblInteressiC[i]->text()),
                 lblInteressiD[i]->isHidden() ? 0 : mostrato(lblInteressiD[i]->text()));
        return righe;
    });
}
