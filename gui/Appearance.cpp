#include "Appearance.h"

#include "Application.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>
#include <QWidget>
#include <cmath>

namespace tarvesk {

bool GnomeAsksForHighContrast();

namespace {

// The high-contrast scheme's frames and caret, drawn by a proxy of the style in use: a frame
// around every field, list and button, in the focus colour and 3 pixels wide around the focused
// one. Qt's style sheets would do the same, but a change of sheet puts back the fonts that the
// controls had before, which the zoom has just changed.
class TLookStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    bool high = false;
    // The zoom of the windows' design; the small marks of check boxes and lists grow with it.
    double scale = 1.0;

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (high && metric == PM_TextCursorWidth)
            return kHighContrastCaretWidth;
        if (high && metric == PM_DefaultFrameWidth)
            return kFocusFrameWidth;
        // A check box grows with the zoom; in high contrast it is as large as two thirds of its
        // text's height.
        if (widget && (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)) {
            const int own = QProxyStyle::pixelMetric(metric, option, widget);
            const int zoomed = std::max(own, static_cast<int>(std::lround(own * scale)));
            return high ? std::max(zoomed, widget->fontMetrics().height() * 2 / 3) : zoomed;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Every password field and prompt of the program shows "#" for each character.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (high && element == PE_FrameLineEdit) {
            DrawFrame(*painter, option->rect, *option, widget);
            return;
        }
        if (high && element == PE_IndicatorCheckBox) {
            DrawCheckBox(*painter, option->rect, option->state);
            return;
        }
        // A button's focus is its whole frame, not a dotted line inside it.
        if (high && element == PE_FrameFocusRect && qobject_cast<const QAbstractButton*>(widget))
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (high && element == CE_ShapedFrame && qobject_cast<const QAbstractScrollArea*>(widget)) {
            DrawFrame(*painter, option->rect, *option, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        if (high && element == CE_PushButton)
            DrawFrame(*painter, option->rect, *option, widget);
        // A check box shows its focus as a button does, around the box and its text.
        if (high && element == CE_CheckBox && widget && widget->hasFocus())
            DrawFrame(*painter, option->rect, *option, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox && OwnArrow()) {
            const QRect button = subControlRect(control, option, SC_ComboBoxArrow, widget);
            if (high)
                DrawDropDownArrow(*painter, button, HighContrastColours().text,
                                  HighContrastColours().background);
            else
                DrawDropDownArrow(*painter, button, option->palette.color(QPalette::ButtonText),
                                  option->palette.color(QPalette::Button));
        }
        if (high && control == CC_ComboBox)
            DrawFrame(*painter, option->rect, *option, widget);
        // The info window's scroll bar: a light handle in a light frame, not black on black.
        if (high && control == CC_ScrollBar) {
            const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
            painter->fillRect(handle, HighContrastColours().text);
            QStyleOption frame(*option);
            frame.state &= ~State_HasFocus;
            DrawFrame(*painter, option->rect, frame, nullptr);
        }
    }

    // A list's drop-down button grows with the zoom, in high contrast as wide as half the list's
    // height, and its arrow with it; the list's text gives up that room.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        if (!OwnArrow() || control != CC_ComboBox ||
            (sub != SC_ComboBoxArrow && sub != SC_ComboBoxEditField))
            return rect;
        const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
        const int width =
            high ? option->rect.height() / 2 : static_cast<int>(std::lround(arrow.width() * scale));
        const int wider = std::max(0, width - arrow.width());
        if (sub == SC_ComboBoxArrow)
            return rect.adjusted(-wider, 0, 0, 0);
        return rect.adjusted(0, 0, -wider, 0);
    }
    using QProxyStyle::subControlRect;

    // Text areas draw no focus of their own: their frame is redrawn when the focus comes or goes.
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (qobject_cast<QAbstractScrollArea*>(widget))
            widget->installEventFilter(this);
    }
    void unpolish(QWidget* widget) override {
        widget->removeEventFilter(this);
        QProxyStyle::unpolish(widget);
    }
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            static_cast<QWidget*>(watched)->update();
        return QProxyStyle::eventFilter(watched, event);
    }

private:
    // A light box on the black, filled when ticked, half filled when neither.
    static void DrawCheckBox(QPainter& painter, const QRect& box, State state) {
        const THighContrastColours& c = HighContrastColours();
        const int line = std::max(2, box.width() / 10);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.fillRect(box, c.text);
        painter.fillRect(box.adjusted(line, line, -line, -line), c.background);
        const QRect mark = box.adjusted(2 * line, 2 * line, -2 * line, -2 * line);
        if (state & State_On)
            painter.fillRect(mark, c.text);
        else if (state & State_NoChange)
            painter.fillRect(mark.adjusted(0, mark.height() / 2, 0, 0), c.text);
        painter.restore();
    }

    // Qt's own arrow is as small at 200% as at 100%, and grey in high contrast.
    bool OwnArrow() const { return high || scale > 1.0; }

    // The drop-down arrow in the text's colour, as large as its button allows.
    static void DrawDropDownArrow(QPainter& painter, const QRect& button, const QColor& text,
                                  const QColor& background) {
        const int width = button.width() * 3 / 5;
        const int height = (width + 1) / 2;
        const QPoint top(button.center().x() - width / 2, button.center().y() - height / 2);
        painter.save();
        painter.fillRect(button.adjusted(0, 2, -2, -2), background);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(text);
        painter.drawPolygon(
            QPolygon({top, top + QPoint(width, 0), top + QPoint(width / 2, height)}));
        painter.restore();
    }

    static void DrawFrame(QPainter& painter, const QRect& rect, const QStyleOption& option,
                          const QWidget* widget) {
        const THighContrastColours& c = HighContrastColours();
        const bool focused = widget ? widget->hasFocus() : (option.state & State_HasFocus);
        const bool enabled = option.state & State_Enabled;
        const QColor colour = focused ? c.focusFrame : (enabled ? c.text : c.disabledText);
        const int width = focused ? kFocusFrameWidth : 2;
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const QRect r = rect;
        painter.drawRect(r.left(), r.top(), r.width(), width);
        painter.drawRect(r.left(), r.bottom() - width + 1, r.width(), width);
        painter.drawRect(r.left(), r.top(), width, r.height());
        painter.drawRect(r.right() - width + 1, r.top(), width, r.height());
        painter.restore();
    }
};

// The classes whose font a platform theme may set apart from the application's.
constexpr const char* kFontClasses[] = {
    "QMenuBar",
    "QMenu",
    "QMenuItem",
    "QMessageBox",
    "QLabel",
    "QTipLabel",
    "QPushButton",
    "QCheckBox",
    "QRadioButton",
    "QToolButton",
    "QAbstractItemView",
    "QListView",
    "QHeaderView",
    "QListBox",
    "QComboMenuItem",
    "QComboLineEdit",
    "QStatusBar",
    "QLineEdit",
    "QSmallFont",
    "QMiniFont",
    "QDockWidgetTitle",
    "QMdiSubWindowTitleBar",
};

TLook& Current() {
    static TLook look;
    return look;
}

bool& Applied() {
    static bool applied = false;
    return applied;
}

QPalette& NormalPalette() {
    static QPalette palette;
    return palette;
}

// The classes whose palette a platform theme may set apart from the application's.
constexpr const char* kPaletteClasses[] = {
    "QLineEdit", "QTextEdit",   "QPlainTextEdit", "QAbstractItemView", "QMenu",     "QMenuBar",
    "QComboBox", "QHeaderView", "QTabBar",        "QAbstractButton",   "QTipLabel", "QLabel",
};

std::vector<QPalette>& NormalClassPalettes() {
    static std::vector<QPalette> palettes;
    return palettes;
}

void SetCaretWidths(const QList<QWidget*>& widgets, int width) {
    for (QWidget* widget : widgets)
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            memo->setCursorWidth(width);
}

int CaretWidth(TScheme scheme) {
    return scheme == TScheme::HighContrast ? kHighContrastCaretWidth : 1;
}

// Frames and metrics are read again when a widget hears that its style changed.
void TellStyleChanged(const QList<QWidget*>& widgets) {
    for (QWidget* widget : widgets) {
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(widget, &changed);
        widget->update();
    }
}

} // namespace

const THighContrastColours& HighContrastColours() {
    static const THighContrastColours colours;
    return colours;
}

QPalette HighContrastPalette() {
    const THighContrastColours& c = HighContrastColours();
    QPalette palette;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor& text = group == QPalette::Disabled ? c.disabledText : c.text;
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
              QPalette::BrightText, QPalette::PlaceholderText, QPalette::Link,
              QPalette::LinkVisited})
            palette.setColor(group, role, text);
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
              QPalette::ToolTipBase, QPalette::Dark, QPalette::Shadow})
            palette.setColor(group, role, c.background);
        // Frames and bevels drawn in these stand out against the black.
        for (const QPalette::ColorRole role : {QPalette::Light, QPalette::Midlight, QPalette::Mid})
            palette.setColor(group, role, text);
        palette.setColor(group, QPalette::Highlight, c.selectedBackground);
        palette.setColor(group, QPalette::HighlightedText, c.selectedText);
    }
    return palette;
}

const std::vector<TColourPair>& TextColourPairs() {
    static const std::vector<TColourPair> pairs = [] {
        std::vector<TColourPair> all;
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            all.push_back({group, QPalette::WindowText, QPalette::Window});
            all.push_back({group, QPalette::Text, QPalette::Base});
            all.push_back({group, QPalette::Text, QPalette::AlternateBase});
            all.push_back({group, QPalette::PlaceholderText, QPalette::Base});
            all.push_back({group, QPalette::ButtonText, QPalette::Button});
            all.push_back({group, QPalette::ToolTipText, QPalette::ToolTipBase});
            all.push_back({group, QPalette::HighlightedText, QPalette::Highlight});
            all.push_back({group, QPalette::BrightText, QPalette::Window});
            all.push_back({group, QPalette::Link, QPalette::Base});
            all.push_back({group, QPalette::LinkVisited, QPalette::Base});
        }
        return all;
    }();
    return pairs;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
               0.0722 * linear(rgb.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool DesktopAsksForHighContrast() {
    if (GnomeAsksForHighContrast())
        return true;
    // A high-contrast theme draws in black and white; ordinary themes soften one of the two.
    constexpr double extreme = 19.5;
    const QPalette palette = QGuiApplication::palette();
    return ContrastRatio(palette.color(QPalette::WindowText), palette.color(QPalette::Window)) >=
               extreme &&
           ContrastRatio(palette.color(QPalette::Text), palette.color(QPalette::Base)) >= extreme;
}

QFont ProgramFont(int points) {
    RegisterTahoma();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    return font;
}

namespace {

TLookStyle& LookStyle() {
    static QPointer<TLookStyle> style;
    if (!style) {
        style = new TLookStyle(QStyleFactory::create(QApplication::style()->name()));
        QApplication::setStyle(style);
        NormalPalette() = QApplication::palette();
        for (const char* className : kPaletteClasses)
            NormalClassPalettes().push_back(QApplication::palette(className));
    }
    return *style;
}

} // namespace

void InstallProgramStyle() {
    LookStyle();
}

void ApplyLook(const TLook& look) {
    TLookStyle* style = &LookStyle();
    const bool high = look.scheme == TScheme::HighContrast;
    const bool schemeChanged = style->high != high || style->scale != look.windowScale;
    style->high = high;
    style->scale = look.windowScale;

    // The application's font first: setting it forgets the classes' fonts. Qt tells the widgets
    // only once its event loop runs, and start-up comes before that, so they are told here.
    const QFont font = ProgramFont(look.textPoints);
    QApplication::setFont(font);
    for (const char* className : kFontClasses)
        QApplication::setFont(font, className);
    QToolTip::setFont(font);
    for (QWidget* widget : QApplication::allWidgets()) {
        QEvent changed(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(widget, &changed);
    }

    const QPalette palette = high ? HighContrastPalette() : NormalPalette();
    QApplication::setPalette(palette);
    for (std::size_t i = 0; i < std::size(kPaletteClasses); ++i)
        QApplication::setPalette(high ? palette : NormalClassPalettes().at(i), kPaletteClasses[i]);
    QToolTip::setPalette(palette);
    Current() = look;
    Applied() = true;

    SetCaretWidths(QApplication::allWidgets(), CaretWidth(look.scheme));
    if (schemeChanged)
        TellStyleChanged(QApplication::allWidgets());
    for (QWidget* window : QApplication::topLevelWidgets())
        ApplyDesign(*window, look.windowScale, high);
}

const TLook& CurrentLook() {
    return Current();
}

bool LookApplied() {
    return Applied();
}

void EnsureLook() {
    if (LookApplied())
        return;
    TLook look;
    look.scheme = DesktopAsksForHighContrast() ? TScheme::HighContrast : TScheme::Normal;
    ApplyLook(look);
}

void KeepDesign(QWidget& window, std::vector<TArrangement> others) {
    InstallProgramStyle();
    RecordDesign(window, std::move(others));
    const TLook& look = CurrentLook();
    ApplyDesign(window, look.windowScale, look.scheme == TScheme::HighContrast);
    SetCaretWidths(window.findChildren<QWidget*>(), CaretWidth(look.scheme));
}

} // namespace tarvesk
