// How a window fits the screen it is on: the size it takes, which arrangement of its controls it
// shows, and whether that arrangement is cut to the room (its content then reflows or scrolls).
// No window is ever larger than its screen's usable area, and text never shrinks to make it so.
// Nothing here touches a widget.
#pragma once

#include <QRect>
#include <QSize>
#include <span>

namespace tarvesk::fit {

struct TFit {
    // The outer size the window takes, the frame a window manager draws included.
    QSize size;
    // The arrangement shown: an index into the sizes asked for.
    int arrangement = 0;
    // The arrangement is larger than the room: the window is cut to the room, and what it shows
    // reflows or scrolls.
    bool reduced = false;
};

// The window's fit into `room`, the size of its screen's usable area. `wanted` holds the outer
// size of each arrangement of the window at the zoom in force, the preferred first; at least
// one. The first that fits wholly is taken as it is. Else the first whose width fits with
// `scrollBar` more beside it, as tall as the room, its content scrolled up and down. Else the
// last, the narrowest, no larger than the room.
TFit FitWindow(std::span<const QSize> wanted, QSize room, int scrollBar = 0);

// True when a window of this outer size fits the room wholly.
constexpr bool Fits(QSize wanted, QSize room) {
    return wanted.width() <= room.width() && wanted.height() <= room.height();
}

// The window's outer rectangle in `area`: its size bounded by the area's, moved just as far as
// needed to lie wholly in it.
QRect Within(const QRect& window, const QRect& area);

} // namespace tarvesk::fit
