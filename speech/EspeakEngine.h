// espeak-ng inside the program, for when no speech service answers. espeak-ng can be set up
// only once per process, so every engine of a process shares that one set-up and its output.
#pragma once

#include "speech/Speech.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace tarvesk {

class EspeakEngine final : public ISpeechEngine {
public:
    enum class Output {
        // Played on the sound device by espeak-ng's own thread, queued behind earlier texts.
        Playback,
        // Synthesised while Speak runs and kept in memory (tests, measurements).
        Memory,
    };

    // Raises ESpeechError with espeak-ng's reason: no sound device for Playback, missing voice
    // data, or a process whose espeak-ng was already set up for the other output.
    explicit EspeakEngine(Output output);

    void Speak(const QString& text) override;
    void SetRate(std::int32_t rate) override;
    QStringList VoiceDescriptions() override;
    void SelectVoice(int index) override;

    // Memory output: the samples synthesised since the last call (mono, 16 bit, SampleRate()).
    std::vector<short> TakeSamples();
    static int SampleRate();

    // Our rate -10..10 as words per minute: 0 is espeak-ng's normal 175, -10 its slowest 80 and
    // 10 its fastest 450, each step the same factor; beyond that the slowest or fastest.
    static int WordsPerMinute(std::int32_t rate);

    // Memory output: called by espeak-ng with each block of samples.
    void Append(const short* samples, int count);

private:
    Output output_;
    std::vector<QByteArray> voiceNames_;
    std::vector<short> samples_;
};

} // namespace tarvesk
