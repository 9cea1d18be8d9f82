#include "platform/application_qt.h"

#include "platform/error.h"
#include "platform/prompt.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <QWidget>

#include <exception>
#include <new>

namespace prompt {

namespace {

constexpr long kOutOfMemory = 7;
constexpr long kInternalError = 51;

// An error met while its box is up (the box runs its own event loop) is logged only:
// a failing repaint would otherwise open boxes without end.
bool g_showing = false;

void report(long number, const QString& description, const QString& operation) {
    if (g_showing) {
        qWarning().noquote() << "Errore:" << number << description << "Operazione:" << operation;
        return;
    }
    const QScopedValueRollback showing(g_showing, true);
    showError(number, description, operation);
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // The receiver may be gone once its handler failed: what names it is taken first
    // (a shared text and a static one, nothing copied on the way of every event).
    const QObject* window = receiver;
    if (receiver && receiver->isWidgetType()) window = static_cast<const QWidget*>(receiver)->window();
    const QString name = window ? window->objectName() : QString();
    const char* className = window ? window->metaObject()->className() : "";
    const auto operation = [&] { return name.isEmpty() ? QString::fromLatin1(className) : name; };
    try {
        return QApplication::notify(receiver, event);
    } catch (const vb::Error& e) {
        report(e.number(), e.description(), operation());
    } catch (const std::bad_alloc&) {
        report(kOutOfMemory, QStringLiteral("Memoria esaurita"), operation());
    } catch (const std::exception& e) {
        report(kInternalError, QString::fromLocal8Bit(e.what()), operation());
    } catch (...) {
        report(kInternalError, QStringLiteral("Errore interno"), operation());
    }
    return true;  // delivered: its handler failed, no other handler takes it
}

}  // namespace prompt
