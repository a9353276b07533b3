/*
 * Reads a window's frame and screen from its native window, moves the window back into a screen
 * area, and refits it when its screen changes. The native window exists only from the first
 * showing on, so both the follower and TFrameEvents pick it up at a Show event and hold it in a
 * QPointer. The refit itself runs queued.
 */
#include "WindowScreen.h"

#include "WindowFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace tarvesk {

namespace {

// The follower is the window's QObject child, so the follower and every connection it made go when
// the window is destroyed.
class TScreenFollower final : public QObject {
public:
    TScreenFollower(QWidget& window, std::function<void()> refit)
        : QObject(&window), window_(window), refit_(std::move(refit)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // This is retried at each Show until a native window exists. After that, handle_ is set
        // and later showings wire nothing more.
        if (watched == &window_ && event->type() == QEvent::Show && !handle_)
            Watch();
        return false;
    }

private:
    void Watch() {
        handle_ = window_.windowHandle();
        if (!handle_)
            return;
        connect(handle_, &QWindow::screenChanged, this, [this](QScreen* screen) {
            WatchScreen(screen);
            Refit();
        });
        WatchScreen(handle_->screen());
    }

    void WatchScreen(QScreen* screen) {
        // The old screen's connections are dropped first, so that one change on a screen the
        // window came back to does not refit it twice.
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

QMargins DrawnFrame(const QWidget& window) {
    // This is decided once per process, because the platform does not change while the program
    // runs.
    static const bool drawnFrames = QGuiApplication::platformName() != u"offscreen";
    if (!drawnFrames)
        return {};
    // Qt forgets the frame when the window hides; the window keeps the last one it had.
    static const char* const kLastFrame = "tarvesk_frame";
    if (const QWindow* handle = window.windowHandle(); handle && handle->isVisible()) {
        const QMargins frame = handle->frameMargins();
        // A null frame is not stored, so a frame that is not yet reported does not replace the
        // last one known.
        if (!frame.isNull())
            const_cast<QWidget&>(window).setProperty(kLastFrame, QVariant::fromValue(frame));
        return frame;
    }
    return window.property(kLastFrame).value<QMargins>();
}

QScreen* ScreenOf(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle(); handle && handle->isVisible())
        return handle->screen();
    if (QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center()))
        return screen;
    return QGuiApplication::primaryScreen();
}

void PlaceWithin(QWidget& window, QSize outer, const QRect& area) {
    QWindow* handle = window.windowHandle();
    const bool shown = handle && window.isVisible();
    // Qt's own idea of a shown window's frame may lag behind the window manager's.
    const QPoint at = shown ? handle->framePosition() : window.pos();
    // Within bounds the size to the area and clamps the top-left corner. For example, outer
    // 400×300 at (1800, 50) in area (0,0) 1920×1040 is placed at (1520, 50).
    const QPoint placed = fit::Within(QRect(at, outer), area).topLeft();
    if (placed == at)
        return;
    // A shown window moves by its frame: where the window manager put it, Qt may put the client.
    const QMargins frame = DrawnFrame(window);
    if (shown)
        handle->setPosition(placed + QPoint(frame.left(), frame.top()));
    else
        window.move(placed);
}

void FollowScreen(QWidget& window, std::function<void()> refit) {
    new TScreenFollower(window, std::move(refit));
}

bool TFrameEvents::MayHaveMoved(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The same filter is then installed on the native window, so that its Expose events reach this
    // method too.
    if (watched == &window_ && type == QEvent::Show && !handle_) {
        handle_ = window_.windowHandle();
        if (handle_)
            handle_->installEventFilter(&filter_);
    }
    const bool framed = watched == handle_ && type == QEvent::Expose && handle_->isExposed();
    const bool moved = watched == &window_ && (type == QEvent::Move || type == QEvent::Resize);
    return framed || moved;
}

} // namespace tarvesk
