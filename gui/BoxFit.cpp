#include "BoxFit.h"

#include "WindowFit.h"
#include "WindowScreen.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace tarvesk {

namespace {

// About as many characters as a comfortable line of print holds.
constexpr int kLineCharacters = 50;

// The frame a window manager draws around a box: the one it drew around this box, else the last
// it drew around another, else the one around the window the box comes from.
QMargins FrameOf(const QWidget& box) {
    static QMargins last;
    if (const QMargins drawn = DrawnFrame(box); !drawn.isNull())
        return last = drawn;
    if (!last.isNull())
        return last;
    if (const QWidget* active = QApplication::activeWindow(); active && active != &box)
        return DrawnFrame(*active);
    return {};
}

int Wide(const QMargins& m) {
    return m.left() + m.right();
}

int High(const QMargins& m) {
    return m.top() + m.bottom();
}

class TBoxFitter final : public QObject {
public:
    // The box's text is the label of that name, the first label where the name is empty; `view`:
    // whether it may move into a view of its own.
    TBoxFitter(QDialog& box, QString textName, bool view)
        : QObject(&box), box_(box), textName_(std::move(textName)), mayScroll_(view) {
        box.installEventFilter(this);
        FollowScreen(box, [this] { Fit(); });
    }

    void Fit() {
        const QScreen* screen = ScreenOf(box_);
        if (!screen || !box_.layout())
            return;
        frame_ = FrameOf(box_);
        const QRect area = screen->availableGeometry();
        const QSize room = area.size() - QSize(Wide(frame_), High(frame_));
        QLayout& layout = *box_.layout();
        // Qt makes some of a box's labels only as the box is laid out.
        if (!text_)
            text_ = textName_.isEmpty() ? box_.findChild<QLabel*>()
                                        : box_.findChild<QLabel*>(textName_);
        int width = std::min(box_.width(), room.width());
        int height = 0;
        if (view_) {
            // Its text scrolls: the box takes the room.
            width = room.width();
            height = room.height();
        } else if (text_) {
            layout.activate();
            // The icon's column and the margins do not change with the text's lines.
            if (besides_ < 0)
                besides_ = box_.width() - text_->width();
            const int besides = besides_;
            const QString text = text_->text();
            const int unwrapped =
                text_->fontMetrics()
                    .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), 0, text)
                    .width() +
                2 * text_->margin();
            const qint64 advance = text_->fontMetrics().horizontalAdvance(
                QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            const int line =
                static_cast<int>(advance * kLineCharacters / std::max<qsizetype>(1, text.size()));
            width = std::min(std::max(width, besides + std::min(unwrapped, line)), room.width());
            const bool wraps = besides + unwrapped > width;
            if (wraps != text_->wordWrap())
                text_->setWordWrap(wraps);
            // Taller than the room: as wide as the room, for as few lines as it takes.
            if (HeightAt(width) > room.height())
                width = std::min(room.width(), besides + unwrapped);
            height = std::min(HeightAt(width), room.height());
            if (HeightAt(width) > room.height() && mayScroll_)
                MoveTextIntoView();
        } else {
            height = std::min(HeightAt(width), room.height());
        }
        box_.setFixedSize(width, height);
        const QSize outer(width + Wide(frame_), height + High(frame_));
        if (const QWindow* handle = box_.windowHandle(); handle && handle->isExposed())
            PlaceWithin(box_, outer, area);
        else
            // Not yet on the screen: in the middle of it, as a box is.
            box_.move(
                fit::Within(QRect(area.center() - QPoint(outer.width(), outer.height()) / 2, outer),
                            area)
                    .topLeft());
    }

protected:
    // The frame is known once the window manager has framed the box: it counts from then on.
    // The window manager may also place the box where its frame reaches past the screen's edge.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!frameEvents_.MayHaveMoved(watched, event))
            return false;
        const QWindow* handle = frameEvents_.Handle();
        if (DrawnFrame(box_) != frame_)
            Fit();
        else if (const QScreen* screen = ScreenOf(box_); screen && handle && handle->isExposed())
            PlaceWithin(box_, box_.frameGeometry().size(), screen->availableGeometry());
        return false;
    }

private:
    int HeightAt(int width) const {
        QLayout& layout = *box_.layout();
        return layout.hasHeightForWidth() ? layout.totalHeightForWidth(width)
                                          : layout.totalMinimumSize().height();
    }

    // The text in a view of its own, in its place in the box; the view takes the focus, shown by
    // its frame, and the arrow keys scroll it.
    void MoveTextIntoView() {
        auto* grid = qobject_cast<QGridLayout*>(box_.layout());
        const int index = grid ? grid->indexOf(text_) : -1;
        if (index < 0)
            return;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        grid->removeWidget(text_);
        view_ = new QScrollArea(&box_);
        view_->setWidgetResizable(true);
        view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_->setFocusPolicy(Qt::StrongFocus);
        text_->setWordWrap(true);
        view_->setWidget(text_);
        grid->addWidget(view_, row, column, rows, columns);
        view_->setFocus();
    }

    QDialog& box_;
    const QString textName_;
    QPointer<QLabel> text_;
    const bool mayScroll_;
    QPointer<QScrollArea> view_;
    TFrameEvents frameEvents_{box_, *this};
    QMargins frame_;
    int besides_ = -1;
};

// Fitted once Qt has sized the box, which it does as the box shows.
template <typename Box> class TFitted final : public Box {
public:
    template <typename... Args>
    explicit TFitted(Args&&... args) : Box(std::forward<Args>(args)...) {}
    void Fit(const QString& textName, bool view) {
        fitter_ = new TBoxFitter(*this, textName, view);
    }

protected:
    void showEvent(QShowEvent* event) override {
        Box::showEvent(event);
        if (fitter_)
            fitter_->Fit();
    }

    // A message box sizes itself again, for text of ordinary size, whenever its layout asks.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::LayoutRequest || !fitter_)
            return Box::event(event);
        const bool done = this->QDialog::event(event);
        if (this->isVisible())
            fitter_->Fit();
        return done;
    }

    void changeEvent(QEvent* event) override {
        Box::changeEvent(event);
        const QEvent::Type type = event->type();
        if (fitter_ && this->isVisible() &&
            (type == QEvent::FontChange || type == QEvent::StyleChange))
            fitter_->Fit();
    }

private:
    QPointer<TBoxFitter> fitter_;
};

} // namespace

std::unique_ptr<QMessageBox> FittedMessageBox(QMessageBox::Icon icon, const QString& title,
                                              const QString& text) {
    auto box = std::make_unique<TFitted<QMessageBox>>(icon, title, text, QMessageBox::Ok);
    box->Fit(QStringLiteral("qt_msgbox_label"), true);
    return box;
}

std::unique_ptr<QInputDialog> FittedInputDialog() {
    auto dialog = std::make_unique<TFitted<QInputDialog>>();
    // The prompt is the dialog's only label; its line stays as Qt lays it out unless the screen
    // is narrower.
    dialog->Fit(QString(), false);
    return dialog;
}

} // namespace tarvesk
