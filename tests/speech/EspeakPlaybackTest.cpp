// Where no speech service can speak, CreateVoice falls back to espeak-ng in-process, and its
// speech is heard on a null sink; a stalled sink never holds the caller.
#include "speech/EspeakEngine.h"
#include "speech/Speech.h"
#include "tests/speech/SoundRig.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

namespace tarvesk {
namespace {

const QString kWords = QStringLiteral("go went gone");
const QString kNumbers = QStringLiteral("1 2 3 4 5 6 7 8 9 10");

// espeak-ng can be set up once per process, and it keeps the sound server it first played to:
// one sink for every test here.
class EspeakPlayback : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sink = new testing::NullSink; }
    static void TearDownTestSuite() { delete sink; }
    testing::Sound Said(const std::function<void()>& action) { return sink->Record(action); }

    static testing::NullSink* sink;
    testing::ScriptedDialogs dialogs;
};
testing::NullSink* EspeakPlayback::sink = nullptr;

TEST_F(EspeakPlayback, WithoutAServiceThatSpeaksEspeakIsChosenAndQueuedTextsAreAllHeard) {
    for (const bool dummyOnly : {false, true}) {
        // A service with only the dummy module would answer every text with a recorded
        // message instead.
        SCOPED_TRACE(dummyOnly ? "a service with only the dummy module" : "no service");
        std::optional<testing::NoSpeechService> noService;
        std::optional<testing::SpeechService> dummyService;
        if (dummyOnly)
            dummyService.emplace(testing::SpeechService::Modules::DummyOnly);
        else
            noService.emplace();
        TSpeechVoice voice = dialogs.Voice();
        CreateVoice(voice);
        ASSERT_NE(dynamic_cast<EspeakEngine*>(voice.Engine()), nullptr);
        SetRate(voice, 0);

        const testing::Sound once = Said([&] { Speak(voice, kWords); });
        EXPECT_GT(once.AudibleSeconds(), 0.5);
        EXPECT_LT(once.AudibleSeconds(), 5);

        // Three requests in a row: none cuts off or purges another.
        const testing::Sound thrice = Said([&] {
            for (int i = 0; i < 3; ++i)
                Speak(voice, kWords);
        });
        EXPECT_GT(thrice.AudibleSeconds(), 2.5 * once.AudibleSeconds());
    }
    EXPECT_EQ(dialogs.Beeps(), 0);
}

// Finnish takes half as long again as English to count to ten: the length of what is heard
// shows which voice spoke each text.
TEST_F(EspeakPlayback, AVoiceChosenWhileTheSinkIsStalledReturnsAtOnceAndSpeaksTheLaterTexts) {
    testing::NoSpeechService noService;
    TSpeechVoice voice = dialogs.Voice();
    CreateVoice(voice);
    ASSERT_NE(dynamic_cast<EspeakEngine*>(voice.Engine()), nullptr);
    SetRate(voice, 0);
    const auto countIn = [&](const QString& language) {
        return Said([&] {
                   SelectVoice(voice, language);
                   Speak(voice, kNumbers);
               })
            .AudibleSeconds();
    };
    const double english = countIn(QStringLiteral("English (Great Britain)"));
    const double finnish = countIn(QStringLiteral("Finnish"));
    ASSERT_GT(finnish, 1.3 * english);

    SelectVoice(voice, QStringLiteral("English (Great Britain)"));
    bool returned = false;
    std::future<void> call;
    const testing::Sound both = Said([&] {
        sink->Stalled([&] {
            Speak(voice, kNumbers);
            // A wait for the sound device would never end while it is stalled.
            call = std::async(std::launch::async, [&] {
                SelectVoice(voice, QStringLiteral("Finnish"));
                Speak(voice, kNumbers);
            });
            returned = call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        });
        call.get();
    });
    EXPECT_TRUE(returned);
    // English first, Finnish after it, nothing dropped: not twice the one or the other.
    const double heard = both.AudibleSeconds();
    EXPECT_GT(heard, 2 * english + (finnish - english) / 2);
    EXPECT_LT(heard, 2 * finnish - (finnish - english) / 2);
    EXPECT_EQ(dialogs.Beeps(), 0);
}

} // namespace
} // namespace tarvesk
