#pragma once

// What is typed before a verb acts. Every open editor of a window (a grid's cell in edit
// or written and not yet checked, a date box's typed text, a checked text field's value
// not yet checked) is committed before any verb of that window reads a value, and a
// refusal stops the verb, its box shown before anything runs. Each editor kind takes part
// through one registration (enrol), made when the editor is made.
//
// The verbs a user starts are taken here for every window, once the first editor is
// made: a push or tool button pressed (a click, Space or Enter on it, its mnemonic), an
// exit button among them, a check box ticked, an option chosen (a click, its mnemonic,
// Space or an arrow that moves to it), a choice in a combo box (a click, the wheel, a key
// that chooses or opens its list) and Enter in a dialog, which clicks its default button;
// a key held down commits at each repeat, as at its first press. Only a button that leaves
// what is typed (a cancel that discards it) and a dialog's rejecting button pass without.
// The buttons of a window holding an MDI area (a toolbar's) commit nothing themselves. The
// verbs a window calls in code (the working-window kit's F-keys, the main window's verbs,
// the closing question's save) call commitTyped themselves.
//
//   commitstep::leavesTyped(cmdAnnulla);   // a button that leaves what is typed behind

#include <functional>

class QAbstractButton;
class QWidget;

namespace commitstep {

// An editor taking part in the commit: a grid, a date box, a checked text field. Each
// kind enrols its editors when it makes them; the step knows no kind by name.
struct Editor {
    std::function<bool()> typed;      // holds a value typed and not yet taken or checked
    std::function<bool()> typedData;  // of that, data the window would have to save (unset: typed)
    std::function<bool()> commit;     // takes it; false: refused, its box shown, the keyboard kept
    bool ownsEnter = false;           // Enter is the editor's own, not the dialog's default button
};
// Enrols `widget` (and what lies inside it) for as long as it lives; again, replaces.
void enrol(QWidget* widget, Editor editor);

// Commits every open editor of `window` and its children, the one with the focus first.
// False at the first refusal (its box shown; the editor keeps the keyboard), true when
// nothing refused or nothing was typed.
[[nodiscard]] bool commitTyped(QWidget* window);
// Whether the commit running is a user's press (a click, a key, a choice), not a verb's own.
bool atPress();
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

// Takes the user's verbs for every window of the application; enrol calls it.
void install();

}  // namespace commitstep
