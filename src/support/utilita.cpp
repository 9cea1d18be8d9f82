#include "support/utilita.h"

#include "platform/error.h"
#include "platform/vb.h"

#include <QColor>
#include <QPointer>
#include <QPalette>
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

double Utilita::TestoInDouble(const QString& text) const {
    // A silent 0 would be stored as if typed: the caller must hear of it.
    if (const auto number = vb::ParseNumber(text))
        return *number;
    throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("\"%1\" non è un numero").arg(text.trimmed()));
}

std::int16_t Utilita::TestoInInteger(const QString& text) const {
    return vb::CInt(TestoInDouble(text));
}

double Utilita::TestoInSingle(const QString& text) const {
    return vb::Single(TestoInDouble(text));
}

bool Utilita::TestoValido(const QString& text) const {
    return !text.trimmed().isEmpty();
}

int Utilita::DataNonValida(const QString& text) const {
    return vb::ParseDate(text) ? 0 : 1;
}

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
