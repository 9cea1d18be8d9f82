#pragma once

// The payments and late-interest windows' grey face, and the picture buttons in their
// command frame: caption under the picture, read by its caption, placed at `left` twips
// on the frame's one row.

#include "shell/modVORComune.h"

#include <QColor>
#include <QStyle>
#include <QToolButton>

namespace mortgage {

inline void setGreyFace(QWidget* window) { modVORComune::setBackground(window, QColor(192, 192, 192)); }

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
