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

const QString kServiceName = QStringLiteral("Speech Dispatcher");

QString ConnectionLost() {
    return kServiceName + QStringLiteral(": keine Verbindung zum Sprachdienst.");
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ServiceError(std::string_view reply) {
    return kServiceName + QStringLiteral(": ") + FromUtf8(reply).trimmed();
}

bool IsCode(std::string_view text) {
    return text.size() == 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// As the library judges a reply: by the code that opens it, below 300 a success.
bool IsSuccess(std::string_view reply) {
    return reply.size() >= 3 && IsCode(reply.substr(0, 3)) && reply[0] >= '1' && reply[0] <= '2';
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
    throw ESpeechError(ServiceError(owned.get()));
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

SpeechDispatcherEngine::VoiceList SpeechDispatcherEngine::ParseVoiceList(std::string_view reply) {
    if (!IsSuccess(reply))
        throw ESpeechError(ServiceError(reply));
    VoiceList list;
    const auto lines = static_cast<std::size_t>(std::count(reply.begin(), reply.end(), '\n'));
    list.names.reserve(lines);
    list.descriptions.reserve(static_cast<qsizetype>(lines));
    constexpr std::string_view kLineEnd = "\r\n";
    for (std::size_t pos = 0; pos < reply.size();) {
        const std::size_t end = std::min(reply.find(kLineEnd, pos), reply.size());
        const std::string_view line = reply.substr(pos, end - pos);
        pos = end + kLineEnd.size();
        // "249-" opens each voice's line, "249 " the closing line.
        if (line.size() >= 4 && IsCode(line.substr(0, 3)) && line[3] == ' ')
            return list;
        if (line.size() < 4 || !IsCode(line.substr(0, 3)) || line[3] != '-')
            throw ESpeechError(kServiceName +
                               QStringLiteral(": unerwartete Zeile in der Liste der Stimmen: ") +
                               FromUtf8(line));
        // Name, language and variant, separated by tabs; the name goes back to the service as is.
        const std::string_view fields = line.substr(4);
        const std::size_t tab = fields.find('\t');
        const std::string_view name = fields.substr(0, tab);
        std::string_view language;
        if (tab != std::string_view::npos) {
            language = fields.substr(tab + 1);
            language = language.substr(0, language.find('\t'));
        }
        const QString shown = FromUtf8(name);
        const QString spoken = FromUtf8(language).trimmed();
        list.descriptions << (spoken.isEmpty() ? shown
                                               : shown + QStringLiteral(" (") + spoken + u')');
        list.names.emplace_back(name.data(), static_cast<qsizetype>(name.size()));
    }
    throw ESpeechError(kServiceName +
                       QStringLiteral(": die Liste der Stimmen endet unvollständig."));
}

QStringList SpeechDispatcherEngine::VoiceDescriptions() {
    // The library's own listing reads the reply again from its start for every voice, which
    // takes seconds for espeak-ng's thousands of voices; the raw reply is read here in one pass.
    char* reply = nullptr;
    {
        SigpipeBlock block;
        // Its result only repeats the reply's code, which the parser reads.
        spd_execute_command_with_reply(connection_->get(), "LIST SYNTHESIS_VOICES", &reply);
    }
    CString owned(reply);
    if (!owned)
        throw ESpeechError(ConnectionLost());
    VoiceList list = ParseVoiceList(owned.get());
    voiceNames_ = std::move(list.names);
    return list.descriptions;
}

void SpeechDispatcherEngine::SelectVoice(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= voiceNames_.size())
        throw ESpeechError(kServiceName +
                           QStringLiteral(": keine Stimme an Position %1.").arg(index));
    Command("SET SELF SYNTHESIS_VOICE " + voiceNames_[static_cast<std::size_t>(index)]);
}

} // namespace tarvesk
