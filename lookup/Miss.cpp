#include "Miss.h"

#include "Spelling.h"
#include "dictionary/RankIndex.h"
#include "dictionary/Schema.h"

#include <QSet>
#include <algorithm>
#include <span>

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

// The rare words one edit away are looked for among those that begin with this many letters of
// the text (or a third of them), at most so many.
constexpr qsizetype kRarePrefix = 4;
constexpr std::size_t kRareRows = 2000;

// At most this many near headwords are offered.
constexpr std::size_t kNearWords = 5;

// A noun's plural counts as often as its singular and shares its translations: of the two only
// the singular is offered ("finaly": final and finally, not finals). `words` are the most common
// first.
void WithoutPlurals(TRankedWordList& words, TLanguage language) {
    static constexpr QStringView kEnglishEndings[] = {u"s", u"es"};
    static constexpr QStringView kGermanEndings[] = {u"e", u"n", u"en", u"er", u"s"};
    const auto endings = language == TLanguage::English
                             ? std::span<const QStringView>(kEnglishEndings)
                             : std::span<const QStringView>(kGermanEndings);
    QSet<QString> kept;
    std::erase_if(words, [&](const TRankedWord& word) {
        const QString key = schema::FoldKey(word.Word);
        const bool plural = std::ranges::any_of(endings, [&](QStringView ending) {
            return key.endsWith(ending) && kept.contains(key.chopped(ending.size()));
        });
        if (!plural)
            kept.insert(key);
        return plural;
    });
}

// The ranked headwords one edit from one of the spellings (the common ones) or from the text
// (the rare ones), or two common ones from the text when none is one away; the most common first.
// Of one word in two letter cases ("host", "Host") only the more common: they share their
// translations.
TRankedWordList NearHeadwords(TSQLAbfrage& dictionary, const TWordSide& side,
                              const QStringList& spellings) {
    const TRankIndex& ranks = dictionary.RankIndex(side.language);
    TRankedWordList found;
    QSet<QString> seen;
    const auto take = [&](const QString& edit) {
        const auto words = ranks.Find(edit);
        if (!words.empty() && !seen.contains(edit) && !IsWordPart(words.front().Word)) {
            seen.insert(edit);
            found.push_back(words.front());
        }
    };
    for (const QString& spelling : spellings.mid(0, kGuessedSpellings))
        ForEachOneEditAway(schema::FoldKey(spelling), ranks.Alphabet(), take);
    const QString fold = schema::FoldKey(spellings.front());
    // The words too rare for the index in memory, one edit away: of those that begin as the
    // text does, one query ("Erdbere": Erdbeere). A slip in the first letters is rare.
    if (found.empty() && fold.size() > kRarePrefix) {
        TRankedWordList rare;
        dictionary.GetRanked(side.language, fold.left(std::max(kRarePrefix, fold.size() / 3)), rare,
                             kRareRows);
        for (const TRankedWord& word : rare) {
            const QString key = schema::FoldKey(word.Word);
            if (!seen.contains(key) && !IsWordPart(word.Word) && WithinEdits(fold, key, 1)) {
                seen.insert(key);
                found.push_back(word);
            }
        }
    }
    // Two edits change a short word into too many others to be a guess: none for "xqz".
    if (found.empty() && fold.size() >= kTwoEditsFrom) {
        // Two edits: every common headword of a length near the text's, compared in full; far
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
    WithoutPlurals(found, side.language);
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
    const TRankedWordList near = NearHeadwords(dictionary, side, spellings);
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

bool LikelyTypo(TSQLAbfrage& dictionary, const TWordSide& side, const QStringList& spellings,
                const TCompletion& completion) {
    const QString& typed = spellings.front();
    if (typed.size() < kTypoFrom || typed.size() > kLongestWord || HasWildcards(typed) ||
        !dictionary.HasWordRank() || completion.SelLength == 0)
        return false;
    const QString fold = schema::FoldKey(typed);
    const QString completed = schema::FoldKey(completion.Text);
    TRankedWordList ranked;
    dictionary.GetRanked(side.language, completion.Text, ranked, 1);
    const qint64 score = !ranked.empty() && schema::FoldKey(ranked.front().Word) == completed
                             ? ranked.front().Score
                             : 0;
    // "ue" is "ü" written out, or "eu" with its letters swapped ("Spielzueg"): the reading of the
    // more common word wins.
    QStringList pairsSwapped;
    for (const QString& spelling : spellings.mid(0, kGuessedSpellings))
        pairsSwapped << WrittenOutSwapped(schema::FoldKey(spelling));
    // Most completions are common words: no need to read the whole rank index for them.
    if (score > kRareScore && pairsSwapped.isEmpty())
        return false;
    const TRankIndex& ranks = dictionary.RankIndex(side.language);
    if (!ranks.Find(fold).empty())
        return false;
    const auto commonest = [&](const QStringList& texts) {
        qint64 best = -1;
        for (const QString& text : texts) {
            const auto words = ranks.Find(text);
            if (!words.empty() && !IsWordPart(words.front().Word))
                best = std::max(best, words.front().Score);
        }
        return best;
    };
    if (commonest(pairsSwapped) > score)
        return true;
    return score <= kRareScore &&
           commonest(SlipsUndone(fold)) >= kCommonerByFar * std::max<qint64>(score, 1);
}

} // namespace tarvesk
