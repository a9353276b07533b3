// What each row of the main window answers, and when it is said: once the user pauses typing,
// to the screen reader and, when the settings ask for it, with the program's voice.
#pragma once

#include "gui/Accessibility.h"
#include "lookup/Lookup.h"
#include "speech/Speech.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tarvesk {

class TAnswers final : public QObject {
    Q_OBJECT
public:
    // How long the user pauses after a key before the answer of that key is said: long enough
    // not to drown fast typing, short enough to come while the user still listens.
    static constexpr int PauseMs = 400;

    // Whether the row's field has the focus; the answer of a row left meanwhile is not said.
    using RowFocused = std::function<bool(TLookupField row)>;
    // Whether the settings ask the program's voice to read each answer.
    using ReadAloud = std::function<bool()>;
    // Runs the work and reports an error that leaves it.
    using Guard = std::function<void(const std::function<void()>& work)>;

    // The announcement, the voice and the parent must outlive it.
    TAnswers(QObject& parent, TAnnouncement& announcement, TSpeechVoice& voice,
             RowFocused rowFocused, ReadAloud readAloud, Guard guard);

    // What the row's last lookup shows, as it is said.
    void Show(TLookupField row, std::vector<TAnswerPart> parts);
    // The row's answer is to be said once the user pauses.
    void SayAfterPause(TLookupField row);
    // Typing goes on: the answer waits for the next pause.
    void Wait();
    // The next answer is said even when it is the one said last: a letter typed over the
    // completion changes no text that the screen reader would speak.
    void SayAgain();
    // The answer that waits for the pause, said now, unless it was said last.
    void Announce();
    // The row's answer, empty when nothing was looked up there.
    const std::vector<TAnswerPart>& Of(TLookupField row) const;
    void Clear();

private:
    TAnnouncement& announcement_;
    TSpeechVoice& voice_;
    RowFocused rowFocused_;
    ReadAloud readAloud_;
    std::map<TLookupField, std::vector<TAnswerPart>> answers_;
    std::optional<TLookupField> pending_;
    QTimer pause_;
    // The answer said last: a key that changes nothing is not answered again.
    QString lastSaid_;
};

} // namespace tarvesk
