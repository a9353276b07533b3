// Accessible names where Qt's own would be wrong for a screen reader. Qt names a menu item by its
// text, so an item that shows no text (a shortcut holder) would be silent; and on Linux it names
// a combo box by its current value, so the list's purpose would never be heard.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QString>

namespace tarvesk {

// Gives the item a name and description for assistive technology, whatever its text.
void SetAccessibleItem(QAction& item, const QString& name, const QString& description);

// Names the list and its editable text by what they hold; the value is read as the value.
void SetAccessibleList(QComboBox& list, const QString& name, const QString& description);

} // namespace tarvesk
