// Where the main window goes on the screens there are. A stored position may come from another
// screen arrangement, or from a window dragged away; a user who sees little cannot find a window
// that is partly or wholly off the screen, so it is always put back, wholly, onto one screen.
#pragma once

#include <QList>
#include <QRect>

namespace tarvesk {

// The window's outer rectangle moved so that all of it lies on one of `screens` (their usable
// areas): unchanged when it already does; else onto the screen it overlaps most (the first
// when it overlaps none), moved just as far as needed and, when larger than that screen, cut
// to its size. Without screens it stays as it is.
QRect PlaceOnScreens(const QRect& window, const QList<QRect>& screens);

} // namespace tarvesk
