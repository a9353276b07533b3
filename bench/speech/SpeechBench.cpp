// Measures how long Speak keeps the caller with each engine (it must only queue), how long the
// queued speech then plays, and how long the voice list takes. Both engines play into a private
// null sink; with --pick it first reports which engine CreateVoice makes in this environment.
#include "speech/EspeakEngine.h"
#include "speech/Speech.h"
#include "speech/SpeechDispatcherEngine.h"
#include "tests/speech/SoundRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--pick") == 0) {
        TSpeechVoice voice;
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
        TSpeechVoice voice;
        voice.Assign(SpeechDispatcherEngine::Connect());
        SetRate(voice, 0);
        Measure("speech-dispatcher", voice, sink);
    }
    TSpeechVoice voice;
    voice.Assign(std::make_unique<EspeakEngine>(EspeakEngine::Output::Playback));
    SetRate(voice, 0);
    Measure("espeak-ng", voice, sink);
    return 0;
}
