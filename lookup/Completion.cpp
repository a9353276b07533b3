#include "Completion.h"

#include "dictionary/Schema.h"

#include <algorithm>
#include <utility>

namespace tarvesk {

namespace {

// Ranked candidates read for one spelling: enough to find the same word in another letter case
// behind the nouns, each of which comes with its plural ("kr": kräftig behind Kraft, Kräfte,
// Krankheit, Krankheiten …).
constexpr std::size_t kRankedRows = 24;

// Of the ranked headwords (the folded spelling itself first, then the most common), the first,
// unless a headword of the same letters suits the letter case typed better: one that begins
// with the letters as typed, else one whose first letter is in the case of the first typed.
// "Leben" when "Lebe" was typed, "leben" for "lebe".
const TRankedWord& InTypedCase(const TRankedWordList& ranked, const QString& typed) {
    const QString fold = schema::FoldKey(ranked.front().Word);
    for (const TRankedWord& word : ranked) {
        if (schema::FoldKey(word.Word) != fold)
            continue;
        if (word.Word.startsWith(typed))
            return word;
    }
    if (typed.isEmpty() || ranked.front().Word.isEmpty() ||
        ranked.front().Word.front().isUpper() == typed.front().isUpper())
        return ranked.front();
    for (const TRankedWord& word : ranked)
        if (schema::FoldKey(word.Word) == fold && !word.Word.isEmpty() &&
            word.Word.front().isUpper() == typed.front().isUpper())
            return word;
    return ranked.front();
}

// Letters typed in one letter case go on in it when a longer headword in that case is not far
// rarer ("Na" goes on to "Nacht", not to "nach"), or more common than the headword typed in
// another case ("sage" to "sagen", not to "Sage"). A German capital is a noun's, typed on
// purpose: it goes on in a noun however common a verb is ("Hab" to "Habe", not to "haben"). A
// headword typed in full in another case keeps the letters typed, so that the next letter goes on
// from them ("frage" stays, and "fragen" is then the verb, not "Fragen"), if they are written as
// words are: in lower case after the first letter. A completion that spells the letters otherwise
// (umlauts) is left as chosen.
std::optional<TCompletion> KeepTypedCase(std::optional<TCompletion> chosen, const QString& typed,
                                         const TRankedWordList& ranked, TLanguage language) {
    const QString typedFold = schema::FoldKey(typed);
    if (!chosen || chosen->Text.startsWith(typed) ||
        !schema::FoldKey(chosen->Text).startsWith(typedFold))
        return chosen;
    const bool whole = schema::FoldKey(chosen->Text) == typedFold;
    qint64 chosenScore = -1;
    const TRankedWord* same = nullptr;
    for (const TRankedWord& word : ranked) {
        if (word.Word == chosen->Text)
            chosenScore = std::max(chosenScore, word.Score);
        if (word.Word.startsWith(typed) && schema::FoldKey(word.Word) != typedFold &&
            (!same || word.Score > same->Score))
            same = &word;
    }
    const bool noun = language == TLanguage::German && typed.front().isUpper();
    if (same &&
        (whole ? same->Score > chosenScore : noun || same->Score * kCommonerByFar >= chosenScore))
        return CompletionOf(same->Word, static_cast<int>(typed.size()));
    // Letters in capitals or mixed ("HAUS", "housE" after a completion with Caps Lock on) are no
    // way to write the word: the headword then shows as stored.
    const QStringView tail = QStringView(typed).sliced(std::min<qsizetype>(1, typed.size()));
    if (whole && tail.toString() == tail.toString().toLower())
        return CompletionOf(typed, static_cast<int>(typed.size()));
    return chosen;
}

// A word being typed goes on to a word, not to a phrase that begins with it ("piec" is "piece",
// not "piece of information"), unless the phrase is far more common. The phrase then stays the
// one chosen only if the user types the blank.
void PutWordsBeforePhrases(TRankedWordList& longer, const QString& typedFold) {
    if (typedFold.contains(u' '))
        return;
    const auto addsWords = [&](const TRankedWord& w) {
        return schema::FoldKey(w.Word).indexOf(u' ', typedFold.size()) >= 0;
    };
    if (longer.empty() || !addsWords(longer.front()))
        return;
    const auto word = std::find_if_not(longer.begin(), longer.end(), addsWords);
    if (word != longer.end() && longer.front().Score < kCommonerByFar * word->Score)
        std::rotate(longer.begin(), word, word + 1);
}

} // namespace

TCompletion CompletionOf(const QString& completed, int typedLength) {
    if (completed.size() > typedLength)
        return TCompletion{completed, typedLength,
                           static_cast<int>(completed.size()) - typedLength};
    return TCompletion{completed, static_cast<int>(completed.size()), 0};
}

std::optional<TCompletion> CompleteWord(TSQLAbfrage& dictionary, const TWordSide& side,
                                        const QStringList& spellings) {
    const auto firstHeadword = [&](const QString& spelling) -> std::optional<QString> {
        TWordPairList list;
        (dictionary.*side.headwords)(spelling, list, true, kCompletionRows);
        if (list.empty())
            return std::nullopt;
        return list.front().*side.headword;
    };
    const QString& typed = spellings.front();
    if (HasWildcards(typed) || !dictionary.HasWordRank()) {
        for (const QString& spelling : spellings)
            if (const auto word = firstHeadword(spelling))
                return CompletionOf(*word, static_cast<int>(spelling.size()));
        return std::nullopt;
    }

    // The best candidate of the letters typed and the best of the other spellings; and, apart,
    // the headword typed itself, which stays.
    const QString typedFold = schema::FoldKey(typed);
    TRankedWordList typedRanked;
    std::optional<TCompletion> best, bestTyped, exactTyped;
    qint64 bestScore = 0, bestTypedScore = 0;
    for (const QString& spelling : spellings) {
        TRankedWordList ranked;
        dictionary.GetRanked(side.language, spelling, ranked, kRankedRows);
        // "mit…" stands for the words made with "mit", none of which it is: no completion.
        std::erase_if(ranked, [](const TRankedWord& w) { return IsWordPart(w.Word); });
        const QString fold = schema::FoldKey(spelling);
        // The spelling itself comes first, then the longer headwords by score.
        const auto longer = std::find_if(ranked.begin(), ranked.end(), [&](const TRankedWord& w) {
            return schema::FoldKey(w.Word) != fold;
        });
        const TRankedWordList exact(ranked.begin(), longer);
        TRankedWordList rest(longer, ranked.end());
        PutWordsBeforePhrases(rest, fold);
        if (&spelling == &typed)
            typedRanked = ranked;
        if (&spelling == &typed && !exact.empty())
            exactTyped = CompletionOf(InTypedCase(exact, spelling).Word, int(spelling.size()));
        for (const TRankedWordList* candidates : {&exact, &std::as_const(rest)}) {
            if (candidates->empty() || (candidates == &exact && &spelling == &typed))
                continue;
            // Another spelling typed in full is that word, as the letters typed are: "heiss" is
            // "heiß", not "heißen".
            if (candidates == &rest && &spelling != &typed && !exact.empty())
                continue;
            const qint64 score = candidates->front().Score;
            if (&spelling == &typed) {
                bestTyped = CompletionOf(InTypedCase(*candidates, spelling).Word,
                                         static_cast<int>(spelling.size()));
                bestTypedScore = score;
                continue;
            }
            if (!best || score > bestScore) {
                best = CompletionOf(InTypedCase(*candidates, spelling).Word,
                                    static_cast<int>(spelling.size()));
                bestScore = score;
            }
        }
    }
    return KeepTypedCase(
        [&]() -> std::optional<TCompletion> {
            // A headword typed in full stays: "wer" is not "werden", "fir" not "first".
            if (exactTyped)
                return exactTyped;
            // The letters as typed go on unless another spelling is far more common: at "Mass" the
            // user may be typing "Masse" as well as "Maß", at "gross" hardly "Grossist".
            if (bestTyped && (!best || bestTypedScore * kCommonerByFar >= bestScore))
                best = bestTyped;
            // A headword too rare to be ranked is still the word typed; the database gives the
            // folded text itself before longer keys.
            const std::optional<QString> first = firstHeadword(typed);
            if (first && schema::FoldKey(*first) == typedFold)
                return CompletionOf(*first, static_cast<int>(typed.size()));
            if (best)
                return best;
            if (first)
                return CompletionOf(*first, static_cast<int>(typed.size()));
            for (qsizetype i = 1; i < spellings.size(); ++i)
                if (const auto word = firstHeadword(spellings[i]))
                    return CompletionOf(*word, static_cast<int>(spellings[i].size()));
            return std::nullopt;
        }(),
        typed, typedRanked, side.language);
}

} // namespace tarvesk
