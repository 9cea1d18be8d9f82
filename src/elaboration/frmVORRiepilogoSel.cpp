/*
 * Builds a small fixed dialog with two checkable buttons for the kind of summary and an OK button.
 * A click on either option goes through Option1_Click, which recolours the pair and keeps the
 * index in iReport. OK sets the ok flag and accepts the dialog, so iReport counts as a confirmed
 * choice only when ok is true. The constructor preselects option 0.
 */
#include "elaboration/frmVORRiepilogoSel.h"

#include "shell/modVORComune.h"
#include "shell/window_frame.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

namespace {
// The chosen option reads red, the other blue.
const char* const kScelto = "color: #ff0000;";
const char* const kNonScelto = "color: #0000ff;";

// Its frame as designed: a fixed dialog without minimise and maximise buttons, over the
// main window, the frame's size plus 100 x 465 twips, title bar and borders included.
constexpr int kCornice[2] = {4035, 1155};
constexpr shell::WindowFrame kFrame{.widthTwips = kCornice[0] + 100,
                                    .heightTwips = kCornice[1] + 465,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnMain, .widthWithFrame = true, .heightWithFrame = true};

QRect twips(int left, int top, int width, int height) {
    using modVORComune::toPixels;
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}
}  // namespace

frmVORRiepilogoSel::frmVORRiepilogoSel(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Selezione Riepilogo"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    Frame1 = new QGroupBox(this);
    Frame1->setGeometry(twips(0, 0, kCornice[0], kCornice[1]));
    Option1[0] = new QPushButton(QStringLiteral("Riepilogo &Totali "), Frame1);
    Option1[0]->setGeometry(twips(60, 150, 2325, 435));
    Option1[1] = new QPushButton(QStringLiteral("Riepilogo &Estratto Conto"), Frame1);
    Option1[1]->setGeometry(twips(60, 600, 2325, 495));
    cmdOK = new QPushButton(QStringLiteral("&OK"), Frame1);
    cmdOK->setGeometry(twips(2400, 150, 1575, 945));
    cmdOK->setDefault(true);
    // A picture button in a small face of its own.
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    QFont piccolo(QStringLiteral("Small Fonts"));
    piccolo.setPointSizeF(6);
    cmdOK->setFont(piccolo);
    // The group is exclusive by default, so checking one button releases the other. The ids are
    // the array indexes, which Option1_Click takes as they are.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setCheckable(true);
        group->addButton(Option1[i], i);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { Option1_Click(id); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Option1_Click(0) below restyles only button 0, since iReport is already 0; button 1 needs
    // its blue here.
    Option1[1]->setStyleSheet(QString::fromLatin1(kNonScelto));
    Option1[0]->setChecked(true);
    Option1_Click(0);
    shell::applyFrame(this, kFrame);
}

void frmVORRiepilogoSel::Option1_Click(int index) {
    // Blue goes first: when the chosen option is clicked again, index equals iReport and the red
    // of the next line must win.
    Option1[iReport]->setStyleSheet(QString::fromLatin1(kNonScelto));
    Option1[index]->setStyleSheet(QString::fromLatin1(kScelto));
    // Needed for calls made from code; setChecked does not emit idClicked, so this does not
    // recurse.
    Option1[index]->setChecked(true);
    iReport = index;
}

void frmVORRiepilogoSel::cmdOK_Click() {
    ok = true;
    accept();
}

// The dialog has no cancel button: Esc leaves it open.
void frmVORRiepilogoSel::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject on Esc. Other keys, Enter included, keep their usual handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
