/*
 * Keeps each row's latest answer and says it once the user pauses: SayAfterPause marks the row and
 * starts a single-shot timer whose timeout runs Announce inside the guard, and Wait stops that
 * timer on each key. Announce records the row being said, since when and for how long, so that
 * Wait can mark an answer that a writing key cuts off.
 */
#include "Answers.h"

#include <utility>

namespace tarvesk {

TAnswers::TAnswers(QObject& parent, TAnnouncement& announcement, TSpeechVoice& voice,
                   RowFocused rowFocused, ReadAloud readAloud, Guard guard)
    : QObject(&parent), announcement_(announcement), voice_(voice),
      rowFocused_(std::move(rowFocused)), readAloud_(std::move(readAloud)) {
    pause_.setSingleShot(true);
    pause_.setInterval(PauseMs);
    connect(&pause_, &QTimer::timeout, this,
            [this, guard = std::move(guard)] { guard([this] { Announce(); }); });
}

void TAnswers::Show(TLookupField row, std::vector<TAnswerPart> parts) {
    answers_[row] = std::move(parts);
}

void TAnswers::SayAfterPause(TLookupField row) {
    pending_ = row;
    pause_.start();
}

void TAnswers::Wait(bool writes) {
    pause_.stop();
    if (writes && saying_ && sayingSince_.elapsed() < sayingMs_)
        said_[*saying_].Spoke = TReaderSpoke::CutOff;
}

void TAnswers::SayAgain(TLookupField row) {
    said_.erase(row);
}

void TAnswers::Announce() {
    // Asked while the user types on, the answer still waits for the pause.
    const auto typing = pause_.isActive() ? TTyping::On : TTyping::Paused;
    // Called while the timer still runs, the row stays pending so that the timeout says it after
    // the pause; only a call after the pause takes the row.
    const auto row = typing == TTyping::Paused ? std::exchange(pending_, std::nullopt) : pending_;
    if (!row || !rowFocused_(*row))
        return;
    const std::vector<TAnswerPart>& parts = Of(*row);
    const QString text = AnswerText(parts);
    if (!said_[*row].Settle(text, typing))
        return;
    announcement_.Announce(text);
    saying_ = row;
    sayingSince_.start();
    sayingMs_ = SayingMs(text);
    if (readAloud_()) {
        // A new answer: the one still being read is no longer wanted.
        StopSpeaking(voice_);
        for (const TAnswerPart& part : parts)
            Speak(voice_, part.Text, part.Language);
    }
}

const std::vector<TAnswerPart>& TAnswers::Of(TLookupField row) const {
    // A static empty vector, so that a row without a lookup still gets a reference that outlives
    // the call.
    static const std::vector<TAnswerPart> kNone;
    const auto answer = answers_.find(row);
    return answer == answers_.end() ? kNone : answer->second;
}

void TAnswers::Clear() {
    answers_.clear();
    said_.clear();
    saying_.reset();
}

} // namespace tarvesk
