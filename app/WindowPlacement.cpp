#include "app/WindowPlacement.h"

#include <algorithm>

namespace tarvesk {

namespace {

qint64 Area(const QRect& rect) {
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
    const QRect& screen = *best;
    const QSize size = window.size().boundedTo(screen.size());
    const int left = std::clamp(window.left(), screen.left(), screen.right() - size.width() + 1);
    const int top = std::clamp(window.top(), screen.top(), screen.bottom() - size.height() + 1);
    return QRect(QPoint(left, top), size);
}

} // namespace tarvesk
