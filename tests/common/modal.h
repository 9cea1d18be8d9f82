#pragma once

// Answering the windows a test expects to come up while the code it drives waits in
// their event loop (a modal dialog, a window the program opens on its own).
//
// Each handler answers one window, once, and has a limit: one that finds no window
// within it fails the test and closes the modal window standing, if any, so the test
// goes on. When the test ends every handler still waiting is removed and fails it
// (the test main does that for every test), so none outlives its test to answer the
// next test's window.
//
//   fixture::onModal<frmVORElaborazioniSet>([](frmVORElaborazioniSet& dlg) { dlg.cmdOK->click(); });
//   main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <typeinfo>

namespace fixture {

inline constexpr int kWindowLimitMs = 20000;

// Polls `find` while events run; once it gives a window, `act` runs on it and the
// handler is gone. `what` names the window in the failures.
void whenFound(std::function<QWidget*()> find, std::function<void(QWidget&)> act, QString what,
               int limitMs = kWindowLimitMs);

// Removes every handler still waiting, failing the current test once for each.
void endWindowHandlers();
// The handlers waiting now.
int waitingWindowHandlers();

namespace detail {
template <typename T>
QString typeName() {
    return QString::fromLatin1(typeid(T).name());
}
}  // namespace detail

// Runs `act` on the next modal window of type T once it shows (and `ready` holds).
template <typename T>
void onModal(std::function<void(T&)> act, std::function<bool(T&)> ready = {}, int limitMs = kWindowLimitMs) {
    whenFound(
        [ready]() -> QWidget* {
            auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
            return w && (!ready || ready(*w)) ? w : nullptr;
        },
        [act](QWidget& w) { act(dynamic_cast<T&>(w)); }, detail::typeName<T>(), limitMs);
}

// Runs `act` on the visible top-level window of type T once it shows (and `ready` holds),
// modal or not.
template <typename T>
void onShown(std::function<void(T&)> act, std::function<bool(T&)> ready = {}, int limitMs = kWindowLimitMs) {
    whenFound(
        [ready]() -> QWidget* {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = dynamic_cast<T*>(top); w && w->isVisible() && (!ready || ready(*w))) return w;
            return nullptr;
        },
        [act](QWidget& w) { act(dynamic_cast<T&>(w)); }, detail::typeName<T>(), limitMs);
}

// While it lives (or until stop), closes every modal window that comes up, as those a
// window opens on its own at its opening: each is first handed to `look`, if given; one
// `spare` holds true for is left open.
class ModalCloser {
public:
    explicit ModalCloser(std::function<bool(const QWidget&)> spare = {}, std::function<void(QWidget&)> look = {});
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};

}  // namespace fixture
