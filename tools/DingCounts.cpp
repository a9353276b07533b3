/*
 * Counts Ding's words by a 64-bit hash of their UTF-16 text, in three tallies that are filled
 * while the file is read and asked only afterwards: WordCounts over the tokens of phrases,
 * Commonness over tokens, whole phrases and the tokens of example sentences, and EnglishUsage over
 * the word that follows a verb or noun marker. Tokens come from splitting on spaces, skipping
 * empty parts, and are trimmed of marks before they are hashed. Asking about a word that was never
 * added gives 0, or Unknown for EnglishUsage.
 */
#include "tools/DingCounts.h"

#include <QStringTokenizer>
#include <QVarLengthArray>
#include <algorithm>
#include <iterator>

namespace tarvesk::import::detail {

namespace {

// FNV-1a over the UTF-16 units.
quint64 TextHash(QStringView text) {
    quint64 hash = 14695981039346656037ULL;
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 1099511628211ULL;
    return hash;
}

// The words of a phrase without the commas and marks that end them.
QVarLengthArray<QStringView, 8> Tokens(QStringView phrase) {
    QVarLengthArray<QStringView, 8> tokens;
    // Only trailing commas, exclamation and question marks are chopped, so "Hause." stays apart
    // from "Hause" here; a token of marks alone, such as "!", is dropped.
    for (QStringView token : QStringTokenizer(phrase, QLatin1Char(' '), Qt::SkipEmptyParts)) {
        while (!token.isEmpty() &&
               (token.back() == QLatin1Char(',') || token.back() == QLatin1Char('!') ||
                token.back() == QLatin1Char('?')))
            token.chop(1);
        if (!token.isEmpty())
            tokens.push_back(token);
    }
    return tokens;
}

// A word without the punctuation of a sentence around it: "Hause." is "Hause", "„schon"
// "schon".
QStringView WithoutMarks(QStringView token) {
    static constexpr QStringView kMarks = u".,;:!?\"'„“”‚‘’«»()…";
    while (!token.isEmpty() && kMarks.contains(token.front()))
        token = token.sliced(1);
    while (!token.isEmpty() && kMarks.contains(token.back()))
        token.chop(1);
    return token;
}

// Subjects, modals, negations and "to" come before a verb; articles and possessives before a
// noun. Any letter case, either apostrophe.
constexpr QStringView kVerbMarks[] = {
    u"to",    u"i",      u"you",   u"we",    u"they",   u"will",    u"would",  u"can",     u"could",
    u"must",  u"should", u"shall", u"may",   u"might",  u"don't",   u"didn't", u"doesn't", u"won't",
    u"can't", u"please", u"let's", u"don’t", u"didn’t", u"doesn’t", u"won’t",  u"can’t",   u"let’s",
};
constexpr QStringView kNounMarks[] = {
    u"a",     u"an",   u"the",   u"my",    u"your",  u"his",  u"our",
    u"their", u"this", u"these", u"those", u"every", u"each",
};

// The size test spares the case-insensitive comparison for words whose length differs from the
// mark's.
template <std::size_t N> bool IsOneOf(QStringView word, const QStringView (&words)[N]) {
    return std::any_of(
        std::begin(words), std::end(words),
        [&](QStringView mark) {
            return word.size() == mark.size() && word.compare(mark, Qt::CaseInsensitive) == 0;
        });
}

} // namespace

WordCounts::WordCounts() {
    // Room for 1 << 19 = 524288 distinct hashes up front.
    counts_.reserve(1 << 19);
}

void WordCounts::Add(QStringView phrase) {
    for (const QStringView token : Tokens(phrase))
        ++counts_[TextHash(token)];
}

qint64 WordCounts::Of(QStringView phrase) const {
    // -1 means no token seen yet, so a phrase with no tokens yields 0; an unseen token counts 0
    // and so makes the whole phrase 0. With "ice" at 5 and "cream" at 3, "ice cream" gives 3.
    qint64 rarest = -1;
    for (const QStringView token : Tokens(phrase)) {
        const qint64 count = counts_.value(TextHash(token));
        rarest = rarest < 0 ? count : std::min(rarest, count);
    }
    return std::max<qint64>(rarest, 0);
}

Commonness::Commonness() {
    tokens_.reserve(1 << 20);
    phrases_.reserve(1 << 18);
}

void Commonness::Add(QStringView word) {
    // A word of its own is counted as a token below.
    if (word.contains(QLatin1Char(' ')))
        ++phrases_[TextHash(word)];
    for (const QStringView token : QStringTokenizer(word, QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const QStringView bare = WithoutMarks(token); !bare.isEmpty())
            ++tokens_[TextHash(bare)];
}

void Commonness::AddSentence(QStringView sentence, bool english) {
    bool first = true;
    for (const QStringView token :
         QStringTokenizer(sentence, QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringView bare = WithoutMarks(token);
        if (bare.isEmpty())
            continue;
        // Only an English sentence's first word is lowered, and "I" is left alone: "The house is
        // big." counts "the". German keeps its case, so "Leben" and "leben" stay apart.
        if (first && english && bare != u"I")
            ++sentenceTokens_[TextHash(bare.toString().toLower())];
        else
            ++sentenceTokens_[TextHash(bare)];
        first = false;
    }
}

qint64 Commonness::Of(QStringView headword) const {
    // A headword of one word found as a token gets its token count plus 32 times its sentence
    // count: 10 and 2 give 74. Otherwise it falls back to the count of whole phrases.
    if (!headword.contains(QLatin1Char(' '))) {
        const quint64 hash = TextHash(WithoutMarks(headword));
        const auto found = tokens_.constFind(hash);
        if (found != tokens_.cend())
            return *found + kSentenceWeight * sentenceTokens_.value(hash);
    }
    return phrases_.value(TextHash(headword));
}

bool Commonness::IsSentence(QStringView text) {
    constexpr qsizetype kFewestWords = 3;
    // Three words means at least two spaces; every space is counted, including doubled ones.
    return EnglishUsage::IsSentence(text) && text.count(QLatin1Char(' ')) >= kFewestWords - 1;
}

void EnglishUsage::AddSentence(QStringView sentence) {
    QStringView previous;
    for (const QStringView raw : QStringTokenizer(sentence, QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringView token = WithoutMarks(raw);
        if (!previous.isEmpty() && !token.isEmpty()) {
            if (IsOneOf(previous, kVerbMarks))
                ++counts_[TextHash(token)].first;
            else if (IsOneOf(previous, kNounMarks))
                ++counts_[TextHash(token)].second;
        }
        // Only a word right before another counts; punctuation ends the pair.
        previous = raw.size() == token.size() ? token : QStringView();
    }
}

EnglishUsage::Class EnglishUsage::Of(QStringView word) const {
    const auto found = counts_.constFind(TextHash(word));
    if (found == counts_.cend())
        return Class::Unknown;
    const auto [verb, noun] = *found;
    // Verb 5 and noun 2 give Verb, since 5 > 4; verb 3 and noun 2 give Unknown.
    return verb > 2 * noun ? Class::Verb : noun > 2 * verb ? Class::Noun : Class::Unknown;
}

bool EnglishUsage::IsSentence(QStringView text) {
    return text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!')) ||
           text.endsWith(QLatin1Char('?'));
}

} // namespace tarvesk::import::detail
