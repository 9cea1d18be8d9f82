#include "platform/focus_watch.h"

#include "platform/deletions_held.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace focuswatch {

namespace {

class Dispatcher : public QObject {
public:
    explicit Dispatcher(QObject* parent) : QObject(parent) {
        m_last = QApplication::focusWidget();
        m_lastRaw = m_last.data();
        connect(qApp, &QApplication::focusChanged, this, &Dispatcher::changed);
    }

    int add(Handler handler) {
        m_entries.push_back({++m_nextId, std::move(handler)});
        return m_nextId;
    }
    void remove(int id) {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; }),
                        m_entries.end());
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };

    void changed(QWidget* old, QWidget* now) {
        // Overtaken, or the widget deleted by a handler of the signal that ran before this
        // one (Qt moves the focus off a widget it deletes): compared, never followed.
        if (QApplication::focusWidget() != now)
            return;
        // The widget losing the focus may have been deleted by its own focus-out (Qt hands
        // it on all the same): only the one last seen alive is passed.
        if (old && old == m_lastRaw && !m_last)
            old = nullptr;
        const QPointer<QWidget> from(old);
        const QPointer<QWidget> to(now);
        m_last = now;
        m_lastRaw = now;
        // A box a handler shows runs its own event loop, which would carry out the
        // deletions asked for meanwhile (the cell editor a refusal closes): the handlers
        // after it, Qt's own among them, would be handed a widget already gone.
        const platform::DeletionsHeld held;
        std::vector<int> ids;
        ids.reserve(m_entries.size());
        for (const Entry& e : m_entries)
            ids.push_back(e.id);
        for (int id : ids) {
            // Gone, or overtaken by a change every handler has heard of already.
            if ((now && !to) || QApplication::focusWidget() != to.data())
                return;
            const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
            if (it == m_entries.end())
                continue;  // stopped by an earlier handler
            const Handler handler = it->handler;  // the entry may go while it runs
            handler(from.data(), to.data());
        }
    }

    std::vector<Entry> m_entries;
    int m_nextId = 0;
    QPointer<QWidget> m_last;
    QWidget* m_lastRaw = nullptr;  // compared only, never followed
};

QPointer<Dispatcher> g_dispatcher;

Dispatcher* dispatcher() {
    if (!g_dispatcher && qobject_cast<QApplication*>(QCoreApplication::instance()))
        g_dispatcher = new Dispatcher(qApp);
    return g_dispatcher;
}

}  // namespace

void Watch::start(Handler handler) {
    stop();
    if (Dispatcher* d = dispatcher())
        m_id = d->add(std::move(handler));
}

void Watch::stop() {
    if (m_id != 0 && g_dispatcher)
        g_dispatcher->remove(m_id);
    m_id = 0;
}

}  // namespace focuswatch
