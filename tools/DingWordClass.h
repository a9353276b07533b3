// What Ding's tags and spelling tell of a sub-entry: whether its words are verbs, and whether a
// line compares an adjective. Internal to the reader of Ding.
#pragma once

#include "tools/DingText.h"

#include <QList>
#include <QStringView>
#include <vector>

namespace tarvesk::import::detail {

enum class WordClass { Verb, NonVerb, Untagged };

// The class that the tags {…} of a German sub-entry give it: {v}, {vi}, {vt} or {vr} a verb;
// {adj}, {adv}, {prp} and the like none.
WordClass ClassOf(QStringView germanSubEntry);

// Whether a German sub-entry is a verb's: tagged so, or untagged beside English words that are
// all "to …".
bool IsGermanVerb(WordClass germanClass, const std::vector<LabelledWord>& english);

// Whether the English "to …" of a sub-entry are verbs, written as "to go" for the headword "go":
// tagged so, or untagged beside what looks like a German verb ("zum :: to the" is none). Phrases
// under a German adverb, adjective and the like ("to date" for "bisher") are no verbs and keep
// their "to".
bool AreEnglishVerbs(WordClass germanClass, const std::vector<LabelledWord>& german);

// Whether a German sub-entry is a noun's: tagged {m}, {f} or {n}.
bool IsNoun(QStringView germanSubEntry);

// Whether a German sub-entry is a personal pronoun's, tagged {ppron}: its notes give the
// pronoun's cases ("wir (unser; uns; uns) :: we (us)"), no narrower sense.
bool IsPersonalPronoun(QStringView germanSubEntry);

// A German verb is written in lower case, the noun made of it ("Kaufen") not, and ends in "n"
// ("langsam" on a verb's line stands for a verb it qualifies).
bool LooksLikeInfinitive(QStringView word);

// Whether a line's later German sub-entries compare its first: "alt | älter | am ältesten",
// "schwach | schwächer | am schwächsten; am flauesten".
bool ComparesFirst(const QList<QStringView>& germanSubEntries);

} // namespace tarvesk::import::detail
