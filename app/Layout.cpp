/*
 * Fits the main window's controls to its size and moves them between the small and large layouts.
 * Fitted applies the offsets of BottomOffsets to the window's outer size. Place and Rezoom work
 * out a rectangle's four properties one by one, through Value and RezoomedValue, from the target
 * layout's row of the table. The kept_ store is shared: Value writes a once-value the first time a
 * control switches to a layout, and Rezoom only reads it, so Rezoom finds one only after Place has
 * switched that control to the large layout.
 */
#include "Layout.h"

namespace tarvesk::layout {

// Each case changes only what the resize rule names and takes the rest from current. For example,
// in the small layout with a window of 650 by 350 the offsets are -200, -85, -81 and 5, so mmoDeu
// moves to top 150 and edtV4 to top 265.
QRect Fitted(TMainControl control, TLayout layout, const QRect& current, QSize window, int zoom) {
    const int W = window.width();
    const int H = window.height();
    const TBottomOffsets offsets = BottomOffsets(layout, zoom);
    QRect fitted = current;
    // The left edge is never changed in any case, so current.left() is also the fitted left, and
    // the right edge ends margin pixels inside W.
    auto fitWidth = [&] { fitted.setWidth(W - current.left() - offsets.margin); };
    switch (control) {
    case TMainControl::mmoEng:
        fitWidth();
        // The bottom of mmoEng follows the top of mmoDeu: in the large layout at 100% with H 420,
        // mmoDeu's top is 420 - 250 = 170, and mmoEng (top 8) gets a height of 170 - 8 - 5 = 157.
        fitted.setHeight(H + offsets.germanRow - current.top() - offsets.margin);
        break;
    case TMainControl::mmoDeu:
        fitWidth();
        // moveTop keeps the height, so only the memo's position follows the window. setTop would
        // stretch or shrink it instead.
        fitted.moveTop(H + offsets.germanRow);
        break;
    case TMainControl::lblDeu:
    case TMainControl::Label2:
    case TMainControl::edtDeu:
        fitted.moveTop(H + offsets.germanRow);
        break;
    case TMainControl::edtV4:
        fitWidth();
        fitted.moveTop(H + offsets.verbRow);
        break;
    case TMainControl::Label3:
    case TMainControl::Edit1:
    case TMainControl::edtV1:
    case TMainControl::edtV2:
    case TMainControl::edtV3:
        fitted.moveTop(H + offsets.verbRow);
        break;
    case TMainControl::Label4:
        fitted.moveTop(H + offsets.verbEquals);
        break;
    // These three sit in the top row, so the window's size leaves them where they are.
    case TMainControl::lblEng:
    case TMainControl::edtEng:
    case TMainControl::Label1:
        break;
    }
    return fitted;
}

QRect TLayoutSwitch::Place(const TLayoutRow& row, TLayout to, const QRect& current, int fromZoom,
                           int toZoom) {
    // The small layout always works at 100%, whatever toZoom is.
    const TPlacement& placement = row.In(to);
    const int zoom = ZoomIn(to, toZoom);
    // The indices 0 to 3 pick the innermost entry of kept_, so they must stay in the order left,
    // top, width, height.
    return {Value(placement.left, row.control, to, 0, current.left(), fromZoom, zoom),
            Value(placement.top, row.control, to, 1, current.top(), fromZoom, zoom),
            Value(placement.width, row.control, to, 2, current.width(), fromZoom, zoom),
            Value(placement.height, row.control, to, 3, current.height(), fromZoom, zoom)};
}

int TLayoutSwitch::Value(const TLayoutValue& value, TMainControl control, TLayout to, int property,
                         int current, int fromZoom, int toZoom) {
    // A fixed value is a designed length, so it is only scaled. For example, kEditLeft 61 at 150%
    // gives (9150 + 50) / 100 = 92.
    if (value.fixed)
        return Zoomed(*value.fixed, toZoom);
    // Kept returns the value the control already has, which is the size its new font gave it.
    if (!value.formula.IsOfDesign())
        return current;
    // The formula works at 100%. For example, mmoEng at 681 wide in the large layout at 100%
    // becomes 681 / 2 = 340 in the small layout, and 340 * 2 = 680 when it switches back.
    const int design = Unzoomed(current, fromZoom);
    if (!value.once)
        return Zoomed(value.formula.Of(design), toZoom);
    // at() throws std::out_of_range for an index out of range. The kept value is computed only on
    // the first call, and every later switch returns it unchanged, whatever current is. For
    // example, mmoDeu's small height of 100 gives (100 - 20) * 2 - 5 = 155 for the large layout,
    // and 155 is used from then on.
    std::optional<int>& kept = kept_.at(static_cast<std::size_t>(control))
                                   .at(static_cast<std::size_t>(to))
                                   .at(static_cast<std::size_t>(property));
    if (!kept)
        kept = value.formula.Of(design);
    return Zoomed(*kept, toZoom);
}

QRect TLayoutSwitch::Rezoom(const TLayoutRow& row, const QRect& current, int fromZoom,
                            int toZoom) const {
    // The zoom only exists in the large layout, so its placement is always the one read.
    const TPlacement& placement = row.In(TLayout::Large);
    return {RezoomedValue(placement.left, row.control, 0, current.left(), fromZoom, toZoom),
            RezoomedValue(placement.top, row.control, 1, current.top(), fromZoom, toZoom),
            RezoomedValue(placement.width, row.control, 2, current.width(), fromZoom, toZoom),
            RezoomedValue(placement.height, row.control, 3, current.height(), fromZoom, toZoom)};
}

int TLayoutSwitch::RezoomedValue(const TLayoutValue& value, TMainControl control, int property,
                                 int current, int fromZoom, int toZoom) const {
    if (value.fixed)
        return Zoomed(*value.fixed, toZoom);
    if (!value.formula.IsOfDesign())
        return current;
    // This only reads kept_ and never fills it. Without a stored value, even a once-value is
    // rescaled from the current one.
    const std::optional<int>& kept = kept_.at(static_cast<std::size_t>(control))
                                         .at(static_cast<std::size_t>(TLayout::Large))
                                         .at(static_cast<std::size_t>(property));
    // For example, mmoDeu's kept height of 155 at a new zoom of 150 gives (23250 + 50) / 100 =
    // 233.
    return Zoomed(value.once && kept ? *kept : Unzoomed(current, fromZoom), toZoom);
}

} // namespace tarvesk::layout
