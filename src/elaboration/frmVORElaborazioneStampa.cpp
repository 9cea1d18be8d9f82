#include "elaboration/frmVORElaborazioneStampa.h"

#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/window_frame.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

namespace {

// Its frame as designed: fixed, no minimise or maximise button, over the main window,
// the frame's size plus 100 x 450 twips.
constexpr shell::WindowFrame kFrame{.widthTwips = 5565 + 100,
                                    .heightTwips = 1905 + 450,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnMain, .widthWithFrame = true, .heightWithFrame = true};

QFont tahoma() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

// An option's text colour: blue, red when chosen.
void colore(QPushButton* b, const QColor& c) {
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, c);
    b->setPalette(p);
}

QRect twips(int left, int top, int width, int height) {
    using modVORComune::toPixels;
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

}  // namespace

frmVORElaborazioneStampa::frmVORElaborazioneStampa(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Selezione del Tabulato "));
    setFont(tahoma());
    // The kind last chosen in the settings, as the captions have always read.
    const QString suffix = modVORMain::shared().nTipoElaborazione == 1 ? QStringLiteral(" per Data Valuta")
                                                                        : QStringLiteral(" per Data Contabile");
    struct Design {
        const char* caption;
        const char* tip;
    };
    const Design designs[] = {
        {"Scalare &Sintetico", "Seleziona il Rapporto  'SCALARE SINTETICO'  "},
        {"Scalare &Analitico", "Seleziona il Rapporto 'SCALARE ANALITICO'"},
        {"&Riassunto Scalare - Interessi", "Seleziona il Rapporto 'RIASSUNTO SCALARE CON INTERESSI'"},
        {"Riassunto Scalare - &Progressivi", "Seleziona il Rapporto 'RIASSUNTO SCALARE CON PROGRESSIVI'"},
    };
    Frame1 = new QGroupBox(this);
    Frame1->setGeometry(twips(0, 0, 5565, 1905));
    const int tops[] = {120, 560, 1000, 1440};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(designs[i].caption).trimmed() + suffix, Frame1);
        b->setToolTip(QString::fromUtf8(designs[i].tip));
        b->setGeometry(twips(30, tops[i], 3945, 435));
        colore(b, Qt::blue);
        // A choice, not a command: Enter after it prints, through "&OK".
        b->setAutoDefault(false);
        Option1[size_t(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    cmdOK = new QPushButton(QStringLiteral("&OK"), Frame1);
    cmdOK->setGeometry(twips(3990, 120, 1515, 1755));
    // A picture button in a small face of its own.
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    QFont piccolo(QStringLiteral("Small Fonts"));
    piccolo.setPointSizeF(6);
    cmdOK->setFont(piccolo);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmVORElaborazioneStampa::cmdOK_Click);
    ok = false;
    Option1_Click(0);
    shell::applyFrame(this, kFrame);
}

// The chosen option in red, the others in blue.
void frmVORElaborazioneStampa::Option1_Click(int index) {
    colore(Option1[size_t(iReport)], QColor(0, 0, 255));
    colore(Option1[size_t(index)], QColor(255, 0, 0));
    iReport = index;
}

void frmVORElaborazioneStampa::cmdOK_Click() {
    ok = true;
    accept();
}

// The dialog has no cancel button: Esc leaves it open.
void frmVORElaborazioneStampa::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
