/*
 * Finds the message's row by its enum value, puts the number in for %1, and speaks it in the row's
 * language.
 */
#include "SpokenMessages.h"

namespace tarvesk {

void Say(TSpeechVoice& SpeechVoice, TMessage Message, int Number) noexcept {
    const TSpokenMessage& row = kSpokenMessages[static_cast<std::size_t>(Message)];
    QString text = row.Text.toString();
    if (text.contains(u"%1"))
        text = text.arg(Number);
    Speak(SpeechVoice, text, row.Language);
}

} // namespace tarvesk
