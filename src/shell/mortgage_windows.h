#pragma once

// The working windows of the mortgage side, as its main window opens them: each a
// top-level window of its own (not an MDI child), modal or modeless, made by the
// factory registered under its key (window_registry.h); a key without a factory keeps
// its openers disabled.
//
// The kit owns what each of them would otherwise repeat:
//  - its open flag and reference of the shared state, set to the new window when it
//    opens; the flag is cleared when any window of its kind goes, after which the main
//    window's refresh runs (while one is loaded);
//  - a new window at every opening, each mode beside the other; an editor asked for in
//    the mode of one already open brings that one forward, as two editors of one table
//    would save over each other;
//  - the close block: before the mortgage database closes or changes, and before the
//    main window unloads, every open one, of either mode, is closed through its own
//    closing question; one that stays open (Cancel, a save that failed) keeps the
//    database too.

// A window that takes a mode from its opener declares it as a property ("Operazione",
// "Elaborazione"): the opener's values are set on it before it is shown.

#include "shell/service.h"
#include "shell/shared_state.h"

#include <QString>
#include <QVariantMap>

#include <span>

class QWidget;

namespace shell {

namespace windowKey {
inline constexpr char ZEL_PARAMETRI[] = "ZEL_PARAMETRI";        // frmZELCreaDB, Operazione 1, modal
inline constexpr char ZEL_PIANOMANUALE[] = "ZEL_PIANOMANUALE";  // frmZELPianoAmmManuale, modeless
inline constexpr char ZEL_MORA[] = "ZEL_MORA";                  // frmZELMora, modeless
inline constexpr char ZEL_PAGAMENTI[] = "ZEL_PAGAMENTI";        // frmZELPagamenti, modeless
inline constexpr char ZEL_ELABORAZIONE[] = "ZEL_ELABORAZIONE";  // frmZELElaborazione, modeless
// Modal windows without a flag, held only while shown.
inline constexpr char ZEL_RICALCOLOPIANO[] = "ZEL_RICALCOLOPIANO";  // frmZELRicalcoloPiano
inline constexpr char ZEL_CALCOLATASSO[] = "ZEL_CALCOLATASSO";      // frmZELCalcolaTasso
}  // namespace windowKey

struct MortgageWindowEntry {
    const char* key;
    bool modVORMain::SharedState::*flag;                  // nullptr: none
    modVORMain::WindowRef modVORMain::SharedState::*ref;  // nullptr: none
    bool modal;
    bool onePerMode;  // an opening in the mode of an open one brings that one forward
    // A plain top-level window, which the mortgage main window does not keep above it;
    // the others are its dialogs.
    bool ownWindow;
};

std::span<const MortgageWindowEntry> mortgageWindows();
const MortgageWindowEntry* mortgageWindow(const QString& key);

// The mortgage main window's refresh of its buttons, provided while it is loaded.
inline Service<void()> mortgageRefresh;

// Opens the window of the key over parent, with the properties given set on it. A
// modeless one is shown and returned (for an editor, the one open in that mode when
// there is one); a modal one is run and gone when this returns (nullptr). nullptr too
// when the key has no factory.
QWidget* openMortgageWindow(const QString& key, QWidget* parent, const QVariantMap& properties = {});

// The close block: closes every open mortgage working window through its question;
// false when one stayed open.
bool closeMortgageWindows();

}  // namespace shell
