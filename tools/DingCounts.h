// How often Ding uses its words, counted while the file is read; the ranking weighs the rows by
// these counts (DingRanking.h). Internal to the reader of Ding.
//
// Words are told apart by a 64-bit hash, which spares a copy of each; two words that shared one
// would only share their count.
#pragma once

#include <QHash>
#include <QStringView>
#include <utility>

namespace tarvesk::import::detail {

// How often each word occurs on one side of the file.
class WordCounts {
public:
    WordCounts();

    void Add(QStringView phrase);
    // A phrase is as common as its rarest word.
    qint64 Of(QStringView phrase) const;

private:
    QHash<quint64, qint64> counts_;
};

// How common the words of one side are across every sub-entry of the file, forms and examples
// included: a word that users meet first ("house", "their", "schon", "Zeitung") stands in many
// compounds, phrases and example sentences, a rare one ("theileriasis") in its own line only.
// A headword of one word counts as often as it occurs as a word anywhere; a phrase ("ice
// cream") as often as it occurs as a whole synonym. Letter case counts, so that the noun
// "Leben" and the verb "leben" each have their own.
//
// The example sentences are running text, as users read and write it: there "which", "their",
// "could" and "bleiben" are common, "white", "course" and "Bleiberecht" less so than the
// entries make them. A word counts kSentenceWeight times more there.
class Commonness {
public:
    static constexpr qint64 kSentenceWeight = 32;

    Commonness();

    void Add(QStringView word);
    // An example sentence of `side`; its first word is taken in lower case in English, where
    // only a sentence gives it a capital.
    void AddSentence(QStringView sentence, bool english);
    qint64 Of(QStringView headword) const;

    // A sentence of an example, not an entry or a short exclamation ("Good morning!"): three
    // words or more, ending as sentences do.
    static bool IsSentence(QStringView text);

private:
    // Qt's hash tables keep their entries in place, several times faster here than nodes.
    QHash<quint64, qint64> tokens_;
    QHash<quint64, qint64> phrases_;
    QHash<quint64, qint64> sentenceTokens_;
};

// Whether Ding's English example sentences use a word as a verb ("I can't sleep", "to close
// the door") or as a noun ("a good sleep", "the close of the day"): the word before it tells.
// Ding writes every verb entry with "to" and no noun entry with an article, so only sentences
// count, not the entries themselves.
class EnglishUsage {
public:
    enum class Class { Unknown, Verb, Noun };

    void AddSentence(QStringView sentence);
    // One use must outnumber the other twice over to tell.
    Class Of(QStringView word) const;

    // A sentence of an example, not an entry: it ends as sentences do.
    static bool IsSentence(QStringView text);

private:
    QHash<quint64, std::pair<qint64, qint64>> counts_; // uses as a verb, as a noun
};

} // namespace tarvesk::import::detail
