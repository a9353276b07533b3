/*
 * Chooses the outer size and the arrangement a window takes on its screen, and places a window's
 * rectangle inside an area. It works only on sizes and rectangles, and the caller passes outer
 * sizes with the frame included.
 */
#include "WindowFit.h"

#include <algorithm>
#include <stdexcept>

namespace tarvesk::fit {

TFit FitWindow(std::span<const QSize> wanted, QSize room, int scrollBar) {
    if (wanted.empty())
        throw std::invalid_argument("a window without an arrangement to fit");
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (Fits(wanted[i], room))
            return {wanted[i], static_cast<int>(i), false};
    // This second pass runs only when no arrangement fits whole. For example, wanted 800×900 with
    // room 1000×700 and scrollBar 17 gives 817×700, arrangement 0, reduced.
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i].width() + scrollBar <= room.width())
            return {QSize(wanted[i].width() + scrollBar, room.height()), static_cast<int>(i), true};
    return {wanted.back().boundedTo(room), static_cast<int>(wanted.size() - 1), true};
}

QRect Within(const QRect& window, const QRect& area) {
    const QSize size = window.size().boundedTo(area.size());
    const int left = std::clamp(window.left(), area.left(), area.right() - size.width() + 1);
    const int top = std::clamp(window.top(), area.top(), area.bottom() - size.height() + 1);
    return {QPoint(left, top), size};
}

} // namespace tarvesk::fit
