#pragma once

// The payments and late-interest windows' grey face, and the picture buttons in their
// command frame: caption under the picture, read by its caption, placed at `left` twips
// on the frame's one row.

#include "shell/modVORComune.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QToolButton>

namespace mortgage {

inline void setGreyFace(QWidget* window) { modVORComune::setBackground(window, QColor(192, 192, 192)); }

// A plan heading's fields: blue text on the grey face, in Tahoma 9.75.
inline QPalette headingFieldPalette(const QWidget* heading) {
    QPalette blue = heading->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    blue.setColor(QPalette::Text, Qt::blue);
    blue.setColor(QPalette::ButtonText, Qt::blue);
    blue.setColor(QPalette::Base, QColor(192, 192, 192));
    blue.setColor(QPalette::Button, QColor(192, 192, 192));
    return blue;
}

inline QFont headingFieldFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(9.75);
    return font;
}

inline QToolButton* frameButton(QWidget* frame, const char* name, const char* caption, QStyle::StandardPixmap pixmap,
                                int left) {
    using modVORComune::toPixels;
    auto* b = new QToolButton(frame);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromUtf8(caption));
    b->setAccessibleName(QString::fromUtf8(caption).remove(QLatin1Char('&')));
    b->setIcon(frame->style()->standardIcon(pixmap));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setGeometry(toPixels(left), toPixels(105), toPixels(1275), toPixels(975));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace mortgage
