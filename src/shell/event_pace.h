#pragma once

// Where a run yields after each of its rows: the window serves its events at most every
// ~50 ms, often enough for the bars to move and a click to be taken, while a pass of the
// event loop per row would cost the run more than its rows.

#include <QCoreApplication>
#include <QElapsedTimer>

namespace shell {

class EventPace {
public:
    // Due at once makes the first serve() take the events without waiting its ~50 ms.
    explicit EventPace(bool dueAtOnce = false) {
        if (!dueAtOnce) m_last.start();
    }
    // ~50 ms gone by since the events were last served (or never served, when due at once).
    bool due() const { return !m_last.isValid() || m_last.elapsed() >= kInterval; }
    // The events served when they are due.
    void serve() {
        if (due()) now();
    }
    // The events served at once.
    void now() {
        QCoreApplication::processEvents();
        m_last.start();
    }

private:
    static constexpr qint64 kInterval = 50;
    QElapsedTimer m_last;
};

}  // namespace shell
