#include "elaboration/frmVORElaborazioneStampa.h"

#include "shell/window_frame.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Its frame as designed: fixed, no minimise or maximise button, over the main window.
// Sized by its layout: at the designed 3945 twips the options' captions are cut.
constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnMain};

QFont tahoma() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

}  // namespace

frmVORElaborazioneStampa::frmVORElaborazioneStampa(int tipoElaborazione, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Selezione del Tabulato "));
    setFont(tahoma());
    // The basis of the printouts the caller makes, not the shared last-chosen one: that can
    // name another basis (settings changed and not applied), and every choice would be
    // labelled with a basis it does not print.
    const QString suffix =
        tipoElaborazione == 1 ? QStringLiteral(" per Data Valuta") : QStringLiteral(" per Data Contabile");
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
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(designs[i].caption).trimmed() + suffix, frame);
        b->setToolTip(QString::fromUtf8(designs[i].tip));
        b->setMinimumWidth(260);
        Option1[size_t(i)] = b;
        grid->addWidget(b, i, 0);
        connect(b, &QPushButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    cmdOK = new QPushButton(QStringLiteral("&OK"), frame);
    cmdOK->setMinimumHeight(100);
    // A picture button in a small face of its own.
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    QFont piccolo(QStringLiteral("Small Fonts"));
    piccolo.setPointSizeF(6);
    cmdOK->setFont(piccolo);
    grid->addWidget(cmdOK, 0, 1, 4, 1);
    connect(cmdOK, &QPushButton::clicked, this, &frmVORElaborazioneStampa::cmdOK_Click);
    auto* layout = new QVBoxLayout(this);
    // The frame sits inside a small border, in a dialog of fixed size: a resizable one gets a
    // resize strip along its bottom edge from the desktop.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frame);
    ok = false;
    Option1_Click(0);
    shell::applyFrame(this, kFrame);
}

// The chosen option in red, the others in blue.
void frmVORElaborazioneStampa::Option1_Click(int index) {
    Option1[size_t(iReport)]->setStyleSheet(QStringLiteral("color: blue"));
    Option1[size_t(index)]->setStyleSheet(QStringLiteral("color: red"));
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
