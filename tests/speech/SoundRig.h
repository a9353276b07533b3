// Real sound without a sound card: a private PulseAudio server whose only sink is a null sink,
// a recorder on that sink's monitor, and a private speech-dispatcher that plays into it. Each
// lives in a temporary folder and points this process's environment at itself while it lives.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvesk::testing {

// Recorded audio, mono 16 bit.
struct Sound {
    std::vector<short> samples;
    int rate = 0;

    // Seconds from the first to the last sample above the noise floor; 0 for silence.
    double AudibleSeconds() const;

    // Of the samples above the noise floor, the share whose sign differs from the one before.
    double ZeroCrossingRate() const;
};

// Sets environment variables and puts back their earlier values when it ends.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void Set(const std::string& name, const QString& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class NullSink {
public:
    // Raises std::runtime_error when the server does not come up.
    NullSink();
    ~NullSink();
    NullSink(const NullSink&) = delete;
    NullSink& operator=(const NullSink&) = delete;

    // Records the sink while `action` runs and until a pause of `settle` follows the sound (or
    // `limit` has passed), so that speech queued by `action` is heard to its end.
    Sound Record(const std::function<void()>& action,
                 std::chrono::milliseconds settle = std::chrono::milliseconds(1500),
                 std::chrono::milliseconds limit = std::chrono::seconds(30));

    // Runs `action` while the sound server is stopped: a sound device that takes no samples.
    // The server goes on afterwards, also when `action` raises.
    void Stalled(const std::function<void()>& action);

private:
    ScopedEnv env_;
    QTemporaryDir dir_;
    QProcess server_;
};

class SpeechService {
public:
    enum class Modules {
        Installed,
        // Only the dummy module, as on a machine without the espeak-ng module.
        DummyOnly,
    };
    // Starts speech-dispatcher on a socket of its own, playing into the current PulseAudio
    // server, and points SPEECHD_ADDRESS at it. Raises std::runtime_error when it fails.
    explicit SpeechService(Modules modules = Modules::Installed);
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    // Ends the service as if it had gone away under its clients.
    void Stop();
    // Starts it again on the same socket, as a restarted service.
    void Start();

private:
    ScopedEnv env_;
    QTemporaryDir dir_;
    QString socket_;
    QStringList arguments_;
    QProcess server_;
};

// Points the speech-dispatcher client at a socket nobody serves and keeps it from starting the
// user's own service, for as long as it lives.
class NoSpeechService {
public:
    NoSpeechService();
    ~NoSpeechService();
    NoSpeechService(const NoSpeechService&) = delete;
    NoSpeechService& operator=(const NoSpeechService&) = delete;

private:
    ScopedEnv env_;
    QTemporaryDir dir_;
};

} // namespace tarvesk::testing
