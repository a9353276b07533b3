// What the word fields' completion and miss share: the side of the dictionary a field reads,
// the texts and headwords that are no word to complete or guess from, and how much more common
// a headword must be to take the place of the letters typed.
#pragma once

#include "dictionary/TSQLAbfragen.h"

#include <QString>
#include <cstddef>

namespace tarvesk {

using TWordQuery = void (TSQLAbfrage::*)(const QString&, TWordPairList&, bool, std::size_t);

// One side of the dictionary as a word field uses it: the headwords it completes and the
// translations it lists of them.
struct TWordSide {
    TLanguage language;
    TWordQuery headwords;
    QString TWordPair::*headword;
    TWordQuery translations;
    QString TWordPair::*translation;
};

inline const TWordSide kEnglishSide{TLanguage::English, &TSQLAbfrage::GetEnglish,
                                    &TWordPair::English, &TSQLAbfrage::GetGerman,
                                    &TWordPair::German};
inline const TWordSide kGermanSide{TLanguage::German, &TSQLAbfrage::GetGerman, &TWordPair::German,
                                   &TSQLAbfrage::GetEnglish, &TWordPair::English};

// The longest text taken for a word. The guesses of a miss and the spellings with umlauts are
// for words, and their work grows with the text's length, with its square for the guesses: a
// longer text (a pasted sentence) is looked up as it stands, and a miss of it only says so.
constexpr qsizetype kLongestWord = 40;

// A text with the wildcards % or _ is a pattern the user typed, not a word.
inline bool HasWildcards(const QString& text) {
    return text.contains(u'%') || text.contains(u'_');
}

// A headword that stands for the beginning or end of other words ("mit…", "… fest").
inline bool IsWordPart(const QString& word) {
    return word.startsWith(u'…') || word.endsWith(u'…') || word.startsWith(QLatin1String("...")) ||
           word.endsWith(QLatin1String("..."));
}

// How much more common another candidate must be to take the place of the letters as typed
// (another spelling, another letter case).
constexpr qint64 kCommonerByFar = 8;

} // namespace tarvesk
