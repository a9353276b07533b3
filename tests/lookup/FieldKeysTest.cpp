// Which key events of a lookup field run its lookup, without a window: each case is a sequence
// of events and the key codes whose lookups run, in order.
#include "lookup/FieldKeys.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

using tarvesk::TFieldKeys;

namespace {

// One letter a key: a lower-case letter types it (code: the upper-case letter), "S" is Shift,
// "C" Caps Lock, "G" AltGr, "W" a Windows key; "D" is Down, whose press changes nothing.
TFieldKeys::Key KeyOf(char name) {
    const bool modifier = name == 'S' || name == 'C' || name == 'G' || name == 'W';
    const auto code = static_cast<std::uint16_t>(name == 'D' ? 40 : std::toupper(name));
    return {static_cast<std::uint32_t>(name), code, modifier};
}

// Events: "+k" press, "-k" release, "*k" a held key's repeated press, "~k" its repeated release,
// "!" the field losing the focus. The result: the codes run, as letters ("D" for Down).
std::string LookupsRun(const std::string& events) {
    TFieldKeys keys;
    std::string ran;
    auto note = [&ran](std::uint16_t code) { ran += code == 40 ? 'D' : static_cast<char>(code); };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const char event = events[i];
        if (event == ' ')
            continue;
        if (event == '!') {
            keys.Forget();
            continue;
        }
        const TFieldKeys::Key key = KeyOf(events.at(++i));
        if (event == '+' || event == '*')
            for (const std::uint16_t code : keys.Pressed(key, event == '*'))
                note(code);
        else if (const auto code = keys.Released(key, event == '~'))
            note(*code);
    }
    return ran;
}

struct Case {
    const char* name;
    const char* events;
    const char* ran;
};

const Case kCases[] = {
    {"one key at a time", "+a -a +b -b", "AB"},
    {"Shift around a letter", "+S +b -b -S", "B"},
    {"Shift let go before the letter", "+S +b -S -b", "B"},
    {"Shift held over two letters", "+S +b +a -b -a -S", "BA"},
    {"each modifier alone", "+S -S +C -C +G -G +W -W", ""},
    {"AltGr with a letter", "+G +q -q -G", "Q"},
    {"next key down before the last is up", "+a +b -a -b", "AB"},
    {"three keys overlapping", "+a +b -a +c -b -c", "ABC"},
    {"all down, then all up", "+a +b +c -c -b -a", "ABC"},
    {"released in reverse", "+a +b -b -a", "AB"},
    {"Down settled by the next key", "+D +x -D -x", "DX"},
    {"a release never pressed here", "-x", ""},
    {"a box took the press", "+a -a -x", "A"},
    {"focus lost while held", "+a ! -a", ""},
    {"focus lost, key pressed again after", "+a ! +a -a", "A"},
    {"a held key repeats", "+a *a ~a *a ~a *a -a", "A"},
    {"a repeat of a key pressed elsewhere", "*a -a", ""},
    {"repeat after the next key settled it", "+a +b *b ~b *b -a -b", "AB"},
    {"a press whose release went elsewhere", "+a +a -a", "A"},
};

class FieldKeysTest : public ::testing::TestWithParam<Case> {};

TEST_P(FieldKeysTest, RunsTheLookupsOfOneAtATimeTyping) {
    EXPECT_EQ(LookupsRun(GetParam().events), GetParam().ran) << GetParam().events;
}

INSTANTIATE_TEST_SUITE_P(Sequences, FieldKeysTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
