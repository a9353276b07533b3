// A speech service that takes the connection and never answers, in place of speech-dispatcher:
// the voice must come without it, in a few seconds, never hang the start.
#include "speech/Speech.h"
#include "speech/SpeechDispatcherEngine.h"
#include "tests/support/SilentListener.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tarvesk {
namespace {

// Points the service's library at the listener; the real service is never started.
class SilentService : public ::testing::Test {
protected:
    void SetUp() override {
        const QByteArray address = "inet_socket:" + listener_.HostAndPort().toLatin1();
        ::setenv("SPEECHD_ADDRESS", address.constData(), 1);
        ::setenv("SPEECHD_CMD", "/bin/false", 1);
        timer_.start();
    }
    void TearDown() override {
        ::unsetenv("SPEECHD_ADDRESS");
        ::unsetenv("SPEECHD_CMD");
    }
    // Far below the minutes a blocking library waits; the limit itself is two seconds.
    void ExpectNoHang() const { EXPECT_LT(timer_.elapsed(), 15000); }

    testing::SilentListener listener_;
    QElapsedTimer timer_;
};

TEST_F(SilentService, ConnectingGivesUpWithTheReason) {
    try {
        SpeechDispatcherEngine::Connect();
        ADD_FAILURE() << "a service that never answers was taken";
    } catch (const ESpeechError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Speech Dispatcher: keine Antwort innerhalb von 2000 ms."));
    }
    ExpectNoHang();
}

// Treated as absent: espeak-ng speaks instead, or, where it has no sound device either, the
// error names both reasons and the window goes on without a voice.
TEST_F(SilentService, TheVoiceComesWithoutIt) {
    TSpeechVoice voice([] {});
    try {
        CreateVoice(voice);
        EXPECT_FALSE(voice.IsEmpty());
        EXPECT_EQ(dynamic_cast<SpeechDispatcherEngine*>(voice.Engine()), nullptr);
    } catch (const EOleSysError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("keine Antwort"))) << error.what();
    }
    ExpectNoHang();
}

// Connected, it goes silent: a text to read out waits half a second, then gives up without
// asking again, and the caller beeps.
TEST(ServiceSilentAfterGreeting, ATextToReadOutGivesUpInHalfASecond) {
    testing::SilentAfterGreeting service;
    const QByteArray address = "inet_socket:" + service.HostAndPort().toLatin1();
    ::setenv("SPEECHD_ADDRESS", address.constData(), 1);
    auto engine = SpeechDispatcherEngine::Connect();
    QElapsedTimer timer;
    timer.start();
    try {
        engine->Speak(QStringLiteral("house"));
        ADD_FAILURE() << "a silent service took the text";
    } catch (const ESpeechError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Speech Dispatcher: keine Antwort innerhalb von 500 ms."));
    }
    EXPECT_LT(timer.elapsed(), 5000);
    ::unsetenv("SPEECHD_ADDRESS");
}

} // namespace
} // namespace tarvesk
