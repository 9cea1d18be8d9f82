#include "elaboration/frmVORRiepilogoSel.h"

#include "shell/modVORComune.h"
#include "shell/window_frame.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {
// The chosen option reads red, the other blue.
const char* const kScelto = "color: #ff0000;";
const char* const kNonScelto = "color: #0000ff;";

// Its frame as designed: a fixed dialog without minimise and maximise buttons, over the
// main window. Sized by its layout: at the designed 2325 twips the second option's
// caption is cut.
constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnMain};
}  // namespace

frmVORRiepilogoSel::frmVORRiepilogoSel(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Selezione Riepilogo"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    auto* layout = new QGridLayout(this);
    Option1[0] = new QPushButton(QStringLiteral("Riepilogo &Totali "), this);
    Option1[1] = new QPushButton(QStringLiteral("Riepilogo &Estratto Conto"), this);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setDefault(true);
    cmdOK->setMinimumHeight(60);
    // A picture button in a small face of its own.
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    QFont piccolo(QStringLiteral("Small Fonts"));
    piccolo.setPointSizeF(6);
    cmdOK->setFont(piccolo);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setCheckable(true);
        Option1[i]->setMinimumWidth(
            std::max(160, Option1[i]->fontMetrics().horizontalAdvance(Option1[i]->text().remove(QLatin1Char('&'))) + 24));
        group->addButton(Option1[i], i);
        layout->addWidget(Option1[i], i, 0);
    }
    layout->addWidget(cmdOK, 0, 1, 2, 1);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { Option1_Click(id); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    Option1[1]->setStyleSheet(QString::fromLatin1(kNonScelto));
    Option1[0]->setChecked(true);
    Option1_Click(0);
    adjustSize();
    // As wide as its title, which the window manager would cut otherwise.
    setFixedSize(sizeHint().expandedTo(QSize(modVORComune::titleBarWidth(windowTitle(), style()), 0)));
    shell::applyFrame(this, kFrame);
}

void frmVORRiepilogoSel::Option1_Click(int index) {
    Option1[iReport]->setStyleSheet(QString::fromLatin1(kNonScelto));
    Option1[index]->setStyleSheet(QString::fromLatin1(kScelto));
    Option1[index]->setChecked(true);
    iReport = index;
}

void frmVORRiepilogoSel::cmdOK_Click() {
    ok = true;
    accept();
}

// The dialog has no cancel button: Esc leaves it open.
void frmVORRiepilogoSel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
