/*
 * Gives menu bar actions an accessible interface built from properties stored on the action.
 * SetAccessibleItem installs a factory once and sets the name and description properties. When Qt
 * asks for an action's interface, the factory answers only for actions that carry the name
 * property and are associated with a menu bar, and wraps both in TMenuItemAccessible. That object
 * reads its text from the properties and its geometry and state from the bar, and it offers a
 * press action that triggers the item.
 */
#include "MenuAccessibility.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMenuBar>
#include <QPointer>

namespace tarvesk {

namespace {

// Property keys on the QAction; the name's presence marks an item the factory serves.
constexpr char kNameProperty[] = "tarveskAccessibleName";
constexpr char kDescriptionProperty[] = "tarveskAccessibleDescription";

class TMenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TMenuItemAccessible(QMenuBar* owner, QAction* item) : owner_(owner), item_(item) {}

    // Both are QPointers, so the interface turns invalid once the bar or the action is destroyed.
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
        // actionGeometry is relative to the bar, so it is shifted by the bar's global origin into
        // screen coordinates.
        const QRect local = owner_->actionGeometry(item_);
        return local.translated(owner_->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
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
    // Only the press action, and only while the action is enabled, triggers it.
    void doAction(const QString& name) override {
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

QAccessibleInterface* MenuItemFactory(const QString&, QObject* object) {
    auto* item = qobject_cast<QAction*>(object);
    if (!item || !item->property(kNameProperty).isValid())
        return nullptr;
    // The first associated menu bar becomes the owner; an action found only in menus gets no
    // interface here.
    for (QObject* associated : item->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(associated))
            return new TMenuItemAccessible(bar, item);
    }
    return nullptr;
}

} // namespace

void SetAccessibleItem(QAction& item, const QString& name, const QString& description) {
    // A function-local static runs the installation once, on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(&MenuItemFactory);
        return true;
    }();
    Q_UNUSED(installed);
    item.setProperty(kNameProperty, name);
    item.setProperty(kDescriptionProperty, description);
}

} // namespace tarvesk
