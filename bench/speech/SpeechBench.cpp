// Measures how long Speak keeps the caller with each engine (it must only queue), how long the
// queued speech then plays, and how long the voice list takes; for speech-dispatcher also how
// much of that the service itself takes, asked on its socket directly. Both engines play into a
// private null sink; with --pick it first reports which engine CreateVoice makes in this
// environment.
#include "speech/EspeakEngine.h"
#include "speech/Speech.h"
#include "speech/SpeechDispatcherEngine.h"
#include "tests/speech/SoundRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace tarvesk;

namespace {

const QString kWords = QStringLiteral("go went gone");
constexpr int kRounds = 10;

double Microseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1000.0;
}

void Measure(const char* name, TSpeechVoice& voice, testing::NullSink& sink) {
    std::vector<double> calls;
    double audible = 0;
    for (int round = 0; round < kRounds; ++round) {
        const testing::Sound sound = sink.Record([&] {
            QElapsedTimer timer;
            timer.start();
            Speak(voice, kWords);
            calls.push_back(Microseconds(timer));
        });
        audible += sound.AudibleSeconds();
    }
    std::sort(calls.begin(), calls.end());
    std::printf("%-18s Speak returns after: min %.0f us, median %.0f us, max %.0f us (%d calls); "
                "the speech then plays %.2f s\n",
                name, calls.front(), calls[calls.size() / 2], calls.back(), kRounds,
                audible / kRounds);

    QElapsedTimer timer;
    timer.start();
    const int count = int(VoiceDescriptions(voice).size());
    std::printf("%-18s VoiceDescriptions: %d voices in %.1f ms\n", name, count,
                Microseconds(timer) / 1000.0);
}

struct Socket {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ~Socket() {
        if (fd >= 0)
            close(fd);
    }
};

// The service's own time for the voice list: LIST SYNTHESIS_VOICES written to its socket and the
// reply read in large pieces, the time to the reply's first byte and to its closing line; then
// the time our parser takes for that reply. What VoiceDescriptions takes beyond the two is the
// library reading the reply from its unbuffered stream, one read() per byte.
void MeasureServiceList() {
    const char* address = std::getenv("SPEECHD_ADDRESS");
    const std::string_view prefix = "unix_socket:";
    if (!address || !std::string_view(address).starts_with(prefix)) {
        std::printf("speech-dispatcher  no socket address to measure the service on\n");
        return;
    }
    const std::string path = std::string(address).substr(prefix.size());
    Socket s;
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path.c_str(), sizeof(where.sun_path) - 1);
    if (s.fd < 0 || connect(s.fd, reinterpret_cast<sockaddr*>(&where), sizeof(where)) != 0) {
        std::printf("speech-dispatcher  no socket at %s\n", path.c_str());
        return;
    }
    const auto finished = [](std::string_view reply) {
        if (!reply.ends_with("\r\n"))
            return false;
        reply.remove_suffix(2);
        const std::size_t end = reply.rfind("\r\n");
        const std::string_view last = end == std::string_view::npos ? reply : reply.substr(end + 2);
        return last.size() >= 4 && last[3] == ' ';
    };
    std::string reply;
    for (int round = 0; round < 3; ++round) {
        const std::string_view command = "LIST SYNTHESIS_VOICES\r\n";
        reply.clear();
        std::vector<char> buffer(1 << 16);
        QElapsedTimer timer;
        timer.start();
        if (write(s.fd, command.data(), command.size()) != ssize_t(command.size())) {
            std::printf("speech-dispatcher  writing to the socket failed\n");
            return;
        }
        double first = -1;
        while (!finished(reply)) {
            const ssize_t got = read(s.fd, buffer.data(), buffer.size());
            if (got <= 0) {
                std::printf("speech-dispatcher  the reply broke off after %zu bytes\n",
                            reply.size());
                return;
            }
            if (first < 0)
                first = Microseconds(timer) / 1000.0;
            reply.append(buffer.data(), std::size_t(got));
        }
        std::printf("speech-dispatcher  LIST SYNTHESIS_VOICES on the socket: first byte after "
                    "%.1f ms, all %zu bytes after %.1f ms\n",
                    first, reply.size(), Microseconds(timer) / 1000.0);
    }
    QElapsedTimer timer;
    timer.start();
    const auto list = SpeechDispatcherEngine::ParseVoiceList(reply);
    std::printf("speech-dispatcher  ParseVoiceList of that reply: %zu voices in %.1f ms\n",
                list.names.size(), Microseconds(timer) / 1000.0);
}

// A failed Speak beeps in the program; here it is said, since it spoils the measurement.
void SayBeep() {
    std::fputs("speech_bench: a text was not spoken (the program would beep)\n", stderr);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--pick") == 0) {
        TSpeechVoice voice(SayBeep);
        try {
            CreateVoice(voice);
            std::printf("CreateVoice here picks: %s\n",
                        dynamic_cast<SpeechDispatcherEngine*>(voice.Engine())
                            ? "speech-dispatcher"
                            : "espeak-ng in-process");
        } catch (const Exception& error) {
            std::printf("CreateVoice here raises: %s\n", qPrintable(error.Message()));
        }
    }

    testing::NullSink sink;
    {
        testing::SpeechService service;
        TSpeechVoice voice(SayBeep);
        voice.Assign(SpeechDispatcherEngine::Connect());
        SetRate(voice, 0);
        Measure("speech-dispatcher", voice, sink);
        MeasureServiceList();
    }
    TSpeechVoice voice(SayBeep);
    voice.Assign(std::make_unique<EspeakEngine>(EspeakEngine::Output::Playback));
    SetRate(voice, 0);
    Measure("espeak-ng", voice, sink);
    return 0;
}
