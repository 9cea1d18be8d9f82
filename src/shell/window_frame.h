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
        CentredThenMaximised,  // centred on the screen at its first showing, then maximised:
                               // restored, it stands there at its declared size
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
    // With a kept place: a top and a left above 0 place the window (else any nonzero pair).
    bool placeAboveZero = false;

    bool fixed() const { return border != Border::Sizable; }
};

// The title-bar buttons of a window of its own at once (its type kept); at its first
// showing the declared size, a fixed border's fixed size and the place.
void applyFrame(QWidget* window, const WindowFrame& frame);

// The title-bar buttons of a frame: a window of its own or a working window's MDI frame.
void setFrameButtons(QWidget* frame, const WindowFrame& design);

// A fixed border: the frame keeps the size it has now (never below what its layout needs).
void fixFrameSize(QWidget* frame, const WindowFrame& design);

// The frame record: a design's size in twips turned into the window's inside size, once.
// Each side counts the title bar and borders (withFrame: the outer size the design's code
// sets) or not (the inside a design declares); 0 keeps that side as it stands. A window of
// its own not framed yet takes the size with the frame assumed, and once more, when it is
// first exposed, with the frame the platform reports then, while that size stands.
// A working window in its MDI frame: the frame takes the outer size.
void resizeAsDesigned(QWidget* window, QSize twips, bool widthWithFrame = true, bool heightWithFrame = true);
// A window maximised by the time it was first exposed has that second sizing once it is
// restored from maximised, while the size it was given stands (the geometry kit calls it).
void sizeAsDesignedWhenRestored(QWidget* window);
// The inside that sizing gives the window in its frame now, without sizing it.
QSize insideAsDesigned(const QWidget* window, QSize twips, bool widthWithFrame = true, bool heightWithFrame = true);
// Where that second sizing keeps the window: its centre, unless its place was kept (then its
// top left corner).
void keepPlaceWhenFramed(QWidget* window);

// A window of its own centred before it is framed: at its first exposure, with the frame
// the platform reports then, it is centred once more (on the main window or the screen),
// unless it was moved since. Until then its frame may stand where its inside was put.
void centreWhenFramed(QWidget* window, bool onMain);
// Puts a window's outer frame's top left corner at `at`: a window of its own by its inside,
// with its frame or the one assumed (a platform that does not know the frame yet would put
// the inside there); one not made yet with no frame known by its frame's place, which the
// platform keeps when it frames it; an MDI frame or a frameless window as it is.
void moveFrameTo(QWidget* window, QPoint at);

// The outer size a design's frame gives a window in its frame now (a working window's MDI
// frame): its declared inside with the frame's part, a side counting the frame as it is.
QSize designedOuter(const QWidget* window, const WindowFrame& design);

// A window's inside up to the room a design leaves (twips) before its outer right and bottom
// edges: the frame's part of that room taken off once (never more than the room), never
// below nothing. A resize rule lays its controls out on the inside with it.
QSize insideUpTo(const QWidget* window, QSize roomTwips);

// A layout that runs its controls to the room a design leaves (twips) before the window's
// outer right and bottom edges: its right and bottom margins are that room's part inside the
// frame (as insideUpTo takes it off), kept so at every resize and change of frame.
void leaveRoom(QWidget* window, QLayout* layout, QSize roomTwips);

// The other way round: the inside a window needs to hold its controls (pixels) and the room
// a design leaves after them before its outer right and bottom edges (twips), the frame's
// part of that room taken off once (never more than the room). A window sized to its
// controls sets its inside with it.
QSize insideHolding(const QWidget* window, QSize controls, QSize roomTwips);

// A control's place cut to the window's inside: its right and bottom never past the
// window's edges, its size never below nothing.
QRect keptInside(const QWidget* window, QRect place);

// Resizes a window from its own code: a fixed one keeps the new size fixed.
void resizeWindow(QWidget* window, int width, int height);

}  // namespace shell
