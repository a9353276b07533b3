// The main window's keys, in one table: the key preview claims them, the window's key handler
// runs their commands, the accessible descriptions name them and the shortcut list shows them.
// A new key is one row.
#pragma once

#include "gui/Keys.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvesk {

// What a key of the main window does. None: a key that only the shortcut list names, because a
// control or the desktop handles it.
enum class TMainCommand {
    None,
    FocusEnglish,
    FocusGerman,
    FocusVerb,
    ShowShortcuts,
    ShowSettings,
    ShowInfo,
    ToggleLayout,
    ToggleContrast,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    ReadEnglish,
    ReadVerb,
    ReadGerman,
    ReadAnswer,
    CopyAnswer,
    HistoryBack,
    HistoryForward,
};

struct TMainKey {
    // The modifiers that must be held; with ShiftMayBeHeld, Shift may be held too (some
    // keyboards need it for "+").
    TShiftState Shift;
    // The Windows virtual-key code; 0 for a row that only the shortcut list shows.
    std::uint16_t Key = 0;
    TMainCommand Command = TMainCommand::None;
    // The shortcut list's line; empty when the row shares the line of the row before it (a
    // key's twin on the keypad).
    const char16_t* ListLine = u"";
    // The key as the accessible descriptions name it ("Alt+E"); empty when none names it.
    const char16_t* Hint = u"";
    bool ShiftMayBeHeld = false;
};

// The rows in the order of the shortcut list.
std::span<const TMainKey> MainKeys();

// The command of a key pressed with these modifiers, if the table has one.
std::optional<TMainCommand> MainCommandOf(std::uint16_t key, TShiftState shift);

// The shortcut list of the main window, one line a row that has one.
QStringList MainKeyListLines();

// The key of a command as the accessible descriptions name it; raises std::out_of_range for a
// command without a hint.
QString MainKeyHint(TMainCommand command);

} // namespace tarvesk
