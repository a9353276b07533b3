// Through a private speech-dispatcher playing into a null sink: CreateVoice picks the service,
// and its speech, rate and queue are heard.
#include "speech/Speech.h"
#include "speech/SpeechDispatcherEngine.h"
#include "tests/speech/SoundRig.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <libspeechd.h>

#include <cstdlib>
#include <memory>

namespace tarvesk {
namespace {

const QString kWords = QStringLiteral("go went gone");

class SpeechDispatcherPlayback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sink = new testing::NullSink;
        service = new testing::SpeechService;
    }
    static void TearDownTestSuite() {
        delete service;
        delete sink;
    }
    void SetUp() override {
        CreateVoice(voice);
        SetRate(voice, 0);
    }
    testing::Sound Said(std::function<void()> action) { return sink->Record(action); }

    static testing::NullSink* sink;
    static testing::SpeechService* service;
    testing::ScriptedDialogs dialogs;
    TSpeechVoice voice = dialogs.Voice();
};
testing::NullSink* SpeechDispatcherPlayback::sink = nullptr;
testing::SpeechService* SpeechDispatcherPlayback::service = nullptr;

TEST_F(SpeechDispatcherPlayback, CreateVoicePicksTheServiceAndQueuedTextsAreAllHeard) {
    ASSERT_NE(dynamic_cast<SpeechDispatcherEngine*>(voice.Engine()), nullptr);
    const testing::Sound once = Said([&] { Speak(voice, kWords); });
    EXPECT_GT(once.AudibleSeconds(), 0.5);

    const testing::Sound thrice = Said([&] {
        for (int i = 0; i < 3; ++i)
            Speak(voice, kWords);
    });
    EXPECT_GT(thrice.AudibleSeconds(), 2.5 * once.AudibleSeconds());
    EXPECT_EQ(dialogs.Beeps(), 0);
}

TEST_F(SpeechDispatcherPlayback, RateReachesTheServiceAndBeyondTheRangeIsItsLimit) {
    SetRate(voice, -10);
    const double slow = Said([&] { Speak(voice, kWords); }).AudibleSeconds();
    SetRate(voice, 10);
    const double fast = Said([&] { Speak(voice, kWords); }).AudibleSeconds();
    EXPECT_GT(slow, 2 * fast);

    EXPECT_NO_THROW(SetRate(voice, 25));
    EXPECT_NO_THROW(SetRate(voice, -25));
    EXPECT_EQ(SpeechDispatcherEngine::ServiceRate(25), 100);
    EXPECT_EQ(SpeechDispatcherEngine::ServiceRate(-7), -70);
    EXPECT_EQ(SpeechDispatcherEngine::ServiceRate(INT32_MIN), -100);
}

// A whispering voice is noise, which crosses zero about three times as often as a voiced one:
// that shows which voice the service really used.
TEST_F(SpeechDispatcherPlayback, TheVoiceChosenByItsDescriptionIsTheOneHeard) {
    const QStringList voices = VoiceDescriptions(voice);
    ASSERT_TRUE(voices.contains(QStringLiteral("German (de)")));
    ASSERT_TRUE(voices.contains(QStringLiteral("German+whisper (de)")));

    SelectVoice(voice, QStringLiteral("German (de)"));
    const testing::Sound voiced = Said([&] { Speak(voice, kWords); });
    ASSERT_GT(voiced.AudibleSeconds(), 0.5);
    SelectVoice(voice, QStringLiteral("German+Whisper (de)"));
    const double stillVoiced = Said([&] { Speak(voice, kWords); }).ZeroCrossingRate();
    SelectVoice(voice, QStringLiteral("German+whisper (de)"));
    const double whispered = Said([&] { Speak(voice, kWords); }).ZeroCrossingRate();

    EXPECT_GT(whispered, 2 * voiced.ZeroCrossingRate());
    EXPECT_LT(stillVoiced, 1.5 * voiced.ZeroCrossingRate());
}

// Read from the raw reply, the list is still the library's own listing, voice for voice.
TEST_F(SpeechDispatcherPlayback, TheVoiceListIsTheLibrarysListing) {
    char* error = nullptr;
    std::unique_ptr<SPDConnection, decltype(&spd_close)> own(
        spd_open2("tarvesk-test", "main", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error),
        &spd_close);
    std::free(error);
    ASSERT_TRUE(own);
    std::unique_ptr<SPDVoice*, decltype(&free_spd_voices)> voices(
        spd_list_synthesis_voices(own.get()), &free_spd_voices);
    ASSERT_TRUE(voices);
    QStringList listed;
    for (SPDVoice** v = voices.get(); *v; ++v)
        listed << QString::fromUtf8((*v)->name) + QStringLiteral(" (") +
                      QString::fromUtf8((*v)->language) + u')';
    ASSERT_GT(listed.size(), 100);
    EXPECT_EQ(VoiceDescriptions(voice), listed);
}

// Screen-reader users restart the service often: the next operation opens the connection again
// and keeps the rate set before.
TEST_F(SpeechDispatcherPlayback, AfterTheServiceRestartsTheNextTextIsHeardAtTheSameRate) {
    testing::SpeechService own;
    TSpeechVoice restarted = dialogs.Voice();
    CreateVoice(restarted);
    // The slowest rate: twice as long as the service's own, should it be lost.
    SetRate(restarted, -10);
    const double before = Said([&] { Speak(restarted, kWords); }).AudibleSeconds();
    ASSERT_GT(before, 0.5);
    own.Stop();
    own.Start();
    const double after = Said([&] { Speak(restarted, kWords); }).AudibleSeconds();
    EXPECT_GT(after, 0.7 * before);
    EXPECT_LT(after, 1.4 * before);
    EXPECT_EQ(dialogs.Beeps(), 0);
    EXPECT_NO_THROW(SetRate(restarted, 0));
}

// The service going away for good must not take the program with it (libspeechd writes to a
// dead socket): one attempt to connect again, then a beep, or an error for a caller that waits.
// The requests go to the service from the voice's own thread, in order: the list, which the
// caller waits for, comes after the others.
TEST_F(SpeechDispatcherPlayback, ALostServiceGivesBeepsAndErrors) {
    testing::SpeechService own;
    TSpeechVoice lost = dialogs.Voice();
    CreateVoice(lost);
    ASSERT_TRUE(lost.RunsAside());
    own.Stop();
    Speak(lost, kWords);
    Speak(lost, kWords);
    EXPECT_NO_THROW(SetRate(lost, 1));
    EXPECT_THROW(VoiceDescriptions(lost), ESpeechError);
    EXPECT_EQ(dialogs.Beeps(), 3);
}

} // namespace
} // namespace tarvesk
