#pragma once

// A window whose controls need more room than the screen gives it: its body scrolls,
// and what lies outside the body (its buttons) stays in view.
//
//   outer->addLayout(buttons);  outer->addWidget(body);
//   shell::scrollBody(body);     // the body now sits in a scroll area in its place

class QScrollArea;
class QWidget;

namespace shell {

// Puts body into a frameless scroll area that takes its place in its parent's layout.
// The scroll area asks for the body's whole size, so a window with room for it shows no
// scroll bar; a smaller one scrolls the body.
QScrollArea* scrollBody(QWidget* body);

}  // namespace shell
