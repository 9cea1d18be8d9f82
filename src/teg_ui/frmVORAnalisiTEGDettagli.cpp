/*
 * Compares the debit and credit numbers of an analysis by booking date and by value date, with
 * their days, average amounts and the percentage effect of the value dates. The constructor lays
 * out four blocks of read-only boxes, setTotals copies the totals of a run into fields, and
 * Form_Activate computes and writes the boxes from those fields whenever the window becomes
 * active. The currency and the formats are read at that moment too, so they must be set before the
 * window is shown. The debit averages are also available without the window through
 * importiMediDebito, which shares its arithmetic with the boxes.
 */
#include "teg_ui/frmVORAnalisiTEGDettagli.h"

#include "platform/vb.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "teg_ui/side_windows.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// The marking colours of the totals: credit green, debit (or nothing) light red.
const char* const kGreen = "background-color: #00FF00;";
const char* const kLightRed = "background-color: #FF8080;";

// The initial 0 is what a box shows until Form_Activate writes to it. Averages and effects are
// written only when there are days or a non-zero base to divide by, so without them the 0 remains.
QLineEdit* box(QWidget* parent) {
    auto* b = new QLineEdit(QStringLiteral("0"), parent);
    b->setReadOnly(true);
    b->setAlignment(Qt::AlignRight);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

frmVORAnalisiTEGDettagli::frmVORAnalisiTEGDettagli(QWidget* parent)
    : QDialog(parent, Qt::Dialog) {
    using modVORComune::toPixels;
    setWindowTitle(QStringLiteral("VOR - Analisi Dettaglio Numeri"));
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9);
    setFont(tahoma);
    QFont valori = tahoma;
    valori.setPointSizeF(9.75);
    // Placed at the design's twips: two frames side by side, the button under the right one.
    const auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    const auto heading = [&](QWidget* frame, const QString& text, int top) {
        auto* l = new QLabel(text, frame);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: blue;"));
        place(l, 60, top, 5175, 240);
    };
    const char* const captions[2] = {" Tutti i Movimenti in E/C ", "Tutti i Movimenti esclusi Competenze,CMS,Spese"};
    // Left panel: blocks 3 (booking date) and 4 (value date); right panel: blocks 1 and 2.
    const int blockOf[2][2] = {{2, 3}, {0, 1}};
    constexpr int kRiga = 360;  // twips between rows
    QLineEdit* effect[2][2];
    for (int p = 0; p < 2; ++p) {
        auto* frame = new QGroupBox(QString::fromUtf8(captions[p]), this);
        place(frame, p == 0 ? 0 : 5310, 0, 5295, 4995);
        for (int s = 0; s < 2; ++s) {
            const int top = s == 0 ? 240 : 1980;
            heading(frame, s == 0 ? QStringLiteral("Data Contabile") : QStringLiteral("Data Valuta"), top);
            const std::pair<const char*, std::pair<int, int>> columns[3] = {
                {"Numeri", {930, 1815}}, {"Giorni", {2760, 765}}, {"Importo Medio", {3540, 1665}}};
            for (const auto& [text, col] : columns) {
                auto* l = new QLabel(QString::fromLatin1(text), frame);
                l->setAlignment(Qt::AlignCenter);
                place(l, col.first, top + 240, col.second, 240);
            }
            // blockOf turns panel and section into the index that Form_Activate uses for its
            // inputs: the value-date section of the left panel (p = 0, s = 1) is blocks[3], filled
            // from the banca totals.
            Block& b = blocks[std::size_t(blockOf[p][s])];
            const char* const rows[3] = {"Debito", "Credito", "Totale"};
            for (std::size_t i = 0; i < 3; ++i) {
                // Rows must end before the next heading: the first section starts at 240, so its
                // rows lie at 740, 1100 and 1460 and the last ends at 1775, above the second
                // section at 1980.
                const int y = top + 500 + int(i) * kRiga;
                place(new QLabel(QString::fromLatin1(rows[i]), frame), 120, y, 795, 315);
                b.numeri[i] = box(frame);
                b.giorni[i] = box(frame);
                b.medio[i] = box(frame);
                place(b.numeri[i], 930, y, 1815, 315);
                place(b.giorni[i], 2760, y, 765, 315);
                place(b.medio[i], 3540, y, 1665, 315);
            }
        }
        heading(frame, QStringLiteral("Effetto dei Giorni Valuta sui Numeri"), 3780);
        auto* formula = new QLabel(
            QStringLiteral("(Numeri Data Valuta - Numeri Data Operazione) / Numeri Data Operazione * 100"), frame);
        formula->setWordWrap(true);
        place(formula, 2160, 4080, 3075, 675);
        for (int i = 0; i < 2; ++i) {
            const int y = 4080 + i * kRiga;
            place(new QLabel(i == 0 ? QStringLiteral("Debitori") : QStringLiteral("Creditori"), frame), 120, y, 795,
                  315);
            effect[p][i] = box(frame);
            place(effect[p][i], 930, y, 1155, 315);
        }
        // Has to follow the creation of the effect boxes, since it reaches just the boxes that
        // exist in the frame by now.
        for (QLineEdit* e : frame->findChildren<QLineEdit*>()) e->setFont(valori);
    }
    txtRDebitoTutti = effect[0][0];
    txtRCreditoTutti = effect[0][1];
    txtRDebitoAIN = effect[1][0];
    txtRCreditoAIN = effect[1][1];
    cmdGrafici = new QPushButton(QStringLiteral("&Grafici"), this);
    place(cmdGrafici, 8820, 5010, 1755, 765);
    // Stays disabled until Form_Activate finds both a results object and a provider for the chart
    // window.
    cmdGrafici->setEnabled(false);
    connect(cmdGrafici, &QPushButton::clicked, this, [this] {
        if (!results) return;
        tegui::TegSideRequest q;
        q.results = results;
        q.lire = bValuta;
        q.bGrafico = true;
        tegui::frmVORAnalisiTEGGrafico(this, q);
    });
    // Always the size of its two frames and the button, title bar and borders included:
    // the user does not resize it.
    constexpr shell::WindowFrame kFrame{.widthTwips = 5295 + 5295 + 100,
                                        .heightTwips = 4995 + 765 + 450,
                                        .border = shell::WindowFrame::Border::FixedSingle,
                                        .minimizeButton = false,
                                        .maximizeButton = false,
                                        .place = shell::WindowFrame::Place::CentredOnScreen,
                                        .widthWithFrame = true,
                                        .heightWithFrame = true};
    // The sizes include the frame: the button ends at 5010 + 765 = 5775 twips, and the height of
    // 6210 leaves 435 for title bar and borders.
    shell::applyFrame(this, kFrame);
    setStyleSheet(QStringLiteral("QDialog { background-color: rgb(192,192,192); }"
                                 "QGroupBox { color: blue; }"
                                 "QLineEdit { color: blue; background-color: rgb(192,192,192); }"));
}

// Takes both currencies, so that Form_Activate can choose by bValuta later. The boxes are not
// touched here and change at the next activation. The results member that the chart button needs
// is not set here either. dataContabile and dataValutaMGEAIN feed the right panel, tm and banca
// the left one.
void frmVORAnalisiTEGDettagli::setTotals(const teg::AnalysisResults& r) {
    const teg::NumeriTotali& dc = r.dataContabile;
    tNumeriDLDC = dc.numeriDL, tNumeriCLDC = dc.numeriCL, tNumeriDEDC = dc.numeriDE, tNumeriCEDC = dc.numeriCE;
    tGiorniDDC = dc.giorniD, tGiorniCDC = dc.giorniC;
    const teg::NumeriTotali& dv = r.dataValutaMGEAIN;
    tNumeriDLDV = dv.numeriDL, tNumeriCLDV = dv.numeriCL, tNumeriDEDV = dv.numeriDE, tNumeriCEDV = dv.numeriCE;
    tGiorniDDV = dv.giorniD, tGiorniCDV = dv.giorniC;
    const teg::NumeriTotali& tm = r.tm;
    tTMNumeriDLDC = tm.numeriDL, tTMNumeriCLDC = tm.numeriCL, tTMNumeriDEDC = tm.numeriDE, tTMNumeriCEDC = tm.numeriCE;
    tTMGiorniDDC = tm.giorniD, tTMGiorniCDC = tm.giorniC;
    const teg::NumeriTotali& b = r.banca;
    tNumeriDLBDV = b.numeriDL, tNumeriCLBDV = b.numeriCL, tNumeriDEBDV = b.numeriDE, tNumeriCEBDV = b.numeriCE;
    tGiorniDBDV = b.giorniD, tGiorniCBDV = b.giorniC;
}

bool frmVORAnalisiTEGDettagli::event(QEvent* e) {
    // Comes with each return to the window, not just the first showing, so Form_Activate must stay
    // repeatable.
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

namespace tegui {

// Divides the debit numbers by their days and drops the sign; without days the result is 0 instead
// of a division by zero. Rounding the numbers first can move the result: 1005.6 over 4 days in
// Lire gives 1006 / 4 = 251.5, hence 252, but 251.4, hence 251, when they are taken unrounded.
double importoMedioDebito(double numeriD, long giorniD, bool lire, bool numeriArrotondati) {
    if (giorniD <= 0) return 0;
    const int d = lire ? 0 : 2;
    return std::fabs(vb::Round((numeriArrotondati ? vb::Round(numeriD, d) : numeriD) / double(giorniD), d));
}

// The last argument of each call mirrors the displayedDebit flag of the same totals in
// Form_Activate. Change both together, or these averages will differ from those in the boxes.
ImportiMedi importiMediDebito(const teg::AnalysisResults& r, bool lire) {
    const auto debito = [lire](const teg::NumeriTotali& n) { return lire ? n.numeriDL : n.numeriDE; };
    ImportiMedi m;
    m.BV = importoMedioDebito(debito(r.banca), r.banca.giorniD, lire, lire);
    m.TV = importoMedioDebito(debito(r.dataValutaMGEAIN), r.dataValutaMGEAIN.giorniD, lire, false);
    m.BC = importoMedioDebito(debito(r.tm), r.tm.giorniD, lire, true);
    m.TC = importoMedioDebito(debito(r.dataContabile), r.dataContabile.giorniD, lire, false);
    return m;
}

}  // namespace tegui

void frmVORAnalisiTEGDettagli::Form_Activate() {
    cmdGrafici->setEnabled(results && tegui::frmVORAnalisiTEGGrafico.provided());
    const int d = bValuta ? 0 : 2;
    const auto show = [this](double v) { return vb::Format(v, VALFormat); };
    struct In {
        double nd, nc;
        long gd, gc;
        bool displayedDebit;  // the debit average from the debit numbers as shown
    };
    // The order is that of blocks: booking and value date of the right panel, then of the left
    // one.
    const In in[4] = {
        {bValuta ? tNumeriDLDC : tNumeriDEDC, bValuta ? tNumeriCLDC : tNumeriCEDC, tGiorniDDC, tGiorniCDC, false},
        {bValuta ? tNumeriDLDV : tNumeriDEDV, bValuta ? tNumeriCLDV : tNumeriCEDV, tGiorniDDV, tGiorniCDV, false},
        {bValuta ? tTMNumeriDLDC : tTMNumeriDEDC, bValuta ? tTMNumeriCLDC : tTMNumeriCEDC, tTMGiorniDDC, tTMGiorniCDC, true},
        {bValuta ? tNumeriDLBDV : tNumeriDEBDV, bValuta ? tNumeriCLBDV : tNumeriCEBDV, tGiorniDBDV, tGiorniCBDV, bValuta},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        Block& b = blocks[k];
        const In& x = in[k];
        b.giorni[0]->setText(QString::number(x.gd));
        b.giorni[1]->setText(QString::number(x.gc));
        b.giorni[2]->setText(QString::number(x.gd + x.gc));
        const double debito = vb::Round(x.nd, d);
        b.numeri[0]->setText(show(debito));
        // Gets the unrounded numbers; the flag decides whether they are rounded as in the box
        // before the division.
        if (x.gd > 0) b.medio[0]->setText(show(tegui::importoMedioDebito(x.nd, x.gd, bValuta, x.displayedDebit)));
        b.numeri[1]->setText(show(vb::Round(x.nc, d)));
        if (x.gc > 0) b.medio[1]->setText(show(vb::Round(x.nc / x.gc, d)));
        // Credit less debit. The box shows the amount without sign and the colour carries it:
        // debit 1500 and credit 1200 give -300, shown as 300 on light red. Rounding comes first,
        // so a net that rounds to zero is coloured as debit.
        const double netto = vb::Round(x.nc - x.nd, d);
        b.numeri[2]->setText(show(std::fabs(netto)));
        const QString colour = QString::fromLatin1(netto > 0 ? kGreen : kLightRed);
        // A box's own style sheet wins over the dialog's, so this background replaces the grey
        // while the blue text still applies.
        b.numeri[2]->setStyleSheet(colour);
        b.medio[2]->setStyleSheet(colour);
        if (x.gd + x.gc > 0) b.medio[2]->setText(show(std::fabs(vb::Round((x.nc - x.nd) / (x.gd + x.gc), d))));
    }
    const auto effect = [this](QLineEdit* box, double value, double base) {
        // Value-date numbers of 1100 against a booking-date base of 1000 give 10 percent; a
        // negative result means that the value dates lowered the numbers. A zero base leaves the
        // box as it is.
        if (base != 0) box->setText(vb::Format(vb::Round((value - base) / base * 100, 3), TABFormat));
    };
    // Each effect compares the two sections of its own panel: banca against tm on the left,
    // dataValutaMGEAIN against dataContabile on the right.
    effect(txtRDebitoTutti, bValuta ? tNumeriDLBDV : tNumeriDEBDV, bValuta ? tTMNumeriDLDC : tTMNumeriDEDC);
    effect(txtRCreditoTutti, bValuta ? tNumeriCLBDV : tNumeriCEBDV, bValuta ? tTMNumeriCLDC : tTMNumeriCEDC);
    effect(txtRDebitoAIN, bValuta ? tNumeriDLDV : tNumeriDEDV, bValuta ? tNumeriDLDC : tNumeriDEDC);
    effect(txtRCreditoAIN, bValuta ? tNumeriCLDV : tNumeriCEDV, bValuta ? tNumeriCLDC : tNumeriCEDC);
}
