#pragma once

// A window's frame as designed: its border, its title-bar buttons, its size and its place
// at load. Every window declares it once; applyFrame gives it to a window of its own
// (a dialog, a side window), and the working-window kit to its windows.
//
//   constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedDialog,
//                                       .minimizeButton = false, .maximizeButton = false,
//                                       .place = shell::WindowFrame::Place::CentredOnScreen};
//   ...build the controls...
//   shell::applyFrame(this, kFrame);   // at the end of the constructor

#include "shell/window_outer.h"

#include <QSize>

class QLayout;
class QWidget;

namespace shell {

struct WindowFrame {
    enum class Border {
        Sizable,
        FixedSingle,  // both fixed borders: the user cannot resize the window
        FixedDialog,
        None,  // no title bar at all
    };
    enum class Place {
        AsOpened,         // where its opener or its own load puts it
        Kept,             // the stored geometry, else centred over the main window
        CentredOnScreen,  // at its first showing
        CentredOnMain,    // over the main window, at its first showing
        Maximised,        // at its first showing; restored, it takes its kept geometry
    };
    // The design's client area, unless the flags below say the window's own code sets that
    // size with its title bar and borders (its frame's width and 100 twips, say).
    int widthTwips = 0;  // 0: as its layout makes it
    int heightTwips = 0;  // 0 with a width: the height its layout gives it
    Border border = Border::Sizable;
    bool minimizeButton = true;
    bool maximizeButton = true;
    Place place = Place::AsOpened;
    bool widthWithFrame = false;
    bool heightWithFrame = false;

    bool fixed() const { return border != Border::Sizable; }
};

// The title-bar buttons of a window of its own at once (its type kept); at its first
// showing the declared size, a fixed border's fixed size and the place.
void applyFrame(QWidget* window, const WindowFrame& frame);

// The title-bar buttons of a frame: a window of its own or a working window's MDI frame.
void setFrameButtons(QWidget* frame, const WindowFrame& design);

// A fixed border: the frame keeps the size it has now (never below what its layout needs).
void fixFrameSize(QWidget* frame, const WindowFrame& design);

// The client area a frame's declared size gives a window: a design's as it stands, a size
// flagged as counting the frame less the frame's part (a size of 0 stays 0).
QSize declaredInside(const QWidget* window, const WindowFrame& design);

// A control's place as a design gives it from the window's outer size, its right and
// bottom cut to the window's inside (a frame wider than the design allows for would push
// it past the edge), its size never below nothing.
QRect keptInside(const QWidget* window, QRect place);

// Keeps a layout's margins as a design gives them, the right and bottom ones from the
// window's outer edges: each less what its frame takes of the outer size there, never
// below nothing. Followed at every resize.
void keepOuterMargins(QWidget* window, QLayout* layout, QMargins design);

// Sizes a window to an outer size, its title bar and borders included; one the window
// manager has not framed yet, with no other window framed to tell its frame, takes the
// size again once it is framed. A fixed window keeps the new size fixed.
void resizeOuter(QWidget* window, QSize outer);

// Resizes a window from its own code: a fixed one keeps the new size fixed.
void resizeWindow(QWidget* window, int width, int height);

}  // namespace shell
