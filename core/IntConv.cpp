/*
 * Parses integers the way settings.ini and user input need them, and formats them back in decimal.
 * Anything else raises EConvertError quoting the whole original text.
 */
#include "IntConv.h"

#include "Errors.h"

namespace tarvesk {

namespace {

[[noreturn]] void Fail(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::int32_t StrToInt(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    // A prefix is taken only after the sign, so "-$10" gives -16, while "$-10" fails at the hex
    // digit check.
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        Fail(text);

    if (hex) {
        // Counts digits, not value, so "0x000000001" fails even though its value is small.
        if (n - i > 8)
            Fail(text);
        std::uint32_t value = 0;
        for (; i < n; ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0)
                Fail(text);
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        // Wraps modulo 2^32: "$FFFFFFFF" gives -1, and so does "-$1".
        if (negative)
            value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    // Accumulate the magnitude in 64 bits; more than ten significant digits cannot fit anyway.
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            Fail(text);
        magnitude = magnitude * 10 + (u - u'0');
        // Allowing 2^31 itself lets "-2147483648" through; its positive form is refused by the
        // INT32_MAX check below.
        if (magnitude > std::int64_t{1} << 31)
            Fail(text);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        Fail(text);
    return static_cast<std::int32_t>(value);
}

QString IntToStr(std::int32_t value) {
    return QString::number(value);
}

} // namespace tarvesk
