/*
 * Replays a text as key presses on one lookup field. Each character replaces what the last
 * completion selected, and LookupKeyUp runs on it. TypeIntoField stops at the first error or when
 * the field is full.
 */
#include "Typing.h"

#include "core/KeyCodes.h"

namespace tarvesk {

std::uint16_t KeyCodeOf(QChar c) {
    // Letters A–Z map to their upper-case codes, digits to their own ASCII codes.
    if (c.unicode() < 128 && c.isLetter())
        return static_cast<std::uint16_t>(c.toUpper().unicode());
    if (c.unicode() < 128 && c.isDigit())
        return static_cast<std::uint16_t>(c.unicode());
    if (c == u' ')
        return vk::Space;
    // The key of a letter outside A-Z (ä, ö, ü, ß on a German keyboard).
    return 0xDE;
}

TFieldTyping::TFieldTyping(TLookupField Field, TSQLAbfrage* Abfrage)
    : field_(Field), abfrage_(Abfrage) {
    // The default variant would be a QStringList, so the verb field starts with its own kind of
    // results.
    if (Field == TLookupField::Verb)
        shown_.Results = TVerbForms{};
}

bool TFieldTyping::Type(QChar c) {
    if (selStart_ >= MaxFieldLength)
        return false;
    // Cutting at selStart_ drops the tail a completion selected, just as a keystroke overwrites a
    // selection.
    shown_.Text.truncate(selStart_);
    shown_.Text += c;
    selStart_ = static_cast<int>(shown_.Text.size());
    const TLookupResult result = LookupKeyUp(field_, shown_.Text, KeyCodeOf(c), abfrage_);
    const auto* shown = std::get_if<TLookupShown>(&result);
    // Any other result leaves text, results and error as they were, yet the key counts as typed.
    if (!shown)
        return true;
    if (shown->Completion) {
        shown_.Text = shown->Completion->Text;
        selStart_ = shown->Completion->SelStart;
    }
    shown_.Results = shown->Results;
    shown_.Error = shown->Error;
    return true;
}

TTypedField TypeIntoField(TLookupField Field, const QString& Text, TSQLAbfrage* Abfrage) {
    TFieldTyping typing(Field, Abfrage);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (!typing.Type(Text[i])) {
            TTypedField full = typing.Shown();
            // A full field at i = 7 of 10 characters gives Dropped = 3.
            full.Dropped = Text.size() - i;
            return full;
        }
        // An error stops typing with Dropped still 0.
        if (typing.Shown().Error)
            break;
    }
    return typing.Shown();
}

} // namespace tarvesk
