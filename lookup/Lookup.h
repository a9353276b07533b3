// The incremental lookups behind the three input fields of the main window: each key released
// in a field completes its word from the dictionary and finds what belongs to it. The lookup
// only says what the window is to show; the window owns the controls, the focus and the boxes.
// With it comes what the user is told of a lookup (Answer.h).
#pragma once

#include "Answer.h"
#include "core/Errors.h"
#include "dictionary/TSQLAbfragen.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>

namespace tarvesk {

// The lookups' one length threshold.
inline constexpr int MinLength = 2;

// The most characters a lookup field holds: the longest text a dictionary column holds (Access
// text columns have 255), so no headword is longer. A longer text, pasted or handed over, is cut
// to this, and the rest is dropped and said.
inline constexpr int MaxFieldLength = 255;

// Every query fails with this when there is no dictionary object.
TARVESK_DECLARE_ERROR(ENoDictionary, Exception);

// The three lookups, by the field whose text they complete: the English word, the German word
// and the irregular verb. A key released in one of the verb's result fields runs the German
// lookup: it works on the German field's text whatever the key was released in.
enum class TLookupField { English, German, Verb };

// The field a key moves the focus to from this lookup's field, if it is such a key; the lookup
// then does nothing else.
std::optional<TLookupField> FocusMove(TLookupField Field, std::uint16_t Key);

// A key release that changes nothing on screen.
struct TLeaveAsIs {
    bool operator==(const TLeaveAsIs&) const = default;
};

// The field's whole new text after a completion, with the completed tail selected behind what
// was typed; a completion no longer than the typed text selects nothing and leaves the caret at
// its end.
struct TCompletion {
    QString Text;
    int SelStart = 0;
    // 0: nothing selected, the caret at SelStart.
    int SelLength = 0;
    bool operator==(const TCompletion&) const = default;
};

// The verb row's three result fields, as stored.
struct TVerbForms {
    QString SimplePast;
    QString PastParticiple;
    QString German;
    bool operator==(const TVerbForms&) const = default;
};

// A failed query, as the user is told of it.
struct TLookupError {
    QString Message;
    QString ClassName;
    bool operator==(const TLookupError&) const = default;
};

// What a key release shows: the completion, if one was taken (else the field keeps its text);
// the memo's entries (English, German) or the verb forms (Verb) in place of what they showed,
// empty after a failure; and the failure, if a query failed, to be reported once the rest is
// shown. A failed translation after a completion keeps the completion. A text that finds
// nothing is a miss: the memo says so (NoEntryLine) and lists what may have been meant
// (MissGuesses), the verb forms stay empty.
//
// Dropped counts the characters of a text too long for the field that were left out (see
// MaxFieldLength); the memo's first line then says so (DroppedLine).
struct TLookupShown {
    std::optional<TCompletion> Completion;
    std::variant<QStringList, TVerbForms> Results;
    std::optional<TLookupError> Error;
    bool Miss = false;
    qsizetype Dropped = 0;
    bool operator==(const TLookupShown&) const = default;
};

using TLookupResult = std::variant<TLeaveAsIs, TLookupShown>;

// One key release in a lookup field. Text is the field's text as it is now (the German field's
// for the German lookup); Key is the Windows virtual-key code of the released key. Abfrage may be
// null: every query then fails with ENoDictionary. Errors other than the dictionary's are not
// caught. A text longer than MaxFieldLength is looked up cut to it: the field is given the cut
// text, and what was dropped is said.
TLookupResult LookupKeyUp(TLookupField Field, const QString& Text, std::uint16_t Key,
                          TSQLAbfrage* Abfrage);

// Says in what a key release shows that `dropped` characters of a text did not fit into the
// field: the count, and the memo's first line (word fields). Nothing for none.
void TellDropped(TLookupShown& Shown, qsizetype dropped);

} // namespace tarvesk
