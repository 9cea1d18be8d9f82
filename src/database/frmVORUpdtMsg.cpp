#include "database/frmVORUpdtMsg.h"

#include "shell/modVORComune.h"
#include "shell/window_frame.h"

#include <QFont>
#include <QFontMetrics>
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
    Label1->setText(Messaggio);
    // Where the font is wider than the one the size was drawn for, the text still shows whole.
    const int needed = Label1->fontMetrics().horizontalAdvance(Messaggio) + 24;
    if (needed > width()) {
        shell::resizeWindow(this, needed, height());
        modVORComune::Form_Centra(this, false);
    }
    QWidget::showEvent(event);
}

void frmVORUpdtMsg::resizeEvent(QResizeEvent* event) {
    Label1->setGeometry(0, 0, width(), height());
    QWidget::resizeEvent(event);
}
