#pragma once

// What is typed before a verb acts. Every open editor of a window (a grid's cell in edit
// or written and not yet checked, a date box's typed text) is committed before any verb
// of that window reads a value, and a refusal stops the verb, its box shown before
// anything runs.
//
// The verbs a user starts are taken here for every window, once the first editor is
// made: a push or tool button pressed (a click, Space or Enter on it, its mnemonic) and
// Enter in a dialog, which clicks its default button. The buttons of a window holding an
// MDI area (a toolbar's) commit nothing themselves. The verbs a window calls in code
// (the working-window kit's F-keys, the main window's verbs, the closing question's
// save) call commitTyped themselves.
//
//   commitstep::leavesTyped(cmdAnnulla);   // a button that leaves what is typed behind

class QAbstractButton;
class QWidget;

namespace commitstep {

// Commits every open editor of `window` and its children, the one with the focus first.
// False at the first refusal (its box shown; the editor keeps the keyboard), true when
// nothing refused or nothing was typed.
[[nodiscard]] bool commitTyped(QWidget* window);
// Whether an editor of `window` holds a value typed and not yet taken or checked.
bool hasTyped(const QWidget* window);
// Whether an editor of `window` holds typed data the window would have to save: as
// hasTyped, a date box that only chooses what is shown left out.
bool hasTypedData(const QWidget* window);

// A button that leaves what is typed (a cancel, a close that asks its own question): it
// is never held up by a refusal.
void leavesTyped(QAbstractButton* button);

// The window whose editors a user's verb started from `w` commits; nullptr for the
// toolbar of a window holding an MDI area.
QWidget* scopeOf(QWidget* w);

// Takes the user's verbs for every window of the application; the editors call it when
// they are made (once is enough).
void install();

}  // namespace commitstep
