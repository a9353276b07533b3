// Which key events in a lookup field run its handler, as a rule of its own: the window feeds it
// the field's presses and releases and runs the handler with the key codes it hands back.
//
// A modifier key (Shift, Ctrl, Alt, AltGr, Caps Lock, Num Lock, the Windows keys) runs nothing:
// it types nothing, and its release would take the completed tail for typed text. A release
// whose press the field never saw (it went to a message box or another window) runs nothing
// either. And each key's lookup runs before the next key changes the field: a key pressed while
// the last one is still down first settles that one's lookup, and the later release then has
// nothing left to do, so overlapping keys end as if typed one at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvesk {

class TFieldKeys {
public:
    struct Key {
        // The physical key, for telling its press and release together: its scan code where the
        // window system gives one, else its key code. A release may report another character
        // than its press (Shift let go in between), never another scan code.
        std::uint32_t id = 0;
        // The virtual-key code the handler is called with.
        std::uint16_t code = 0;
        bool modifier = false;
    };

    // A press in the field: the key codes whose lookups must run first, in the order of their
    // presses, before this press changes the field.
    std::vector<std::uint16_t> Pressed(const Key& key, bool autoRepeat);
    // A release in the field: the key code to run the lookup with, if any.
    std::optional<std::uint16_t> Released(const Key& key, bool autoRepeat);
    // The field lost the focus: the releases of the keys down now are no longer its own.
    void Forget() { down_.clear(); }

private:
    struct Down {
        std::uint32_t id;
        std::uint16_t code;
        // Its lookup has not run yet.
        bool owed;
    };
    // Every owed lookup but that of the key `except`, marked as run.
    std::vector<std::uint16_t> Settle(std::uint32_t except);

    std::vector<Down> down_;
};

} // namespace tarvesk
