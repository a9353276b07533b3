// settings.ini with the Windows profile-file rules: first match, names without regard to case,
// values trimmed and unquoted, in-place update, CR LF, Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tarvesk {

// No real settings file comes near this size; a larger one is refused, never read.
inline constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    // The value, or Default when the file, the section or the key is missing. A file that exists
    // but cannot be read, or is larger than kMaxSettingsFileSize, raises EIniFileException
    // naming it and the reason.
    QString ReadValue(const QString& Section, const QString& Key, const QString& Default) const;
    // The value as a flag; Default when it is missing, empty or no integer.
    bool ReadFlag(const QString& Section, const QString& Key, bool Default) const;
    // Raises EIniFileException ("In %s kann nicht geschrieben werden") when the file cannot be
    // written; a value that Windows-1252 cannot hold, or one with a control character, is
    // refused the same way, never changed.
    void WriteValue(const QString& Section, const QString& Key, const QString& Value);
    void WriteFlag(const QString& Section, const QString& Key, bool Value);
    void WriteNumber(const QString& Section, const QString& Key, std::int32_t Value);

    // The same, on the value's bytes (the enciphered password copies). Written unchanged, so a
    // zero byte ends the value and a CR or LF ends its line, as the file format has it.
    QByteArray ReadBytes(const QString& Section, const QString& Key,
                         const QByteArray& Default) const;
    void WriteBytes(const QString& Section, const QString& Key, const QByteArray& Value);

private:
    QString fileName_;
};

// Why the text cannot be a value as it stands (a character that Windows-1252 lacks, or a
// control character such as a line end), or the empty text when it can.
QString RefusedValueReason(const QString& text);

} // namespace tarvesk
