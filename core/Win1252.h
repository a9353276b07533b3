// Windows-1252, the 8-bit character set of settings.ini and of the enciphered passwords.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tarvesk {

// Every byte has a character; the five bytes that Windows-1252 leaves unassigned map to the
// control characters of the same code, as Windows does, so that any byte string survives a
// round trip through text.
QString DecodeWin1252(QByteArrayView bytes);

// The bytes of a text, or nothing when one of its characters has no Windows-1252 byte.
std::optional<QByteArray> EncodeWin1252(const QString& text);

// The first character of a text that Windows-1252 cannot hold, or -1.
qsizetype FirstNonWin1252(const QString& text);

} // namespace tarvesk
