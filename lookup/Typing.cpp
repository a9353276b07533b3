#include "Typing.h"

#include "core/KeyCodes.h"

namespace tarvesk {

std::uint16_t KeyCodeOf(QChar c) {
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
    if (Field == TLookupField::Verb)
        shown_.Results = TVerbForms{};
}

void TFieldTyping::Type(QChar c) {
    shown_.Text = shown_.Text.left(selStart_) + c;
    selStart_ = static_cast<int>(shown_.Text.size());
    const TLookupResult result = LookupKeyUp(field_, shown_.Text, KeyCodeOf(c), abfrage_);
    const auto* shown = std::get_if<TLookupShown>(&result);
    if (!shown)
        return;
    if (shown->Completion) {
        shown_.Text = shown->Completion->Text;
        selStart_ = shown->Completion->SelStart;
    }
    shown_.Results = shown->Results;
    shown_.Error = shown->Error;
}

TTypedField TypeIntoField(TLookupField Field, const QString& Text, TSQLAbfrage* Abfrage) {
    TFieldTyping typing(Field, Abfrage);
    for (const QChar c : Text) {
        typing.Type(c);
        if (typing.Shown().Error)
            break;
    }
    return typing.Shown();
}

} // namespace tarvesk
