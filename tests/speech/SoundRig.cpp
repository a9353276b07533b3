/*
 * Implements the sound test rig. ScopedEnv records each variable's earlier value before
 * overwriting it, and NullSink, SpeechService and NoSpeechService use it to point this process,
 * and the children it starts later, at servers kept in their own temporary folders. NullSink runs
 * pulseaudio with only a null sink, records that sink's monitor through parecord around an action,
 * and can freeze the server with SIGSTOP. SpeechService runs speech-dispatcher on its own socket
 * and can be stopped and started again. The constructors raise std::runtime_error when a folder,
 * process or socket does not come up.
 */
#include "SoundRig.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>

namespace tarvesk::testing {

namespace {

// Samples whose absolute value is at most 300 count as silence, both in the Sound measures and in
// Record's end-of-speech check.
constexpr short kNoiseFloor = 300;
// The recording is mono, 16-bit, at 16000 samples per second, so a 1500 ms settle is 24000
// samples.
constexpr int kRecordRate = 16000;
// The recorder listens on this name with ".monitor" appended.
const char kSinkName[] = "tarvesk";

// A started process is not yet listening, so this polls every 20 ms until the socket file exists.
// It raises an error, with the server's error output, if the server exits first or 10 s pass.
void WaitForSocket(const QString& path, QProcess& server, const char* what) {
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path)) {
        if (server.state() == QProcess::NotRunning || timer.elapsed() > 10000)
            throw std::runtime_error(std::string(what) + " did not start: " +
                                     server.readAllStandardError().toStdString());
        QThread::msleep(20);
    }
}

// A test that crashes must not leave its servers running.
void EndWithThisProcess(QProcess& process) {
    // The modifier runs in the child before exec, so the kernel sends it SIGTERM when its parent
    // dies.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// This returns at once for a process that is not running. Otherwise it sends SIGTERM, waits up to
// 5 s, then kills the process and waits again.
void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Returns the folder so that a constructor can take its path in one expression. No environment
// variable is set before the check passes.
QTemporaryDir& Checked(QTemporaryDir& dir) {
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder: " + dir.errorString().toStdString());
    return dir;
}

} // namespace

// Restoring in reverse gives a name that was set twice its very first value. For A set twice,
// saved_ holds the original and then the first new value; undoing the second entry first leaves
// the original.
ScopedEnv::~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
}

void ScopedEnv::Set(const std::string& name, const QString& value) {
    const char* old = std::getenv(name.c_str());
    // A variable that was absent is saved as nullopt, so it is unset again rather than set to an
    // empty value.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.toLocal8Bit().constData(), 1);
}

double Sound::AudibleSeconds() const {
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > kNoiseFloor) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first >= samples.size() || rate <= 0)
        return 0;
    return double(last - first + 1) / rate;
}

double Sound::ZeroCrossingRate() const {
    std::size_t loud = 0, crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (std::abs(samples[i]) <= kNoiseFloor)
            continue;
        ++loud;
        if ((samples[i] < 0) != (samples[i - 1] < 0))
            ++crossings;
    }
    return loud ? double(crossings) / double(loud) : 0;
}

NullSink::NullSink() {
    const QString dir = Checked(dir_).path();
    const QString socket = dir + QStringLiteral("/native");
    // The variables are set in this process, so libpulse clients here and the children started
    // later find this server.
    env_.Set("PULSE_SERVER", QStringLiteral("unix:") + socket);
    // Keep libpulse's cookie and runtime files in here, not in the home folder.
    env_.Set("PULSE_COOKIE", dir + QStringLiteral("/cookie"));
    env_.Set("PULSE_RUNTIME_PATH", dir + QStringLiteral("/run"));
    env_.Set("PULSE_STATE_PATH", dir + QStringLiteral("/state"));

    EndWithThisProcess(server_);
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.setStandardOutputFile(QProcess::nullDevice());
    // The -n option skips the default configuration, so only the two modules loaded here exist.
    // The socket accepts anonymous clients, and an exit-idle-time of -1 keeps the server up
    // between recordings.
    server_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                   QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                   QStringLiteral("-L"),
                   QStringLiteral("module-null-sink sink_name=%1").arg(QLatin1String(kSinkName)),
                   QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1 "
                                  "auth-cookie-enabled=0")
                       .arg(socket)});
    if (!server_.waitForStarted(10000))
        throw std::runtime_error("pulseaudio: " + server_.errorString().toStdString());
    WaitForSocket(socket, server_, "pulseaudio");
}

NullSink::~NullSink() {
    Stop(server_);
}

// Starts parecord on the monitor and waits for its first bytes, then runs the action. It keeps
// reading until a quiet stretch of the settle length follows the last loud sample, or until the
// limit passes.
Sound NullSink::Record(const std::function<void()>& action, std::chrono::milliseconds settle,
                       std::chrono::milliseconds limit) {
    QProcess recorder;
    EndWithThisProcess(recorder);
    recorder.start(QStringLiteral("parecord"),
                   {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                    QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(kRecordRate),
                    QStringLiteral("--device=%1.monitor").arg(QLatin1String(kSinkName))});
    if (!recorder.waitForStarted(10000))
        throw std::runtime_error("parecord: " + recorder.errorString().toStdString());

    QByteArray raw;
    const auto drain = [&](int waitMs) {
        recorder.waitForReadyRead(waitMs);
        raw += recorder.readAllStandardOutput();
    };
    // The recorder streams silence once it is connected: only then may the action begin.
    QElapsedTimer timer;
    timer.start();
    while (raw.isEmpty() && timer.elapsed() < 10000 && recorder.state() != QProcess::NotRunning)
        drain(50);
    if (raw.isEmpty())
        throw std::runtime_error("parecord recorded nothing: " +
                                 recorder.readAllStandardError().toStdString());

    // Bytes recorded before the action are dropped from the result.
    const qsizetype start = raw.size();
    action();

    const auto samplesOf = [](qsizetype bytes) { return bytes / 2; };
    const qsizetype settleSamples = qsizetype(settle.count()) * kRecordRate / 1000;
    timer.restart();
    qsizetype lastLoud = -1;
    qsizetype scanned = start;
    // If nothing is ever loud, the loop runs to the full limit, which is 30 s by default.
    while (timer.elapsed() < limit.count() && recorder.state() != QProcess::NotRunning) {
        drain(100);
        const auto* data = reinterpret_cast<const short*>(raw.constData());
        // Only the samples that arrived since the last pass are scanned.
        for (qsizetype i = samplesOf(scanned); i < samplesOf(raw.size()); ++i)
            if (std::abs(data[i]) > kNoiseFloor)
                lastLoud = i;
        // Rounding down to an even byte count makes a half sample at the end be scanned again once
        // its second byte arrives: a size of 1001 leaves scanned at 1000.
        scanned = raw.size() & ~qsizetype(1);
        // With a settle of 24000 samples and the last loud sample at 32000, the loop stops once
        // more than 56000 samples are in.
        if (lastLoud >= 0 && samplesOf(raw.size()) - lastLoud > settleSamples)
            break;
    }
    Stop(recorder);

    Sound sound;
    sound.rate = kRecordRate;
    const auto* data = reinterpret_cast<const short*>(raw.constData());
    // Integer division drops a trailing odd byte.
    sound.samples.assign(data + samplesOf(start), data + samplesOf(raw.size()));
    return sound;
}

// Freezes pulseaudio with SIGSTOP. The Resume object sends SIGCONT from its destructor, so the
// server also goes on when the action raises.
void NullSink::Stalled(const std::function<void()>& action) {
    const auto pid = static_cast<pid_t>(server_.processId());
    // processId() is 0 when the server is not running.
    if (pid <= 0 || kill(pid, SIGSTOP) != 0)
        throw std::runtime_error("pulseaudio cannot be stopped");
    struct Resume {
        pid_t pid;
        ~Resume() { kill(pid, SIGCONT); }
    } resume{pid};
    action();
}

SpeechService::SpeechService(Modules modules) {
    const QString dir = Checked(dir_).path();
    socket_ = dir + QStringLiteral("/speechd.sock");
    const QString& socket = socket_;
    QDir(dir).mkpath(QStringLiteral("log"));
    env_.Set("SPEECHD_ADDRESS", QStringLiteral("unix_socket:") + socket);
    // The client must never start the user's own service from a test.
    env_.Set("SPEECHD_CMD", QStringLiteral("/bin/false"));

    // Its own cache, configuration and runtime folders: nothing of the user's, in or out.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The XDG folders are changed only in the server's own environment, not in this process.
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QLatin1String(name), dir);
    server_.setProcessEnvironment(environment);
    EndWithThisProcess(server_);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(dir + QStringLiteral("/stderr"), QIODevice::Append);
    // The arguments are kept in a member so that Start can restart the service with the same ones.
    arguments_ = {QStringLiteral("--run-single"),
                  QStringLiteral("--communication-method"),
                  QStringLiteral("unix_socket"),
                  QStringLiteral("--socket-path"),
                  socket,
                  QStringLiteral("--log-dir"),
                  dir + QStringLiteral("/log"),
                  QStringLiteral("--pid-file"),
                  dir + QStringLiteral("/speechd.pid"),
                  QStringLiteral("--timeout"),
                  QStringLiteral("0")};
    // The module folder then holds just a link to the dummy module. A failed folder creation or
    // link raises an error.
    if (modules == Modules::DummyOnly) {
        const QString modulesDir = dir + QStringLiteral("/modules");
        const QString dummy = QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_dummy");
        if (!QDir(dir).mkpath(QStringLiteral("modules")) ||
            !QFile::link(dummy, modulesDir + QStringLiteral("/sd_dummy")))
            throw std::runtime_error("cannot link " + dummy.toStdString());
        arguments_ << QStringLiteral("--module-dir") << modulesDir;
    }
    Start();
}

// Can be called again after Stop, and it uses the same socket path each time.
void SpeechService::Start() {
    // A socket left behind would be taken for the new service before it listens.
    QFile::remove(socket_);
    server_.start(QStringLiteral("speech-dispatcher"), arguments_);
    if (!server_.waitForStarted(10000))
        throw std::runtime_error("speech-dispatcher: " + server_.errorString().toStdString());
    WaitForSocket(socket_, server_, "speech-dispatcher");
}

SpeechService::~SpeechService() {
    Stop();
}

// The qualified name is needed because this member hides the free Stop function.
void SpeechService::Stop() {
    tarvesk::testing::Stop(server_);
}

// The socket path lies in a folder of its own and is never created, so every connection attempt
// fails.
NoSpeechService::NoSpeechService() {
    env_.Set("SPEECHD_ADDRESS",
             QStringLiteral("unix_socket:") + Checked(dir_).path() + QStringLiteral("/none.sock"));
    env_.Set("SPEECHD_CMD", QStringLiteral("/bin/false"));
}

NoSpeechService::~NoSpeechService() = default;

} // namespace tarvesk::testing
