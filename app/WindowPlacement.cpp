/*
 * Puts a window wholly onto one screen: unchanged when a screen already contains it, else fitted
 * into the screen it overlaps most, with earlier screens winning ties.
 */
#include "app/WindowPlacement.h"

#include "gui/WindowFit.h"

namespace tarvesk {

namespace {

qint64 Area(const QRect& rect) {
    // qint64 keeps width times height from overflowing int.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

} // namespace

QRect PlaceOnScreens(const QRect& window, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return window;
    for (const QRect& screen : screens)
        if (screen.contains(window))
            return window;
    const QRect* best = &screens.front();
    for (const QRect& screen : screens)
        if (Area(screen & window) > Area(*best & window))
            best = &screen;
    return fit::Within(window, *best);
}

} // namespace tarvesk
