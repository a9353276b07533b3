// One program per user and settings folder, with real programs: a later start asks the running
// one to raise its window and ends; two first starts at the same moment leave one program.
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace tarvesk;

namespace {

// The program, copied where no settings.ini lies beside it, so that it takes the user's folder.
class Program {
public:
    Program() {
        const QString copy = bin_.filePath(QStringLiteral("tarvesk"));
        if (!QFile::copy(QStringLiteral(TARVESK_PROGRAM), copy))
            qFatal("cannot copy the program");
        path = copy;
        QDir().mkpath(Config());
        QDir().mkpath(Runtime());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Config());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No speech service is started for the test.
        environment.insert(QStringLiteral("SPEECHD_ADDRESS"),
                           QStringLiteral("unix_socket:") + home_.filePath("no-speech"));
        environment.insert(QStringLiteral("SPEECHD_CMD"), QStringLiteral("/bin/false"));
    }
    QString Config() const { return home_.filePath(QStringLiteral("config")); }
    QString Runtime() const { return home_.filePath(QStringLiteral("run")); }
    QString Folder() const { return Config() + QStringLiteral("/tarvesk"); }

    void Start(QProcess& process) const {
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home_.path());
        process.start(path, {});
    }

    QString path;
    QProcessEnvironment environment;

private:
    QTemporaryDir bin_;
    QTemporaryDir home_;
};

void Stop(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void laterStartRaisesTheRunningOne();
    void twoFirstStartsAtOnceLeaveOneProgram();
};

// The running one is this test, holding the folder's socket; the later start is the program.
void SingleInstanceTest::laterStartRaisesTheRunningOne() {
    Program program;
    QVERIFY(QDir().mkpath(program.Folder()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(program.Runtime()));
    int raised = 0;
    TSingleInstance running(program.Folder(), [&] { ++raised; });
    QCOMPARE(running.Result(), TSingleInstance::Outcome::First);

    QProcess later;
    program.Start(later);
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 30000);
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    QVERIFY2(later.readAllStandardError().contains("läuft schon"), "no word of the running one");
    QCOMPARE(raised, 1);
}

// Started twice from the menu at the same moment: one program stays, the other raises it and
// ends, and the first start's files are made once, whole.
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

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
