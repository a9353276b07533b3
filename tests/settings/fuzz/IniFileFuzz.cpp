// The settings file's reading and updating rules on arbitrary file bytes: a read never returns
// more than a value can hold, names match without regard to case or blanks around them, and a write
// sets its key in place without changing what any other key reads.
#include "settings/IniText.h"
#include "tests/support/FuzzCheck.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

using tarvesk::ini::FindValue;
using tarvesk::ini::SetValue;

namespace {

// Names of the real file, a short one that mutations reach easily, and the empty name.
const std::array<QString, 4> kSections = {"General", "Access", "a", ""};
const std::array<QString, 4> kKeys = {"Width", "password", "a", ""};

using Values = std::array<std::array<std::optional<QByteArray>, kKeys.size()>, kSections.size()>;

Values ReadAll(const QByteArray& text) {
    Values values;
    for (std::size_t s = 0; s < kSections.size(); ++s) {
        for (std::size_t k = 0; k < kKeys.size(); ++k) {
            const std::optional<QByteArray> value = FindValue(text, kSections[s], kKeys[k]);
            if (value) {
                FUZZ_CHECK(value->size() <= tarvesk::ini::kMaxValueLength);
                FUZZ_CHECK(!value->contains('\r') && !value->contains('\n'));
                FUZZ_CHECK(!value->contains('\0'));
            }
            values[s][k] = value;
        }
    }
    return values;
}

// A value the format carries unchanged, made from the input's last bytes.
QByteArray CleanValue(const std::uint8_t* data, std::size_t size) {
    const std::size_t take = size < 16 ? size : 16;
    QByteArray value(reinterpret_cast<const char*>(data + size - take),
                     static_cast<qsizetype>(take));
    for (char& c : value)
        if (c == '\0' || c == '\r' || c == '\n')
            c = 'x';
    return "v" + value + "v";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Values before = ReadAll(text);

    const std::size_t s = size % kSections.size();
    const std::size_t k = (size / kSections.size()) % kKeys.size();
    FUZZ_CHECK(FindValue(text, " " + kSections[s].toUpper() + "\t", kKeys[k].toLower() + " ") ==
               before[s][k]);
    const QByteArray value = CleanValue(data, size);
    const QByteArray written = SetValue(text, kSections[s], kKeys[k], value);
    Values after = ReadAll(written);
    FUZZ_CHECK(after[s][k] == value);
    after[s][k] = before[s][k];
    FUZZ_CHECK(after == before);

    // A second write replaces the same line: the file keeps one entry.
    const QByteArray rewritten = SetValue(written, kSections[s], kKeys[k], "2");
    FUZZ_CHECK(FindValue(rewritten, kSections[s], kKeys[k]) == QByteArray("2"));
    FUZZ_CHECK(rewritten.size() == written.size() - value.size() + 1);
    return 0;
}
