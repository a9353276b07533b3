// What can be seen of a widget on its screen: the part of it that lies within each of its
// parents and within the screen.
#pragma once

#include <QRect>
#include <QWidget>

namespace tarvesk::testing {

inline QRect Global(const QWidget& widget) {
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

inline QRect Visible(const QWidget& widget, const QRect& screen) {
    QRect visible = Global(widget);
    for (const QWidget* w = &widget; !w->isWindow();) {
        w = w->parentWidget();
        visible &= Global(*w);
    }
    return visible & screen;
}

} // namespace tarvesk::testing
