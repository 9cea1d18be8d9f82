#pragma once

// Counts the times the event loop runs (processEvents, a modal loop's turn): one posted
// event waits at a time, delivered at the next run, which posts the next. Nothing stays
// pending once it is gone.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace fixture {

class LoopRuns : public QObject {
public:
    LoopRuns() { post(); }
    int runs() const { return m_runs; }
    bool event(QEvent* e) override {
        if (e->type() != kType) return QObject::event(e);
        ++m_runs;
        post();
        return true;
    }

private:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 70);
    void post() { QCoreApplication::postEvent(this, new QEvent(kType)); }
    int m_runs = 0;
};

}  // namespace fixture
