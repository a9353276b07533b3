// The settings and help windows as designed at 100%: scaled from that design with the program's
// text size, and fitted to the screen they are on (gui/WindowFit.h). A window that has room for
// its design shows it; one that has not shows another arrangement of its controls where it has
// one, and its content is cut to what the screen holds: a text over the whole window wraps and
// scrolls in its own view, a window whose controls stand in a scroll area scrolls there, the
// view following the focus.
#pragma once

#include <QRect>
#include <QSize>
#include <utility>
#include <vector>

class QWidget;

namespace tarvesk {

// Another arrangement of a window's controls, as designed at 100%: the size of its client area
// and the place of each control; a control it does not name stands as designed, and a label
// keeps the size its caption gives it.
struct TArrangement {
    QSize client;
    std::vector<std::pair<QWidget*, QRect>> places;
};

// Records the window's design (its size, and the geometry and font of each control placed on
// it, within the scroll area where the window's controls stand in one) and the arrangements to
// show, in this order, where the design does not fit; once, later calls keep the first record.
void RecordDesign(QWidget& window, std::vector<TArrangement> others);

// Scales the window from its design by `scale`, fonts and geometry alike, gives it its own
// colours or the high-contrast ones, and fits it to its screen. Nothing for a window without a
// recorded design.
void ApplyDesign(QWidget& window, double scale, bool highContrast);

} // namespace tarvesk
