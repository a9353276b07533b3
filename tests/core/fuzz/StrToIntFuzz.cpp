// The integer conversion against a reading of its rules written as a pattern: the same texts
// convert, to the same values, and every other text fails with the conversion error.
#include "core/Errors.h"
#include "core/IntConv.h"
#include "tests/support/FuzzCheck.h"

#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <optional>

namespace {

// Works out the expected result from a pattern: spaces, an optional sign, then a hex prefix with
// one to eight digits or a run of decimal digits. A text that doesn't match is expected to fail.
std::optional<std::int32_t> Expected(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(" *([+-]?)(?:(\\$|0[xX]|[xX])([0-9A-Fa-f]{1,8})|([0-9]+))")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == u"-";
    if (match.hasCaptured(3)) {
        // Eight hex digits always fit in 32 bits. Negating in unsigned arithmetic and then casting
        // wraps the value, so -0x1 becomes -1 and 0x80000000 becomes INT32_MIN.
        const std::uint32_t magnitude = match.captured(3).toUInt(nullptr, 16);
        return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
    }
    QString digits = match.captured(4);
    // Leading zeros are dropped so that a long run of them, as in 000000000000012, doesn't count
    // against the ten-digit limit. Beyond ten digits the value can't fit in 32 bits.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.size() > 10)
        return std::nullopt;
    const std::int64_t magnitude = digits.toLongLong();
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only after the sign is applied does the range check allow -2147483648 while refusing
    // 2147483648.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<std::int32_t> expected = Expected(text);
    try {
        const std::int32_t value = tarvesk::StrToInt(text);
        // An accepted text must give the pattern's value. That value must then come back unchanged
        // from a round trip through IntToStr.
        FUZZ_CHECK(expected == value);
        FUZZ_CHECK(tarvesk::StrToInt(tarvesk::IntToStr(value)) == value);
    } catch (const tarvesk::EConvertError& error) {
        // A rejection must match a miss of the pattern and carry the exact message with the text
        // in quotes.
        FUZZ_CHECK(!expected);
        FUZZ_CHECK(error.Message() ==
                   u'\'' + text + QStringLiteral("' ist kein gültiger Integerwert"));
    }
    return 0;
}
