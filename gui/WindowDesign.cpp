/*
 * Records a window's layout as designed at 100% and lays it out again for a zoom factor and for
 * the screen it stands on. RecordDesign attaches one TDesign object, found again by its object
 * name. It keeps the window's fonts and palette, each direct child of the content with its place,
 * and other arrangements given as changes to those places. ApplyDesign sets the scale and palette
 * and refits; screen changes and the window's frame events refit too. Fit lets fit::FitWindow
 * choose an arrangement and size for the screen's usable area. It then scales each place, widens
 * lists, moves captions clear and places the window within that area.
 */
#include "WindowDesign.h"

#include "Appearance.h"
#include "WindowFit.h"
#include "WindowScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvesk {

namespace {

int Scaled(int value, double factor) {
    // lround rounds halves away from zero: 7 at 1.5 is 10.5, which gives 11.
    return static_cast<int>(std::lround(value * factor));
}

QSize Scaled(QSize size, double factor) {
    return {Scaled(size.width(), factor), Scaled(size.height(), factor)};
}

QFont ScaledFont(QFont font, double factor) {
    // Pixel sizes stay whole and at least 1: 4 px at 0.1 rounds to 0 and becomes 1. Point sizes
    // scale as fractions.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, Scaled(font.pixelSize(), factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// The width a list needs to show its widest entry whole.
int WidthForEntries(const QComboBox& list) {
    int text = 0;
    for (int i = 0; i < list.count(); ++i)
        text = std::max(text, list.fontMetrics().horizontalAdvance(list.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = list.isEditable();
    option.frame = list.hasFrame();
    // The field is the list's text part; the list's width minus the field's width is its frame and
    // button.
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, &list);
    // A line edit keeps two pixels beside its text on either side.
    constexpr int textMargins = 4;
    // With a widest text of 120, a list 150 wide and a field 126 wide, the list needs 120 + 4 + 24
    // = 148.
    return text + textMargins + list.width() - field.width();
}

// Each control's place in one arrangement, as designed at 100%.
struct TPlaces {
    QSize client;
    std::vector<std::pair<QPointer<QWidget>, QRect>> places;
};

// A window's design: what every look scales from, and how it fits its screen.
class TDesign final : public QObject {
public:
    TDesign(QWidget& window, std::vector<TArrangement> others) : QObject(&window), window_(window) {
        setObjectName(QStringLiteral("tarvesk_design"));
        auto* main = qobject_cast<QMainWindow*>(&window);
        QWidget* client = main ? main->centralWidget() : &window;
        view_ = qobject_cast<QScrollArea*>(client);
        QWidget* content = view_ ? view_->widget() : client;
        // The menu bar's height is taken out of the designed size, so the recorded client covers
        // the content alone.
        menuBarHeight_ = main && main->menuWidget() ? main->menuWidget()->sizeHint().height() : 0;
        // A window whose minimum and maximum sizes are equal counts as fixed, and Fit keeps it
        // fixed at each new size.
        fixed_ = window.minimumSize() == window.maximumSize();
        palette_ = window.palette();
        // Only fonts set on a holder itself are kept; a holder without one inherits, and its
        // scaled font follows from its parent.
        for (QWidget* holder : {&window, client, content})
            if (holder && holder->testAttribute(Qt::WA_SetFont))
                fonts_.push_back({holder, holder->font()});
        TPlaces design{window.size() - QSize(0, menuBarHeight_), {}};
        // Only direct children get places; controls nested deeper move with their parent.
        for (QWidget* control : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isWindow() || control == (main ? main->menuWidget() : nullptr))
                continue;
            auto* label = qobject_cast<QLabel*>(control);
            // A label at exactly its size hint when recorded counts as a caption sized to its
            // text.
            controls_.push_back({control,
                                 control->testAttribute(Qt::WA_SetFont)
                                     ? std::optional<QFont>(control->font())
                                     : std::nullopt,
                                 label && control->size() == control->sizeHint()});
            design.places.push_back({control, control->geometry()});
        }
        arrangements_.push_back(design);
        // What another arrangement does not name stands as designed.
        for (const TArrangement& other : others) {
            TPlaces places = design;
            places.client = other.client;
            // Matching is by widget: a widget the arrangement names that is not a direct child of
            // the content changes nothing.
            for (const auto& [widget, place] : other.places)
                for (auto& [control, designed] : places.places)
                    if (control == widget)
                        designed = place;
            arrangements_.push_back(std::move(places));
        }
        window.installEventFilter(this);
        // Through FollowScreen, Fit runs queued after the screen changes, once the window's
        // geometry has followed.
        FollowScreen(window, [this] { Fit(); });
        if (view_)
            connect(qApp, &QApplication::focusChanged, this,
                    [this](QWidget*, QWidget* now) { ShowFocused(now); });
    }

    // The scale is stored before Fit, which reads it.
    void Apply(double scale, bool highContrast) {
        scale_ = scale;
        // A window's own background (white, the button face) gives way to the scheme's.
        window_.setPalette(highContrast ? HighContrastPalette() : palette_);
        // The kept fonts are the 100% ones, so each Apply scales from them: 1.5 and then 2 leaves
        // 2 times the design size, not 3.
        for (const auto& [holder, font] : fonts_)
            if (holder)
                holder->setFont(ScaledFont(font, scale));
        for (const Control& c : controls_)
            if (c.widget && c.font)
                c.widget->setFont(ScaledFont(*c.font, scale));
        Fit();
    }

protected:
    // The frame is known once the window manager has framed the window, when it shows the
    // window: it counts from then on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events that TFrameEvents does not flag pass through untouched.
        if (!frameEvents_.MayHaveMoved(watched, event))
            return false;
        // Each wanted size includes the frame that the last Fit saw, so a different frame needs a
        // new fit.
        if (DrawnFrame(window_) != frame_) {
            Fit();
        } else if (const QScreen* screen = ScreenOf(window_); screen && window_.isVisible()) {
            // Framed, the window may stand where its frame reaches past the screen's edge.
            PlaceWithin(window_, window_.frameGeometry().size(), screen->availableGeometry());
        }
        return false;
    }

private:
    struct Control {
        QPointer<QWidget> widget;
        std::optional<QFont> font;
        // A caption sized to its text, as labels are.
        bool fitsCaption;
    };

    void Fit() {
        frame_ = DrawnFrame(window_);
        // Frame margins of 1, 30, 1 and 1 add up to 2 wide and 31 high.
        const QSize frame(frame_.left() + frame_.right(), frame_.top() + frame_.bottom());
        auto* main = qobject_cast<QMainWindow*>(&window_);
        const int menuBar =
            main && main->menuWidget() ? main->menuWidget()->sizeHint().height() : 0;
        std::vector<QSize> wanted;
        for (const TPlaces& arrangement : arrangements_)
            wanted.push_back(Scaled(arrangement.client, scale_) + QSize(0, menuBar) + frame);
        const QScreen* screen = ScreenOf(window_);
        // Without a screen the area is the first wanted size.
        const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), wanted.front());
        const int scrollBar =
            view_ ? view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_) : 0;
        const fit::TFit fit = fit::FitWindow(wanted, area.size(), scrollBar);
        // at() throws if the index falls outside the arrangements.
        const TPlaces& shown = arrangements_.at(static_cast<std::size_t>(fit.arrangement));
        const QSize size = fit.size - frame;
        // Without a view of its own the content is cut to what the window shows.
        const QRect client(0, 0, size.width(), size.height() - menuBar);
        for (const auto& [widget, design] : shown.places) {
            if (!widget)
                continue;
            QRect place(Scaled(design.x(), scale_), Scaled(design.y(), scale_),
                        Scaled(design.width(), scale_), Scaled(design.height(), scale_));
            // Only a reduced fit clips, and only without a scroll view.
            if (!view_ && fit.reduced)
                place &= client;
            widget->setGeometry(place);
        }
        // A list may grow up to this edge: the scaled content's width with a view, otherwise the
        // window's client width.
        const int right = view_ ? Scaled(shown.client, scale_).width() : size.width();
        for (const Control& c : controls_) {
            if (c.widget && c.fitsCaption)
                c.widget->resize(c.widget->sizeHint());
            // A list as wide as its entries need, as far as the client reaches: its button does
            // not grow with the text.
            if (auto* list = qobject_cast<QComboBox*>(c.widget.data()))
                list->resize(std::clamp(WidthForEntries(*list), list->width(),
                                        std::max(list->width(), right - list->x())),
                             list->height());
        }
        // Runs after the captions take their size hints, since their widths may have grown.
        KeepCaptionsClear();
        if (view_)
            view_->widget()->resize(Scaled(shown.client, scale_));
        if (fixed_)
            window_.setFixedSize(size);
        else
            window_.resize(size);
        // The outer size, frame included, is what has to fit inside the area.
        PlaceWithin(window_, fit.size, area);
    }

    // The focused control with the captions beside it, wholly in the view.
    void ShowFocused(QWidget* focused) {
        QWidget* content = view_ ? view_->widget() : nullptr;
        if (!focused || !content || !content->isAncestorOf(focused))
            return;
        QWidget* control = focused;
        // Climbs to the direct child of the content, the level whose places and captions are kept.
        while (control->parentWidget() != content)
            control = control->parentWidget();
        QRect row = control->geometry();
        for (const Control& c : controls_) {
            if (!c.widget || !c.fitsCaption)
                continue;
            const int middle = c.widget->geometry().center().y();
            // A caption whose vertical middle lies within the control's height counts as on its
            // row and widens the rectangle.
            if (middle >= row.top() && middle <= row.bottom())
                row |= c.widget->geometry();
        }
        const int margin = Scaled(8, scale_);
        // ensureVisible takes a centre and margins; half the row's width and height plus the
        // margin shows the whole row where the view is large enough.
        view_->ensureVisible(row.center().x(), row.center().y(), row.width() / 2 + margin,
                             row.height() / 2 + margin);
    }

    // A caption that would run into the control to its right moves left, keeping a gap.
    void KeepCaptionsClear() {
        constexpr int gap = 2;
        for (const Control& caption : controls_) {
            if (!caption.fitsCaption || !caption.widget)
                continue;
            QWidget& label = *caption.widget;
            for (const Control& other : controls_) {
                if (!other.widget || other.fitsCaption)
                    continue;
                const QRect o = other.widget->geometry();
                const QRect l = label.geometry();
                // The two rows overlap vertically.
                const bool sameRow = o.top() <= l.bottom() && l.top() <= o.bottom();
                // A label at 10 that is 80 wide ends at 89; a control at 90 is within the gap, so
                // the label moves to max(0, 90 − 2 − 80) = 8.
                if (sameRow && o.left() > l.left() && l.right() + gap >= o.left())
                    label.move(std::max(0, o.left() - gap - l.width()), l.top());
            }
        }
    }

    QWidget& window_;
    // Declared after window_ and so built after it, since it uses window_.
    TFrameEvents frameEvents_{window_, *this};
    QPointer<QScrollArea> view_;
    QPalette palette_;
    int menuBarHeight_ = 0;
    bool fixed_ = false;
    double scale_ = 1.0;
    QMargins frame_;
    std::vector<std::pair<QPointer<QWidget>, QFont>> fonts_;
    std::vector<Control> controls_;
    std::vector<TPlaces> arrangements_;
};

TDesign* DesignOf(const QWidget& window) {
    // Found by the name the constructor sets; searching direct children only keeps a child
    // window's design from being found.
    return window.findChild<TDesign*>(QStringLiteral("tarvesk_design"), Qt::FindDirectChildrenOnly);
}

} // namespace

void RecordDesign(QWidget& window, std::vector<TArrangement> others) {
    // A second recording is ignored and the first design stays.
    if (!DesignOf(window))
        new TDesign(window, std::move(others));
}

void ApplyDesign(QWidget& window, double scale, bool highContrast) {
    // A window that has no design is left as it is.
    if (TDesign* design = DesignOf(window))
        design->Apply(scale, highContrast);
}

} // namespace tarvesk
