/*
 * Holds two separate stores: a constant table describing the working windows, and a changeable map
 * from key to factory. Lookups by key or menu item scan the table, and anyOpen combines it with
 * the open flags of the shared state. Creating a window uses the map alone, so a key can be in the
 * table with no factory, or have a factory without being a working window.
 */
#include "shell/window_registry.h"

#include <QHash>

#include <array>

namespace shell {

namespace {

using S = modVORMain::SharedState;

// clang-format off
constexpr WorkingWindowEntry kWindows[] = {
    // key, flag, reference, button, drop-down item, menu item,
    // itemsNeedAccount, editor, holdsAccount, asksOnExit, prints, valutaTurn
    {windowKey::MOVI_CONTO, &S::bMovi, &S::objMovi, "MOVIMENTI", "MOVI_CONTO", "mnuMovimenti1",
     false, true, true, true, true, 1},
    {windowKey::CAUSALI, &S::bCausali, &S::objCausali, nullptr, "CAUSALI", "mnuParametri1",
     false, true, true, true, true, 0},
    {windowKey::INTERESSI, &S::bInteressi, &S::objInteressi, "INTERESSI", "INTERESSI", "mnuParametri2",
     false, false, true, true, true, 5},
    {windowKey::CMS, &S::bCms, &S::objCms, nullptr, "CMS", nullptr,
     false, true, false, false, true, 11},
    {windowKey::FIDI, &S::bFidi, &S::objFidi, nullptr, "FIDI", "mnuParametri3",
     true, true, false, true, true, 3},
    {windowKey::PARAMETRI, &S::bParametri, &S::objParametri, nullptr, "PARAMETRI", "mnuParametri4",
     true, true, false, true, false, 0},
    {windowKey::COMPUTE, &S::bElaborazione, &S::objElaborazione, "COMPUTE", nullptr, nullptr,
     false, false, true, true, true, 2},
    {windowKey::COMPUTEDC, &S::bAnalisiTEG, &S::objAnalisiTEG, "COMPUTEDC", nullptr, nullptr,
     false, false, true, true, true, 4},
    {windowKey::MNU_RICALCOLO, &S::bRicalcolo, &S::objRicalcolo, "RICALCOLO", "MNU_RICALCOLO", nullptr,
     false, false, true, true, true, 6},
    {windowKey::MNU_RICALCOLODATA, &S::bRicalcoloDataDisp, &S::objRicalcoloDataDisp, "RICALCOLO",
     "MNU_RICALCOLODATA", nullptr, false, false, true, true, true, 7},
    {windowKey::MOVI_PREAN, &S::bPreanalisi, &S::objPreanalisi, "MOVIMENTI", "MOVI_PREAN", "mnuMovimenti2",
     false, true, false, false, true, 8},
    {windowKey::ACCORDATO, &S::bAccordato, &S::objAccordato, nullptr, "ACCORDATO", nullptr,
     false, true, false, false, true, 9},
    {windowKey::RMS, &S::bRicalcolaCMS, &S::objRicalcolaCMS, nullptr, "RMS", nullptr,
     false, false, false, false, false, 10},
};
// clang-format on

constexpr auto kWorkingKeys = [] {
    // Built from the table at compile time, so the keys follow its order and a new row needs no
    // second list.
    std::array<const char*, std::size(kWindows)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = kWindows[i].key;
    return keys;
}();

// A local static is built at the first call, so registering works however early it happens. Access
// to the map is not locked.
QHash<QString, WindowFactory>& factories() {
    static QHash<QString, WindowFactory> f;
    return f;
}

}  // namespace

std::span<const WorkingWindowEntry> workingWindows() { return kWindows; }

// The pointer leads into the constant table: it stays valid for the whole run and the caller must
// not delete it. The comparison is case-sensitive.
const WorkingWindowEntry* workingWindow(const QString& key) {
    for (const WorkingWindowEntry& e : kWindows)
        if (key == QLatin1String(e.key))
            return &e;
    return nullptr;
}

const WorkingWindowEntry* workingWindowOfMenuItem(const QString& menuItem) {
    // Rows without a menu item, such as CMS, hold a null pointer; the test skips them so that an
    // empty name cannot match one.
    for (const WorkingWindowEntry& e : kWindows)
        if (e.menuItem && menuItem == QLatin1String(e.menuItem))
            return &e;
    return nullptr;
}

// The property is a pointer to one of the entry's bool members, as in
// anyOpen(&WorkingWindowEntry::prints). With only RMS open that gives false, since its row has
// prints off; with CAUSALI open too it gives true.
bool anyOpen(bool WorkingWindowEntry::*property) {
    const modVORMain::SharedState& s = modVORMain::shared();
    for (const WorkingWindowEntry& e : kWindows)
        if (e.*property && s.*(e.flag))
            return true;
    return false;
}

std::span<const char* const> workingWindowKeys() { return kWorkingKeys; }

bool isWorkingWindowKey(const QString& key) {
    for (const char* k : kWorkingKeys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

void registerWindow(const QString& key, WindowFactory factory) {
    // An empty factory is never stored, so a key found in the map has one that can be called.
    if (factory)
        factories().insert(key, std::move(factory));
    else
        factories().remove(key);
}

bool hasWindow(const QString& key) { return factories().contains(key); }

QStringList registeredWindowKeys() {
    QStringList keys = factories().keys();
    // QHash returns its keys in no fixed order; sorting makes the list the same at each call.
    keys.sort();
    return keys;
}

QWidget* createWindow(const QString& key, QWidget* parent) {
    // Looking up with constFind adds no entry for an unknown key, which would make hasWindow true
    // for it.
    const auto it = factories().constFind(key);
    if (it == factories().constEnd())
        return nullptr;
    // The factory runs from its place in the map, so it must not register or remove windows while
    // it runs.
    return (*it)(parent);
}

// Only the factories go; the table and the open flags stay as they are.
void clearWindows() { factories().clear(); }

}  // namespace shell
