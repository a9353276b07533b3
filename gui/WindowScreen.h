// A window on its screen: the frame a window manager drew around it, the screen it is on, and
// the changes of that screen that make a window fit itself again.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWindow>
#include <functional>

class QEvent;
class QObject;
class QScreen;
class QWidget;

namespace tarvesk {

// The frame a window manager drew around the window, the last one it drew while the window is
// hidden; none before it is first mapped, and none on the offscreen platform, which makes one up
// that no window manager drew.
QMargins DrawnFrame(const QWidget& window);

// The screen the window is on; for a hidden window, the one its place lies on, else the primary
// screen. None where there is no screen at all.
QScreen* ScreenOf(const QWidget& window);

// Moves the window just far enough that its outer rectangle, `outer` in size with the frame,
// lies wholly in `area`.
void PlaceWithin(QWidget& window, QSize outer, const QRect& area);

// Picks out, for an event filter installed on a window, the events after which its frame or its
// place may have changed: the window manager framed it (its native window exposed), or it moved
// or was resized. At the window's first showing the filter is installed on the native window
// too, whose exposure is where the frame becomes known.
class TFrameEvents {
public:
    TFrameEvents(QWidget& window, QObject& filter) : window_(window), filter_(filter) {}
    bool MayHaveMoved(QObject* watched, QEvent* event);
    // The native window, once the window was first shown.
    QWindow* Handle() const { return handle_; }

private:
    QWidget& window_;
    QObject& filter_;
    QPointer<QWindow> handle_;
};

// Calls `refit` soon after the window's screen changes its resolution or its usable area (a panel
// comes or goes), and after the window moves to another screen; from the window's first showing
// on. The window owns what watches.
void FollowScreen(QWidget& window, std::function<void()> refit);

} // namespace tarvesk
