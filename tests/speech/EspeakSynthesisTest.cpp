// espeak-ng synthesising into memory: the rate and the voice chosen through the operations
// really change the audio.
#include "speech/EspeakEngine.h"
#include "speech/Speech.h"
#include "tests/speech/SoundRig.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <climits>
#include <cmath>

namespace tarvesk {
namespace {

const QString kWords = QStringLiteral("go went gone");
// espeak-ng's output for the same text and settings varies by a few samples from one call to
// the next; voices and rate steps differ by far more.
constexpr double kJitter = 0.01;

class EspeakSynthesis : public ::testing::Test {
protected:
    EspeakSynthesis() {
        // espeak-ng opens a sound device even for memory output; a server that is not there
        // keeps libpulse's files out of the home folder.
        env.Set("PULSE_SERVER", QStringLiteral("unix:") + dir.path() + QStringLiteral("/none"));
        env.Set("PULSE_RUNTIME_PATH", dir.path());
        env.Set("PULSE_COOKIE", dir.path() + QStringLiteral("/cookie"));
        voice.Assign(std::make_unique<EspeakEngine>(EspeakEngine::Output::Memory));
        engine = static_cast<EspeakEngine*>(voice.Engine());
        SelectVoice(voice, QStringLiteral("English (Great Britain)"));
        SetRate(voice, 0);
    }

    std::vector<short> Said(const QString& text) {
        engine->TakeSamples();
        Speak(voice, text);
        return engine->TakeSamples();
    }
    double SecondsAt(std::int32_t rate) {
        SetRate(voice, rate);
        return double(Said(kWords).size()) / EspeakEngine::SampleRate();
    }

    QTemporaryDir dir;
    testing::ScopedEnv env;
    testing::ScriptedDialogs dialogs;
    TSpeechVoice voice = dialogs.Voice();
    EspeakEngine* engine = nullptr;
};

TEST_F(EspeakSynthesis, EachRateStepIsHeardAndTheEndsAreFarApart) {
    std::vector<double> seconds;
    for (std::int32_t rate : {-10, -5, 0, 5, 10})
        seconds.push_back(SecondsAt(rate));
    for (std::size_t i = 1; i < seconds.size(); ++i)
        EXPECT_GT(seconds[i - 1], seconds[i]) << "step " << i;
    // 80 against 450 words per minute; pauses keep the ratio below the full 5.6.
    EXPECT_GT(seconds.front(), 3 * seconds.back());
    EXPECT_EQ(dialogs.Beeps(), 0);
}

TEST_F(EspeakSynthesis, WordsPerMinuteKeepEspeakNormalAndItsLimits) {
    EXPECT_EQ(EspeakEngine::WordsPerMinute(0), 175);
    EXPECT_EQ(EspeakEngine::WordsPerMinute(-10), 80);
    EXPECT_EQ(EspeakEngine::WordsPerMinute(10), 450);
    EXPECT_EQ(EspeakEngine::WordsPerMinute(INT_MIN), 80);
    EXPECT_EQ(EspeakEngine::WordsPerMinute(INT_MAX), 450);
}

TEST_F(EspeakSynthesis, RateBeyondTheRangeIsTheFastestOrSlowest) {
    const double fastest = SecondsAt(10), slowest = SecondsAt(-10);
    EXPECT_NEAR(SecondsAt(25), fastest, kJitter * fastest);
    EXPECT_NEAR(SecondsAt(-25), slowest, kJitter * slowest);
}

TEST_F(EspeakSynthesis, GermanVoiceSoundsDifferentAndKeepsTheRate) {
    const QStringList voices = VoiceDescriptions(voice);
    ASSERT_TRUE(voices.contains(QStringLiteral("German")));
    ASSERT_TRUE(voices.contains(QStringLiteral("English (Great Britain)")));

    SetRate(voice, 0);
    const std::vector<short> english = Said(kWords);
    SelectVoice(voice, QStringLiteral("German"));
    const std::vector<short> german = Said(kWords);
    ASSERT_FALSE(german.empty());
    EXPECT_GT(std::abs(double(german.size()) - double(english.size())),
              3 * kJitter * english.size());

    // The rate set before the voice change still holds after it.
    SetRate(voice, -10);
    SelectVoice(voice, QStringLiteral("German"));
    const std::vector<short> slowGerman = Said(kWords);
    EXPECT_GT(slowGerman.size(), german.size() * 3 / 2);
}

TEST_F(EspeakSynthesis, ADescriptionThatDiffersOnlyInCaseOrBlanksKeepsTheVoice) {
    const std::vector<short> english = Said(kWords);
    for (const QString& near : {QStringLiteral("german"), QStringLiteral("German "),
                                QStringLiteral(" German"), QStringLiteral("GERMAN")}) {
        SelectVoice(voice, near);
        EXPECT_NEAR(double(Said(kWords).size()), double(english.size()), kJitter * english.size())
            << near.toStdString();
    }
}

TEST_F(EspeakSynthesis, ThePlaybackOutputCannotJoinThisProcess) {
    // espeak-ng is already set up for memory here; a second set-up would hang or crash it.
    EXPECT_THROW(EspeakEngine(EspeakEngine::Output::Playback), ESpeechError);
    EXPECT_FALSE(Said(kWords).empty());
}

} // namespace
} // namespace tarvesk
