#include "database/frmVORUpdtMsg.h"

#include "shell/modVORComune.h"

#include <QFont>
#include <QLabel>
#include <QPalette>

namespace {
constexpr int kTwipsPerPixel = 15;
}

frmVORUpdtMsg::frmVORUpdtMsg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Label1(new QLabel(this)) {
    setObjectName(QStringLiteral("frmVORUpdtMsg"));
    setFixedSize(7455 / kTwipsPerPixel, 720 / kTwipsPerPixel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    font.setItalic(true);
    Label1->setFont(font);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    pal.setColor(QPalette::Window, palette().color(QPalette::Base));
    Label1->setPalette(pal);
    Label1->setAutoFillBackground(true);
}

void frmVORUpdtMsg::showEvent(QShowEvent* event) {
    modVORComune::Form_Centra(this, false);
    Label1->setText(Messaggio);
    QWidget::showEvent(event);
}

void frmVORUpdtMsg::resizeEvent(QResizeEvent* event) {
    Label1->setGeometry(0, 0, width(), height());
    QWidget::resizeEvent(event);
}
