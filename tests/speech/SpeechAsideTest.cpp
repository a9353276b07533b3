// A voice whose engine waits for a service asks it from a thread of its own: the caller never
// waits, the requests reach the engine in the order made, a stop drops the texts that wait, a
// failure gives the beep, and a voice that goes while its engine hangs tells nothing afterwards.
#include "speech/Speech.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tarvesk {
namespace {

using namespace std::chrono_literals;

// What the engine was asked, and whether it hangs: each call waits until it is let go (at most
// a few seconds, so that a voice that waited in the caller shows as calls made too early).
struct Service {
    std::mutex mutex;
    std::condition_variable changed;
    QStringList calls;
    // The calls begun, hanging or not.
    int begun = 0;
    bool hanging = true;
    bool refusing = false;

    void LetGo() {
        const std::lock_guard lock(mutex);
        hanging = false;
        changed.notify_all();
    }
    QStringList Calls() {
        const std::lock_guard lock(mutex);
        return calls;
    }
    // The calls once there are `count`, or as many as came within a few seconds.
    QStringList CallsOnce(qsizetype count) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 10s, [&] { return calls.size() >= count; });
        return calls;
    }
    // The calls once `last` came, or as many as came within a few seconds.
    QStringList CallsUntil(const QString& last) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 10s, [&] { return calls.contains(last); });
        return calls;
    }
    // Whether a call began (and hangs) within a few seconds.
    bool Begun() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return begun > 0; });
    }
};

class HangingEngine final : public ISpeechEngine {
public:
    explicit HangingEngine(Service& service) : service_(service) {}
    void Speak(const QString& text) override { Call(QStringLiteral("Speak ") + text); }
    void SetRate(std::int32_t rate) override { Call(QStringLiteral("SetRate %1").arg(rate)); }
    QStringList VoiceDescriptions() override {
        Call(QStringLiteral("VoiceDescriptions"));
        return {QStringLiteral("English (en)"), QStringLiteral("German (de)")};
    }
    void SelectVoice(int index) override { Call(QStringLiteral("SelectVoice %1").arg(index)); }
    void SelectLanguage(const QString& language) override {
        Call(QStringLiteral("SelectLanguage ") + language);
    }
    void Stop() override { Call(QStringLiteral("Stop")); }
    bool WaitsForService() const override { return true; }

private:
    void Call(const QString& call) {
        std::unique_lock lock(service_.mutex);
        ++service_.begun;
        service_.changed.notify_all();
        service_.changed.wait_for(lock, 3s, [&] { return !service_.hanging; });
        service_.calls << (service_.refusing ? QStringLiteral("refused ") + call : call);
        service_.changed.notify_all();
        if (service_.refusing)
            throw ESpeechError(call + QStringLiteral(" refused"));
    }
    Service& service_;
};

class SpeechAside : public ::testing::Test {
protected:
    SpeechAside() {
        CreateVoice(*voice);
        EXPECT_TRUE(voice->RunsAside());
    }
    // After the engine is let go: the beeps that came within a few seconds.
    int BeepsOnce(int count) {
        for (int i = 0; i < 100 && beeps < count; ++i)
            std::this_thread::sleep_for(50ms);
        return beeps;
    }

    Service service;
    std::atomic<int> beeps = 0;
    std::unique_ptr<TSpeechVoice> voice = std::make_unique<TSpeechVoice>(
        [this] { ++beeps; }, [this] { return std::make_unique<HangingEngine>(service); });
};

TEST_F(SpeechAside, TheCallerNeverWaitsAndTheRequestsComeInOrder) {
    Speak(*voice, QStringLiteral("house"));
    SetRate(*voice, 3);
    SelectVoice(*voice, QStringLiteral("German (de)"));
    Speak(*voice, QStringLiteral("Haus"), TLanguage::German);
    EXPECT_EQ(service.Calls(), QStringList());
    service.LetGo();
    // The German voice is named with the English one, and chosen for the German text.
    EXPECT_EQ(service.CallsOnce(6), (QStringList{"Speak house", "SetRate 3", "VoiceDescriptions",
                                                 "SelectVoice 1", "SelectVoice 1", "Speak Haus"}));
    EXPECT_EQ(beeps, 0);
}

// The texts that wait are dropped; the rate and the stop itself go on to the engine.
TEST_F(SpeechAside, AStopDropsTheTextsThatWait) {
    Speak(*voice, QStringLiteral("one"));
    Speak(*voice, QStringLiteral("two"));
    SetRate(*voice, -2);
    Speak(*voice, QStringLiteral("three"));
    StopSpeaking(*voice);
    Speak(*voice, QStringLiteral("four"));
    service.LetGo();
    const QStringList calls = service.CallsUntil(QStringLiteral("Speak four"));
    // The first text may have begun before the stop.
    const QStringList rest{"SetRate -2", "Stop", "Speak four"};
    EXPECT_TRUE(calls == rest || calls == QStringList{"Speak one"} + rest)
        << calls.join(QStringLiteral(", ")).toStdString();
}

TEST_F(SpeechAside, EachFailureGivesOneBeep) {
    service.refusing = true;
    Speak(*voice, QStringLiteral("house"));
    SetRate(*voice, 1);
    EXPECT_EQ(beeps, 0);
    service.LetGo();
    EXPECT_EQ(BeepsOnce(2), 2);
    // A caller that waits for the list gets the error itself.
    EXPECT_THROW(VoiceDescriptions(*voice), ESpeechError);
    EXPECT_EQ(beeps, 2);
}

// The window closes while the service hangs: it does not wait, and the failure that comes later
// reaches no one.
TEST_F(SpeechAside, AVoiceGoneWhileItsServiceHangsTellsNothing) {
    service.refusing = true;
    Speak(*voice, QStringLiteral("house"));
    Speak(*voice, QStringLiteral("waits"));
    ASSERT_TRUE(service.Begun());
    voice.reset();
    EXPECT_EQ(service.Calls(), QStringList());
    service.LetGo();
    // The text that waited went with the voice.
    EXPECT_EQ(service.CallsOnce(1), QStringList{"refused Speak house"});
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(service.Calls(), QStringList{"refused Speak house"});
    EXPECT_EQ(beeps, 0);
}

} // namespace
} // namespace tarvesk
