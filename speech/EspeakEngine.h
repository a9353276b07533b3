// espeak-ng inside the program, for when no speech service answers. espeak-ng can be set up
// only once per process, so every engine of a process shares that one set-up, its output and,
// for playback, the one thread that plays.
#pragma once

#include "speech/Speech.h"

#include <cstdint>
#include <vector>

namespace tarvesk {

class EspeakEngine final : public ISpeechEngine {
public:
    enum class Output {
        // Played on the sound device by a thread of the engine's own: every operation is queued
        // there behind the earlier ones and the caller never waits for the sound device.
        Playback,
        // Synthesised while Speak runs and kept in memory (tests, measurements).
        Memory,
    };

    // Raises ESpeechError with espeak-ng's reason: no sound device for Playback, missing voice
    // data, or a process whose espeak-ng was already set up for the other output.
    explicit EspeakEngine(Output output);

    void Speak(const QString& text) override;
    // Playback: a failure of an earlier queued operation is raised by the next call.
    void SetRate(std::int32_t rate) override;
    QStringList VoiceDescriptions() override;
    void SelectVoice(int index) override;
    void SelectLanguage(const QString& language) override;
    // Playback: drops the texts queued and not yet begun; the one playing is played to its end,
    // since espeak-ng cannot be stopped from another thread while it plays synchronously.
    void Stop() override;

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
    std::vector<short> samples_;
};

} // namespace tarvesk
