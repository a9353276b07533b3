#include "SpeechDispatcherEngine.h"

#include <libspeechd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <pthread.h>

namespace tarvesk {

namespace {

// libspeechd writes to its socket with write(); a service that went away would kill the whole
// program with SIGPIPE. Blocked for the call, a pending SIGPIPE of ours is taken afterwards.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~SigpipeBlock() {
        if (!wasPending_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec none{};
                sigtimedwait(&pipe_, nullptr, &none);
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_ = false;
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, FreeDeleter>;

struct VoicesDeleter {
    void operator()(SPDVoice** voices) const { free_spd_voices(voices); }
};

const QString kServiceName = QStringLiteral("Speech Dispatcher");

QString ConnectionLost() {
    return kServiceName + QStringLiteral(": keine Verbindung zum Sprachdienst.");
}

} // namespace

class SpeechDispatcherEngine::Connection {
public:
    explicit Connection(SPDConnection* connection) : connection_(connection) {}
    ~Connection() {
        SigpipeBlock block;
        spd_close(connection_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    SPDConnection* get() const { return connection_; }

private:
    SPDConnection* connection_;
};

SpeechDispatcherEngine::SpeechDispatcherEngine(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

SpeechDispatcherEngine::~SpeechDispatcherEngine() = default;

std::unique_ptr<SpeechDispatcherEngine> SpeechDispatcherEngine::Connect() {
    SigpipeBlock block;
    char* error = nullptr;
    // Autospawn: the service has no other activation, and its other clients (the screen reader
    // among them) start it the same way; an administrator can switch that off in its settings.
    SPDConnection* connection =
        spd_open2("tarvesk", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    CString reason(error);
    if (!connection)
        throw ESpeechError(reason ? QString::fromUtf8(reason.get()).trimmed()
                                  : kServiceName + QStringLiteral(": keine Verbindung möglich."));
    return std::unique_ptr<SpeechDispatcherEngine>(
        new SpeechDispatcherEngine(std::make_unique<Connection>(connection)));
}

void SpeechDispatcherEngine::Command(const QByteArray& command) {
    SigpipeBlock block;
    char* reply = nullptr;
    const int result =
        spd_execute_command_with_reply(connection_->get(), command.constData(), &reply);
    CString owned(reply);
    if (result == 0)
        return;
    if (!owned)
        throw ESpeechError(ConnectionLost());
    throw ESpeechError(kServiceName + QStringLiteral(": ") +
                       QString::fromUtf8(owned.get()).trimmed());
}

void SpeechDispatcherEngine::Speak(const QString& text) {
    SigpipeBlock block;
    // MESSAGE: queued behind earlier messages, ours and the screen reader's, never cutting them.
    if (spd_say(connection_->get(), SPD_MESSAGE, text.toUtf8().constData()) < 0)
        throw ESpeechError(ConnectionLost());
}

int SpeechDispatcherEngine::ServiceRate(std::int32_t rate) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{rate} * 10, -100, 100));
}

void SpeechDispatcherEngine::SetRate(std::int32_t rate) {
    Command("SET SELF RATE " + QByteArray::number(ServiceRate(rate)));
}

QStringList SpeechDispatcherEngine::VoiceDescriptions() {
    std::unique_ptr<SPDVoice*, VoicesDeleter> voices;
    {
        SigpipeBlock block;
        voices.reset(spd_list_synthesis_voices(connection_->get()));
    }
    if (!voices)
        throw ESpeechError(kServiceName +
                           QStringLiteral(": die Liste der Stimmen ist nicht verfügbar."));
    QStringList descriptions;
    voiceNames_.clear();
    for (SPDVoice** voice = voices.get(); *voice; ++voice) {
        const QByteArray name((*voice)->name);
        const QString language = QString::fromUtf8((*voice)->language).trimmed();
        // The name with the language it speaks, as the service lists them.
        descriptions << (language.isEmpty()
                             ? QString::fromUtf8(name)
                             : QString::fromUtf8(name) + QStringLiteral(" (") + language + u')');
        voiceNames_.push_back(name);
    }
    return descriptions;
}

void SpeechDispatcherEngine::SelectVoice(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= voiceNames_.size())
        throw ESpeechError(kServiceName +
                           QStringLiteral(": keine Stimme an Position %1.").arg(index));
    Command("SET SELF SYNTHESIS_VOICE " + voiceNames_[static_cast<std::size_t>(index)]);
}

} // namespace tarvesk
