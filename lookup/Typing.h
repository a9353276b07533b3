// Typing a whole text into a lookup field as a user does, one key at a time, each key's lookup
// run on its release: what the window shows at the end. The command-line lookup and the
// benchmarks answer with it, so that they see what a user of the window sees.
#pragma once

#include "Lookup.h"

namespace tarvesk {

// The virtual-key code a typed character's key sends: letters and digits their own, any other
// character one that no lookup treats as a key of its own.
std::uint16_t KeyCodeOf(QChar c);

struct TTypedField {
    // The field's text after the last key, a completed tail included.
    QString Text;
    // The memo's entries (word fields) or the verb forms, as the last lookup left them.
    std::variant<QStringList, TVerbForms> Results;
    std::optional<TLookupError> Error;
    // The characters of the text that the field had no room for (MaxFieldLength), not typed.
    qsizetype Dropped = 0;
};

// A field typed into one character at a time.
class TFieldTyping {
public:
    TFieldTyping(TLookupField Field, TSQLAbfrage* Abfrage);
    // The character replaces the selection a completion left, then its key is released. False,
    // and nothing happens, when the field is full (MaxFieldLength): a full field takes no more.
    bool Type(QChar c);
    const TTypedField& Shown() const { return shown_; }

private:
    TLookupField field_;
    TSQLAbfrage* abfrage_;
    TTypedField shown_;
    int selStart_ = 0;
};

// Each character typed as above; a failure ends the typing there, and so does a full field: the
// rest would change nothing and is counted as dropped.
TTypedField TypeIntoField(TLookupField Field, const QString& Text, TSQLAbfrage* Abfrage);

} // namespace tarvesk
