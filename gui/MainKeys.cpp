/*
 * Holds the main window's key table and answers lookups on it: the command a key with modifiers
 * triggers, the shortcut-list lines, and a command's key hint. Each lookup scans the array from
 * the top, so the first matching row wins, and row order is also the order of the list. Rows whose
 * command is None only name a key for the list and never match a key press.
 */
#include "MainKeys.h"

#include <stdexcept>

namespace tarvesk {

namespace {

constexpr TShiftState kAlt(ShiftFlag::Alt);
// Built with the flag operator | that Q_DECLARE_OPERATORS_FOR_FLAGS provides.
constexpr TShiftState kShiftAlt(ShiftFlag::Alt | ShiftFlag::Shift);
constexpr TShiftState kCtrl(ShiftFlag::Ctrl);
constexpr TShiftState kNone;

// An uppercase letter or a digit character is its own virtual-key code, so Letter('E') is 69; a
// lowercase letter would give a code no key event produces.
constexpr std::uint16_t Letter(char c) {
    return static_cast<std::uint16_t>(c);
}

using C = TMainCommand;

// The main window's own Alt keys beat the menu bar's access letters (the key preview claims
// them); Ctrl with plus, minus or 0 zooms from the main keys and the keypad alike.
const TMainKey kMainKeys[] = {
    {kAlt, Letter('E'), C::FocusEnglish, u"ALT+E = Englisch - Deutsch", u"Alt+E"},
    {kAlt, Letter('D'), C::FocusGerman, u"ALT+D = Deutsch - Englisch", u"Alt+D"},
    {kAlt, Letter('U'), C::FocusVerb, u"ALT+U = Unregelmäßige Verben", u"Alt+U"},
    {kAlt, Letter('C'), C::ShowShortcuts, u"ALT+C = Shortcut Fenster"},
    {kAlt, Letter('T'), C::ShowSettings, u"ALT+T = Einstellungen"},
    {kAlt, Letter('I'), C::ShowInfo, u"ALT+I = Info Fenster"},
    {kAlt, Letter('G'), C::ToggleLayout, u"ALT+G = Größe ändern"},
    {kAlt, Letter('K'), C::ToggleContrast, u"ALT+K = Hoher Kontrast an/aus"},
    {kCtrl, vk::OemPlus, C::ZoomIn, u"STRG+Plus/Minus = Zoom größer/kleiner", u"", true},
    {kCtrl, vk::Add, C::ZoomIn, u"", u"", true},
    {kCtrl, vk::OemMinus, C::ZoomOut, u"", u"", true},
    {kCtrl, vk::Subtract, C::ZoomOut, u"", u"", true},
    {kCtrl, Letter('0'), C::ZoomReset, u"STRG+0 = Zoom 100 %", u"", true},
    {kCtrl, vk::Numpad0, C::ZoomReset, u"", u"", true},
    {kShiftAlt, Letter('E'), C::ReadEnglish, u"ALT+Umschalt+E = Englisches Feld vorlesen",
     u"Alt+Umschalt+E"},
    {kShiftAlt, Letter('U'), C::ReadVerb, u"ALT+Umschalt+U = Unregelmäßiges Verb vorlesen",
     u"Alt+Umschalt+U"},
    {kShiftAlt, Letter('D'), C::ReadGerman, u"ALT+Umschalt+D = Deutsches Feld vorlesen",
     u"Alt+Umschalt+D"},
    {kShiftAlt, Letter('A'), C::ReadAnswer, u"ALT+Umschalt+A = Antwort der Zeile vorlesen",
     u"Alt+Umschalt+A"},
    {kShiftAlt, Letter('Z'), C::CopyAnswer,
     u"ALT+Umschalt+Z = Antwort der Zeile in die Zwischenablage kopieren", u"Alt+Umschalt+Z"},
    {kAlt, vk::Left, C::HistoryBack, u"ALT+Cursor links/rechts = Zurück/Vor im Verlauf",
     u"Alt+Cursor links"},
    {kAlt, vk::Right, C::HistoryForward},
    // Handled by the controls and the desktop; listed for the user.
    {kNone, 0, C::None, u"Tabulator = Nächstes Feld"},
    {kNone, 0, C::None, u"Cursor auf/ab = Durch Eingabefelder navigieren"},
    {kNone, 0, C::None, u"STRG+Umschalt+CURSOR RECHTS = Wort markieren"},
    {kNone, 0, C::None, u"STRG+C = Text in Zwischenablage kopieren"},
    {kNone, 0, C::None, u"STRG+V = Text aus Zwischenablage einfügen"},
    {kNone, 0, C::None, u"ALT+F4 = Fenster schließen"},
};

bool Matches(const TMainKey& row, std::uint16_t key, TShiftState shift) {
    // VirtualKey returns 0 for an unmapped key, the same as the Key of the list-only rows. The
    // None test keeps such a key, pressed without modifiers, from matching one of those rows.
    if (row.Command == C::None || row.Key != key)
        return false;
    // Modifiers must match exactly, so Alt+Shift+E reaches the ReadEnglish row and not the
    // FocusEnglish row above it.
    if (shift == row.Shift)
        return true;
    // A ShiftMayBeHeld row also takes its modifiers plus Shift: Ctrl+Shift with OemPlus, as on a
    // keyboard where "+" needs Shift, still gives ZoomIn.
    return row.ShiftMayBeHeld && shift == (row.Shift | ShiftFlag::Shift);
}

} // namespace

std::span<const TMainKey> MainKeys() {
    // The span views the static array, so it stays valid for the whole run.
    return kMainKeys;
}

std::optional<TMainCommand> MainCommandOf(std::uint16_t key, TShiftState shift) {
    for (const TMainKey& row : kMainKeys)
        if (Matches(row, key, shift))
            return row.Command;
    return std::nullopt;
}

QStringList MainKeyListLines() {
    QStringList lines;
    for (const TMainKey& row : kMainKeys)
        if (*row.ListLine)
            lines << QString::fromUtf16(row.ListLine);
    return lines;
}

QString MainKeyHint(TMainCommand command) {
    for (const TMainKey& row : kMainKeys)
        if (row.Command == command && *row.Hint)
            return QString::fromUtf16(row.Hint);
    throw std::out_of_range("a command of the main window that no description names");
}

} // namespace tarvesk
