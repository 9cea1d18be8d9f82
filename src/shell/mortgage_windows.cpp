#include "shell/mortgage_windows.h"

#include "shell/window_registry.h"

#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace shell {

namespace {

using S = modVORMain::SharedState;

const MortgageWindowEntry kWindows[] = {
    {windowKey::ZEL_PARAMETRI, &S::bMutuoParametri, &S::objZELCreaDB, true},
    {windowKey::ZEL_PIANOMANUALE, &S::bPianoManuale, &S::objZELPianoAmmManuale, false},
    {windowKey::ZEL_MORA, &S::bMora, &S::objZELMora, false},
    {windowKey::ZEL_PAGAMENTI, &S::bPagamenti, &S::objZELPagamenti, false},
    {windowKey::ZEL_ELABORAZIONE, &S::bMutuoElaborazione, &S::objZELElaborazione, false},
    {windowKey::ZEL_RICALCOLOPIANO, nullptr, nullptr, true},
    {windowKey::ZEL_CALCOLATASSO, nullptr, nullptr, true},
};

// The window is going: its flag and reference are cleared when still its own.
void forget(const MortgageWindowEntry& e, const QWidget* window) {
    if (!e.flag)
        return;
    S& s = modVORMain::shared();
    if (!(s.*(e.ref)) || s.*(e.ref) == window) {
        s.*(e.flag) = false;
        s.*(e.ref) = nullptr;
    }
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
    if (e->flag && s.*(e->flag) && s.*(e->ref)) {
        QWidget* open = s.*(e->ref);
        // One window per kind: open in another mode, it is not the one asked for.
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            if (open->property(it.key().toLatin1().constData()).toString() == it.value().toString())
                continue;
            prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("ZEL"),
                            QStringLiteral("Attenzione !!\r\nLa finestra \"") + open->windowTitle() +
                                QStringLiteral("\" è già aperta\r\nChiuderla prima di aprirla in un'altra modalità"));
            return nullptr;
        }
        open->show();
        open->raise();
        open->activateWindow();
        return e->modal ? nullptr : open;
    }
    QPointer<QWidget> window = createWindow(key, parent);
    if (!window)
        return nullptr;
    // A window of its own that stays above the mortgage main window: a plain top-level
    // window went behind the maximised main window at the first click there, with its
    // toolbar button disabled while it stayed open.
    if (parent)
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    else
        window->setWindowFlag(Qt::Window);
    for (auto it = properties.begin(); it != properties.end(); ++it)
        window->setProperty(it.key().toLatin1().constData(), it.value());
    if (e->flag) {
        s.*(e->flag) = true;
        s.*(e->ref) = window.data();
        const MortgageWindowEntry entry = *e;
        QObject::connect(window, &QObject::destroyed, qApp, [entry, w = window.data()] {
            forget(entry, w);
            mortgageRefresh();
        });
    }
    if (e->modal) {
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
        if (!e.flag || !(s.*(e.flag)))
            continue;
        const QPointer<QWidget> window = s.*(e.ref);
        if (!window) {
            s.*(e.flag) = false;
            continue;
        }
        window->close();
        // Its closing question may keep it open.
        if (window && window->isVisible())
            return false;
        forget(e, window.data());
    }
    return true;
}

}  // namespace shell
