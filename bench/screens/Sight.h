// What a user sees of a window on its screen: the controls that are not wholly on the screen and
// the lines of text that run past what can be seen of their control.
#pragma once

#include <QRect>
#include <QStringList>

class QWidget;

namespace tarvesk::bench {

struct TSight {
    // The window with the frame a window manager draws.
    QRect frame;
    // The screen's usable area.
    QRect screen;
    // Controls never wholly visible: one that takes the focus when it has it, any other in the
    // best of the views that the focus walk shows (a view that follows the focus counts).
    int hiddenControls = 0;
    // Lines of text that end beyond the right edge of what is visible of their control, or begin
    // left of it, in that same view.
    int cutLines = 0;
    // The controls of both kinds, by name (or class, where they have none).
    QStringList hiddenNames;
    QStringList cutNames;
};

// Walks the focus through the window's controls and looks at each in turn. The window must be
// shown and active.
TSight Look(QWidget& window);

} // namespace tarvesk::bench
