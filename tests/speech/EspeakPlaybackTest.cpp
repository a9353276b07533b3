// With no speech service, CreateVoice falls back to espeak-ng in-process, and its speech is
// heard on a null sink.
#include "speech/EspeakEngine.h"
#include "speech/Speech.h"
#include "tests/speech/SoundRig.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace tarvesk {
namespace {

TEST(EspeakPlayback, CreateVoiceFallsBackToEspeakAndQueuedTextsAreAllHeard) {
    testing::NullSink sink;
    testing::NoSpeechService noService;
    testing::ScriptedDialogs dialogs;

    TSpeechVoice voice;
    CreateVoice(voice);
    ASSERT_NE(dynamic_cast<EspeakEngine*>(voice.Engine()), nullptr);
    SetRate(voice, 0);

    const testing::Sound once = sink.Record([&] { Speak(voice, QStringLiteral("go went gone")); });
    EXPECT_GT(once.AudibleSeconds(), 0.5);

    // Three requests in a row: none cuts off or purges another.
    const testing::Sound thrice = sink.Record([&] {
        for (int i = 0; i < 3; ++i)
            Speak(voice, QStringLiteral("go went gone"));
    });
    EXPECT_GT(thrice.AudibleSeconds(), 2.5 * once.AudibleSeconds());
    EXPECT_EQ(dialogs.Beeps(), 0);
}

} // namespace
} // namespace tarvesk
