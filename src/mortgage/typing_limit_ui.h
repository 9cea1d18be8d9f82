#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace mortgage {

// A box's maximum length for what the user types only. A window writes its own texts
// whole, an amount or a rate in its mask ("5,2500" in a box of 5): QLineEdit's own limit
// would cut them, and the value read back would be another.
class TypingLimit : public QObject {
public:
    TypingLimit(QLineEdit* box, int limit) : QObject(box), m_limit(limit) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const QString typed = key->text();
        if (typed.isEmpty() || !typed.front().isPrint() ||
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const auto* box = static_cast<const QLineEdit*>(watched);
        return box->text().size() - box->selectedText().size() + typed.size() > m_limit;
    }

private:
    qsizetype m_limit;
};

}  // namespace mortgage
