#include "EspeakEngine.h"

#include <espeak-ng/espeak_ng.h>
#include <pcaudiolib/audio.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

namespace tarvesk {

namespace {

constexpr int kNormalWpm = 175;
constexpr int kSlowestWpm = 80;
constexpr int kFastestWpm = 450;

QString StatusText(espeak_ng_STATUS status) {
    char text[512] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return QString::fromUtf8(text);
}

void Check(espeak_ng_STATUS status) {
    if (status != ENS_OK)
        throw ESpeechError(StatusText(status));
}

// In playback mode espeak-ng reports success even when no sound device can be opened: the
// failure only shows in its own thread once a text is spoken. So the device is tried here first,
// through the same audio library espeak-ng plays with.
void ProbeSoundDevice() {
    audio_object* device = create_audio_device_object(nullptr, "Tarvesk", "Sprachausgabe");
    if (!device)
        throw ESpeechError(StatusText(ENS_AUDIO_ERROR));
    const int error = audio_object_open(device, AUDIO_OBJECT_FORMAT_S16LE, 22050, 1);
    QString reason;
    if (error != 0) {
        const char* detail = audio_object_strerror(device, error);
        reason = StatusText(ENS_AUDIO_ERROR) +
                 (detail ? QStringLiteral(": ") + QString::fromUtf8(detail) : QString());
    } else {
        audio_object_close(device);
    }
    audio_object_destroy(device);
    if (error != 0)
        throw ESpeechError(reason);
}

int CollectSamples(short* samples, int count, espeak_EVENT* events) {
    if (samples && count > 0 && events && events->user_data)
        static_cast<EspeakEngine*>(events->user_data)->Append(samples, count);
    return 0;
}

// The one set-up of this process: its output once it succeeded, or the reason it failed for
// good (espeak-ng must not be initialised a second time).
struct Setup {
    std::mutex mutex;
    std::optional<EspeakEngine::Output> output;
    QString failure;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void SetUpOnce(EspeakEngine::Output output) {
    Setup& setup = TheSetup();
    std::lock_guard lock(setup.mutex);
    if (setup.output) {
        if (*setup.output != output)
            throw ESpeechError(
                QStringLiteral("eSpeak NG ist in diesem Programm schon für eine andere "
                               "Ausgabe eingerichtet."));
        return;
    }
    if (!setup.failure.isEmpty())
        throw ESpeechError(setup.failure);

    // A missing sound device is no reason to give up espeak-ng for good: checked before it is
    // set up, so that a later attempt can still succeed.
    if (output == EspeakEngine::Output::Playback)
        ProbeSoundDevice();

    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status == ENS_OK)
        status = espeak_ng_InitializeOutput(output == EspeakEngine::Output::Playback
                                                ? ENOUTPUT_MODE_SPEAK_AUDIO
                                                : ENOUTPUT_MODE_SYNCHRONOUS,
                                            0, nullptr);
    if (status != ENS_OK) {
        setup.failure = StatusText(status);
        throw ESpeechError(setup.failure);
    }
    if (output == EspeakEngine::Output::Memory)
        espeak_SetSynthCallback(&CollectSamples);
    setup.output = output;
}

} // namespace

EspeakEngine::EspeakEngine(Output output) : output_(output) {
    SetUpOnce(output);
}

void EspeakEngine::Speak(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // Playback: queued for espeak-ng's thread, returns at once; Memory: synthesised right here.
    Check(espeak_ng_Synthesize(utf8.constData(), static_cast<std::size_t>(utf8.size()) + 1, 0,
                               POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                               output_ == Output::Memory ? this : nullptr));
}

int EspeakEngine::WordsPerMinute(std::int32_t rate) {
    const double step = std::clamp(rate, -10, 10) / 10.0;
    const double wpm = step < 0 ? kNormalWpm * std::pow(double{kSlowestWpm} / kNormalWpm, -step)
                                : kNormalWpm * std::pow(double{kFastestWpm} / kNormalWpm, step);
    return std::clamp(static_cast<int>(std::lround(wpm)), kSlowestWpm, kFastestWpm);
}

void EspeakEngine::SetRate(std::int32_t rate) {
    // In playback mode the change is queued too, so texts already waiting keep their rate.
    Check(espeak_ng_SetParameter(espeakRATE, WordsPerMinute(rate), 0));
}

QStringList EspeakEngine::VoiceDescriptions() {
    QStringList descriptions;
    voiceNames_.clear();
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    for (const espeak_VOICE** voice = voices; voice && *voice; ++voice) {
        descriptions << QString::fromUtf8((*voice)->name);
        voiceNames_.emplace_back((*voice)->name);
    }
    return descriptions;
}

void EspeakEngine::SelectVoice(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= voiceNames_.size())
        throw ESpeechError(QStringLiteral("eSpeak NG: keine Stimme an Position %1.").arg(index));
    // espeak-ng changes the voice at once, not through its queue; changing it under a text that
    // is being synthesised is unsafe, so the texts already queued are spoken first.
    if (output_ == Output::Playback)
        Check(espeak_ng_Synchronize());
    Check(espeak_ng_SetVoiceByName(voiceNames_[static_cast<std::size_t>(index)].constData()));
}

std::vector<short> EspeakEngine::TakeSamples() {
    return std::exchange(samples_, {});
}

int EspeakEngine::SampleRate() {
    return espeak_ng_GetSampleRate();
}

void EspeakEngine::Append(const short* samples, int count) {
    samples_.insert(samples_.end(), samples, samples + count);
}

} // namespace tarvesk
