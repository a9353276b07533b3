// A window that fits itself to its screen does so again when the screen changes under it.
#pragma once

#include <functional>

class QWidget;

namespace tarvesk {

// Calls `refit` soon after the window's screen changes its resolution or its usable area (a panel
// comes or goes), and after the window moves to another screen; from the window's first showing
// on. The window owns what watches.
void FollowScreen(QWidget& window, std::function<void()> refit);

} // namespace tarvesk
