// When an answer is said to the screen reader, as a rule of its own: once the user pauses, once
// for each answer, and again only when the screen reader could not say it to its end.
#pragma once

#include <QString>

namespace tarvesk {

// What became of the answer said last: the screen reader said it to its end, or a key the user
// pressed while it was still being said cut it off (the reader then speaks the key instead).
enum class TReaderSpoke { Whole, CutOff };

// Whether the user types on, or has paused after the last key.
enum class TTyping { On, Paused };

// What to do with the answer as it stands.
enum class TAnnounce {
    Nothing,
    // Say it, and remember it as the answer said last.
    Say,
    // Say nothing, and forget the answer said last: the field holds nothing to answer, so the
    // same answer typed again is new to the user.
    Forget,
};

// Said: the answer said last in this row (empty when none). Answer: the row's answer now. Spoke:
// what became of Said. Typing: whether the user has paused. Nothing is said while the user types
// on, so the reader's echo of a key is never cut; an empty answer is never said; an answer is
// said once the user pauses after it changed, and the same one again only when its saying was
// cut off, once the typing that cut it pauses.
TAnnounce AnnounceRule(const QString& Said, const QString& Answer, TReaderSpoke Spoke,
                       TTyping Typing);

// The answer said last in a row and what became of it, as the rule's decisions leave them.
struct TSaidAnswer {
    QString Text;
    TReaderSpoke Spoke = TReaderSpoke::Whole;

    // The rule applied to the row's answer now: true when it is to be said, and then it is the
    // answer said last, not yet cut off.
    bool Settle(const QString& Answer, TTyping Typing);
};

// About how long a screen reader takes to say the text at its usual rate, and so how long a key
// may cut it off.
int SayingMs(const QString& Text);

} // namespace tarvesk
