/*
 * Lets the user split one closing amount into credit interest, debit interest, CMS and charges,
 * and accepts the split only when its net matches that amount. The caller's values are loaded into
 * text boxes when the dialog runs, and from then on the boxes hold the working state: checks,
 * totals and the final result are all read back from their text. Leaving an edited part, or
 * pressing Enter or Tab in one, rounds it, refuses a negative and recomputes the net, which in
 * turn enables or disables OK. The public fields must therefore be set before exec() and read
 * after it.
 */
#include "movements/frmVORCBX.h"

#include "platform/error.h"
#include "platform/vb.h"
#include "shell/field_validation.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace movimenti {

// Each part is rounded before the sum, so the net agrees with the figures on screen. With debit
// interest 12.50, CMS 3, charges 20 and credit interest 5.50 the net is 30, which balances an
// amount of 30.
TotaleScomposizione Totale_Calcola(double interessiD, double interessiA, double spese, double cms, double totale,
                                   int decimali) {
    TotaleScomposizione t;
    t.netto = vb::Round(interessiD, decimali) + vb::Round(cms, decimali) + vb::Round(spese, decimali) -
              vb::Round(interessiA, decimali);
    // The difference uses the amount as passed, while the match below uses it rounded: at two
    // decimals, a net of 30 against 30.004 gives -0.004 and still balances.
    t.differenza = t.netto - totale;
    // The tolerance absorbs binary floating-point residue only; at two decimals the smallest real
    // mismatch, 0.01, is still ten times larger.
    t.quadra = std::abs(t.netto - vb::Round(totale, decimali)) <= 0.001;
    return t;
}

}  // namespace movimenti

namespace {

QRect twips(int left, int top, int width, int height) {
    using modVORComune::toPixels;
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

// Colours through the palette, which the focus highlight changes and gives back.
const QColor kGrey(0xc0, 0xc0, 0xc0);
const QColor kRed(0xff, 0, 0);
const QColor kBlue(0, 0, 0xff);

// Starts from the widget's current palette, so the other roles, such as a background set by the
// focus highlight, are kept.
void setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

}  // namespace

// The size is tied to the positions given in the constructor: the right column ends at 4260 + 1785
// = 6045, leaving the same 90 twips that the labels have on the left.
constexpr shell::WindowFrame kFrame{.widthTwips = 6135,
                                    .heightTwips = 2250,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

// Builds the widgets and their connections but shows no amounts, because the caller fills the
// public fields only after construction.
frmVORCBX::frmVORCBX(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Dettaglio Movimento Complesso"));
    shell::applyFrame(this, kFrame);
    setFixedSize(size());  // the frame fills the dialog from the start
    auto* frame = new QFrame(this);
    frame->setGeometry(rect());
    frame->setAutoFillBackground(true);
    QPalette grey = frame->palette();
    grey.setColor(QPalette::Window, kGrey);
    frame->setPalette(grey);
    QFont labels(QStringLiteral("Tahoma"));
    labels.setPointSizeF(9);
    QFont boxes(QStringLiteral("Tahoma"));
    boxes.setPointSizeF(11.25);
    auto label = [&](const char* text, QRect at) {
        auto* l = new QLabel(QString::fromUtf8(text), frame);
        // Where the design font is missing a wider one stands in: shrink it to fit.
        QFont font = labels;
        // Goes down from 9 points in half-point steps and stops at 6 even if the text is still too
        // wide, so the loop always ends.
        while (QFontMetrics(font).horizontalAdvance(l->text()) > at.width() && font.pointSizeF() > 6)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        l->setFont(font);
        l->setGeometry(at);
    };
    auto box = [&](QRect at, bool locked) {
        auto* b = new QLineEdit(frame);
        b->setGeometry(at);
        b->setFont(boxes);
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        b->setReadOnly(locked);
        QPalette p = b->palette();
        p.setColor(QPalette::Base, kGrey);
        p.setColor(QPalette::Text, kBlue);
        b->setPalette(p);
        // The read-only boxes are watched too, so Enter moves on from them as well.
        b->installEventFilter(this);
        return b;
    };
    label("Interessi a Credito", twips(90, 218, 2295, 285));
    txtInteressiC = box(twips(2400, 165, 1785, 390), false);
    label("Interessi a Debito", twips(90, 626, 2295, 285));
    txtInteressiD = box(twips(2400, 573, 1785, 390), false);
    label("Commissione Max Scoperto", twips(90, 1034, 2295, 285));
    txtCMS = box(twips(2400, 981, 1785, 390), false);
    label("Spese Trimestrali", twips(90, 1442, 2295, 285));
    txtSpese = box(twips(2400, 1389, 1785, 390), false);
    label("Totale Competenza", twips(90, 1845, 2295, 285));
    txtTotale = box(twips(2400, 1800, 1785, 375), true);
    cmdOK = new QPushButton(QStringLiteral("&OK"), frame);
    cmdOK->setGeometry(twips(4260, 150, 1785, 615));
    cmdEsci = new QPushButton(QStringLiteral("&Annulla"), frame);
    cmdEsci->setGeometry(twips(4260, 765, 1785, 615));
    // Picture buttons in their small face.
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSizeF(6.75);
    cmdOK->setFont(small);
    cmdEsci->setFont(small);
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cmdEsci->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    txtDifferenza = box(twips(4260, 1389, 1785, 390), true);
    txtTotaleC = box(twips(4260, 1800, 1785, 390), true);
    setTabOrder(txtInteressiC, txtInteressiD);
    setTabOrder(txtInteressiD, txtCMS);
    setTabOrder(txtCMS, txtSpese);
    setTabOrder(txtSpese, txtTotale);
    setTabOrder(txtTotale, cmdOK);
    setTabOrder(cmdOK, cmdEsci);
    // The five boxes of the left column take the focus highlight, the buttons take it away;
    // a part left by a click is checked as on Tab (Annulla leaves unchecked).
    m_campi = new shell::FieldValidation(this, [this](QWidget* field) {
        auto* b = qobject_cast<QLineEdit*>(field);
        const bool part = b == txtInteressiD || b == txtInteressiC || b == txtSpese || b == txtCMS;
        // An untouched part passes without a check; only edited text is rounded and tested here.
        return !part || !b->isModified() || checkPart(b);
    });
    m_campi->addInputs({txtInteressiC, txtInteressiD, txtCMS, txtSpese, txtTotale});
    m_campi->addButton(cmdOK);
    m_campi->addExit(cmdEsci);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // A box left unchecked is checked first: a refused one blocks OK.
        for (QLineEdit* b : {txtInteressiD, txtInteressiC, txtSpese, txtCMS})
            if (b->isModified() && !checkPart(b))
                return;
        Totale_Calcola();
        // The button's state is the verdict of the recalculation just made: it was enabled when
        // clicked, but a part checked by this click may have upset the balance.
        if (!cmdOK->isEnabled())
            return;
        // The fields receive the amounts as the boxes show them, so even a part nobody edited
        // comes back at the precision of the display mask.
        VInteressiD = amountOf(txtInteressiD);
        VInteressiA = amountOf(txtInteressiC);
        VSpese = amountOf(txtSpese);
        VCms = amountOf(txtCMS);
        bModificato = true;
        accept();
    });
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
}

// Reloads the boxes from the public fields at each run; showing the dialog in another way would
// skip this step.
int frmVORCBX::exec() {
    Form_Load();
    return QDialog::exec();
}

void frmVORCBX::Form_Load() {
    support::Ambiente env;
    // Mask and decimals come first, since the formatting and the totals below depend on them.
    m_mask = bValuta ? env.FormatoLire() : env.FormatoEuro();
    m_decimals = bValuta ? env.DecimaliLire() : env.DecimaliEuro();
    bModificato = false;
    txtInteressiD->setText(shown(VInteressiD));
    // The credit box is named with C but its field with A; swapping the two interest pairs would
    // reverse their signs in the net.
    txtInteressiC->setText(shown(VInteressiA));
    txtSpese->setText(shown(VSpese));
    txtCMS->setText(shown(VCms));
    txtTotaleC->setText(shown(VTotale));
    for (QLineEdit* b : {txtInteressiD, txtInteressiC, txtSpese, txtCMS})
        b->setModified(false);
    Totale_Calcola();
    m_campi->start(txtInteressiC);
}

QString frmVORCBX::shown(double amount) const { return vb::Format(amount, m_mask); }

double frmVORCBX::amountOf(const QLineEdit* box) const {
    // A text the parser cannot read counts as 0.
    try {
        return support::Utilita().TestoInDouble(box->text());
    } catch (const vb::Error&) {
        return 0;
    }
}

// Anything that is not one of the first three boxes is taken for CMS, so callers must pass one of
// the four parts.
double frmVORCBX::callerValue(const QLineEdit* box) const {
    if (box == txtInteressiD) return VInteressiD;
    if (box == txtInteressiC) return VInteressiA;
    if (box == txtSpese) return VSpese;
    return VCms;
}

// Compares with the amount as displayed in its box, not with VTotale itself, and leaves the
// outcome in the enabled state of OK, which the click handler reads.
void frmVORCBX::Totale_Calcola() {
    const auto t = movimenti::Totale_Calcola(amountOf(txtInteressiD), amountOf(txtInteressiC), amountOf(txtSpese),
                                             amountOf(txtCMS), amountOf(txtTotaleC), m_decimals);
    txtTotale->setText(shown(t.netto));
    txtDifferenza->setText(shown(t.differenza));
    setTextColour(txtTotale, t.quadra ? kBlue : kRed);
    cmdOK->setEnabled(t.quadra);
}

// Unreadable text has already become 0 in amountOf, so it is rewritten as zero and accepted. A
// refusal returns before the recalculation, leaving the totals and OK as they were.
bool frmVORCBX::checkPart(QLineEdit* box) {
    // Refused on the amount typed, before rounding: -0,001 is refused though it shows 0.
    const double typed = amountOf(box);
    box->setText(shown(vb::Round(typed, m_decimals)));
    // A refused box stays under correction, so OK checks it again and refuses too.
    box->setModified(typed < 0);
    if (typed < 0) {
        box->setFocus();
        return false;
    }
    Totale_Calcola();
    return true;
}

// Enter and Tab check a part whether or not it was edited, unlike leaving it by a click. Returning
// true swallows the event, which is what holds the focus in a refused box.
bool frmVORCBX::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool part = box == txtInteressiD || box == txtInteressiC || box == txtSpese || box == txtCMS;
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (part && !checkPart(box))
                return true;
            focusNextChild();
            // Enter is consumed here, otherwise the dialog would take it as a press of its default
            // button.
            return true;
        }
        // An accepted Tab or Backtab falls through to the normal handling, which moves the focus.
        if (part && (key == Qt::Key_Tab || key == Qt::Key_Backtab) && !checkPart(box))
            return true;
    } else if (event->type() == QEvent::MouseButtonDblClick && part) {
        // A double click puts back the value the dialog opened with, as the public fields do not
        // change before OK.
        box->setText(vb::Format(callerValue(box), m_mask));
        // Marked as edited so that leaving the box or pressing OK checks it and brings the totals
        // up to date, which is not done here.
        box->setModified(true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
