#include "shell/window_registry.h"

#include <QHash>

namespace shell {

namespace {

constexpr const char* kWorkingKeys[] = {
    windowKey::MOVI_CONTO,    windowKey::CAUSALI,           windowKey::INTERESSI,  windowKey::CMS,
    windowKey::FIDI,          windowKey::PARAMETRI,         windowKey::COMPUTE,    windowKey::COMPUTEDC,
    windowKey::MNU_RICALCOLO, windowKey::MNU_RICALCOLODATA, windowKey::MOVI_PREAN, windowKey::ACCORDATO,
    windowKey::RMS,
};

QHash<QString, WindowFactory>& factories() {
    static QHash<QString, WindowFactory> f;
    return f;
}

DriveDirHook& driveDirHook() {
    static DriveDirHook hook;
    return hook;
}

std::function<void()>& updateCheckHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

std::span<const char* const> workingWindowKeys() { return kWorkingKeys; }

bool isWorkingWindowKey(const QString& key) {
    for (const char* k : kWorkingKeys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

void registerWindow(const QString& key, WindowFactory factory) {
    if (factory)
        factories().insert(key, std::move(factory));
    else
        factories().remove(key);
}

bool hasWindow(const QString& key) { return factories().contains(key); }

QWidget* createWindow(const QString& key, QWidget* parent) {
    const auto it = factories().constFind(key);
    if (it == factories().constEnd())
        return nullptr;
    return (*it)(parent);
}

void clearWindows() { factories().clear(); }

void setDriveDirHook(DriveDirHook hook) { driveDirHook() = std::move(hook); }

bool hasDriveDir() { return static_cast<bool>(driveDirHook()); }

DriveDirResult runDriveDir(const DriveDirRequest& request) {
    if (!driveDirHook())
        return {};
    return driveDirHook()(request);
}

void setUpdateCheckHook(std::function<void()> hook) { updateCheckHook() = std::move(hook); }

void Ruriridomenti_Verifica() {
    if (updateCheckHook())
        updateCheckHook()();
}

}  // namespace shell
