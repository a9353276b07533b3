// The shift state and the key codes of key events, in the Windows terms the handlers compare.
#pragma once

#include "core/KeyCodes.h"

#include <QAction>
#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QKeyEvent;
class QMenuBar;

namespace tarvesk {
class IDialogs;
}

namespace tarvesk {

enum class ShiftFlag { Shift = 1, Alt = 2, Ctrl = 4 };
Q_DECLARE_FLAGS(TShiftState, ShiftFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// The virtual-key code of a key event (16 bits); 0 for a key without one.
std::uint16_t VirtualKey(const QKeyEvent& event);
std::uint16_t VirtualKey(int qtKey);

// A key that only changes what other keys mean: Shift, Ctrl, Alt, AltGr, the Windows keys and
// the locks Caps Lock and Num Lock.
bool IsModifierKey(int qtKey);

// {Shift, Alt, Ctrl} of the event's modifiers; AltGr counts as Ctrl+Alt.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
TShiftState ShiftStateOf(const QKeyEvent& event);

// A form's key preview: sees each key press in the form before the focused control does, once,
// and passes it on; only the text of a printable Alt key is kept from the control, since Alt
// with a letter never types on Windows. Keys for which `claims` is true are taken from the
// toolkit's shortcut and menu-mnemonic handling, so that they reach the form as key presses.
class KeyPreview final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(std::uint16_t key, TShiftState shift)>;
    using Claim = std::function<bool(std::uint16_t key, TShiftState shift)>;

    // An error that leaves the handler goes to `errors`' standard report.
    KeyPreview(QWidget& form, IDialogs& errors, Handler handler, Claim claims = {});
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InForm(QObject* watched) const;

    QPointer<QWidget> form_;
    IDialogs& errors_;
    Handler handler_;
    Claim claims_;
};

// Gives a window's application-wide menu keys to its menu from every control of every window of
// the program: a control's own use of the key (a line edit's Ctrl+E, end of line, under the X11
// key scheme) gives way. A window whose own actions have the key keeps it for them.
class MenuKeysFirst final : public QObject {
    Q_OBJECT
public:
    MenuKeysFirst(QWidget& form, std::vector<QAction*> items);
    ~MenuKeysFirst() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QAction>> items_;
};

// Alt pressed and let go on its own puts the focus into a menu bar under most styles; a user
// whose Alt commands end with the Alt key up (or whose Alt+F4 closed another window) would find
// the focus there instead of in the field. The menus of these windows are reached by their
// keys, so the bar never takes the focus from Alt alone.
void KeepAltFromTheMenuBar(QMenuBar& bar);

} // namespace tarvesk
