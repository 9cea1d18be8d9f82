#include "support/utilita.h"

#include <QColor>
#include <QComboBox>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace support {

namespace {

// The control highlighted last and the palette it had, shared by every Utilita.
struct Highlight {
    QPointer<QWidget> widget;
    QPalette palette;
};

Highlight& highlight() {
    static Highlight h;
    return h;
}

}  // namespace

void Utilita::FocusEvidenzia(QWidget* window, long colour1, long colour2) {
    FocusRipristina(window);
    QWidget* w = window ? window->focusWidget() : nullptr;
    if (!w)
        return;
    Highlight& h = highlight();
    h.widget = w;
    h.palette = w->palette();
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(colour1)));
    p.setColor(QPalette::Text, QColor::fromRgb(static_cast<QRgb>(colour2)));
    // A drop-down list is drawn in the button colours, not the text box's.
    if (qobject_cast<QComboBox*>(w)) {
        p.setColor(QPalette::Button, QColor::fromRgb(static_cast<QRgb>(colour1)));
        p.setColor(QPalette::ButtonText, QColor::fromRgb(static_cast<QRgb>(colour2)));
    }
    w->setPalette(p);
}

void Utilita::FocusRipristina(QWidget* /*window*/) {
    Highlight& h = highlight();
    if (h.widget) {
        h.widget->setPalette(h.palette);
    }
    h.widget = nullptr;
}

}  // namespace support
