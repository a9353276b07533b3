// Starts the program again and again and measures each start, from the moment its process is
// started to its main window shown and ready for the first key (startup_probe says when). Three
// installations are made in the scratch folder, each with its own copy of the probe:
//   sqlite  the default installation: the full Ding dictionary built by tarvesk-import --install
//   mdb     the full-size Access file, unpacked from the shared fixtures
//   user    the installed program's layout: no settings.ini beside the probe, the user's folder
//           in XDG_CONFIG_HOME made as the first start makes it, naming the system dictionary
//           (/var/lib/tarvesk/dict.sqlite when the package is installed, else the sqlite one) by
//           its full path; the program is started from another folder, as from a menu
// Before that it measures how long CreateVoice takes when speech-dispatcher is not running yet
// (the client starts it) and when it is. The output ends with one line per installation, the
// median of the measured starts:
//   startup backend=NAME ms=X      (sqlite, mdb)
//   startup layout=user ms=X
//
//   startup_bench [--scratch DIR] [--runs N]
// Without a display the program runs on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise. Every start, and a speech service the client starts, plays into a private null
// sound sink, as the tests do, so that a machine without a sound device measures too.
#include "bench/BenchFixtures.h"
#include "settings/FilesLayout.h"
#include "settings/Installation.h"
#include "speech/Speech.h"
#include "speech/SpeechDispatcherEngine.h"
#include "tests/speech/SoundRig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using namespace tarvesk;

[[noreturn]] void Fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// The default installation, as scripts/install-default.sh makes it.
void InstallDefault(const QString& folder) {
    if (QFileInfo::exists(QDir(folder).filePath("settings.ini")))
        return;
    std::printf("Making the default installation in %s ...\n", qPrintable(folder));
    std::fflush(stdout);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(TARVESK_IMPORT_TOOL, {"--install", folder, "/usr/share/trans/de-en"});
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        Fail("tarvesk-import --install failed");
}

void InstallAccess(const QString& folder) {
    const QDir dir(folder);
    bench::Unpack(TARVESK_BIG_FIXTURES "/dict-ding.mdb.gz", dir.filePath("dict-ding.mdb"));
    if (!QFileInfo::exists(dir.filePath("cipher.key")))
        CreateCipherKey(dir.filePath("cipher.key"));
    if (!QFileInfo::exists(dir.filePath("intern.data")))
        CreateEmptyPasswordStore(dir.filePath("intern.data"));
    if (!QFileInfo::exists(dir.filePath("settings.ini")))
        CreateSettings(dir.filePath("settings.ini"), "dict-ding.mdb");
}

QProcessEnvironment ProgramEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM") && env.value("DISPLAY").isEmpty() &&
        env.value("WAYLAND_DISPLAY").isEmpty())
        env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// How one installation is started: its copy of the probe, the working folder, the environment.
struct Place {
    QString probe;
    QString workingFolder;
    QProcessEnvironment env = ProgramEnvironment();
};

// The probe beside the installation's files, as the program stands in its own folder.
Place PlaceProbe(const QString& folder) {
    const QString probe = QDir(folder).filePath("startup_probe");
    QFile::remove(probe);
    if (!QFile::copy(TARVESK_STARTUP_PROBE, probe))
        Fail("cannot copy the probe to " + folder);
    return {probe, folder};
}

// The installed layout: the probe alone in a program folder, the user's folder made in a
// configuration folder of the scratch, and the start from the scratch folder itself.
Place PlaceUserLayout(const QString& scratch, const QString& dictionary) {
    const QDir dir(scratch);
    if (!dir.mkpath("user-bin"))
        Fail("cannot make the program folder in " + scratch);
    Place place = PlaceProbe(dir.filePath("user-bin"));
    const QString config = dir.filePath("user-config");
    const QString folder = QDir(config).filePath("tarvesk");
    if (PrepareUserFolder(folder, dictionary))
        std::printf("Made the user's folder %s naming %s\n", qPrintable(folder),
                    qPrintable(dictionary));
    place.workingFolder = scratch;
    place.env.insert("XDG_CONFIG_HOME", config);
    return place;
}

struct Start {
    double ms;      // process start to ready, measured here
    qint64 mainMs;  // main() to the loop's start, inside the program
    qint64 readyMs; // main() to ready, inside the program
};

Start StartOnce(const Place& place) {
    const QString& folder = place.workingFolder;
    QProcess program;
    program.setWorkingDirectory(folder);
    program.setProcessEnvironment(place.env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    program.start(place.probe, {});
    QByteArray out;
    static const QRegularExpression readyLine(R"(ready main_ms=(\d+) loop_ms=(\d+))");
    QRegularExpressionMatch match;
    while (!(match = readyLine.match(QString::fromLatin1(out))).hasMatch()) {
        if (!program.waitForReadyRead(60000))
            Fail("the program did not get ready in " + folder + ":\n" +
                 QString::fromLocal8Bit(program.readAllStandardError()));
        out += program.readAllStandardOutput();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit ||
        program.exitCode() != 0)
        Fail("the program did not end normally in " + folder + ":\n" +
             QString::fromLocal8Bit(program.readAllStandardError()));
    return {ms, match.captured(1).toLongLong(), match.captured(2).toLongLong()};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool SpeechDispatcherRunning() {
    QProcess pgrep;
    // The process name is cut to 15 characters; its command line is whole.
    pgrep.start("pgrep", {"-f", "bin/speech-dispatcher"});
    pgrep.waitForFinished();
    return pgrep.exitCode() == 0;
}

double MeasureBackend(const QString& name, const Place& place, int runs) {
    // The first start fills the file cache and, when needed, starts speech-dispatcher; it is
    // shown but not counted.
    const Start warm = StartOnce(place);
    std::printf("%-6s warm-up start: %.0f ms; speech-dispatcher running afterwards: %s\n",
                qPrintable(name), warm.ms, SpeechDispatcherRunning() ? "yes" : "no");
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Start s = StartOnce(place);
        times.push_back(s.ms);
        std::printf("%-6s start %2d: %6.1f ms  (inside: main to loop %lld ms, main to ready %lld "
                    "ms)\n",
                    qPrintable(name), i + 1, s.ms, static_cast<long long>(s.mainMs),
                    static_cast<long long>(s.readyMs));
        std::fflush(stdout);
    }
    std::printf("%-6s min %.1f ms, median %.1f ms, max %.1f ms over %d starts\n", qPrintable(name),
                *std::min_element(times.begin(), times.end()), Median(times),
                *std::max_element(times.begin(), times.end()), runs);
    return Median(times);
}

// One CreateVoice in a process of its own: "create_voice ms=X engine=NAME".
int CreateVoiceOnce() {
    QElapsedTimer timer;
    timer.start();
    // Speak is not called here: nothing would beep.
    TSpeechVoice voice([] {});
    try {
        CreateVoice(voice);
    } catch (const Exception& error) {
        std::printf("create_voice failed: %s\n", qPrintable(error.Message()));
        return 1;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("create_voice ms=%.1f engine=%s\n", ms,
                dynamic_cast<SpeechDispatcherEngine*>(voice.Engine()) ? "speech-dispatcher"
                                                                      : "espeak-ng");
    return 0;
}

QString CreateVoiceInChild() {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--create-voice"});
    if (!child.waitForFinished(60000))
        Fail("CreateVoice did not return");
    return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
}

void MeasureCreateVoice() {
    // A service left from an earlier start ends by itself a few seconds after its last client.
    QElapsedTimer waited;
    waited.start();
    while (SpeechDispatcherRunning() && waited.elapsed() < 30000)
        QThread::msleep(200);
    if (SpeechDispatcherRunning()) {
        std::printf("CreateVoice, speech-dispatcher not running: not measured, it kept running\n");
    } else {
        std::printf("CreateVoice, speech-dispatcher not running yet: %s\n",
                    qPrintable(CreateVoiceInChild()));
    }
    std::printf("CreateVoice, speech-dispatcher running (%s): %s\n",
                SpeechDispatcherRunning() ? "yes" : "no", qPrintable(CreateVoiceInChild()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {"scratch", "Folder for the installations (default /tmp/tarvesk-startup-bench).", "DIR",
         "/tmp/tarvesk-startup-bench"},
        {"runs", "Measured starts per dictionary (default 10).", "N", "10"},
        {"create-voice", "One CreateVoice, timed (used by the benchmark itself)."},
    });
    parser.addHelpOption();
    parser.process(app);
    if (parser.isSet("create-voice"))
        return CreateVoiceOnce();

    try {
        const tarvesk::testing::NullSink sink;
        const QDir scratch(parser.value("scratch"));
        const int runs = std::max(1, parser.value("runs").toInt());
        const QString sqlite = scratch.filePath("sqlite");
        const QString access = scratch.filePath("mdb");
        if (!QDir().mkpath(sqlite) || !QDir().mkpath(access))
            Fail("cannot make the scratch folders in " + scratch.path());
        InstallDefault(sqlite);
        InstallAccess(access);
        std::printf("platform: %s\n",
                    qPrintable(ProgramEnvironment().value("QT_QPA_PLATFORM", "from DISPLAY")));

        MeasureCreateVoice();
        const double sqliteMs = MeasureBackend("sqlite", PlaceProbe(sqlite), runs);
        const double accessMs = MeasureBackend("mdb", PlaceProbe(access), runs);
        const QString system = QFileInfo::exists(SystemDictionary())
                                   ? SystemDictionary()
                                   : QDir(sqlite).absoluteFilePath("dict.sqlite");
        const double userMs =
            MeasureBackend("user", PlaceUserLayout(scratch.absolutePath(), system), runs);
        std::printf("startup backend=sqlite ms=%.0f\n", sqliteMs);
        std::printf("startup backend=mdb ms=%.0f\n", accessMs);
        std::printf("startup layout=user ms=%.0f\n", userMs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
