// The main window's rows as they show in the room the window has. Where the screen holds the
// window as designed, what shows is what the layouts and the resize rule made, kept clear of the
// client area's bottom edge. Where it does not (a large zoom on a small screen), the rows reflow
// and keep their order: the lists take the width the window has, the verb row wraps its boxes
// onto further lines, and the two lists share the height that is left. The text keeps its size.
// Nothing here touches a widget.
#pragma once

#include "app/Layout.h"

#include <QRect>
#include <QSize>
#include <array>

namespace tarvesk::layout {

enum class TRowFlow {
    AsDesigned,
    Reflowed,
};

// The controls' geometry, by TMainControl.
using TGeometry = std::array<QRect, kControlCount>;

constexpr QRect& At(TGeometry& geometry, TMainControl control) {
    return geometry.at(static_cast<std::size_t>(control));
}
constexpr const QRect& At(const TGeometry& geometry, TMainControl control) {
    return geometry.at(static_cast<std::size_t>(control));
}

// The gap between two boxes of the verb row, across and between its lines, as designed.
inline constexpr int kVerbGap = 6;
// The narrowest a verb box becomes before the row wraps: room for the longest irregular forms.
inline constexpr int kVerbMinWidth = 160;

// The flow the screen asks for: reflowed where the window of the layout at the zoom is larger
// than `room`, the usable area of the window's screen.
TRowFlow FlowFor(TLayout layout, int zoom, QSize room);

// What shows of `designed` (the geometry the layouts and the resize rule gave the controls) in
// a window whose controls stand in `client`. In both flows the lower
// two rows move up as far as the verb row would reach below the client area. Reflowed, the
// lists and edtV4 end at the client's right edge less the margin; a verb row that does not fit
// there wraps: the boxes edtV1 to edtV3 keep their designed width where the line has room and
// narrow to kVerbMinWidth before a box moves to the next line, Label4 and edtV4 go together,
// edtV4 no narrower than a verb box as designed and taking the rest of its line; every line
// begins where edtV1 does, the last one where the verb row stands. The lists then share the
// height down to a gap above the verb row: as designed where mmoEng keeps at least half of it,
// else half each.
TGeometry Arranged(const TGeometry& designed, TLayout layout, int zoom, TRowFlow flow,
                   QSize client);

} // namespace tarvesk::layout
