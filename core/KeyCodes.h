// Key codes as the Windows virtual-key codes that the handlers compare; free of any widget, so
// that code which only compares keys needs no GUI.
#pragma once

namespace tarvesk::vk {

inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18; // Alt
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Numpad0 = 96;
inline constexpr int Add = 107;      // keypad +
inline constexpr int Subtract = 109; // keypad -
inline constexpr int F1 = 112;
inline constexpr int OemPlus = 187;  // the main keys' "+" (US: "="), whatever the layout
inline constexpr int OemMinus = 189; // the main keys' "-"

} // namespace tarvesk::vk
