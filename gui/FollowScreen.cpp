/*
 * Makes a window run a refit callback again when its screen's geometry or usable area changes, or
 * when it moves to another screen. A helper object, parented to the window, waits for the window
 * to show so it can reach the native window handle. It then listens to that handle's screenChanged
 * signal and to the current screen's two geometry signals. Each signal queues the callback instead
 * of calling it directly.
 */
#include "FollowScreen.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tarvesk {

namespace {

class TScreenFollower final : public QObject {
public:
    TScreenFollower(QWidget& window, std::function<void()> refit)
        : QObject(&window), window_(window), refit_(std::move(refit)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the first Show connects: handle_ stays set afterwards, so later showings add no
        // second screenChanged connection.
        if (watched == &window_ && event->type() == QEvent::Show && !handle_)
            Watch();
        return false;
    }

private:
    void Watch() {
        handle_ = window_.windowHandle();
        if (!handle_)
            return;
        // The watch moves to the new screen before the refit is queued, so the refit's later
        // changes are followed on the screen the window now stands on.
        connect(handle_, &QWindow::screenChanged, this, [this](QScreen* screen) {
            WatchScreen(screen);
            Refit();
        });
        WatchScreen(handle_->screen());
    }

    void WatchScreen(QScreen* screen) {
        // Cutting the old screen's connections first stops a screen the window has left from still
        // queuing refits, and keeps connections from piling up with each move.
        for (const QMetaObject::Connection& connection : screenConnections_)
            disconnect(connection);
        screenConnections_.clear();
        if (!screen)
            return;
        screenConnections_ << connect(screen, &QScreen::geometryChanged, this, [this] {
            Refit();
        }) << connect(screen, &QScreen::availableGeometryChanged, this, [this] { Refit(); });
    }

    // Once the change is through: Qt tells of a new screen before the window's geometry has
    // followed.
    void Refit() {
        QMetaObject::invokeMethod(
            this, [this] { refit_(); }, Qt::QueuedConnection);
    }

    QWidget& window_;
    std::function<void()> refit_;
    QPointer<QWindow> handle_;
    QList<QMetaObject::Connection> screenConnections_;
};

} // namespace

void FollowScreen(QWidget& window, std::function<void()> refit) {
    // The window is the follower's parent and deletes it; nothing returned lets a caller stop the
    // following earlier.
    new TScreenFollower(window, std::move(refit));
}

} // namespace tarvesk
