#include "common/modal.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace fixture {

namespace {

struct Handler {
    std::unique_ptr<QTimer> poll;  // one timer each: a handler's act may wait on a window another answers
    QElapsedTimer since;
    int limitMs = 0;
    QString what;
};

std::vector<std::unique_ptr<Handler>>& handlers() {
    static std::vector<std::unique_ptr<Handler>> list;
    return list;
}

std::unique_ptr<Handler> take(Handler* h) {
    auto& list = handlers();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == h) {
            std::unique_ptr<Handler> owned = std::move(*it);
            list.erase(it);
            owned->poll->stop();
            return owned;
        }
    return nullptr;
}

// The timer may not be deleted inside its own timeout.
void dispose(std::unique_ptr<Handler> h) {
    if (h) h->poll.release()->deleteLater();
}

QString readable(const QString& name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name.toLatin1().constData(), nullptr, nullptr, &status);
    const QString out = status == 0 && plain ? QString::fromLatin1(plain) : name;
    std::free(plain);
    return out;
}

}  // namespace

void whenFound(std::function<QWidget*()> find, std::function<void(QWidget&)> act, QString what, int limitMs) {
    auto h = std::make_unique<Handler>();
    h->poll = std::make_unique<QTimer>();
    h->poll->setInterval(5);
    h->since.start();
    h->limitMs = limitMs;
    h->what = readable(what);
    Handler* self = h.get();
    QObject::connect(h->poll.get(), &QTimer::timeout, [self, find = std::move(find), act = std::move(act)] {
        if (QWidget* w = find()) {
            // Gone before it acts: the act may end the test's last wait.
            std::unique_ptr<Handler> owned = take(self);
            const auto keep = act;
            dispose(std::move(owned));
            keep(*w);
            return;
        }
        if (self->since.elapsed() < self->limitMs) return;
        std::unique_ptr<Handler> owned = take(self);
        ADD_FAILURE() << "no " << owned->what.toStdString() << " came up within " << owned->limitMs << " ms";
        dispose(std::move(owned));
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    self->poll->start();
    handlers().push_back(std::move(h));
}

void endWindowHandlers() {
    auto& list = handlers();
    while (!list.empty()) {
        std::unique_ptr<Handler> h = std::move(list.front());
        list.erase(list.begin());
        ADD_FAILURE() << "a " << h->what.toStdString() << " the test waited for never came up";
        h->poll.reset();  // not inside its own timeout: the test is over
    }
}

int waitingWindowHandlers() { return int(handlers().size()); }

ModalCloser::ModalCloser(std::function<bool(const QWidget&)> spare, std::function<void(QWidget&)> look) {
    m_timer.setInterval(50);
    QObject::connect(&m_timer, &QTimer::timeout, [spare = std::move(spare), look = std::move(look)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || (spare && spare(*dialog))) return;
        if (look) look(*dialog);
        dialog->close();
    });
    m_timer.start();
}

}  // namespace fixture
