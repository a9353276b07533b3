// The five voice operations over a recording engine: what reaches the engine, in which order,
// and what the user gets when something fails.
#include "speech/Speech.h"
#include "tests/speech/SoundRig.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <stdexcept>

namespace tarvesk {
namespace {

using testing::ScriptedDialogs;

// Shared by the fixture and every RecordingEngine it makes. A test fills voices and failing before
// the call, then reads requests.
struct Log {
    QStringList requests;
    QStringList voices;
    // Compared by whole name, so exactly one operation throws at a time, and none while it is
    // empty.
    QString failing; // the operation that raises, by name
};

class RecordingEngine final : public ISpeechEngine {
public:
    explicit RecordingEngine(Log& log) : log_(log) {}
    void Speak(const QString& text) override { Call(QStringLiteral("Speak"), text); }
    void SetRate(std::int32_t rate) override {
        Call(QStringLiteral("SetRate"), QString::number(rate));
    }
    QStringList VoiceDescriptions() override {
        Call(QStringLiteral("VoiceDescriptions"), QString());
        return log_.voices;
    }
    void SelectVoice(int index) override {
        Call(QStringLiteral("SelectVoice"), QString::number(index));
    }
    void SelectLanguage(const QString& language) override {
        Call(QStringLiteral("SelectLanguage"), language);
    }
    void Stop() override { Call(QStringLiteral("Stop"), QString()); }

private:
    // The throw comes before the record, so requests only ever holds calls that succeeded. Stop
    // and VoiceDescriptions pass a null QString and are logged by name alone. An empty but
    // non-null argument would still log as "Speak:".
    void Call(const QString& operation, const QString& argument) {
        if (log_.failing == operation)
            throw ESpeechError(operation + QStringLiteral(" refused by the engine"));
        log_.requests << (argument.isNull() ? operation : operation + u':' + argument);
    }
    Log& log_;
};

class SpeechRules : public ::testing::Test {
protected:
    // Every test starts with the engine made by the factory already assigned.
    SpeechRules() { CreateVoice(voice); }

    ScriptedDialogs dialogs;
    Log log;
    // Declared after dialogs and log because it uses both: members are built in declaration order,
    // so dialogs.Voice and the captured log exist by the time this runs.
    TSpeechVoice voice = dialogs.Voice([this] { return std::make_unique<RecordingEngine>(log); });
};

// Surrounding spaces and non-ASCII letters pass through untouched, and each call is its own
// request.
TEST_F(SpeechRules, EachTextIsItsOwnRequestInCallOrderAndUnchanged) {
    Speak(voice, QStringLiteral("go"));
    Speak(voice, QStringLiteral("  went "));
    Speak(voice, QStringLiteral("Ärger"));
    EXPECT_EQ(log.requests, (QStringList{"Speak:go", "Speak:  went ", "Speak:Ärger"}));
    EXPECT_EQ(dialogs.Beeps(), 0);
}

// The null and the empty string both send nothing. Even a voice without an engine stays silent for
// empty text, so the empty check must come before the missing-engine beep.
TEST_F(SpeechRules, EmptyTextSendsNothingAndMakesNoSound) {
    Speak(voice, QString());
    Speak(voice, QStringLiteral(""));
    TSpeechVoice none = dialogs.Voice();
    Speak(none, QString());
    EXPECT_TRUE(log.requests.isEmpty());
    EXPECT_EQ(dialogs.Beeps(), 0);
}

// Speak swallows every failure: a missing engine, an ESpeechError, or any other exception type.
// Each failure costs one beep, so four failing calls give four beeps.
TEST_F(SpeechRules, EveryFailedSpeakGivesOneBeepAndNeverReachesTheCaller) {
    TSpeechVoice none = dialogs.Voice();
    Speak(none, QStringLiteral("a"));
    Speak(none, QStringLiteral("b"));
    EXPECT_EQ(dialogs.Beeps(), 2);

    log.failing = QStringLiteral("Speak");
    Speak(voice, QStringLiteral("c"));
    EXPECT_EQ(dialogs.Beeps(), 3);

    // Whatever an engine throws, not only our own errors.
    class Throwing final : public ISpeechEngine {
    public:
        void Speak(const QString&) override { throw std::runtime_error("lost"); }
        void SetRate(std::int32_t) override {}
        QStringList VoiceDescriptions() override { return {}; }
        void SelectVoice(int) override {}
        void SelectLanguage(const QString&) override {}
        void Stop() override {}
    };
    TSpeechVoice odd = dialogs.Voice();
    // Replaces the engine, so Speak reaches the Throwing one.
    odd.Assign(std::make_unique<Throwing>());
    Speak(odd, QStringLiteral("d"));
    EXPECT_EQ(dialogs.Beeps(), 4);
    // Empty because the failing Speak threw before it could be recorded.
    EXPECT_TRUE(log.requests.isEmpty());
}

TEST_F(SpeechRules, RateReachesTheEngineUnchanged) {
    // The voice neither clamps nor rejects a rate. Both int32 limits reach the engine as given.
    for (std::int32_t rate : {25, -5, 0, 10, -11, INT_MIN, INT_MAX})
        SetRate(voice, rate);
    EXPECT_EQ(log.requests,
              (QStringList{"SetRate:25", "SetRate:-5", "SetRate:0", "SetRate:10", "SetRate:-11",
                           "SetRate:-2147483648", "SetRate:2147483647"}));
}

TEST_F(SpeechRules, DescriptionsInEngineOrderWithDuplicatesAndEmptyOnes) {
    log.voices = {"Zora", "", "Anna", "Zora"};
    // Duplicates and empty descriptions come back in engine order, unfiltered.
    EXPECT_EQ(VoiceDescriptions(voice), log.voices);
    log.voices.clear();
    EXPECT_TRUE(VoiceDescriptions(voice).isEmpty());
}

// Comparison is case- and whitespace-sensitive. Every exact match is selected in list order, so
// {"Anna","Hedda","Anna"} gives index 0 and then 2, while no match or an empty list selects
// nothing.
TEST_F(SpeechRules, SelectVoiceComparesExactlyAndAssignsEveryMatchInTurn) {
    const struct {
        QStringList voices;
        QString wanted;
        QStringList selected;
    } cases[] = {
        {{"Anna", "Hedda", "Anna"}, "Anna", {"SelectVoice:0", "SelectVoice:2"}},
        {{"Anna", "Hedda"}, "Hedda", {"SelectVoice:1"}},
        {{"Anna", "Hedda"}, "anna", {}},
        {{"Anna", "Hedda"}, "Anna ", {}},
        {{"Anna ", "Hedda"}, "Anna", {}},
        {{"Anna", "Hedda"}, "Greta", {}},
        {{}, "Anna", {}},
    };
    for (const auto& c : cases) {
        log.voices = c.voices;
        log.requests.clear();
        SelectVoice(voice, c.wanted);
        QStringList selected;
        for (const auto& r : log.requests)
            if (r.startsWith(QStringLiteral("SelectVoice")))
                selected << r;
        EXPECT_EQ(selected, c.selected) << c.wanted.toStdString();
        // The list is read once, before any selection.
        EXPECT_EQ(log.requests.value(0), QStringLiteral("VoiceDescriptions"));
    }
}

// Each text in the voice of its language, switched only when the language changes: the engine's
// own voice of a language while none is chosen by name, and once one language's voice is chosen
// by name, the other's first voice by name too (the engine would keep the named one for both).
TEST_F(SpeechRules, EachLanguageInItsOwnVoice) {
    // Index 2 is the first German voice here. Traced: English first with no request, German
    // switches to "de", a second German text needs no switch, and English switches back to "en".
    log.voices = {"Afrikaans (af)", "English (en)", "German (de)", "German+Anna (de)"};
    Speak(voice, QStringLiteral("house"), TLanguage::English);
    Speak(voice, QStringLiteral("Haus"), TLanguage::German);
    Speak(voice, QStringLiteral("Bau"), TLanguage::German);
    Speak(voice, QStringLiteral("building"), TLanguage::English);
    EXPECT_EQ(log.requests, (QStringList{"Speak:house", "SelectLanguage:de", "Speak:Haus",
                                         "Speak:Bau", "SelectLanguage:en", "Speak:building"}));

    log.requests.clear();
    // Once a voice is named, German text selects index 2 by index, and the next English text
    // selects the named index 1 again.
    SelectVoice(voice, QStringLiteral("English (en)"));
    Speak(voice, QStringLiteral("Haus"), TLanguage::German);
    Speak(voice, QStringLiteral("house"), TLanguage::English);
    EXPECT_EQ(log.requests, (QStringList{"VoiceDescriptions", "SelectVoice:1", "SelectVoice:2",
                                         "Speak:Haus", "SelectVoice:1", "Speak:house"}));

    log.requests.clear();
    // Expected trace: each SelectGermanVoice call reads the list once. The named voice at index 3
    // is used for the German text. An unknown name falls back to index 2. The English text then
    // goes back to index 1.
    SelectGermanVoice(voice, QStringLiteral("German+Anna (de)"));
    Speak(voice, QStringLiteral("Haus"), TLanguage::German);
    SelectGermanVoice(voice, QStringLiteral("no such voice"));
    Speak(voice, QStringLiteral("Bau"), TLanguage::German);
    SelectGermanVoice(voice, QStringLiteral("German+Anna (de)"));
    Speak(voice, QStringLiteral("building"), TLanguage::English);
    EXPECT_EQ(log.requests, (QStringList{"VoiceDescriptions", "SelectVoice:3", "Speak:Haus",
                                         "VoiceDescriptions", "SelectVoice:2", "Speak:Bau",
                                         "VoiceDescriptions", "SelectVoice:1", "Speak:building"}));
    // Returns an index into the list, or -1 when no entry counts as German; "Germanic" does not
    // count, while "Deutsch" at index 1 does.
    EXPECT_EQ(FirstGermanVoice(log.voices), 2);
    EXPECT_EQ(FirstGermanVoice({"English", "Deutsch", "German (de-DE)"}), 1);
    EXPECT_EQ(FirstGermanVoice({"English (en)", "Germanic"}), -1);
    EXPECT_EQ(dialogs.Beeps(), 0);
}

// A failing Stop is reported by a beep instead of an exception.
TEST_F(SpeechRules, StopReachesTheEngineAndNeverRaises) {
    StopSpeaking(voice);
    EXPECT_EQ(log.requests, QStringList{"Stop"});
    log.failing = QStringLiteral("Stop");
    StopSpeaking(voice);
    EXPECT_EQ(dialogs.Beeps(), 1);
}

// Apart from Speak and Stop, failures reach the caller with the engine's message and class name
// unchanged, and without a beep. A failing list read also fails SelectVoice.
TEST_F(SpeechRules, EngineErrorsReachTheCallerWithTheEngineText) {
    log.voices = {"Anna"};
    const struct {
        QString failing;
        std::function<void()> call;
    } cases[] = {
        {"SetRate", [&] { SetRate(voice, 1); }},
        {"VoiceDescriptions", [&] { VoiceDescriptions(voice); }},
        {"VoiceDescriptions", [&] { SelectVoice(voice, QStringLiteral("Anna")); }},
        {"SelectVoice", [&] { SelectVoice(voice, QStringLiteral("Anna")); }},
    };
    for (const auto& c : cases) {
        log.failing = c.failing;
        try {
            c.call();
            ADD_FAILURE() << c.failing.toStdString() << " did not raise";
        } catch (const ESpeechError& error) {
            EXPECT_EQ(error.Message(), c.failing + QStringLiteral(" refused by the engine"));
            EXPECT_EQ(error.ClassName(), QStringLiteral("ESpeechError"));
        }
    }
    EXPECT_EQ(dialogs.Beeps(), 0);
}

// Unlike Speak, these raise rather than beep when no engine is assigned.
TEST_F(SpeechRules, WithoutVoiceObjectTheOtherOperationsRaise) {
    TSpeechVoice none = dialogs.Voice();
    EXPECT_THROW(SetRate(none, -5), ESpeechError);
    EXPECT_THROW(VoiceDescriptions(none), ESpeechError);
    EXPECT_THROW(SelectVoice(none, QStringLiteral("Anna")), ESpeechError);
    EXPECT_EQ(dialogs.Beeps(), 0);
}

// If the factory throws, the exception reaches the caller as is and the field stays empty.
TEST_F(SpeechRules, CreateVoiceFillsTheFieldWithTheEngineItMade) {
    ASSERT_FALSE(voice.IsEmpty());
    Speak(voice, QStringLiteral("x"));
    EXPECT_EQ(log.requests, QStringList{"Speak:x"});

    TSpeechVoice failed = dialogs.Voice(
        []() -> std::unique_ptr<ISpeechEngine> { throw EOleSysError(QStringLiteral("kaputt")); });
    EXPECT_THROW(CreateVoice(failed), EOleSysError);
    EXPECT_TRUE(failed.IsEmpty());
}

// No speech service and no sound device: the error names both reasons, and the run goes on
// with beeps.
TEST(SpeechWithoutEngines, CreateVoiceRaisesWhyAndSpeakBeeps) {
    // Both backends are made to fail: no speech service, PULSE_SERVER pointing at a socket that
    // does not exist, and ALSA reading an empty configuration.
    testing::NoSpeechService noService;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile emptyConfig(dir.path() + "/alsa.conf");
    ASSERT_TRUE(emptyConfig.open(QIODevice::WriteOnly));
    emptyConfig.close();
    testing::ScopedEnv env;
    env.Set("PULSE_SERVER", "unix:" + dir.path() + "/none");
    env.Set("ALSA_CONFIG_PATH", emptyConfig.fileName());

    ScriptedDialogs dialogs;
    TSpeechVoice voice = dialogs.Voice();
    try {
        CreateVoice(voice);
        ADD_FAILURE() << "CreateVoice made an engine";
    } catch (const EOleSysError& error) {
        const QString text = error.Message();
        // The single error carries both backends' texts.
        EXPECT_TRUE(text.contains(QStringLiteral("Can't connect"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Cannot initialize the audio device")))
            << text.toStdString();
    }
    EXPECT_TRUE(voice.IsEmpty());
    // An engine that failed to build is handled like a missing one: Speak gives one beep.
    Speak(voice, QStringLiteral("hallo"));
    EXPECT_EQ(dialogs.Beeps(), 1);
}

} // namespace
} // namespace tarvesk
