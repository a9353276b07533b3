// The messages the program's own voice says of its commands, each in the language it is read in:
// the look's and the copy key's German confirmations in the German voice, the layout's two
// announcements in English as they always were. (The words and answers it reads aloud carry their
// field's language.)
#pragma once

#include "core/Language.h"
#include "speech/Speech.h"

#include <QStringView>
#include <cstddef>
#include <iterator>

namespace tarvesk {

enum class TMessage {
    SmallerSize,
    BiggerSize,
    ZoomOnlyLarge,
    Zoom,
    ContrastOn,
    ContrastOff,
    AnswerCopied,
    NothingToCopy
};

struct TSpokenMessage {
    TMessage Message;
    TLanguage Language;
    // %1 stands for the number the message reports.
    QStringView Text;
};

inline constexpr TSpokenMessage kSpokenMessages[] = {
    {TMessage::SmallerSize, TLanguage::English, u"Smaller Size set"},
    {TMessage::BiggerSize, TLanguage::English, u"Bigger Size set"},
    {TMessage::ZoomOnlyLarge, TLanguage::German, u"Zoom nur in großer Schrift"},
    {TMessage::Zoom, TLanguage::German, u"Zoom %1 Prozent"},
    {TMessage::ContrastOn, TLanguage::German, u"Hoher Kontrast an"},
    {TMessage::ContrastOff, TLanguage::German, u"Hoher Kontrast aus"},
    {TMessage::AnswerCopied, TLanguage::German, u"Antwort kopiert"},
    {TMessage::NothingToCopy, TLanguage::German, u"Keine Antwort zum Kopieren"},
};

// One row for each message, in the order of TMessage.
constexpr bool EachMessageInItsRow() {
    for (std::size_t i = 0; i < std::size(kSpokenMessages); ++i)
        if (kSpokenMessages[i].Message != static_cast<TMessage>(i))
            return false;
    return std::size(kSpokenMessages) == static_cast<std::size_t>(TMessage::NothingToCopy) + 1;
}
static_assert(EachMessageInItsRow());

// Says the message in the voice of its language, with the number in place of %1.
void Say(TSpeechVoice& SpeechVoice, TMessage Message, int Number = 0) noexcept;

} // namespace tarvesk
