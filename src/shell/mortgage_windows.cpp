#include "shell/mortgage_windows.h"

#include "shell/window_registry.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace shell {

namespace {

using S = modVORMain::SharedState;

// The editors keep one window per mode: two editors of one table would save over each
// other. The elaboration only fills its report table as it prints, so each opening is a
// window of its own.
const MortgageWindowEntry kWindows[] = {
    {windowKey::ZEL_PARAMETRI, &S::bMutuoParametri, &S::objZELCreaDB, true, true, false},
    {windowKey::ZEL_PIANOMANUALE, &S::bPianoManuale, &S::objZELPianoAmmManuale, false, true, false},
    {windowKey::ZEL_MORA, &S::bMora, &S::objZELMora, false, true, false},
    {windowKey::ZEL_PAGAMENTI, &S::bPagamenti, &S::objZELPagamenti, false, true, false},
    {windowKey::ZEL_ELABORAZIONE, &S::bMutuoElaborazione, &S::objZELElaborazione, false, false, true},
    {windowKey::ZEL_RICALCOLOPIANO, nullptr, nullptr, true, false, false},
    {windowKey::ZEL_CALCOLATASSO, nullptr, nullptr, true, false, false},
};

struct OpenWindow {
    const MortgageWindowEntry* entry;
    QPointer<QWidget> window;
};

// Every open window of a flag, in the order they opened: a flag and a reference name
// only one, and the close block must reach them all.
std::vector<OpenWindow>& openWindows() {
    static std::vector<OpenWindow> list;
    std::erase_if(list, [](const OpenWindow& o) { return !o.window; });
    return list;
}

// The window is going: its flag is cleared (while another of its kind may stay open),
// and the reference when it is still its own.
void forget(const MortgageWindowEntry& e, const QWidget* window) {
    if (!e.flag)
        return;
    S& s = modVORMain::shared();
    s.*(e.flag) = false;
    if (s.*(e.ref) == window)
        s.*(e.ref) = nullptr;
}

// The open window of the key whose properties have the values asked for.
QWidget* openInMode(const MortgageWindowEntry& e, const QVariantMap& properties) {
    for (const OpenWindow& o : openWindows()) {
        if (o.entry != &e)
            continue;
        bool same = true;
        for (auto it = properties.begin(); same && it != properties.end(); ++it)
            same = o.window->property(it.key().toLatin1().constData()).toString() == it.value().toString();
        if (same)
            return o.window.data();
    }
    return nullptr;
}

}  // namespace

std::span<const MortgageWindowEntry> mortgageWindows() { return kWindows; }

const MortgageWindowEntry* mortgageWindow(const QString& key) {
    for (const MortgageWindowEntry& e : kWindows)
        if (key == QLatin1String(e.key))
            return &e;
    return nullptr;
}

QWidget* openMortgageWindow(const QString& key, QWidget* parent, const QVariantMap& properties) {
    const MortgageWindowEntry* e = mortgageWindow(key);
    if (!e)
        return nullptr;
    S& s = modVORMain::shared();
    if (e->onePerMode) {
        if (QWidget* open = openInMode(*e, properties)) {
            // The opening it stands for sets the flag and the reference all the same.
            if (e->flag) {
                s.*(e->flag) = true;
                s.*(e->ref) = open;
            }
            open->show();
            open->raise();
            open->activateWindow();
            return e->modal ? nullptr : open;
        }
    }
    QPointer<QWidget> window = createWindow(key, parent);
    if (!window)
        return nullptr;
    if (e->ownWindow && parent) {
        // Owned by nothing, so that no window manager keeps it above its opener; it goes
        // with its opener all the same.
        window->setParent(nullptr, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
        QObject::connect(parent, &QObject::destroyed, window, [window] { delete window.data(); });
    } else if (parent) {
        // A window of its own that stays above the mortgage main window: a plain top-level
        // window went behind the maximised main window at the first click there, with its
        // toolbar button disabled while it stayed open.
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    } else {
        window->setWindowFlag(Qt::Window);
    }
    for (auto it = properties.begin(); it != properties.end(); ++it)
        window->setProperty(it.key().toLatin1().constData(), it.value());
    if (e->flag) {
        s.*(e->flag) = true;
        s.*(e->ref) = window.data();
        openWindows().push_back({e, window});
        const MortgageWindowEntry entry = *e;
        QObject::connect(window, &QObject::destroyed, qApp, [entry, w = window.data()] {
            forget(entry, w);
            mortgageRefresh();
        });
    }
    if (e->modal) {
        // Only a window with a flag changes the buttons it is shown over.
        if (e->flag)
            mortgageRefresh();
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->exec();
        else
            window->show();
        delete window.data();
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

bool closeMortgageWindows() {
    S& s = modVORMain::shared();
    for (const MortgageWindowEntry& e : kWindows) {
        if (!e.flag)
            continue;
        std::vector<QPointer<QWidget>> windows;
        for (const OpenWindow& o : openWindows())
            if (o.entry == &e)
                windows.push_back(o.window);
        if (s.*(e.ref) && std::find(windows.begin(), windows.end(), s.*(e.ref)) == windows.end())
            windows.push_back(s.*(e.ref));
        for (const QPointer<QWidget>& window : windows) {
            if (!window)
                continue;
            window->close();
            // Its closing question may keep it open.
            if (window && window->isVisible())
                return false;
            forget(e, window.data());
        }
        s.*(e.flag) = false;
    }
    return true;
}

}  // namespace shell
