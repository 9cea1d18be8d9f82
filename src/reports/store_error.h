#pragma once

// What the two title editors share: the box shown when the account's title keys cannot be
// read or written, the headings of their two columns of fifteen title slots, the check of a
// slot's box when the focus leaves it, the warning of a repeated number, and the question
// when an editor closes with changes.

#include "platform/error.h"

#include <QString>

#include <array>
#include <functional>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace reports {

// Critical box with `title`: "Attenzione !!", "Errore " + number + description, then the
// operation, one a line.
void showStoreError(const vb::Error& e, const char* operation, const char* title);

// A grid for the slots, its row 0 holding "N", "Titolo dell'Allegato" and numberCaption
// over each of the two columns (grid columns 0-2 and 3-5).
QGridLayout* titleSlotGrid(QWidget* owner, const QString& numberCaption);

// Whether the box the focus leaves may be left: a title (one of `titles`) must not be
// blank, any other box must hold an annex number by the window's rule (why not, or
// empty); a refusal shows its warning.
bool validateSlotBox(QWidget* box, const std::array<QLineEdit*, 30>& titles,
                     QString (*numberProblem)(const QString&));

// The warning that an annex number repeats: it names the number's value, decimals and all.
void showDuplicateNumber(double value);

// An editor closing with changes beeps and asks whether to save them first; Yes runs `save`.
// False when that save failed: the editor then stays open, since closing would lose the
// titles and numbers typed in it. No, or a save done, lets it close.
bool savedAtClosing(const std::function<bool()>& save);

}  // namespace reports
