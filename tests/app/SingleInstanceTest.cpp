// One program per user and settings folder, with real programs: a later start hands its request
// to the running one and ends, whatever its environment; the running one carries it out (the
// word in its field, the focus there), refuses a malformed message, and keeps its door open
// whatever the connections do; two first starts at the same moment leave one program; a
// read-only installation runs and is reached.
#include "app/SingleInstance.h"
#include "tests/app/WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tarvesk;
using namespace tarvesk::testing;

namespace {

// The program, copied where no settings.ini lies beside it, so that it takes the user's folder.
class Program {
public:
    explicit Program(const QString& configName = QStringLiteral("config")) {
        const QString copy = bin_.filePath(QStringLiteral("tarvesk"));
        if (!QFile::copy(QStringLiteral(TARVESK_PROGRAM), copy))
            qFatal("cannot copy the program");
        path = copy;
        config_ = home_.filePath(configName);
        QDir().mkpath(config_);
        QDir().mkpath(Runtime());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No speech service is started for the test.
        environment.insert(QStringLiteral("SPEECHD_ADDRESS"),
                           QStringLiteral("unix_socket:") + home_.filePath("no-speech"));
        environment.insert(QStringLiteral("SPEECHD_CMD"), QStringLiteral("/bin/false"));
    }
    QString Runtime() const { return home_.filePath(QStringLiteral("run")); }
    QString Folder() const { return config_ + QStringLiteral("/tarvesk"); }
    QString BinFolder() const { return bin_.path(); }

    // With or without the runtime folder in its environment.
    void Start(QProcess& process, const QStringList& arguments = {}, bool runtime = true) const {
        QProcessEnvironment env = environment;
        if (!runtime)
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home_.path());
        process.start(path, arguments);
    }
    // Started and listening: the folder's socket is there.
    bool StartRunning(QProcess& process, bool runtime = true) const {
        Start(process, {}, runtime);
        return QTest::qWaitFor(
            [&] { return QFileInfo::exists(Folder() + QStringLiteral("/.tarvesk.socket")); },
            60000);
    }

    QString path;
    QProcessEnvironment environment;

private:
    QTemporaryDir bin_;
    QTemporaryDir home_;
    QString config_;
};

void Stop(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }
}

// A later start that ended, with its exit code and what it said.
struct Ended {
    int code = -1;
    QByteArray said;
};

Ended RunLater(const Program& program, const QStringList& arguments, bool runtime = true) {
    QProcess later;
    program.Start(later, arguments, runtime);
    Ended ended;
    if (!QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, 60000)) {
        Stop(later);
        return ended;
    }
    ended.code = later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    ended.said = later.readAllStandardError();
    return ended;
}

// A connection made by hand to a listening place; -1 when it fails.
int ConnectTo(const QString& place) {
    const QByteArray path = QFile::encodeName(place);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void laterStartsReachTheRunningOne_data();
    void laterStartsReachTheRunningOne();
    void wordArrivesAndTheFocusMoves();
    void malformedMessageRefusedAndNothingDone();
    void silentConnectionsNeverEndTheGuard();
    void twoFirstStartsAtOnceLeaveOneProgram();
    void readOnlyInstallationRunsAndIsReached();
};

// From the desktop with the runtime folder, from a terminal without it, in a folder too deep for
// a socket's address: the later start finds the running one and ends.
void SingleInstanceTest::laterStartsReachTheRunningOne_data() {
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("runningHasRuntime");
    QTest::addColumn<bool>("laterHasRuntime");
    const QString config = QStringLiteral("config");
    QTest::newRow("both with the runtime folder") << config << true << true;
    QTest::newRow("the running one without it") << config << false << true;
    QTest::newRow("the later start without it") << config << true << false;
    QTest::newRow("a deep folder, neither with it")
        << QStringLiteral("c/") + QString(60, u'd') + u'/' + QString(60, u'e') << false << false;
}

void SingleInstanceTest::laterStartsReachTheRunningOne() {
    QFETCH(QString, config);
    QFETCH(bool, runningHasRuntime);
    QFETCH(bool, laterHasRuntime);
    Program program(config);
    QProcess running;
    QVERIFY(program.StartRunning(running, runningHasRuntime));
    const Ended later = RunLater(program, {QStringLiteral("house")}, laterHasRuntime);
    QCOMPARE(later.code, 0);
    QVERIFY2(later.said.contains("läuft schon"), later.said.constData());
    QCOMPARE(running.state(), QProcess::Running);
    Stop(running);
}

// The running one is this test with a real main window; the later starts are the program.
void SingleInstanceTest::wordArrivesAndTheFocusMoves() {
    Program program;
    QVERIFY(QDir().mkpath(program.Folder()));
    WindowFixture fx;
    QVERIFY(fx.Show());
    fx.form->mmoEng->setFocus();
    TSingleInstance running(program.Folder(), {}, [&](const TOutsideRequest& request) {
        return fx.form->LookUpFromOutside(request);
    });
    QCOMPARE(running.Result(), TSingleInstance::Outcome::First);

    Ended later = RunLater(program, {QStringLiteral("Haus")});
    QCOMPARE(later.code, 0);
    QCOMPARE(fx.form->edtDeu->text(), QStringLiteral("Haus"));
    QCOMPARE(QApplication::focusWidget(), fx.form->edtDeu);
    QCOMPARE(fx.form->mmoDeu->Lines().value(0), QStringLiteral("house"));

    later = RunLater(program, {QStringLiteral("--english"), QStringLiteral("hous")});
    QCOMPARE(later.code, 0);
    QCOMPARE(QApplication::focusWidget(), fx.form->edtEng);
    // As typed: the completion with its tail selected.
    QCOMPARE(fx.form->edtEng->text(), QStringLiteral("house"));
    QCOMPARE(fx.form->edtEng->selectedText(), QStringLiteral("e"));
    QCOMPARE(fx.form->mmoEng->Lines().value(0), QStringLiteral("Haus"));
    QCOMPARE(fx.dialogs.Messages(), QStringList());
}

void SingleInstanceTest::malformedMessageRefusedAndNothingDone() {
    Program program;
    QVERIFY(QDir().mkpath(program.Folder()));
    int carried = 0;
    TSingleInstance running(program.Folder(), {}, [&](const TOutsideRequest&) {
        ++carried;
        return QString();
    });
    QVERIFY(!running.Places().isEmpty());
    const QByteArray notClean = "source words\nlanguage choose\ntext a%0Ab\ntoken \n";
    const QByteArray messages[] = {
        "raise\n",
        "TARVESK 1 " + QByteArray::number(notClean.size()) + '\n' + notClean,
        "TARVESK 1 9999\n",
    };
    for (const QByteArray& message : messages) {
        const int fd = ConnectTo(running.Places().first());
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, message.constData(), message.size()), ssize_t(message.size()));
        QByteArray answer;
        QVERIFY(QTest::qWaitFor([&] {
            char buffer[256];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                answer.append(buffer, n);
            return answer.endsWith('\n');
        }));
        ::close(fd);
        QVERIFY2(answer.startsWith("TARVESK 1 refused "), answer.constData());
    }
    QCOMPARE(carried, 0);
    // The door is still open.
    QCOMPARE(RunLater(program, {QStringLiteral("house")}).code, 0);
    QCOMPARE(carried, 1);
}

// More connections that never send than the running program has descriptors: it closes the
// silent ones and still answers the next start.
void SingleInstanceTest::silentConnectionsNeverEndTheGuard() {
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlim_t wanted = 1400;
    if (limit.rlim_max < wanted)
        QSKIP("this process may not open enough descriptors");
    const rlimit raised{wanted, limit.rlim_max};
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    Program program;
    QProcess running;
    // The running one keeps the usual limit of 1024.
    running.setChildProcessModifier([] {
        const rlimit usual{1024, 1024};
        ::setrlimit(RLIMIT_NOFILE, &usual);
    });
    QVERIFY(program.StartRunning(running));
    std::vector<int> silent;
    for (int i = 0; i < 1100; ++i) {
        const int fd = ConnectTo(program.Folder() + QStringLiteral("/.tarvesk.socket"));
        QVERIFY2(fd >= 0, qPrintable(QStringLiteral("connection %1").arg(i)));
        silent.push_back(fd);
    }
    const Ended later = RunLater(program, {QStringLiteral("house")});
    for (const int fd : silent)
        ::close(fd);
    QCOMPARE(later.code, 0);
    QVERIFY(later.said.contains("läuft schon"));
    QCOMPARE(running.state(), QProcess::Running);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    Stop(running);
}

// Started twice from the menu at the same moment: one program stays, the other hands it its
// request and ends, and the first start's files are made once, whole.
void SingleInstanceTest::twoFirstStartsAtOnceLeaveOneProgram() {
    Program program;
    QProcess starts[2];
    for (QProcess& start : starts)
        program.Start(start);
    QTRY_VERIFY_WITH_TIMEOUT(starts[0].state() == QProcess::NotRunning ||
                                 starts[1].state() == QProcess::NotRunning,
                             90000);
    // The other one keeps running (its window open, or a box about the system dictionary).
    QTest::qWait(1000);
    const int ended = starts[0].state() == QProcess::NotRunning ? 0 : 1;
    QProcess& second = starts[ended];
    QProcess& first = starts[1 - ended];
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardError().contains("läuft schon"));
    for (const char* name : {"settings.ini", "cipher.key", "intern.data"})
        QVERIFY2(QFileInfo(program.Folder() + u'/' + QLatin1String(name)).size() > 0, name);
    Stop(first);
}

// A portable installation on a read-only mount (a write-protected stick): it starts without a
// word of its folder's lock, and a later start reaches it though nothing could be made there.
void SingleInstanceTest::readOnlyInstallationRunsAndIsReached() {
    Program program;
    const QString folder = program.BinFolder();
    {
        QProcess first;
        program.Start(first);
        QVERIFY(QTest::qWaitFor(
            [&] { return QFileInfo::exists(program.Folder() + QStringLiteral("/intern.data")); },
            60000));
        Stop(first);
    }
    for (const char* name : {"cipher.key", "intern.data"})
        QVERIFY(QFile::copy(program.Folder() + u'/' + QLatin1String(name),
                            folder + u'/' + QLatin1String(name)));
    QVERIFY(QFile::copy(TestDataDir() + "dict.mdb", folder + QStringLiteral("/dict.mdb")));
    QFile settings(folder + QStringLiteral("/settings.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Database]\r\nDatabase=ACCESS\r\n[Access]\r\nDatabase=dict.mdb\r\n");
    settings.close();
    for (const char* name : {"settings.ini", "cipher.key", "intern.data", "dict.mdb"})
        QFile::setPermissions(folder + u'/' + QLatin1String(name),
                              QFile::ReadOwner | QFile::WriteOwner);

    QProcess readOnly;
    readOnly.setProcessEnvironment(program.environment);
    readOnly.setWorkingDirectory(folder);
    const QString mount = QStringLiteral("mount --bind '%1' '%1' && mount -o remount,ro,bind '%1' "
                                         "'%1' && cd '%1' && exec ./tarvesk house")
                              .arg(folder);
    readOnly.start(QStringLiteral("unshare"),
                   {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), mount});
    QVERIFY(readOnly.waitForStarted());
    QTest::qWait(3000);
    if (readOnly.state() == QProcess::NotRunning &&
        readOnly.readAllStandardError().contains("unshare"))
        QSKIP("no mount namespace here");
    QCOMPARE(readOnly.state(), QProcess::Running);
    // Started in another mount namespace, where the folder can be written: still the same folder.
    QProcess later;
    later.setProcessEnvironment(program.environment);
    later.setWorkingDirectory(folder);
    later.start(folder + QStringLiteral("/tarvesk"),
                {QStringLiteral("--german"), QStringLiteral("Haus")});
    QVERIFY(later.waitForFinished(60000));
    QCOMPARE(later.exitCode(), 0);
    QVERIFY(later.readAllStandardError().contains("läuft schon"));
    QCOMPARE(readOnly.state(), QProcess::Running);
    const QByteArray said = readOnly.readAllStandardError();
    QVERIFY2(!said.contains("gesperrt"), said.constData());
    Stop(readOnly);
}

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
