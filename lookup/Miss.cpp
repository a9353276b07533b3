#include "Miss.h"

#include "Spelling.h"
#include "dictionary/RankIndex.h"
#include "dictionary/Schema.h"

#include <QSet>
#include <algorithm>

namespace tarvesk {

namespace {

// A translation on one line, its parts joined by "; ".
QString OneLine(const QString& translation) {
    QStringList parts;
    for (const QString& part : translation.split(u';')) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts.join(QStringLiteral("; "));
}

// A headword's first translation on one line.
QString FirstTranslation(TSQLAbfrage& dictionary, const TWordSide& side, const QString& word) {
    TWordPairList list;
    (dictionary.*side.translations)(word, list, false, 1);
    return list.empty() ? QString() : OneLine(list.front().*side.translation);
}

QString WithTranslation(TSQLAbfrage& dictionary, const TWordSide& side, const QString& word) {
    const QString translation = FirstTranslation(dictionary, side, word);
    return translation.isEmpty() ? word : word + QStringLiteral(": ") + translation;
}

// The headword that is `text` in any letter case, if there is one, a noun's capital first
// (compounds are made of nouns): from the ranks, else the first key the database returns.
std::optional<QString> Headword(TSQLAbfrage& dictionary, const TWordSide& side,
                                const TRankIndex& ranks, const QString& text) {
    const QString fold = schema::FoldKey(text);
    const auto ranked = ranks.Find(fold);
    if (!ranked.empty()) {
        for (const TRankedWord& word : ranked)
            if (!word.Word.isEmpty() && word.Word.front().isUpper())
                return word.Word;
        return ranked.front().Word;
    }
    TWordPairList list;
    (dictionary.*side.headwords)(text, list, true, 1);
    if (!list.empty() && schema::FoldKey(list.front().*side.headword) == fold)
        return list.front().*side.headword;
    return std::nullopt;
}

// Parts of a compound shorter than this are rarely words, and often wrong splits.
constexpr qsizetype kShortestPart = 3;

// A German compound the dictionary lacks, as two of its headwords: the first joined to the
// second directly or by s, es, n, en, e or er; the longest second part that works.
std::optional<QStringList> CompoundSplit(TSQLAbfrage& dictionary, const QString& text) {
    static const QStringList joints{QString(),           QStringLiteral("s"),  QStringLiteral("es"),
                                    QStringLiteral("n"), QStringLiteral("en"), QStringLiteral("e"),
                                    QStringLiteral("er")};
    const TRankIndex& ranks = dictionary.RankIndex(TLanguage::German);
    for (qsizetype at = kShortestPart; at + kShortestPart <= text.size(); ++at) {
        QString last = text.mid(at);
        last.front() = last.front().toUpper();
        const std::optional<QString> second = Headword(dictionary, kGermanSide, ranks, last);
        if (!second)
            continue;
        const QString joined = text.left(at);
        for (const QString& joint : joints) {
            if (joined.size() - joint.size() < kShortestPart ||
                !joined.endsWith(joint, Qt::CaseInsensitive))
                continue;
            const std::optional<QString> first =
                Headword(dictionary, kGermanSide, ranks, joined.chopped(joint.size()));
            if (!first)
                continue;
            return QStringList{text + QStringLiteral(" = ") + *first + QStringLiteral(" + ") +
                                   *second,
                               WithTranslation(dictionary, kGermanSide, *first),
                               WithTranslation(dictionary, kGermanSide, *second)};
        }
    }
    return std::nullopt;
}

// A miss tries the text and its likeliest umlaut spellings, not all sixteen: each has thousands
// of texts one edit away to try.
constexpr qsizetype kGuessedSpellings = 4;

// The shortest text whose headwords two edits away are offered.
constexpr qsizetype kTwoEditsFrom = 5;

// At most this many near headwords are offered.
constexpr std::size_t kNearWords = 5;

// The ranked headwords one edit from one of the spellings, or two edits from the text when none
// is one away; the most common first. Of one word in two letter cases ("host", "Host") only the
// more common: they share their translations.
TRankedWordList NearHeadwords(const TRankIndex& ranks, const QStringList& spellings) {
    TRankedWordList found;
    QSet<QString> seen;
    const auto take = [&](const QStringList& edits) {
        for (const QString& edit : edits) {
            const auto words = ranks.Find(edit);
            if (!words.empty() && !seen.contains(edit) && !IsWordPart(words.front().Word)) {
                seen.insert(edit);
                found.push_back(words.front());
            }
        }
    };
    for (const QString& spelling : spellings.mid(0, kGuessedSpellings))
        take(OneEditAway(schema::FoldKey(spelling), ranks.Alphabet()));
    const QString fold = schema::FoldKey(spellings.front());
    // Two edits change a short word into too many others to be a guess: none for "xqz".
    if (found.empty() && fold.size() >= kTwoEditsFrom) {
        // Two edits: every ranked headword of a length near the text's, compared in full; far
        // fewer than the texts two edits away would be.
        for (qsizetype length = fold.size() - 2; length <= fold.size() + 2; ++length) {
            ranks.ForEachOfLength(
                length,
                [&](const QString& key, const TRankedWord& word) {
                    // The distance first: it rules out nearly every headword, and soonest.
                    if (WithinEdits(fold, key, 2) && !seen.contains(key) &&
                        !IsWordPart(word.Word)) {
                        seen.insert(key);
                        found.push_back(word);
                    }
                });
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const TRankedWord& a, const TRankedWord& b) { return a.Score > b.Score; });
    if (found.size() > kNearWords)
        found.resize(kNearWords);
    return found;
}

// A completion at most this common, of a text at least this long, is taken for a slip of the
// fingers (SlipsUndone) when the headword meant is far more common. Ding's counts are low for
// some common words ("thirty" 9), so only slips that no further letter explains count.
constexpr qint64 kRareScore = 20;
constexpr qsizetype kTypoFrom = 4;

} // namespace

QStringList MissGuesses(TSQLAbfrage& dictionary, const TWordSide& side, const QString& text,
                        const QStringList& spellings) {
    const bool guess =
        text.size() > MinLength && text.size() <= kLongestWord && !HasWildcards(text);
    if (guess && side.language == TLanguage::German) {
        for (const QString& spelling : spellings.mid(0, kGuessedSpellings))
            if (auto parts = CompoundSplit(dictionary, spelling))
                return *parts;
    }
    if (!guess)
        return {NoEntryLine(text, false)};
    QStringList entries{NoEntryLine(text, true)};
    const TRankedWordList near = NearHeadwords(dictionary.RankIndex(side.language), spellings);
    for (const TRankedWord& word : near)
        entries << WithTranslation(dictionary, side, word.Word);
    // A headword too rare to be ranked is still found behind a slip of the fingers
    // ("Regenschrim": Regenschirm), one query for each.
    if (near.empty()) {
        QSet<QString> seen;
        for (const QString& slip : SlipsUndone(text)) {
            TWordPairList list;
            (dictionary.*side.translations)(slip, list, false, 1);
            if (list.empty() || seen.contains(schema::FoldKey(slip)))
                continue;
            seen.insert(schema::FoldKey(slip));
            const QString& stored = list.front().*side.headword;
            entries << (stored.isEmpty() ? slip : stored) + QStringLiteral(": ") +
                           OneLine(list.front().*side.translation);
            if (seen.size() == qsizetype(kNearWords))
                break;
        }
    }
    if (entries.size() == 1)
        return {NoEntryLine(text, false)};
    return entries;
}

bool LikelyTypo(TSQLAbfrage& dictionary, const TWordSide& side, const QString& typed,
                const TCompletion& completion) {
    if (typed.size() < kTypoFrom || typed.size() > kLongestWord || HasWildcards(typed) ||
        completion.Text.size() <= typed.size() || !dictionary.HasWordRank())
        return false;
    TRankedWordList ranked;
    dictionary.GetRanked(side.language, completion.Text, ranked, 1);
    const QString completed = schema::FoldKey(completion.Text);
    const qint64 score = !ranked.empty() && schema::FoldKey(ranked.front().Word) == completed
                             ? ranked.front().Score
                             : 0;
    if (score > kRareScore)
        return false;
    const TRankIndex& ranks = dictionary.RankIndex(side.language);
    const QString fold = schema::FoldKey(typed);
    if (!ranks.Find(fold).empty())
        return false;
    for (const QString& edit : SlipsUndone(fold)) {
        const auto words = ranks.Find(edit);
        if (!words.empty() && !IsWordPart(words.front().Word) &&
            words.front().Score >= kCommonerByFar * std::max<qint64>(score, 1))
            return true;
    }
    return false;
}

} // namespace tarvesk
