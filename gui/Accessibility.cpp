/*
 * Gives screen readers Qt accessibility interfaces in place of Qt's own for four kinds of object:
 * menu-bar actions, combo boxes, line edits and the announcement widget. InstallFactories
 * registers the factories once, and every public function calls it first. Menu items and lists opt
 * in through dynamic properties that SetAccessibleItem and SetAccessibleList set. Every QLineEdit
 * is covered by type alone. TAnnouncement speaks either through Qt's announcement event or by
 * showing a hidden notification widget again.
 */
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>

namespace tarvesk {

namespace {

// On an action this holds the spoken name; on a combo box it is set to true and only marks the
// list as one that ListFactory takes over.
constexpr char kNameProperty[] = "tarveskAccessibleName";
constexpr char kDescriptionProperty[] = "tarveskAccessibleDescription";
// The text a list reports as its value while its current text is empty.
constexpr char kNoValueProperty[] = "tarveskAccessibleNoValue";

// A menu-bar action as a leaf under the bar's interface, with no children. Both pointers are
// QPointers, so isValid turns false once the bar or the action is destroyed.
class TMenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TMenuItemAccessible(QMenuBar* owner, QAction* item) : owner_(owner), item_(item) {}

    bool isValid() const override { return owner_ && item_; }
    QObject* object() const override { return item_; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(owner_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return item_->property(kNameProperty).toString();
        case QAccessible::Description:
            return item_->property(kDescriptionProperty).toString();
        case QAccessible::Accelerator:
            return item_->shortcut().toString(QKeySequence::NativeText);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        // actionGeometry is in the bar's coordinates, so it is moved by the bar's global origin.
        // For example, an action at (40,0) in a bar whose origin is at (100,200) lands at
        // (140,200).
        const QRect local = owner_->actionGeometry(item_);
        return local.translated(owner_->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        // The item counts as invisible if either the bar or the action is hidden. It counts as
        // focused only while it is the bar's active action.
        state.invisible = !owner_->isVisible() || !item_->isVisible();
        state.disabled = !item_->isEnabled();
        state.focused = owner_->activeAction() == item_;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // A press on a disabled action does nothing.
        if (name == pressAction() && item_->isEnabled())
            item_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override {
        return {item_->shortcut().toString(QKeySequence::NativeText)};
    }

private:
    QPointer<QMenuBar> owner_;
    QPointer<QAction> item_;
};

// Only actions that carry the name property get this interface. The first associated menu bar
// becomes the owner; an action that sits in no menu bar gets nullptr, and Qt's own interface is
// used.
QAccessibleInterface* MenuItemFactory(const QString&, QObject* object) {
    auto* item = qobject_cast<QAction*>(object);
    if (!item || !item->property(kNameProperty).isValid())
        return nullptr;
    for (QObject* associated : item->associatedObjects())
        if (auto* bar = qobject_cast<QMenuBar*>(associated))
            return new TMenuItemAccessible(bar, item);
    return nullptr;
}

// A combo box named by its accessible name, its current text read as its value; its children
// (the editable text) and states are the generic widget's.
class TListAccessible final : public QAccessibleWidget {
public:
    explicit TListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return List()->accessibleName();
        case QAccessible::Description:
            return List()->accessibleDescription();
        case QAccessible::Value: {
            const QString value = List()->currentText();
            // With no property set, toString of the invalid variant gives an empty value.
            return value.isEmpty() ? List()->property(kNoValueProperty).toString() : value;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        // The show-menu action comes first, ahead of the generic widget's actions.
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction())
            List()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    // The static_cast holds because only ListFactory builds this class, and it builds it only from
    // a QComboBox.
    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* ListFactory(const QString&, QObject* object) {
    auto* list = qobject_cast<QComboBox*>(object);
    if (!list || !list->property(kNameProperty).isValid())
        return nullptr;
    return new TListAccessible(list);
}

// A line edit as Qt 6.4 presents it, but with its text attributes answered as one run over the
// whole text: Qt's own answers an empty run, and Orca 43 then cuts the line before its last
// character ("hous" for "house"). A masked field shows only its mask characters.
class TLineEditAccessible final : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface {
public:
    explicit TLineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override {
        // In Normal echo mode the real text is returned; in every other mode only what the field
        // shows is returned.
        if (t == QAccessible::Value)
            return Edit()->echoMode() == QLineEdit::Normal ? Edit()->text() : Edit()->displayText();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (!Edit()->isReadOnly())
            Edit()->setText(text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = Edit()->isReadOnly();
        state.editable = !Edit()->isReadOnly();
        state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int count = characterCount();
        // An offset equal to the count is accepted as the end position. For "house", offsets 0 to
        // 5 all return the run 0..5, and offset 6 returns -1..-1.
        if (offset < 0 || offset > count) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = count;
        return QString();
    }
    int characterCount() const override { return static_cast<int>(Edit()->displayText().size()); }
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset)
            return QString();
        // The reported text is the shown text, so a masked field gives away only its mask
        // characters.
        return Edit()->displayText().mid(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    // Only selection index 0 exists, since a line edit has at most one selection.
    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (index != 0 || !Edit()->hasSelectedText())
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = *startOffset + Edit()->selectionLength();
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override { Edit()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override {
        // QLineEdit::setSelection takes a start and a length, so the length is computed from the
        // two offsets.
        Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    QRect characterRect(int offset) const override {
        // Where the text starts in the field, plus the advance of what stands before; a field
        // scrolled sideways is not followed.
        const QFontMetrics metrics(Edit()->font());
        const QString shown = Edit()->displayText();
        const QMargins margins = Edit()->textMargins();
        // x is the left text margin, plus a fixed 4, plus the width of the shown text before the
        // offset. For example, with a margin of 0 and "ho" 14 pixels wide, offset 2 gives x = 18.
        const int x = margins.left() + 4 + metrics.horizontalAdvance(shown.left(offset));
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
        // The rectangle is centred vertically in the field.
        const int y = (Edit()->height() - metrics.height()) / 2;
        return QRect(Edit()->mapToGlobal(QPoint(x, y)), QSize(width, metrics.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The cursor moves to the end first and then to the start, so the field scrolls toward
        // both, and the cursor is left at startIndex.
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

    // Editing, as typing would, and never in a read-only field.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        // Requests on a read-only field, a negative start or a reversed range are ignored.
        if (Edit()->isReadOnly() || startOffset < 0 || startOffset > endOffset)
            return;
        // The edit works on the real text, not the shown text, and goes through setText so that
        // textChanged fires.
        QString whole = Edit()->text();
        whole.replace(startOffset, endOffset - startOffset, text);
        Edit()->setText(whole);
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
};

// Every line edit is covered, with no property needed.
QAccessibleInterface* LineEditFactory(const QString&, QObject* object) {
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return new TLineEditAccessible(edit);
    return nullptr;
}

constexpr char kNotificationProperty[] = "tarveskNotification";

// The TAnnouncement itself becomes a status bar. Its inner widget, marked with the notification
// property, becomes a Notification. Every other widget gets nullptr.
QAccessibleInterface* AnnouncementFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<TAnnouncement*>(widget))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    // Nameless: the reader then says its label alone, and finds the label for the braille
    // display (a label whose text is in the notification's name is left out there).
    if (widget->property(kNotificationProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

// The static initialiser runs once, however many callers there are. Each factory returns nullptr
// for objects that are not its own, so Qt falls back to its own interfaces for those.
void InstallFactories() {
    static const bool installed = [] {
        QAccessible::installFactory(&MenuItemFactory);
        QAccessible::installFactory(&ListFactory);
        QAccessible::installFactory(&AnnouncementFactory);
        QAccessible::installFactory(&LineEditFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// Installing the factories is enough here, because the line-edit factory matches by type.
void ReadFieldsToTheEnd() {
    InstallFactories();
}

// The interface reads these properties each time it is asked, so a later call changes what the
// reader hears.
void SetAccessibleItem(QAction& item, const QString& name, const QString& description) {
    InstallFactories();
    item.setProperty(kNameProperty, name);
    item.setProperty(kDescriptionProperty, description);
}

void SetAccessibleList(QComboBox& list, const QString& name, const QString& description,
                       const QString& noValue) {
    InstallFactories();
    list.setProperty(kNameProperty, true);
    // An interface that Qt made before (for a focus or a change event) keeps its own naming.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&list);
        made && !dynamic_cast<TListAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    list.setAccessibleName(name);
    list.setAccessibleDescription(description);
    list.setProperty(kNoValueProperty, noValue);
    // Only editable combo boxes have a line edit.
    if (QLineEdit* text = list.lineEdit()) {
        text->setAccessibleDescription(description);
        // An empty text is read by its name: the name then says that nothing is chosen.
        const auto nameText = [text, name, noValue] {
            // With noValue "keine Stimme gewählt", an empty text is named by noValue, and a text
            // such as "Anna" is named by name. With noValue empty, name is always used.
            text->setAccessibleName(text->text().isEmpty() && !noValue.isEmpty() ? noValue : name);
        };
        nameText();
        QObject::connect(text, &QLineEdit::textChanged, text, nameText);
    }
}

// notification_ is a child of this widget, and the label is a child of notification_, so Qt's
// parent ownership deletes both.
TAnnouncement::TAnnouncement(QWidget* parent)
    : QWidget(parent), notification_(new QWidget(this)), text_(new QLabel(notification_)) {
    InstallFactories();
    setObjectName(QStringLiteral("Announcement"));
    setAccessibleName(QStringLiteral("Antwort"));
    notification_->setProperty(kNotificationProperty, true);
    // Heard, not seen: no size, and the notification hidden until the first text.
    for (QWidget* part : std::initializer_list<QWidget*>{this, notification_, text_}) {
        part->setGeometry(0, 0, 0, 0);
        part->setFocusPolicy(Qt::NoFocus);
    }
    // Hidden at first, so that the show in the first Announce is a change a reader notices.
    notification_->hide();
}

void TAnnouncement::Announce(const QString& text) {
    text_->setText(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Built against Qt 6.8 or later, the label still keeps the text, but the speech comes from a
    // polite announcement event sent on this widget.
    QAccessibleAnnouncementEvent event(this, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    // Hiding and then showing makes the notification turn showing on every call, even when the
    // text repeats.
    notification_->hide();
    notification_->show();
#endif
    // The signal is emitted after the text has been handed to the screen reader.
    emit Announced(text);
}

// This is the label's text, which is empty before the first Announce.
QString TAnnouncement::Text() const {
    return text_->text();
}

} // namespace tarvesk
