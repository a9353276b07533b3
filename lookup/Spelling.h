// What a typed word may stand for beyond its letters: umlauts and ß written out (ae, oe, ue,
// ss) on a keyboard without them, and the edits of a word typed slightly wrong.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tarvesk {

// The spellings the text may stand for: the text itself first, then with each ae/oe/ue/ss (any
// letter case) as ä/ö/ü/ß and each ä/ö/ü/ß written out, in every combination, fewest changes
// first. Both ways, because a completion may already have put an umlaut into the field that
// the next typed letter shows was meant as two letters. At most 16 spellings.
QStringList UmlautSpellings(const QString& text);

// A phrase as the dictionary may write it, for a text that finds nothing as typed: without a
// leading "to " of an English verb or an article ("to give up", "die Straßenbahn"), without a
// final "!", "?" or "." ("Good morning!"), with hyphens for the blanks of up to three words
// ("living room": "living-room"), an English phrase without its last word when that is a
// preposition ("look forward to": "look forward"), and an English word with "be " before it,
// since Ding gives many an adjective only so ("afraid": "to be afraid"). `lead` is what the
// user typed before the form's words; it stays in the field.
struct TPhraseForm {
    QString lead;
    QString words;
    // The same words joined otherwise (hyphens): no better a guess than the text as typed.
    bool rejoined = false;
    // A word typed is left out: the form does not complete.
    bool shortened = false;
    // A word not typed is put before the text ("be afraid"), which is then a whole word of a
    // headword: the form does not complete, and wins over a longer headword however common.
    bool added = false;
    bool operator==(const TPhraseForm&) const = default;
};
std::vector<TPhraseForm> PhraseForms(const QString& text, bool english);

// Calls `visit` with every text one edit away from `word`: a letter missing, one more from
// `alphabet`, one letter replaced by one of `alphabet`, two neighbours swapped. Not the word
// itself; a text may come twice. The text lives only during the call.
void ForEachOneEditAway(const QString& word, const QString& alphabet,
                        const std::function<void(const QString&)>& visit);

// The texts `word` may be a slip of that no letter typed next would explain: one of two equal
// neighbours dropped ("untill": "until"), or two neighbours swapped back ("wierd": "weird").
// A letter missing or one too many at the end may be a word still being typed.
QStringList SlipsUndone(const QString& word);

// The texts in which one written-out umlaut of `word` ("ue", "ae", "oe") has its two letters
// swapped ("spielzueg": "spielzeug"), one text for each.
QStringList WrittenOutSwapped(const QString& word);

// Whether `a` and `b` are at most `limit` edits apart, counting as above (a letter missing,
// extra or wrong, two neighbours swapped).
bool WithinEdits(QStringView a, QStringView b, int limit);

} // namespace tarvesk
