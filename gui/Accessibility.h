// Accessible names where Qt's own would be wrong for a screen reader. Qt names a menu item by its
// text, so an item that shows no text (a shortcut holder) would be silent; and on Linux it names
// a combo box by its current value, so the list's purpose would never be heard.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QString>

namespace tarvesk {

// From now on every line edit of the program answers a screen reader's question for the
// attributes of its text with one run over the whole text, so that the reader reads the field
// to its end (Qt 6.4's own answer makes Orca 43 drop the last letter). Call before the first
// window is made.
void ReadFieldsToTheEnd();

// Gives the item a name and description for assistive technology, whatever its text.
void SetAccessibleItem(QAction& item, const QString& name, const QString& description);

// Names the list and its editable text by what they hold; the value is read as the value. With
// nothing chosen the list's value, and its text's name, is `noValue` ("keine Stimme gewählt"),
// so that a reader never hears the list's own name as if it were the value.
void SetAccessibleList(QComboBox& list, const QString& name, const QString& description,
                       const QString& noValue = {});

// Says a text through the screen reader while the focus stays where it is, and holds the text
// said last. Built against Qt 6.8 or later it asks the screen reader for a polite announcement.
// Qt 6.4 has none, and Orca 43 cannot read a changed description from it (Qt sends the object,
// not the text); Orca does read a notification that turns showing, without its role word
// ("notification") when it stands in a status bar, and takes the labels inside it for its
// braille display and its list of notifications. So here it is an invisible status bar holding
// a notification with the text as a label in it, shown anew with each text.
class TAnnouncement final : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncement(QWidget* parent);
    // The text is read once, as soon as the screen reader hears of it.
    void Announce(const QString& text);
    // The text said last.
    QString Text() const;

signals:
    // Each text as it is handed to the screen reader.
    void Announced(const QString& text);

private:
    QWidget* notification_;
    QLabel* text_;
};

} // namespace tarvesk
