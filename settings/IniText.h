// The text of a settings file as the profile functions see it, apart from the file itself, so
// that the reading and updating rules can be exercised on any bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tarvesk::ini {

// At most this many characters of a value are returned.
inline constexpr qsizetype kMaxValueLength = 2047;

// The key's value in the first section of that name: trimmed, without a matching pair of
// enclosing quotation marks, cut at a zero byte and at kMaxValueLength. Nothing when the
// section or the key is missing.
std::optional<QByteArray> FindValue(QByteArrayView text, const QString& section,
                                    const QString& key);

// The text with the key set to the value: its line replaced where it stands, or a new line at
// the end of the section, or a new section at the end of the text. The value ends at its first
// zero byte and is otherwise written unchanged. The names must be Windows-1252 text.
QByteArray SetValue(QByteArrayView text, const QString& section, const QString& key,
                    QByteArrayView value);

} // namespace tarvesk::ini
