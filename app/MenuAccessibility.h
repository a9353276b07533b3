// Accessible names for menu bar items. Qt names a menu item by its text, so an item that shows
// no text (a shortcut holder) would be silent for a screen reader; these items take their name
// and description from the action's properties instead.
#pragma once

#include <QAction>
#include <QString>

namespace tarvesk {

// Gives the item a name and description for assistive technology, whatever its text.
void SetAccessibleItem(QAction& item, const QString& name, const QString& description);

} // namespace tarvesk
