// The main window's two layouts as one table of values, and the resize rule that fits the memos
// and the lower two rows to the window's size. Nothing here touches a widget: the window applies
// what these give to its controls.
#pragma once

#include <QRect>
#include <QSize>
#include <array>
#include <optional>

namespace tarvesk::layout {

enum class TLayout { Small, Large };

// The main window's controls.
enum class TMainControl {
    lblEng,
    edtEng,
    Label1,
    mmoEng,
    lblDeu,
    edtDeu,
    Label2,
    mmoDeu,
    Label3,
    Label4,
    Edit1,
    edtV1,
    edtV2,
    edtV3,
    edtV4,
};
inline constexpr int kControlCount = 15;

// The layout values the switch works from.
inline constexpr int kEngTop = 8;
inline constexpr int kDeuTop = 171;
inline constexpr int kVerbTop = 337;
inline constexpr int kEditLeft = 61;
inline constexpr int kV1Left = 104;
inline constexpr int kMemoLeft = 325;
inline constexpr int kEqualsLeft = 295;
inline constexpr int kV3Left = 543;
inline constexpr int kVerbEqualsLeft = 759;
inline constexpr int kV4Left = 792;
inline constexpr int kBigEditFont = 18;
inline constexpr int kBigLabelFont = 20;
inline constexpr int kBigEqualsFont = 30;
inline constexpr int kVerbWidth = 215;
inline constexpr int kSmallEditFont = 10;
inline constexpr int kSmallLabelFont = 10;
inline constexpr int kSmallEqualsFont = 10;

// The zoom of the large-print layout, in percent: as designed at 100, up to 200, in steps. The
// small layout has no zoom.
inline constexpr int kZoomMin = 100;
inline constexpr int kZoomMax = 200;
inline constexpr int kZoomStep = 25;

// A designed length at `zoom`, rounded half away from zero.
constexpr int Zoomed(int value, int zoom) {
    const int scaled = value * zoom;
    return scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100);
}

// A length shown at `zoom` as it is at 100%.
constexpr int Unzoomed(int value, int zoom) {
    const int scaled = value * 100;
    return scaled >= 0 ? (scaled + zoom / 2) / zoom : -((-scaled + zoom / 2) / zoom);
}

// A stored zoom as the window can show it: within the bounds, on a step.
constexpr int ValidZoom(int zoom) {
    if (zoom <= kZoomMin)
        return kZoomMin;
    if (zoom >= kZoomMax)
        return kZoomMax;
    return kZoomMin + (zoom - kZoomMin) / kZoomStep * kZoomStep;
}

// One step up (direction +1) or down (-1), no further than the bounds.
constexpr int NextZoom(int zoom, int direction) {
    return ValidZoom(ValidZoom(zoom) + direction * kZoomStep);
}

// The zoom a layout shows: the chosen one in the large layout, none in the small one.
constexpr int ZoomIn(TLayout layout, int zoom) {
    return layout == TLayout::Large ? zoom : kZoomMin;
}

// A formula of a control's current value: the steps applied in the order written, divisions
// dropping the remainder. `Current / 2 + 20` reads as it is written.
class TFormula {
public:
    // A formula of the current value as the control would show it at 100%, whose result is
    // shown at the new zoom; otherwise the value is taken as it is.
    static constexpr TFormula OfDesign() {
        TFormula formula;
        formula.ofDesign_ = true;
        return formula;
    }
    constexpr bool IsOfDesign() const { return ofDesign_; }

    constexpr int Of(int current) const {
        int value = current;
        for (int i = 0; i < count_; ++i) {
            const auto [op, operand] = steps_[static_cast<std::size_t>(i)];
            switch (op) {
            case '+':
                value += operand;
                break;
            case '-':
                value -= operand;
                break;
            case '*':
                value *= operand;
                break;
            default:
                value /= operand;
                break;
            }
        }
        return value;
    }

    friend constexpr TFormula operator+(TFormula f, int n) { return f.Then('+', n); }
    friend constexpr TFormula operator-(TFormula f, int n) { return f.Then('-', n); }
    friend constexpr TFormula operator*(TFormula f, int n) { return f.Then('*', n); }
    friend constexpr TFormula operator/(TFormula f, int n) { return f.Then('/', n); }

private:
    struct Step {
        char op;
        int operand;
    };
    constexpr TFormula Then(char op, int operand) const {
        TFormula next = *this;
        next.steps_.at(static_cast<std::size_t>(next.count_++)) = {op, operand};
        return next;
    }
    std::array<Step, 3> steps_{};
    int count_ = 0;
    bool ofDesign_ = false;
};

// The control's value just before the switch, as it would be at 100%; what the formula gives is
// shown at the new layout's zoom.
inline constexpr TFormula Current = TFormula::OfDesign();
// Left as it is: as the new font sized it (labels take their size from caption and font, edit
// fields their height from the font).
inline constexpr TFormula Kept{};

// How the switch obtains one of a control's left, top, width or height: a fixed value or a
// formula of the current value; `once` keeps what the first switch to the layout gave.
struct TLayoutValue {
    constexpr TLayoutValue(int value) : fixed(value) {}
    constexpr TLayoutValue(TFormula of) : formula(of) {}
    std::optional<int> fixed;
    TFormula formula;
    bool once = false;
};

// The value of the first switch to the layout, kept across every round trip after it.
constexpr TLayoutValue Once(TFormula formula) {
    TLayoutValue value(formula);
    value.once = true;
    return value;
}

struct TPlacement {
    TLayoutValue left, top, width, height;
    int font;
};

struct TLayoutRow {
    TMainControl control;
    TPlacement small, large;

    constexpr const TPlacement& In(TLayout layout) const {
        return layout == TLayout::Small ? small : large;
    }
};

// The two layouts, control by control: the first line of each gives the small layout, the second
// the large one. The switch sets the font, then left, top, width and height from this table.
// clang-format off
inline constexpr std::array<TLayoutRow, kControlCount> kLayoutTable = [] {
    using enum TMainControl;
    return std::array<TLayoutRow, kControlCount>{{
        //          left                      top               width                height                        font
        {lblEng,   {8,                        kEngTop / 2,      Kept,                Kept,                         kSmallLabelFont},
                   {8,                        kEngTop,          Kept,                Kept,                         kBigLabelFont}},
        {edtEng,   {kEditLeft / 2,            kEngTop / 2,      Current / 2,         Kept,                         kSmallEditFont},
                   {kEditLeft,                kEngTop,          kVerbWidth + 20,     Kept,                         kBigEditFont}},
        {Label1,   {kEqualsLeft - 145,        kEngTop,          Kept,                Kept,                         kSmallEqualsFont},
                   {kEqualsLeft,              0,                Kept,                Kept,                         kBigEqualsFont}},
        {mmoEng,   {kMemoLeft - 150,          kEngTop / 2,      Current / 2,         Current / 2 + 20,             kSmallEditFont},
                   {kMemoLeft,                kEngTop,          Current * 2,         (Current - 20) * 2,           kBigEditFont}},
        {lblDeu,   {8,                        kDeuTop / 2 + 55, Kept,                Kept,                         kSmallLabelFont},
                   {8,                        kDeuTop,          Kept,                Kept,                         kBigLabelFont}},
        {edtDeu,   {kEditLeft / 2,            kDeuTop / 2 + 55, Current / 2,         Kept,                         kSmallEditFont},
                   {kEditLeft,                kDeuTop,          kVerbWidth + 20,     Kept,                         kBigEditFont}},
        {Label2,   {kEqualsLeft - 145,        143,              Kept,                Kept,                         kSmallEqualsFont},
                   {kEqualsLeft,              166,              Kept,                Kept,                         kBigEqualsFont}},
        // Were it taken from the current height at every switch, mmoDeu would lose a few pixels
        // with each round trip.
        {mmoDeu,   {kMemoLeft - 150,          kDeuTop / 2 + 50, Current / 2,         Current / 2 + 20,             kSmallEditFont},
                   {kMemoLeft,                kDeuTop,          Current * 2,         Once((Current - 20) * 2 - 5), kBigEditFont}},
        {Label3,   {8,                        kVerbTop - 57,    Kept,                Kept,                         kSmallLabelFont},
                   {8,                        kVerbTop,         Kept,                Kept,                         kBigLabelFont}},
        {Label4,   {kVerbEqualsLeft / 2 + 98, kVerbTop - 55,    Kept,                Kept,                         kSmallEqualsFont},
                   {kVerbEqualsLeft,          kVerbTop - 8,     Kept,                Kept,                         kBigEqualsFont}},
        {Edit1,    {32,                       kVerbTop - 60,    Current,             Kept,                         kSmallEditFont},
                   {62,                       kVerbTop,         36,                  Kept,                         kBigEditFont}},
        {edtV1,    {kV1Left / 2 + 30,         kVerbTop - 60,    kVerbWidth / 2 + 20, Kept,                         kSmallEditFont},
                   {kV1Left,                  kVerbTop,         kVerbWidth,          Kept,                         kBigEditFont}},
        {edtV2,    {kMemoLeft / 2 + 50,       kVerbTop - 60,    kVerbWidth / 2 + 20, Kept,                         kSmallEditFont},
                   {kMemoLeft,                kVerbTop,         kVerbWidth,          Kept,                         kBigEditFont}},
        {edtV3,    {kV3Left / 2 + 70,         kVerbTop - 60,    kVerbWidth / 2 + 20, Kept,                         kSmallEditFont},
                   {kV3Left,                  kVerbTop,         kVerbWidth,          Kept,                         kBigEditFont}},
        {edtV4,    {kV4Left / 2 + 105,        kVerbTop - 60,    kVerbWidth / 2 + 20, Kept,                         kSmallEditFont},
                   {kV4Left,                  kVerbTop,         kVerbWidth,          Kept,                         kBigEditFont}},
    }};
}();
// clang-format on

// The window's outer size that each layout sets, at the large layout's zoom.
constexpr QSize WindowSize(TLayout layout, int zoom = kZoomMin) {
    return layout == TLayout::Small ? QSize(650, 350)
                                    : QSize(Zoomed(1015, zoom), Zoomed(420, zoom));
}

// A row's font in the layout, at the large layout's zoom, in points.
constexpr int FontOf(const TLayoutRow& row, TLayout layout, int zoom = kZoomMin) {
    return Zoomed(row.In(layout).font, ZoomIn(layout, zoom));
}

// The resize rule, with the window's outer width W and height H:
//   width of mmoEng, mmoDeu, edtV4            W - left - margin
//   top of lblDeu, Label2, edtDeu, mmoDeu     H + germanRow
//   top of Label3, Edit1, edtV1 ... edtV4     H + verbRow
//   top of Label4                             H + verbEquals
//   height of mmoEng                          top of mmoDeu - top of mmoEng - margin
// Everything else stays as it is. The large layout's offsets and margin grow with its zoom.
struct TBottomOffsets {
    int germanRow, verbRow, verbEquals, margin;
};

constexpr TBottomOffsets BottomOffsets(TLayout layout, int zoom = kZoomMin) {
    if (layout == TLayout::Small)
        return {-200, -85, -81, 5};
    return {Zoomed(-250, zoom), Zoomed(-90, zoom), Zoomed(-96, zoom), Zoomed(5, zoom)};
}

// The geometry the resize rule gives `control` in a window of the outer size `window`.
QRect Fitted(TMainControl control, TLayout layout, const QRect& current, QSize window,
             int zoom = kZoomMin);

// The switch between the layouts, with the values it keeps from its first switch to a layout,
// and the change of the large layout's zoom.
class TLayoutSwitch {
public:
    // The geometry the control of `row` takes in `to`, from the one it has with its new font;
    // `fromZoom` is the zoom the control is shown at, `toZoom` the large layout's zoom.
    QRect Place(const TLayoutRow& row, TLayout to, const QRect& current, int fromZoom = kZoomMin,
                int toZoom = kZoomMin);
    // The geometry the control of `row` takes in the large layout when only its zoom changes:
    // the layout's fixed values at the new zoom; what the switch computed from a control's
    // current value (the memos' sizes), scaled to it.
    QRect Rezoom(const TLayoutRow& row, const QRect& current, int fromZoom, int toZoom) const;

private:
    int Value(const TLayoutValue& value, TMainControl control, TLayout to, int property,
              int current, int fromZoom, int toZoom);
    int RezoomedValue(const TLayoutValue& value, TMainControl control, int property, int current,
                      int fromZoom, int toZoom) const;

    // By control, layout and property (left, top, width, height); as at 100%.
    std::array<std::array<std::array<std::optional<int>, 4>, 2>, kControlCount> kept_{};
};

} // namespace tarvesk::layout
