#include "tools/DingReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>
#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace tarvesk::import {

QString InputIssue::ToString() const {
    return QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(message);
}

Utf8Error FindInvalidUtf8(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Allowed range of the second byte and the number of bytes in all (RFC 3629), which
        // keeps out overlong forms, surrogates and code points beyond U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        int length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return {i, lead};
        }
        if (i + length > size || data[i + 1] < low || data[i + 1] > high) {
            return {i, lead};
        }
        for (int k = 2; k < length; ++k) {
            if (data[i + k] < 0x80 || data[i + k] > 0xBF) {
                return {i, lead};
            }
        }
        i += length;
    }
    return {};
}

namespace {

bool IsSpace(QChar c) {
    return c.isSpace();
}

// "/Abk./" marks an abbreviation: a slash after a blank (or at the start), then up to the
// next slash that is followed by a blank, ";", "," or the end. Slashes inside words
// ("jdn./etw.") and free-standing ones (" / ") are text.
QString WithoutAbbreviations(QStringView text) {
    constexpr qsizetype kLongest = 40;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('/') && (i == 0 || IsSpace(text[i - 1])) &&
            i + 1 < text.size() && !IsSpace(text[i + 1]) && text[i + 1] != QLatin1Char('/')) {
            qsizetype end = -1;
            for (qsizetype j = i + 2; j < text.size() && j - i <= kLongest; ++j) {
                if (text[j] == QLatin1Char('/') && !IsSpace(text[j - 1]) &&
                    (j + 1 == text.size() || IsSpace(text[j + 1]) ||
                     text[j + 1] == QLatin1Char(';') || text[j + 1] == QLatin1Char(','))) {
                    end = j;
                    break;
                }
            }
            if (end >= 0) {
                i = end + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// "<Schreibweise>" holds search keys (other spellings), nested at times; "<" or ">" with a
// blank beside it is a comparison ("> 0,25 mm") and stays.
QString WithoutKeys(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('<') && i + 1 < text.size() && !IsSpace(text[i + 1])) {
            int depth = 0;
            qsizetype j = i;
            for (; j < text.size(); ++j) {
                if (text[j] == QLatin1Char('<')) {
                    ++depth;
                } else if (text[j] == QLatin1Char('>') && --depth == 0) {
                    break;
                }
            }
            if (j < text.size() && !IsSpace(text[j - 1])) {
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

QChar OpenerOf(QChar closer) {
    switch (closer.unicode()) {
    case ')':
        return QLatin1Char('(');
    case ']':
        return QLatin1Char('[');
    case '}':
        return QLatin1Char('{');
    default:
        return {};
    }
}

// Drops (…), […] and {…} with whatever they hold; a bracket without its partner is text.
QString WithoutBrackets(QStringView text) {
    QString out;
    out.reserve(text.size());
    std::vector<std::pair<QChar, qsizetype>> open; // opener and where it stands in `out`
    for (const QChar c : text) {
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            open.emplace_back(c, out.size());
        } else if (const QChar opener = OpenerOf(c); !opener.isNull()) {
            const auto match = std::find_if(open.rbegin(), open.rend(), [&](const auto& entry) {
                return entry.first == opener;
            });
            if (match != open.rend()) {
                out.truncate(match->second);
                open.erase(std::prev(match.base()), open.end());
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Ding writes English verbs as "to go"; the headword is "go". Phrases under a German adverb,
// adjective and the like ("to date" for "bisher") are no verbs and keep their "to".
bool IsNonVerbEntry(QStringView germanSubEntry) {
    static const QSet<QString> kNonVerbClasses = {
        QStringLiteral("adj"),  QStringLiteral("adv"),    QStringLiteral("prp"),
        QStringLiteral("conj"), QStringLiteral("interj"), QStringLiteral("num"),
        QStringLiteral("art"),  QStringLiteral("pron"),   QStringLiteral("ppron"),
    };
    bool nonVerb = false;
    qsizetype from = 0;
    while ((from = germanSubEntry.indexOf(QLatin1Char('{'), from)) >= 0) {
        const qsizetype to = germanSubEntry.indexOf(QLatin1Char('}'), from);
        if (to < 0) {
            break;
        }
        const QStringView tag = germanSubEntry.sliced(from + 1, to - from - 1);
        static const QRegularExpression kSeparators(QStringLiteral("[;, ]+"));
        for (const QString& word : tag.toString().split(kSeparators, Qt::SkipEmptyParts)) {
            if (word == QLatin1String("v") || word == QLatin1String("vi") ||
                word == QLatin1String("vt") || word == QLatin1String("vr")) {
                return false;
            }
            nonVerb = nonVerb || kNonVerbClasses.contains(word);
        }
        from = to + 1;
    }
    return nonVerb;
}

QString Shortened(const QString& text) {
    constexpr qsizetype kShown = 40;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("…");
}

// Qt's string hash is built to resist flooding, which a local file need not fear; the
// standard library's is several times faster on a million rows.
struct RowHash {
    std::size_t operator()(const std::pair<QString, QString>& row) const noexcept {
        const std::hash<std::u16string_view> hash;
        const auto view = [](const QString& text) {
            return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size()));
        };
        return hash(view(row.first)) * 31 + hash(view(row.second));
    }
};
using RowSet = std::unordered_set<std::pair<QString, QString>, RowHash>;

class Collector {
public:
    Collector(DingRows& rows, const QString& fileName, qsizetype bytes)
        : rows_(rows), fileName_(fileName) {
        // Ding makes a row of each table for about every 20 bytes; room for them spares the
        // rehashing of a growing set.
        const auto expected = static_cast<std::size_t>(bytes / 20);
        seenEnDe_.reserve(expected);
        seenDeEn_.reserve(expected);
        rows_.enDe.reserve(expected);
        rows_.deEn.reserve(expected);
    }

    void Line(qint64 lineNumber, QStringView line) {
        const qsizetype separator = line.indexOf(QLatin1String(" :: "));
        if (separator < 0) {
            Skip(lineNumber, QStringLiteral("no \" :: \" between the German and the English side"));
            return;
        }
        const QStringView german = line.left(separator);
        const QStringView english = line.mid(separator + 4);
        if (english.contains(QLatin1String(" :: "))) {
            Skip(lineNumber, QStringLiteral("more than one \" :: \""));
            return;
        }
        const QList<QStringView> germanEntries = german.split(u" | ");
        const QList<QStringView> englishEntries = english.split(u" | ");
        if (germanEntries.size() != englishEntries.size()) {
            Skip(lineNumber, QStringLiteral("%1 German and %2 English sub-entries do not pair up")
                                 .arg(germanEntries.size())
                                 .arg(englishEntries.size()));
            return;
        }
        for (qsizetype i = 0; i < germanEntries.size(); ++i) {
            Pair(lineNumber, germanEntries[i], englishEntries[i]);
        }
    }

    void Skip(qint64 lineNumber, QString message) {
        rows_.skipped.push_back({fileName_, lineNumber, std::move(message)});
    }

private:
    void Pair(qint64 lineNumber, QStringView germanEntry, QStringView englishEntry) {
        const QStringList germanWords = SubEntryWords(germanEntry);
        const QStringList englishWords = SubEntryWords(englishEntry);
        // An entry that is all annotation has no words to look up or to show.
        if (germanWords.isEmpty() || englishWords.isEmpty()) {
            return;
        }
        const QString germanTranslation = germanWords.join(QStringLiteral("; "));
        const QString englishTranslation = englishWords.join(QStringLiteral("; "));
        for (const QString& word : germanWords) {
            Add(lineNumber, rows_.deEn, seenDeEn_, rows_.duplicatesDeEn, word, englishTranslation);
        }
        const bool keepTo = IsNonVerbEntry(germanEntry);
        for (const QString& word : englishWords) {
            QString headword = word;
            if (!keepTo && headword.startsWith(QLatin1String("to ")) && headword.size() > 3) {
                headword.remove(0, 3);
            }
            Add(lineNumber, rows_.enDe, seenEnDe_, rows_.duplicatesEnDe, headword,
                germanTranslation);
        }
    }

    void Add(qint64 lineNumber, std::vector<std::pair<QString, QString>>& table, RowSet& seen,
             qint64& duplicates, const QString& headword, const QString& translation) {
        // A character takes one or two UTF-16 units.
        const qsizetype characters =
            headword.size() > kMaxHeadword ? headword.toUcs4().size() : headword.size();
        if (characters > kMaxHeadword) {
            Skip(lineNumber, QStringLiteral("headword of %1 characters, more than %2: \"%3\"")
                                 .arg(characters)
                                 .arg(kMaxHeadword)
                                 .arg(Shortened(headword)));
            return;
        }
        std::pair<QString, QString> row(headword, translation);
        if (!seen.insert(row).second) {
            ++duplicates;
            return;
        }
        table.push_back(std::move(row));
    }

    DingRows& rows_;
    const QString& fileName_;
    RowSet seenEnDe_;
    RowSet seenDeEn_;
};

} // namespace

QStringList SubEntryWords(QStringView subEntry) {
    // Most sub-entries hold no slash or angle bracket; skipping those passes saves copies.
    QString text =
        subEntry.contains(QLatin1Char('/')) ? WithoutAbbreviations(subEntry) : subEntry.toString();
    if (text.contains(QLatin1Char('<'))) {
        text = WithoutKeys(text);
    }
    text = WithoutBrackets(text);
    QStringList words;
    for (const QStringView part : QStringView(text).split(QLatin1Char(';'))) {
        QString word = part.toString().simplified();
        // What stood between a word and its comma was an annotation.
        word.replace(QLatin1String(" ,"), QLatin1String(","));
        if (!word.isEmpty()) {
            words << std::move(word);
        }
    }
    return words;
}

DingRows ParseDing(QByteArrayView data, const QString& fileName, const ReadProgress& progress) {
    DingRows rows;
    Collector collector(rows, fileName, data.size());
    if (data.startsWith("\xEF\xBB\xBF")) {
        data = data.sliced(3);
    }
    qint64 lineNumber = 0;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0) {
            end = data.size();
        }
        ++lineNumber;
        QByteArrayView bytes = data.sliced(start, end - start);
        start = end + 1;
        if (bytes.endsWith('\r')) {
            bytes.chop(1);
        }
        if (const Utf8Error error = FindInvalidUtf8(bytes); error.offset >= 0) {
            throw EImportInputError(
                QStringLiteral("%1:%2: invalid UTF-8 byte 0x%3 at byte %4 of the line; the file "
                               "must be UTF-8")
                    .arg(fileName)
                    .arg(lineNumber)
                    .arg(error.byte, 2, 16, QLatin1Char('0'))
                    .arg(error.offset + 1));
        }
        const QString line = QString::fromUtf8(bytes);
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty()) {
            collector.Line(lineNumber, line);
        }
        if (progress && lineNumber % 4096 == 0) {
            progress(std::min<qint64>(start, data.size()), data.size());
        }
    }
    if (progress) {
        progress(data.size(), data.size());
    }
    return rows;
}

DingRows ReadDing(const QString& fileName, const ReadProgress& progress) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFOpenError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw EInOutError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    }
    return ParseDing(data, fileName, progress);
}

} // namespace tarvesk::import
