#include "tools/DingReader.h"

#include "dictionary/Schema.h"
#include "tools/DingCounts.h"
#include "tools/DingForms.h"
#include "tools/DingRanking.h"
#include "tools/DingText.h"
#include "tools/DingWordClass.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringTokenizer>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <future>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tarvesk::import {

using namespace detail;

QString InputIssue::ToString() const {
    return QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(message);
}

namespace {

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
// Each row with its place in the table.
using RowSet = std::unordered_map<std::pair<QString, QString>, std::size_t, RowHash>;

struct Table {
    std::vector<std::pair<QString, QString>>* rows;
    std::vector<RowHints> hints;
    RowSet seen;
    qint64* duplicates;
    Side side; // of the headwords
};

class Collector {
public:
    Collector(DingRows& rows, const QString& fileName, qsizetype bytes)
        : rows_(rows),
          fileName_(fileName), deEn_{&rows.deEn, {}, {}, &rows.duplicatesDeEn, Side::German},
          enDe_{&rows.enDe, {}, {}, &rows.duplicatesEnDe, Side::English} {
        // Ding makes a row of each table for about every 20 bytes; room for them spares the
        // rehashing of a growing set.
        const auto expected = static_cast<std::size_t>(bytes / 20);
        for (Table* table : {&deEn_, &enDe_}) {
            table->seen.reserve(expected);
            table->rows->reserve(expected);
            table->hints.reserve(expected);
        }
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
        lineGerman_.clear();
        lineEnglish_.clear();
        bool verbLine = false;
        const bool compared = ComparesFirst(germanEntries);
        for (qsizetype i = 0; i < germanEntries.size(); ++i) {
            Pair(lineNumber, germanEntries[i], englishEntries[i], i,
                 static_cast<int>(germanEntries.size()), verbLine, compared && i == 0);
        }
    }

    void Skip(qint64 lineNumber, QString message) {
        rows_.skipped.push_back({fileName_, lineNumber, std::move(message)});
    }

    // Puts the basic sense first; the counts are complete only once every line is read.
    // The two tables are independent, so they are sorted side by side.
    void Finish() {
        auto german = std::async(std::launch::async, [this] {
            OrderByRank(*deEn_.rows, deEn_.hints, deEn_.side, englishCounts_, nullptr);
            rows_.deRank = RankHeadwords(*deEn_.rows, germanCommonness_);
        });
        OrderByRank(*enDe_.rows, enDe_.hints, enDe_.side, germanCounts_, &englishUsage_);
        rows_.enRank = RankHeadwords(*enDe_.rows, englishCommonness_);
        german.get();
    }

private:
    void Pair(qint64 lineNumber, QStringView germanEntry, QStringView englishEntry, qsizetype index,
              int lineSize, bool& verbLine, bool compared) {
        const std::vector<LabelledWord> germanWords = LabelledSubEntryWords(germanEntry);
        const std::vector<LabelledWord> englishWords = LabelledSubEntryWords(englishEntry);
        // An entry that is all annotation has no words to look up or to show.
        if (germanWords.empty() || englishWords.empty())
            return;
        QStringList german, english;
        // Only the main entries count: every verb lists its forms, which would make "buying"
        // more common than "buy".
        for (const LabelledWord& word : germanWords) {
            if (index == 0)
                germanCounts_.Add(word.word);
            germanCommonness_.Add(word.word);
            german << word.word;
        }
        for (const LabelledWord& word : englishWords) {
            if (index == 0)
                englishCounts_.Add(word.word);
            englishCommonness_.Add(word.word);
            if (index > 0 && EnglishUsage::IsSentence(word.word))
                englishUsage_.AddSentence(word.word);
            english << word.word;
        }
        const QString germanTranslation = german.join(QStringLiteral("; "));
        const QString englishTranslation = english.join(QStringLiteral("; "));

        const WordClass wordClass = ClassOf(germanEntry);
        const bool germanVerb = IsGermanVerb(wordClass, englishWords);
        if (index == 0)
            verbLine = germanVerb;
        // The sub-entries after a verb's first one hold its forms.
        const bool forms = verbLine && index > 0;
        int position = 0;
        for (const LabelledWord& word : germanWords) {
            const bool verb = germanVerb && LooksLikeInfinitive(word.word);
            const RowHints hints{word.labels + englishWords.front().labels,
                                 0, // see kNoteWeight
                                 lineSize,
                                 position++,
                                 index > 0,
                                 verb,
                                 false,
                                 compared};
            Headwords(lineNumber, deEn_, verbLine ? &lineGerman_ : nullptr, word.word, germanVerb,
                      forms, englishTranslation, hints);
        }
        position = 0;
        for (const LabelledWord& word : englishWords) {
            QString headword = word.word;
            // Ding writes an English verb as "to go"; its headword is "go".
            const bool verb = AreEnglishVerbs(wordClass, germanWords) &&
                              headword.startsWith(QLatin1String("to ")) && headword.size() > 3;
            if (verb)
                headword.remove(0, 3);
            const RowHints hints{word.labels + germanWords.front().labels,
                                 word.notes,
                                 lineSize,
                                 position++,
                                 index > 0,
                                 false,
                                 verb,
                                 compared};
            Headwords(lineNumber, enDe_, verbLine ? &lineEnglish_ : nullptr, headword, verb, forms,
                      germanTranslation, hints);
        }
    }

    // The word as written, or without its pronoun when it is a form, and a verb's bare form.
    // The headwords of a verb's line are kept in `lineHeadwords`, so that its forms do not
    // repeat them.
    void Headwords(qint64 lineNumber, Table& table, QSet<QString>* lineHeadwords,
                   const QString& word, bool verb, bool form, const QString& translation,
                   const RowHints& hints) {
        QString headword = word;
        if (form) {
            QString bare = WithoutPronoun(word, table.side);
            // "I know" adds nothing to the verb "know" of the same line.
            if (bare != word && lineHeadwords && lineHeadwords->contains(bare))
                return;
            headword = std::move(bare);
        }
        Add(lineNumber, table, headword, translation, hints);
        if (lineHeadwords)
            lineHeadwords->insert(headword);
        if (!verb) {
            // Examples ("die Ästhetik seiner Gedichte") give no noun.
            if (!form && !hints.fromSubEntry) {
                if (QString noun = WithoutArticle(headword, table.side); noun != headword)
                    Add(lineNumber, table, noun, translation, hints);
            }
            return;
        }
        // Ding joins English verbs with a comma at times: "to forgive sb., to pardon sb.".
        const QStringList phrases = table.side == Side::English
                                        ? headword.split(QStringLiteral(", to "))
                                        : QStringList{headword};
        for (const QString& phrase : phrases) {
            const QString bare = BareVerb(phrase, table.side);
            if (!bare.isEmpty() && bare != headword) {
                Add(lineNumber, table, bare, translation, hints);
                if (lineHeadwords)
                    lineHeadwords->insert(bare);
            }
        }
    }

    void Add(qint64 lineNumber, Table& table, const QString& headword, const QString& translation,
             const RowHints& hints) {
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
        const auto [found, added] = table.seen.try_emplace(row, table.rows->size());
        if (!added) {
            ++*table.duplicates;
            table.hints[found->second].Merge(hints);
            return;
        }
        table.rows->push_back(std::move(row));
        table.hints.push_back(hints);
    }

    DingRows& rows_;
    const QString& fileName_;
    Table deEn_;
    Table enDe_;
    WordCounts germanCounts_;
    WordCounts englishCounts_;
    Commonness germanCommonness_;
    Commonness englishCommonness_;
    EnglishUsage englishUsage_;
    QSet<QString> lineGerman_;
    QSet<QString> lineEnglish_;
};

} // namespace

DingRows ParseDing(QByteArrayView data, const QString& fileName, const ReadProgress& progress) {
    DingRows rows;
    Collector collector(rows, fileName, data.size());
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    qint64 lineNumber = 0;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        ++lineNumber;
        QByteArrayView bytes = data.sliced(start, end - start);
        start = end + 1;
        if (bytes.endsWith('\r'))
            bytes.chop(1);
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
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            collector.Line(lineNumber, line);
        if (progress && lineNumber % 4096 == 0)
            progress(std::min<qint64>(start, data.size()), data.size());
    }
    collector.Finish();
    if (progress)
        progress(data.size(), data.size());
    return rows;
}

DingRows ReadDing(const QString& fileName, const ReadProgress& progress) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    return ParseDing(data, fileName, progress);
}

} // namespace tarvesk::import
