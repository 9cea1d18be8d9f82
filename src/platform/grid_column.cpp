/*
 * Paints the small pictures that grid cells show in place of text. statePicture draws the one for
 * a single state code, and rowStatePictures pairs the codes 0 to 3 with theirs in the form a
 * column's picture list takes. dotPicture draws a plain dot instead. Nothing is cached: each call
 * paints anew.
 */
#include "platform/grid_column.h"

#include <QPainter>
#include <QPixmap>

namespace grid {

namespace {

QIcon statePicture(int state) {
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle runs from 1.5 to 12.5, so its centre is (7, 7), the middle of the square, and the
    // white strokes are laid out around that point.
    const QRectF box(1.5, 1.5, 11, 11);
    QPen pen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap);
    switch (state) {
    case 0:  // new: a plus on green
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x9e, 0x44));
        p.drawEllipse(box);
        p.setPen(pen);
        p.drawLine(QPointF(7, 4), QPointF(7, 10));
        p.drawLine(QPointF(4, 7), QPointF(10, 7));
        break;
    case 1:  // read: a small grey dot
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xb0, 0xb0, 0xb0));
        p.drawEllipse(QRectF(4.5, 4.5, 5, 5));
        break;
    case 2:  // changed: a pencil stroke on amber
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe0, 0x9b, 0x1a));
        p.drawEllipse(box);
        p.setPen(pen);
        p.drawLine(QPointF(4.5, 9.5), QPointF(9.5, 4.5));
        break;
    default:  // deleted: a cross on red
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc6, 0x28, 0x28));
        p.drawEllipse(box);
        p.setPen(pen);
        p.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
        break;
    }
    return QIcon(pixmap);
}

}  // namespace

std::vector<std::pair<vb::Variant, QIcon>> rowStatePictures() {
    std::vector<std::pair<vb::Variant, QIcon>> pictures;
    for (int s = 0; s < 4; ++s) pictures.emplace_back(vb::Variant(s), statePicture(s));
    return pictures;
}

QIcon dotPicture(const QColor& color, double diameter, int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Takes a centre and radii: with diameter 8 and side 14 the dot runs from 3 to 11.
    p.drawEllipse(QPointF(side / 2.0, side / 2.0), diameter / 2, diameter / 2);
    return QIcon(pixmap);
}

}  // namespace grid
