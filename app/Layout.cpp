#include "Layout.h"

namespace tarvesk::layout {

QRect Fitted(TMainControl control, TLayout layout, const QRect& current, QSize window) {
    const int W = window.width();
    const int H = window.height();
    const TBottomOffsets offsets = BottomOffsets(layout);
    QRect fitted = current;
    auto fitWidth = [&] { fitted.setWidth(W - current.left() - 5); };
    switch (control) {
    case TMainControl::mmoEng:
        fitWidth();
        fitted.setHeight(H + offsets.germanRow - current.top() - 5);
        break;
    case TMainControl::mmoDeu:
        fitWidth();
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
    case TMainControl::lblEng:
    case TMainControl::edtEng:
    case TMainControl::Label1:
        break;
    }
    return fitted;
}

QRect TLayoutSwitch::Place(const TLayoutRow& row, TLayout to, const QRect& current) {
    const TPlacement& placement = row.In(to);
    return {Value(placement.left, row.control, to, 0, current.left()),
            Value(placement.top, row.control, to, 1, current.top()),
            Value(placement.width, row.control, to, 2, current.width()),
            Value(placement.height, row.control, to, 3, current.height())};
}

int TLayoutSwitch::Value(const TLayoutValue& value, TMainControl control, TLayout to, int property,
                         int current) {
    if (value.fixed)
        return *value.fixed;
    if (!value.once)
        return value.formula.Of(current);
    std::optional<int>& kept = kept_.at(static_cast<std::size_t>(control))
                                   .at(static_cast<std::size_t>(to))
                                   .at(static_cast<std::size_t>(property));
    if (!kept)
        kept = value.formula.Of(current);
    return *kept;
}

} // namespace tarvesk::layout
