#include "Announcing.h"

namespace tarvesk {

namespace {

// Orca 43 at its default rate, with speech-dispatcher and espeak-ng, took 90 to 107 ms for each
// character of an answer, punctuation read out as words ("colon", "semi") included.
constexpr int kMsPerCharacter = 100;

} // namespace

TAnnounce AnnounceRule(const QString& Said, const QString& Answer, TReaderSpoke Spoke,
                       TTyping Typing) {
    if (Typing == TTyping::On)
        return TAnnounce::Nothing;
    if (Answer.isEmpty())
        return Said.isEmpty() ? TAnnounce::Nothing : TAnnounce::Forget;
    if (Answer != Said || Spoke == TReaderSpoke::CutOff)
        return TAnnounce::Say;
    return TAnnounce::Nothing;
}

bool TSaidAnswer::Settle(const QString& Answer, TTyping Typing) {
    switch (AnnounceRule(Text, Answer, Spoke, Typing)) {
    case TAnnounce::Say:
        Text = Answer;
        Spoke = TReaderSpoke::Whole;
        return true;
    case TAnnounce::Forget:
        Text.clear();
        Spoke = TReaderSpoke::Whole;
        return false;
    case TAnnounce::Nothing:
        break;
    }
    return false;
}

int SayingMs(const QString& Text) {
    return static_cast<int>(Text.size()) * kMsPerCharacter;
}

} // namespace tarvesk
