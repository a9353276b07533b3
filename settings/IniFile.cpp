#include "IniFile.h"

#include "IniText.h"
#include "core/Errors.h"
#include "core/IntConv.h"
#include "core/SafeFile.h"
#include "core/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tarvesk {

namespace ini {

namespace {

// The profile functions' white space; CR and LF never occur inside a line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

QByteArrayView Trimmed(QByteArrayView s) {
    while (!s.isEmpty() && IsBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && IsBlank(s.back()))
        s.chop(1);
    return s;
}

QString Trimmed(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() < 0x80 && IsBlank(char(s[begin].unicode())))
        ++begin;
    while (end > begin && s[end - 1].unicode() < 0x80 && IsBlank(char(s[end - 1].unicode())))
        --end;
    return s.mid(begin, end - begin);
}

// Names and values are C strings to the profile functions: a zero byte ends them.
QByteArrayView CutAtZero(QByteArrayView s) {
    const qsizetype zero = s.indexOf('\0');
    return zero < 0 ? s : s.first(zero);
}

struct Line {
    qsizetype begin = 0; // content
    qsizetype end = 0;   // its line end, if any, starts here
    qsizetype next = 0;  // the following line starts here
};

// CR LF, a lone CR and a lone LF each end a line.
std::vector<Line> SplitLines(QByteArrayView text) {
    std::vector<Line> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        Line line{pos, pos, pos};
        while (line.end < text.size() && text[line.end] != '\r' && text[line.end] != '\n')
            ++line.end;
        line.next = line.end;
        if (line.next < text.size()) {
            const bool crlf = text[line.next] == '\r' && line.next + 1 < text.size() &&
                              text[line.next + 1] == '\n';
            line.next += crlf ? 2 : 1;
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

enum class Kind { Other, Section, Key };

struct Entry {
    Kind kind = Kind::Other;
    QByteArrayView name;
    QByteArrayView value; // keys only: trimmed, not yet unquoted
};

Entry Classify(QByteArrayView content) {
    const QByteArrayView line = Trimmed(content);
    if (line.startsWith('[')) {
        const qsizetype close = line.lastIndexOf(']');
        if (close > 0)
            return {Kind::Section, Trimmed(CutAtZero(line.sliced(1, close - 1))), {}};
    }
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return {};
    return {Kind::Key, Trimmed(CutAtZero(line.first(equals))),
            Trimmed(CutAtZero(line.sliced(equals + 1)))};
}

// Windows-1252 gives one character per byte, so a name's place in the text is its place in the
// decoded text as well.
bool SameName(const QString& decoded, QByteArrayView text, QByteArrayView name,
              const QString& wanted) {
    const QStringView inFile = QStringView(decoded).sliced(name.data() - text.data(), name.size());
    return inFile.compare(wanted, Qt::CaseInsensitive) == 0;
}

bool IsBlankLine(QByteArrayView content) {
    return Trimmed(content).isEmpty();
}

QByteArray Unquoted(QByteArrayView value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.first(std::min(value.size(), kMaxValueLength)).toByteArray();
}

// Where a key lives in the text: its section's first occurrence and the key's line in it.
struct Location {
    std::optional<std::size_t> section; // the header line
    std::optional<std::size_t> key;     // the key's line
    std::size_t lastContent = 0;        // the section's last line that is not blank
};

Location Locate(QByteArrayView text, const std::vector<Line>& lines, const QString& section,
                const QString& key) {
    const QString wantedSection = Trimmed(section);
    const QString wantedKey = Trimmed(key);
    const QString decoded = DecodeWin1252(text);
    Location where;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QByteArrayView content = text.sliced(lines[i].begin, lines[i].end - lines[i].begin);
        const Entry entry = Classify(content);
        if (entry.kind == Kind::Section) {
            if (where.section)
                break;
            if (SameName(decoded, text, entry.name, wantedSection)) {
                where.section = i;
                where.lastContent = i;
            }
            continue;
        }
        if (!where.section)
            continue;
        if (!IsBlankLine(content))
            where.lastContent = i;
        if (entry.kind == Kind::Key && SameName(decoded, text, entry.name, wantedKey)) {
            where.key = i;
            break;
        }
    }
    return where;
}

QByteArray NameBytes(const QString& name) {
    return EncodeWin1252(Trimmed(name)).value();
}

} // namespace

std::optional<QByteArray> FindValue(QByteArrayView text, const QString& section,
                                    const QString& key) {
    const std::vector<Line> lines = SplitLines(text);
    const Location where = Locate(text, lines, section, key);
    if (!where.key)
        return std::nullopt;
    const Line& line = lines[*where.key];
    return Unquoted(Classify(text.sliced(line.begin, line.end - line.begin)).value);
}

QByteArray SetValue(QByteArrayView text, const QString& section, const QString& key,
                    QByteArrayView value) {
    static const QByteArray kCrLf = QByteArrayLiteral("\r\n");
    value = CutAtZero(value);
    const std::vector<Line> lines = SplitLines(text);
    const Location where = Locate(text, lines, section, key);
    QByteArray result = text.toByteArray();

    if (where.key) {
        const Line& line = lines[*where.key];
        // The line keeps the key's spelling from the file.
        const QByteArrayView name = Classify(text.sliced(line.begin, line.end - line.begin)).name;
        result.replace(line.begin, line.next - line.begin,
                       name.toByteArray() + '=' + value.toByteArray() + kCrLf);
        return result;
    }

    const QByteArray keyLine = NameBytes(key) + '=' + value.toByteArray() + kCrLf;
    if (where.section) {
        const Line& last = lines[where.lastContent];
        result.insert(last.next, last.next == last.end ? kCrLf + keyLine : keyLine);
        return result;
    }

    if (!result.isEmpty() && !result.endsWith('\r') && !result.endsWith('\n'))
        result += kCrLf;
    result += '[' + NameBytes(section) + ']' + kCrLf + keyLine;
    return result;
}

} // namespace ini

namespace {

QString FullPath(const QString& fileName) {
    return QFileInfo(fileName).absoluteFilePath();
}

QString CannotWrite(const QString& fileName) {
    return QStringLiteral("In %1 kann nicht geschrieben werden").arg(FullPath(fileName));
}

// Nothing when the file is missing: the profile functions then answer with the default. A file
// that exists but cannot be read is an error: its defaults would be stored by the next write.
std::optional<QByteArray> FileText(const QString& fileName) {
    try {
        return detail::ReadWholeFile(QFile::encodeName(fileName), kMaxSettingsFileSize);
    } catch (const std::system_error& error) {
        if (error.code().value() == ENOENT)
            return std::nullopt;
        // Read whole at every key, a file of many megabytes would hold up each start for long.
        if (error.code().value() == EFBIG)
            throw EIniFileException(QStringLiteral("%1 ist größer als 1 MB und ist daher keine "
                                                   "Einstellungsdatei von Tarvesk")
                                        .arg(FullPath(fileName)));
        throw EIniFileException(
            QStringLiteral("%1 kann nicht gelesen werden: %2")
                .arg(FullPath(fileName), detail::SystemReason(error.code().value())));
    }
}

std::optional<QByteArray> Lookup(const QString& fileName, const QString& section,
                                 const QString& key) {
    const std::optional<QByteArray> text = FileText(fileName);
    if (!text)
        return std::nullopt;
    return ini::FindValue(*text, section, key);
}

QString CodePoint(char32_t code) {
    return QStringLiteral("U+") + QStringLiteral("%1").arg(code, 4, 16, QChar(u'0')).toUpper();
}

// A text that would be stored changed is refused instead.
void RefuseValue(const QString& fileName, const QString& text) {
    const QString reason = RefusedValueReason(text);
    if (!reason.isEmpty())
        throw EIniFileException(CannotWrite(fileName) + QStringLiteral(": ") + reason);
}

} // namespace

QString RefusedValueReason(const QString& text) {
    const qsizetype at = FirstNonWin1252(text);
    if (at >= 0) {
        const qsizetype length =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        const QString character = text.mid(at, length);
        return QStringLiteral("das Zeichen \"%1\" (%2) gibt es im Zeichensatz Windows-1252 nicht")
            .arg(character, CodePoint(character.toUcs4().value(0)));
    }
    // A line end would end the value's line and make the rest a line of its own; the other
    // control characters are no text a setting holds.
    const auto control = std::find_if(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
    if (control != text.end())
        return QStringLiteral("das Steuerzeichen %1 kann in einem Wert nicht stehen")
            .arg(CodePoint(control->unicode()));
    return {};
}

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

QString TIniFile::ReadValue(const QString& Section, const QString& Key,
                            const QString& Default) const {
    const std::optional<QByteArray> value = Lookup(fileName_, Section, Key);
    return value ? DecodeWin1252(*value) : Default;
}

bool TIniFile::ReadFlag(const QString& Section, const QString& Key, bool Default) const {
    QString value = ReadValue(Section, Key, QString());
    if (value.size() >= 3 && value[0] == u'0' && (value[1] == u'x' || value[1] == u'X'))
        value = u'$' + value.mid(2);
    try {
        return StrToInt(value) != 0;
    } catch (const EConvertError&) {
        return Default;
    }
}

QByteArray TIniFile::ReadBytes(const QString& Section, const QString& Key,
                               const QByteArray& Default) const {
    return Lookup(fileName_, Section, Key).value_or(Default);
}

void TIniFile::WriteValue(const QString& Section, const QString& Key, const QString& Value) {
    RefuseValue(fileName_, Value);
    WriteBytes(Section, Key, *EncodeWin1252(Value));
}

void TIniFile::WriteFlag(const QString& Section, const QString& Key, bool Value) {
    WriteValue(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteNumber(const QString& Section, const QString& Key, std::int32_t Value) {
    WriteValue(Section, Key, IntToStr(Value));
}

void TIniFile::WriteBytes(const QString& Section, const QString& Key, const QByteArray& Value) {
    RefuseValue(fileName_, Section);
    RefuseValue(fileName_, Key);
    const QByteArray path = QFile::encodeName(fileName_);
    try {
        QByteArray text;
        try {
            text = detail::ReadWholeFile(path, kMaxSettingsFileSize);
        } catch (const std::system_error& error) {
            // Only a missing file starts empty; replacing one we cannot read would lose it.
            if (error.code().value() != ENOENT)
                throw;
        }
        // The new content replaces the file by a rename, which a read-only file would not stop.
        if (::access(path.constData(), W_OK) != 0 && errno != ENOENT)
            throw std::system_error(errno, std::system_category());
        detail::ReplaceFileContent(path, ini::SetValue(text, Section, Key, Value));
    } catch (const std::system_error&) {
        throw EIniFileException(CannotWrite(fileName_));
    }
}

} // namespace tarvesk
