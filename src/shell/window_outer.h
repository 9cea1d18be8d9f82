#pragma once

// A window's outer frame: its title bar and borders, the size they add, and the room
// they leave a control that runs to the window's edges.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace shell {

// The frame (title bar and borders) around a window: a working window's MDI frame; for a
// window of its own the window manager's, its own once it is framed, else that of a window
// already framed, the main window's first (every window of ours is framed alike), else the
// one assumed (none unless set). A frameless window has none.
QMargins frameMarginsOf(const QWidget* window);

// The frame a design counts around a window: frameMarginsOf's, but a maximised (or
// minimised) MDI frame's as it is when restored. Maximised, the frame reports none: its
// border lies past the area's edges and its title bar is in the main window's menu bar,
// where a design's room before the window's edges still counts them.
QMargins designFrameMarginsOf(const QWidget* window);

// Sets the frame assumed while no window is framed (a screen with no window manager);
// returns the one it replaces.
QMargins assumeFrameMargins(QMargins margins);

// A window's size as a design gives it: its outer frame, title bar and borders included
// (a working window's MDI frame; a window of its own with the window manager's frame).
QSize outerSize(const QWidget* window);

// The inside a window takes for an outer size.
QSize insideSize(const QWidget* window, QSize outer);

// Whether a window is one the window manager frames (a window of its own with a title
// bar), and whether it has framed it by now.
bool framedByWindowManager(const QWidget* window);
bool framedNow(const QWidget* window);

// The window manager's own frame around a window of its own: none before it is framed.
QMargins ownFrameMargins(const QWidget* window);

}  // namespace shell
