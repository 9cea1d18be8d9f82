#pragma once

// What makes a window "activated again": it was left for another window of the program
// and the user comes back to it. Leaving it for a box or dialog opened over it does not
// count (an activation that shows a box would otherwise show it again without end at
// every closing), nor does leaving it for another program.
//
//   bool MyWindow::event(QEvent* e) {
//       if (e->type() == QEvent::WindowDeactivate) m_left = shell::leftForAnotherWindow(this);
//       else if (e->type() == QEvent::WindowActivate && m_left) { m_left = false; ...; }
//       return QWidget::event(e);
//   }

class QWidget;

namespace shell {

// Called on the window's WindowDeactivate.
bool leftForAnotherWindow(const QWidget* window);

// Called on the window's WindowDeactivate: the window was left for a message box (the
// program's boxes), after which coming back is no activation whatever else counts.
bool leftForABox(const QWidget* window);

}  // namespace shell
