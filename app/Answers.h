// What each row of the main window answers, and when it is said (AnnounceRule): once the user
// pauses typing, once for each answer, to the screen reader and, when the settings ask for it,
// with the program's voice.
#pragma once

#include "gui/Accessibility.h"
#include "lookup/Announcing.h"
#include "lookup/Lookup.h"
#include "speech/Speech.h"

#include <QElapsedTimer>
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
    // A key is pressed: the answer waits for the next pause. A key that writes cuts off an answer
    // the screen reader is still saying (the reader echoes the key instead): once the typing
    // pauses, that answer is said again if it still stands. Other keys (a caret move, a command)
    // are the user's choice to hear something else.
    void Wait(bool writes);
    // The row's answer is said at the next pause even when it was said last: the user asked for it
    // again (a word from another program, a step through the history).
    void SayAgain(TLookupField row);
    // The answer that waits for the pause, said now if the rule says so.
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
    // The answer said last in each row, and what became of it.
    std::map<TLookupField, TSaidAnswer> said_;
    // The row whose answer the screen reader may still be saying, since when, and for how long.
    std::optional<TLookupField> saying_;
    QElapsedTimer sayingSince_;
    int sayingMs_ = 0;
};

} // namespace tarvesk
