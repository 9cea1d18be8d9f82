#pragma once

// What the two title editors share: the box shown when the account's title keys cannot be
// read or written, the headings of their two columns of fifteen title slots, and the check
// of a slot's box when the focus leaves it, and the warning of a repeated number.

#include "platform/error.h"

#include <QString>

#include <array>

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
// blank, any other box must hold an annex number; a refusal shows its warning.
bool validateSlotBox(QWidget* box, const std::array<QLineEdit*, 30>& titles);

// The warning that an annex number repeats: it names the number's value, decimals and all.
void showDuplicateNumber(double value);

}  // namespace reports
