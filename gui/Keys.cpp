/*
 * Turns Qt key events into Windows virtual-key codes and a Shift/Alt/Ctrl state, and builds three
 * key behaviours on them. KeyPreview and MenuKeysFirst filter events for the whole application.
 * KeyPreview hands each key press in its form to a handler once, and lets a claim callback take
 * keys away from shortcut handling. MenuKeysFirst makes chosen menu actions win the shortcut
 * override over controls. A proxy style keeps a menu bar from taking the focus on a lone Alt. Both
 * filters remove themselves when destroyed, if the application object still exists.
 */
#include "Keys.h"

#include "Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <algorithm>

namespace tarvesk {

std::uint16_t VirtualKey(int qtKey) {
    // Qt's codes for A–Z and 0–9 equal their ASCII values, as the Windows codes do, so these pass
    // through unchanged: Qt::Key_A is 0x41 and comes back as 65.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(qtKey);
    // F keys map by offset: Key_F5 is four past Key_F1, so it yields vk::F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(vk::F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace:
        return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; Shift is still in the modifiers, so the key itself is
    // Tab.
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return vk::Shift;
    case Qt::Key_Control:
        return vk::Control;
    case Qt::Key_Alt:
    // AltGr gives the Alt key's code; ShiftStateOf turns its modifier into Ctrl+Alt.
    case Qt::Key_AltGr:
        return vk::Menu;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Space:
        return vk::Space;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    // Windows names the key, not the character: "=" and "+" share the US key, "-" and "_" one.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return vk::OemPlus;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return vk::OemMinus;
    default:
        // Any key not listed, such as most punctuation, gets 0, the header's value for a key
        // without a code.
        return 0;
    }
}

// The lock keys count as well, so a caller that skips modifiers also skips Caps Lock and Num Lock
// presses.
bool IsModifierKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

std::uint16_t VirtualKey(const QKeyEvent& event) {
    // Qt gives keypad digits, plus and minus the same key as the main row and marks them with
    // KeypadModifier; Windows has separate codes for them. Other keypad keys fall through to the
    // ordinary mapping.
    if (event.modifiers() & Qt::KeypadModifier) {
        const int key = event.key();
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return static_cast<std::uint16_t>(vk::Numpad0 + (key - Qt::Key_0));
        if (key == Qt::Key_Plus)
            return vk::Add;
        if (key == Qt::Key_Minus)
            return vk::Subtract;
    }
    return VirtualKey(event.key());
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    TShiftState state;
    if (modifiers & Qt::ShiftModifier)
        state |= ShiftFlag::Shift;
    if (modifiers & Qt::AltModifier)
        state |= ShiftFlag::Alt;
    if (modifiers & Qt::ControlModifier)
        state |= ShiftFlag::Ctrl;
    // On X11 AltGr can arrive as the group switch; setting both Ctrl and Alt makes it read like
    // AltGr on Windows, so KeyPreview lets it type.
    if (modifiers & Qt::GroupSwitchModifier)
        state |= TShiftState(ShiftFlag::Ctrl) | ShiftFlag::Alt;
    return state;
}

TShiftState ShiftStateOf(const QKeyEvent& event) {
    return ShiftStateOf(event.modifiers());
}

KeyPreview::KeyPreview(QWidget& form, IDialogs& errors, Handler handler, Claim claims)
    : QObject(&form), form_(&form), errors_(errors), handler_(std::move(handler)),
      claims_(std::move(claims)) {
    // Filtering on the application sees events for every widget before their targets do; InForm
    // then keeps only this form's.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    // The preview may outlive the application object when the form is destroyed late, so qApp is
    // checked first.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::InForm(QObject* watched) const {
    // form_ is a QPointer: once the form is deleted, no event counts as in it.
    if (!form_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != form_)
        return false;
    // A key that the focused control ignores travels on to its parents as the same event;
    // the form sees it only once, at the control that had it first.
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget at all, the form window itself is the one receiver counted.
    return focus ? widget == focus : widget == form_;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !InForm(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto code = VirtualKey(*key);
    const auto shift = ShiftStateOf(*key);
    // Accepting a ShortcutOverride tells Qt the widget wants the key. Shortcuts and mnemonics then
    // stay off it, and it arrives again as a KeyPress, which the handler gets.
    if (type == QEvent::ShortcutOverride) {
        if (claims_ && claims_(code, shift))
            key->accept();
        return false;
    }
    // The handler sees every key press before the control. A false result below still lets the
    // control handle the key afterwards.
    Guarded(errors_, [&] { handler_(code, shift); });
    // A printable key with Alt and without Ctrl is a command, never typing, as on Windows: Alt+U
    // must not leave a "u" in the field it jumps from. Ctrl+Alt is AltGr, which types.
    const bool command = shift.testFlag(ShiftFlag::Alt) && !shift.testFlag(ShiftFlag::Ctrl);
    // Returning true eats the event. Alt+U with text "u" is dropped before the field sees it. A
    // key without text, such as Alt+Left, still reaches the control.
    return command && !key->text().isEmpty() && key->text().front().isPrint();
}

MenuKeysFirst::MenuKeysFirst(QWidget& form, std::vector<QAction*> items) : QObject(&form) {
    // Kept as QPointers, so an action deleted later reads as null and the search below skips it.
    for (QAction* item : items)
        items_.emplace_back(item);
    qApp->installEventFilter(this);
}

MenuKeysFirst::~MenuKeysFirst() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool MenuKeysFirst::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    // The combination carries the modifiers, so Ctrl+E and E compare as different sequences.
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    const auto ours = std::find_if(items_.begin(), items_.end(), [&keys](const auto& item) {
        return item && item->isEnabled() && item->shortcut() == keys;
    });
    if (ours == items_.end())
        return false;
    // The watched widget's own window decides: an action found there with the same shortcut, not
    // one of ours, keeps the key for that window.
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    const auto actions = window->findChildren<QAction*>();
    const bool windowsOwn = std::any_of(actions.begin(), actions.end(), [&](const QAction* item) {
        return item->shortcut() == keys &&
               std::none_of(items_.begin(), items_.end(),
                            [item](const auto& mine) { return mine == item; });
    });
    if (windowsOwn)
        return false;
    // Unclaimed, the key goes on to the shortcut map, where the menu item has it.
    event->ignore();
    return true;
}

namespace {

// The proxy only changes the Alt navigation hint, answering 0; every other hint comes from the
// wrapped style.
class NoAltNavigation final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void KeepAltFromTheMenuBar(QMenuBar& bar) {
    // The application's style for everything else; the proxy owns the copy it wraps.
    auto* style = new NoAltNavigation(QStyleFactory::create(QApplication::style()->name()));
    // QWidget::setStyle does not take ownership, so parenting the proxy to the bar is what deletes
    // it with the bar.
    style->setParent(&bar);
    bar.setStyle(style);
}

} // namespace tarvesk
