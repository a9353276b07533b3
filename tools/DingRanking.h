// The order of each headword's rows, so that its basic sense comes first, and how common each
// headword is, for the completion. Internal to the reader of Ding.
//
// Ding gives the senses that matter the most examples and forms, and labels the special ones,
// so a row ranks higher
//   - the more sub-entries its line has (the line of "Zeit" has dozens, that of "Frist" a few),
//     half as much for a row from a later sub-entry, a phrase on the line of another word
//     ("jdm. Gehör schenken" on that of "Gehör" is no everyday "hear");
//   - the more often the first word of its translation occurs across the main entries (first
//     sub-entries) of the file, a phrase as often as its rarest word;
//   - the fewer labels stand beside its headword and the first word of its translation, and for
//     an English headword the fewer notes beside it; a personal pronoun's notes give its cases
//     and count as none ("wir (unser; uns; uns) :: we (us)");
//   - the nearer its headword stands to the front of its sub-entry;
//   - when it comes from the first sub-entry of its line, not from a form or an example;
//   - the fewer words the first word of its translation has;
//   - when it is a German verb ("kaufen") rather than the noun made of it ("Kaufen") or a word
//     that only stands on a verb's line ("langsam" in "langsam etw. tun");
//   - when its translation is no reflexive verb ("free": frei before "sich befreien", "to free
//     oneself" after "to free");
//   - when it is the main entry of a line that compares it ("alt | älter | am ältesten :: old"
//     before "alt (gewohnt, unverändert) :: usual");
//   - when Ding's English example sentences use its English headword as the row has it: as a
//     verb ("I can't sleep": schlafen before Schlaf) or as a noun ("The police came.");
//   - when the first word of its translation, a word of several rows, shows the headword first
//     in turn ("but": aber, not wobei; "think": denken, not glauben);
// counts weigh by their powers of two (the weights are in DingRanking.cpp). A row that Ding
// gives more than once ranks as its best line tells (RowHints::Merge). A translation that
// clearly more rows of the headword put first than that of the best row goes first all the
// same ("hoch" is "high" in three lines, "up" in one). On equal rank the rows keep the file's
// order, so that the order is the same on every run.
//
// A headword is as common as it occurs as a word across every sub-entry of its side (a phrase:
// as a whole synonym), plus the number of its rows.
#pragma once

#include "tools/DictionaryWriter.h"
#include "tools/DingCounts.h"
#include "tools/DingForms.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace tarvesk::import::detail {

using Row = std::pair<QString, QString>; // headword, translation

// What a row's rank needs besides its translation.
struct RowHints {
    int labels = 0;
    int notes = 0;    // beside an English headword (kNoteWeight)
    int lineSize = 0; // sub-entries of the line
    int position = 0; // of the headword among the words of its sub-entry
    bool fromSubEntry = false;
    bool germanVerb = false;
    bool englishVerb = false; // an English headword made of "to …"
    bool compared = false;    // a main entry whose line compares it: "alt | älter | am ältesten"
    bool operator==(const RowHints&) const = default;

    // A row that Ding gives twice ("schwach :: weak" in a line of its own and among
    // synonyms) ranks as its best line tells.
    void Merge(const RowHints& other);
};

// The translation each headword of several rows shows first, by the hashes of both in their
// bare form, folded.
using FirstTranslations = QHash<quint64, quint64>;

// What the rows of one side show first before the other side is consulted.
FirstTranslations FirstTranslationsOf(const std::vector<Row>& rows,
                                      const std::vector<RowHints>& hints, Side headwordSide,
                                      const WordCounts& translationCounts,
                                      const EnglishUsage* usage);

// Puts the rows of each headword (as the lookup sees it: schema::FoldKey) in the order of their
// rank, on the places those rows held; between headwords the file's order stays. `hints` holds
// the hints of each row by its place, `translationCounts` counts the words of the other side,
// `usage`, for English headwords only, tells how Ding's examples use them, and `otherFirsts`
// (FirstTranslationsOf the other side, or null) what the translations show first.
void OrderByRank(std::vector<Row>& rows, const std::vector<RowHints>& hints, Side headwordSide,
                 const WordCounts& translationCounts, const EnglishUsage* usage,
                 const FirstTranslations* otherFirsts);

// A noun's singular and plural, as a line gives them ("Taschenlampe {f} | Taschenlampen {pl}").
using NounForms = std::vector<std::pair<QString, QString>>;
// Adds to `nouns` the English headwords of `rows` with their plural in "s" where both are
// headwords: Ding gives many a plural only beside compounds ("student" in "Schüler {pl} ::
// pupils; students"), and running text uses it as often as the singular.
void AddEnglishPlurals(const std::vector<Row>& rows, NounForms& nouns);

// A verb and one of the forms its line gives ("bleiben", "blieb"; "stay", "stayed").
using VerbForms = std::vector<std::pair<QString, QString>>;

// The headwords of `rows` with their commonness plus the number of their rows (a word with many
// senses is common too), the singular and plural of a noun (`nouns`) together, the plural one
// less, so that the singular comes first, and a verb with its forms (`verbs`), since users look
// up the verb, not "included" or "bleibt": the schema::kWordRankLimit most common headwords, most
// common first, on equal score in the order of the headwords, so that every run gives the same
// list; then every other headword of one word, in that order, so that a slip of any word finds
// it.
std::vector<WordScore> RankHeadwords(const std::vector<Row>& rows, const Commonness& commonness,
                                     const NounForms& nouns, const VerbForms& verbs);

} // namespace tarvesk::import::detail
