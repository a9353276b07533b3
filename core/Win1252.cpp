/*
 * Converts between Windows-1252 bytes and Qt text, one byte to one UTF-16 unit. Decoding uses the
 * 32-entry table for 0x80 to 0x9F and takes any other byte as its own code. Encoding inverts that
 * same table through ByteOf, so the two directions cannot drift apart.
 */
#include "Win1252.h"

#include <array>

namespace tarvesk {

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the byte range is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Codes below 0x80 and from 0xA0 to 0xFF are their own byte. Any other code is looked up in kHigh:
// 0x20AC sits at index 0 and gives 0x80, and a code that is not found gives -1.
int ByteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

QString DecodeWin1252(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        text.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t{b}));
    }
    return text;
}

std::optional<QByteArray> EncodeWin1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int b = ByteOf(c.unicode());
        if (b < 0)
            return std::nullopt;
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

qsizetype FirstNonWin1252(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (ByteOf(text[i].unicode()) < 0)
            return i;
    return -1;
}

} // namespace tarvesk
