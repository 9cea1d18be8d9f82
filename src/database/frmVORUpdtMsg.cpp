#include "database/frmVORUpdtMsg.h"

#include "shell/window_frame.h"

#include <QFont>
#include <QLabel>
#include <QPalette>

namespace {
// Its frame as designed: no title bar, not in the task bar, centred on the screen.
constexpr shell::WindowFrame kFrame{.widthTwips = 7455,
                                    .heightTwips = 720,
                                    .border = shell::WindowFrame::Border::None,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};
}  // namespace

frmVORUpdtMsg::frmVORUpdtMsg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), Label1(new QLabel(this)) {
    setObjectName(QStringLiteral("frmVORUpdtMsg"));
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
    shell::applyFrame(this, kFrame);
}

void frmVORUpdtMsg::showEvent(QShowEvent* event) {
    // The window keeps its design size: with Tahoma's widths the text fits it as it was
    // drawn, and a longer name is cut at the label's edges.
    Label1->setText(Messaggio);
    QWidget::showEvent(event);
}

void frmVORUpdtMsg::resizeEvent(QResizeEvent* event) {
    Label1->setGeometry(0, 0, width(), height());
    QWidget::resizeEvent(event);
}
