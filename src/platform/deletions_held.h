#pragma once

// Holds back, while it lives, every deletion asked for (deleteLater) and asks for it again
// when it ends, from the level it ends at: carried out once control is back in the event
// loop there. A nested event loop (a message box) meanwhile deletes nothing, so the code
// that made the holder still meets the objects it was handed.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <vector>

namespace platform {

class DeletionsHeld : public QObject {
public:
    DeletionsHeld() {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~DeletionsHeld() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        for (const QPointer<QObject>& o : m_held)
            if (o)
                o->deleteLater();
    }
    DeletionsHeld(const DeletionsHeld&) = delete;
    DeletionsHeld& operator=(const DeletionsHeld&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete || watched == this)
            return false;
        m_held.emplace_back(watched);
        return true;
    }

private:
    std::vector<QPointer<QObject>> m_held;
};

}  // namespace platform
