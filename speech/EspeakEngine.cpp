#include "EspeakEngine.h"

#include <espeak-ng/espeak_ng.h>
#include <pcaudiolib/audio.h>

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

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

// The playing thread. espeak-ng runs synchronously on it: each text is synthesised and handed to
// the sound device there, and waits for the device as long as it takes. Rate and voice changes
// go through the same queue, so that each applies to the texts queued after it and never changes
// espeak-ng under a text being synthesised.
class Player {
public:
    using Task = std::function<espeak_ng_STATUS()>;
    // A task that speaks; Drop() removes these from the queue.
    struct Queued {
        Task task;
        bool speaks = false;
    };

    Player() {
        // Detached: a stalled sound device may hold this thread for good, and the program's
        // end must not wait for it. For the same reason the player is never destroyed.
        std::thread([this] { Run(); }).detach();
    }

    void Post(Task task, bool speaks) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back({std::move(task), speaks});
        }
        wake_.notify_one();
    }

    // The texts not yet begun, taken from the queue; rate and voice changes stay.
    void Drop() {
        std::lock_guard lock(mutex_);
        std::erase_if(tasks_, [](const Queued& queued) { return queued.speaks; });
    }

    // The first failure of a queued task since the last call, raised once.
    void RaiseFailure() {
        std::lock_guard lock(mutex_);
        if (!failure_.isEmpty())
            throw ESpeechError(std::exchange(failure_, QString()));
    }

private:
    void Run() {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front().task);
                tasks_.pop_front();
            }
            const espeak_ng_STATUS status = task();
            if (status != ENS_OK) {
                std::lock_guard lock(mutex_);
                if (failure_.isEmpty())
                    failure_ = StatusText(status);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> tasks_;
    QString failure_;
};

// The one set-up of this process: its output once it succeeded, or the reason it failed for
// good (espeak-ng must not be initialised a second time).
struct Setup {
    std::mutex mutex;
    std::optional<EspeakEngine::Output> output;
    QString failure;
    // Listed once while nothing else uses espeak-ng: a later listing frees the list that the
    // playing thread may be reading while it selects a voice.
    std::vector<QByteArray> voiceNames;
    QStringList voiceDescriptions;
    Player* player = nullptr;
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
        status = espeak_ng_InitializeOutput(
            output == EspeakEngine::Output::Playback
                ? static_cast<espeak_ng_OUTPUT_MODE>(ENOUTPUT_MODE_SYNCHRONOUS |
                                                     ENOUTPUT_MODE_SPEAK_AUDIO)
                : ENOUTPUT_MODE_SYNCHRONOUS,
            0, nullptr);
    if (status != ENS_OK) {
        setup.failure = StatusText(status);
        throw ESpeechError(setup.failure);
    }
    if (output == EspeakEngine::Output::Memory)
        espeak_SetSynthCallback(&CollectSamples);
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    for (const espeak_VOICE** voice = voices; voice && *voice; ++voice) {
        setup.voiceDescriptions << QString::fromUtf8((*voice)->name);
        setup.voiceNames.emplace_back((*voice)->name);
    }
    if (output == EspeakEngine::Output::Playback)
        setup.player = new Player;
    setup.output = output;
}

// Runs an operation on espeak-ng: queued on the playing thread for playback, here otherwise.
void Run(EspeakEngine::Output output, Player::Task task, bool speaks = false) {
    if (output == EspeakEngine::Output::Memory) {
        Check(task());
        return;
    }
    Player& player = *TheSetup().player;
    player.RaiseFailure();
    player.Post(std::move(task), speaks);
}

} // namespace

EspeakEngine::EspeakEngine(Output output) : output_(output) {
    SetUpOnce(output);
}

void EspeakEngine::Speak(const QString& text) {
    // Memory: synthesised right here, its samples collected for this engine.
    void* collector = output_ == Output::Memory ? this : nullptr;
    Run(
        output_,
        [utf8 = text.toUtf8(), collector] {
            return espeak_ng_Synthesize(utf8.constData(), static_cast<std::size_t>(utf8.size()) + 1,
                                        0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, collector);
        },
        true);
}

int EspeakEngine::WordsPerMinute(std::int32_t rate) {
    const double step = std::clamp(rate, -10, 10) / 10.0;
    const double wpm = step < 0 ? kNormalWpm * std::pow(double{kSlowestWpm} / kNormalWpm, -step)
                                : kNormalWpm * std::pow(double{kFastestWpm} / kNormalWpm, step);
    return std::clamp(static_cast<int>(std::lround(wpm)), kSlowestWpm, kFastestWpm);
}

void EspeakEngine::SetRate(std::int32_t rate) {
    Run(
        output_,
        [wpm = WordsPerMinute(rate)] { return espeak_ng_SetParameter(espeakRATE, wpm, 0); });
}

QStringList EspeakEngine::VoiceDescriptions() {
    return TheSetup().voiceDescriptions;
}

void EspeakEngine::SelectVoice(int index) {
    const std::vector<QByteArray>& names = TheSetup().voiceNames;
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
        throw ESpeechError(QStringLiteral("eSpeak NG: keine Stimme an Position %1.").arg(index));
    Run(output_, [name = names[static_cast<std::size_t>(index)]] {
        return espeak_ng_SetVoiceByName(name.constData());
    });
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

void EspeakEngine::SelectLanguage(const QString& language) {
    Run(
        output_,
        [code = language.toUtf8()] {
            espeak_VOICE wanted{};
            wanted.languages = code.constData();
            return espeak_ng_SetVoiceByProperties(&wanted);
        });
}

void EspeakEngine::Stop() {
    // Memory output has nothing queued: each text is done when Speak returns.
    if (output_ == Output::Playback)
        TheSetup().player->Drop();
}

} // namespace tarvesk
