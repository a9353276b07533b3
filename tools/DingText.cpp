#include "tools/DingText.h"

#include <algorithm>

namespace tarvesk::import {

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
        if (i + length > size || data[i + 1] < low || data[i + 1] > high)
            return {i, lead};
        for (int k = 2; k < length; ++k)
            if (data[i + k] < 0x80 || data[i + k] > 0xBF)
                return {i, lead};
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
            for (; j < text.size(); ++j)
                if (text[j] == QLatin1Char('<'))
                    ++depth;
                else if (text[j] == QLatin1Char('>') && --depth == 0)
                    break;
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

// Labels that mark a spelling rather than a sense.
bool IsRegionalLabel(QStringView label) {
    return label == u"Br." || label == u"Am.";
}

// Drops (…), […] and {…} with whatever they hold; a bracket without its partner is text. The
// places in the result where a label […] stood outside other brackets go to `labels`, those of a
// note (…) to `notes`.
QString WithoutBrackets(QStringView text, std::vector<qsizetype>* labels = nullptr,
                        std::vector<qsizetype>* notes = nullptr) {
    QString out;
    out.reserve(text.size());
    struct Open {
        QChar opener;
        qsizetype at;   // in `out`
        qsizetype from; // in `text`
    };
    std::vector<Open> open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            open.push_back({c, out.size(), i});
        } else if (const QChar opener = OpenerOf(c); !opener.isNull()) {
            const auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open& entry) {
                return entry.opener == opener;
            });
            if (match != open.rend()) {
                const Open found = *match;
                out.truncate(found.at);
                open.erase(std::prev(match.base()), open.end());
                if (labels && opener == QLatin1Char('[') && open.empty() &&
                    !IsRegionalLabel(text.sliced(found.from + 1, i - found.from - 1).trimmed()))
                    labels->push_back(found.at);
                if (notes && opener == QLatin1Char('(') && open.empty())
                    notes->push_back(found.at);
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

std::vector<LabelledWord> LabelledSubEntryWords(QStringView subEntry) {
    // Most sub-entries hold no slash or angle bracket; skipping those passes saves copies.
    QString text =
        subEntry.contains(QLatin1Char('/')) ? WithoutAbbreviations(subEntry) : subEntry.toString();
    if (text.contains(QLatin1Char('<')))
        text = WithoutKeys(text);
    std::vector<qsizetype> labels, notes;
    text = WithoutBrackets(text, &labels, &notes);
    std::vector<LabelledWord> words;
    qsizetype start = 0;
    auto label = labels.begin();
    auto note = notes.begin();
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            end = text.size();
        int count = 0, noteCount = 0;
        for (; label != labels.end() && *label <= end; ++label)
            ++count;
        for (; note != notes.end() && *note <= end; ++note)
            ++noteCount;
        QString word = QStringView(text).sliced(start, end - start).toString().simplified();
        // What stood between a word and its comma was an annotation.
        word.replace(QLatin1String(" ,"), QLatin1String(","));
        if (!word.isEmpty()) {
            words.push_back({std::move(word), count, noteCount});
        } else if (!words.empty()) {
            // A label after the last ";" belongs to the word before it.
            words.back().labels += count;
            words.back().notes += noteCount;
        }
        start = end + 1;
    }
    return words;
}

QStringList SubEntryWords(QStringView subEntry) {
    QStringList words;
    for (LabelledWord& word : LabelledSubEntryWords(subEntry))
        words << std::move(word.word);
    return words;
}

} // namespace tarvesk::import
