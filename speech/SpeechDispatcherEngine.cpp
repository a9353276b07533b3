#include "SpeechDispatcherEngine.h"

#include "speech/WithinTime.h"

#include <libspeechd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <sys/socket.h>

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

// How long the service may take to answer: at start-up and in the settings window a few seconds,
// for a text to be read out far less, since the user waits for it.
constexpr std::chrono::milliseconds kConnectLimit{2000};
constexpr std::chrono::milliseconds kCommandLimit{3000};
// The first listing starts the service's output modules, and espeak-ng lists thousands of
// voices: seconds on a desktop, many more on a busy machine.
constexpr std::chrono::milliseconds kListLimit{20000};
constexpr std::chrono::milliseconds kSpeakLimit{500};

QString NoAnswer(std::chrono::milliseconds limit) {
    return kServiceName + QStringLiteral(": keine Antwort innerhalb von %1 ms.").arg(limit.count());
}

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
           std::all_of(
               text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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

    // Autospawn: the service has no other activation, and its other clients (the screen reader
    // among them) start it the same way; an administrator can switch that off in its settings.
    // A service that takes the connection and never answers counts as none.
    static std::unique_ptr<Connection> Open(std::chrono::milliseconds limit) {
        auto opened = detail::RunWithin<std::unique_ptr<Connection>>(limit, [] {
            SigpipeBlock block;
            char* error = nullptr;
            SPDConnection* connection =
                spd_open2("tarvesk", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
            CString reason(error);
            if (!connection)
                throw ESpeechError(reason ? QString::fromUtf8(reason.get()).trimmed()
                                          : kServiceName +
                                                QStringLiteral(": keine Verbindung möglich."));
            return std::make_unique<Connection>(connection);
        });
        if (!opened)
            throw ESpeechError(NoAnswer(limit));
        return std::move(*opened);
    }

    // Each later exchange waits at most this long for the service; then it fails as a lost
    // connection does.
    void Limit(std::chrono::milliseconds limit) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
        const timeval time{static_cast<time_t>(seconds.count()),
                           static_cast<suseconds_t>((limit - seconds).count() * 1000)};
        ::setsockopt(connection_->socket, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
        ::setsockopt(connection_->socket, SOL_SOCKET, SO_SNDTIMEO, &time, sizeof time);
    }

    // The raw reply to a command whose reply the library cannot read itself; null when the
    // connection is lost. Its result only repeats the reply's code, which the caller reads.
    CString Ask(const char* command) {
        SigpipeBlock block;
        char* reply = nullptr;
        spd_execute_command_with_reply(connection_, command, &reply);
        return CString(reply);
    }

private:
    SPDConnection* connection_;
};

namespace {

// The lines of a multi-line reply ("NNN-" each, "NNN " closing it) without their codes. An error
// reply or a broken line raises with the service's text; `list` names the list in messages.
std::vector<std::string_view> ReplyLines(std::string_view reply, const QString& list) {
    if (!IsSuccess(reply))
        throw ESpeechError(ServiceError(reply));
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(reply.begin(), reply.end(), '\n')));
    constexpr std::string_view kLineEnd = "\r\n";
    for (std::size_t pos = 0; pos < reply.size();) {
        const std::size_t end = std::min(reply.find(kLineEnd, pos), reply.size());
        const std::string_view line = reply.substr(pos, end - pos);
        pos = end + kLineEnd.size();
        if (line.size() >= 4 && IsCode(line.substr(0, 3)) && line[3] == ' ')
            return lines;
        if (line.size() < 4 || !IsCode(line.substr(0, 3)) || line[3] != '-')
            throw ESpeechError(kServiceName + QStringLiteral(": unerwartete Zeile in der Liste ") +
                               list + QStringLiteral(": ") + FromUtf8(line));
        lines.push_back(line.substr(4));
    }
    throw ESpeechError(kServiceName + QStringLiteral(": die Liste ") + list +
                       QStringLiteral(" endet unvollständig."));
}

} // namespace

SpeechDispatcherEngine::SpeechDispatcherEngine(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

SpeechDispatcherEngine::~SpeechDispatcherEngine() = default;

std::unique_ptr<SpeechDispatcherEngine> SpeechDispatcherEngine::Connect() {
    auto connection = Connection::Open(kConnectLimit);
    connection->Limit(kCommandLimit);
    // Asked at once, unlike the voice list, which takes seconds to come.
    const CString reply = connection->Ask("LIST OUTPUT_MODULES");
    if (!reply)
        throw ESpeechError(ConnectionLost());
    const QStringList modules = ParseModuleList(reply.get());
    if (std::none_of(modules.begin(), modules.end(),
                     [](const QString& name) { return name != QLatin1String("dummy"); }))
        throw ESpeechError(
            kServiceName +
            QStringLiteral(": kein Ausgabemodul außer \"dummy\", das nur eine Ansage abspielt."));
    return std::unique_ptr<SpeechDispatcherEngine>(
        new SpeechDispatcherEngine(std::move(connection)));
}

void SpeechDispatcherEngine::Exchange(const std::function<bool(Connection&)>& exchange,
                                      std::chrono::milliseconds limit) {
    if (connection_) {
        connection_->Limit(limit);
        errno = 0;
        if (exchange(*connection_))
            return;
        // A service that did not answer in time hangs: asking it again would only wait again.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            connection_.reset();
            throw ESpeechError(NoAnswer(limit));
        }
    }
    // A screen reader's service is restarted often: one new connection before giving up.
    connection_.reset();
    auto connection = Connection::Open(limit);
    connection->Limit(limit);
    for (const auto& restore : {rateCommand_, voiceCommand_}) {
        if (!restore)
            continue;
        const CString reply = connection->Ask(restore->constData());
        if (!reply)
            throw ESpeechError(ConnectionLost());
        if (!IsSuccess(reply.get()))
            throw ESpeechError(ServiceError(reply.get()));
    }
    connection_ = std::move(connection);
    if (!exchange(*connection_))
        throw ESpeechError(ConnectionLost());
}

void SpeechDispatcherEngine::Command(const QByteArray& command) {
    CString reply;
    Exchange(
        [&](Connection& connection) {
            reply = connection.Ask(command.constData());
            return reply != nullptr;
        },
        kCommandLimit);
    if (!IsSuccess(reply.get()))
        throw ESpeechError(ServiceError(reply.get()));
}

void SpeechDispatcherEngine::Speak(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    Exchange(
        [&](Connection& connection) {
            SigpipeBlock block;
            // MESSAGE: queued behind earlier messages, ours and the screen reader's, never
            // cutting them. The library gives no reason for a failure; a lost connection or a
            // service that does not answer in time are the known ones.
            return spd_say(connection.get(), SPD_MESSAGE, utf8.constData()) >= 0;
        },
        kSpeakLimit);
}

int SpeechDispatcherEngine::ServiceRate(std::int32_t rate) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{rate} * 10, -100, 100));
}

void SpeechDispatcherEngine::SetRate(std::int32_t rate) {
    const QByteArray command = "SET SELF RATE " + QByteArray::number(ServiceRate(rate));
    Command(command);
    rateCommand_ = command;
}

SpeechDispatcherEngine::VoiceList SpeechDispatcherEngine::ParseVoiceList(std::string_view reply) {
    const auto lines = ReplyLines(reply, QStringLiteral("der Stimmen"));
    VoiceList list;
    list.names.reserve(lines.size());
    list.descriptions.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string_view fields : lines) {
        // Name, language and variant, separated by tabs; the name goes back to the service as is.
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
    return list;
}

QStringList SpeechDispatcherEngine::ParseModuleList(std::string_view reply) {
    QStringList modules;
    for (const std::string_view name : ReplyLines(reply, QStringLiteral("der Ausgabemodule")))
        modules << FromUtf8(name).trimmed();
    return modules;
}

QStringList SpeechDispatcherEngine::VoiceDescriptions() {
    // The library's own listing reads the reply again from its start for every voice, which
    // takes seconds for espeak-ng's thousands of voices; the raw reply is read here in one pass.
    CString reply;
    Exchange(
        [&](Connection& connection) {
            reply = connection.Ask("LIST SYNTHESIS_VOICES");
            return reply != nullptr;
        },
        kListLimit);
    VoiceList list = ParseVoiceList(reply.get());
    voiceNames_ = std::move(list.names);
    return list.descriptions;
}

void SpeechDispatcherEngine::SelectVoice(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= voiceNames_.size())
        throw ESpeechError(kServiceName +
                           QStringLiteral(": keine Stimme an Position %1.").arg(index));
    const QByteArray command =
        "SET SELF SYNTHESIS_VOICE " + voiceNames_[static_cast<std::size_t>(index)];
    Command(command);
    voiceCommand_ = command;
}

void SpeechDispatcherEngine::SelectLanguage(const QString& language) {
    // The service picks its output module's voice for the language.
    const QByteArray command = "SET SELF LANGUAGE " + language.toUtf8();
    Command(command);
    voiceCommand_ = command;
}

void SpeechDispatcherEngine::Stop() {
    // SELF: this connection's messages only, never the screen reader's.
    Command("CANCEL SELF");
}

} // namespace tarvesk
