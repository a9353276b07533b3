// How long a MySQL server that stops answering keeps the program waiting. It starts a server of
// its own (scripts/mariadb-test.sh) with a one-word dictionary and times, each in a process of
// its own that is given up after --cap seconds:
//   connect_listener   opening the dictionary on a listener that never sends the greeting
//   connect_stopped    opening it on the server frozen with SIGSTOP
//   lookup_stopped     a lookup on an open dictionary once the server is frozen
//   lookup_resumed     the next lookup after SIGCONT, on the same dictionary object
//   import_wrong_pw    tarvesk-import with a wrong password, until it reports it
// Each line reads: NAME s=X outcome=error|ok|gave-up [message]
//   mysql_stall_bench [--cap SECONDS] [DING-FILE]
#include "core/Errors.h"
#include "dictionary/Schema.h"
#include "dictionary/TSQLAbfragen.h"
#include "tests/support/MariaDb.h"
#include "tests/support/SilentListener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <mysql.h>
#include <optional>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvesk;

namespace {

int gCap = 150;

using testing::MySqlServer;

void Sql(const MySqlServer& server, const QString& sql) {
    MYSQL* mysql = mysql_init(nullptr);
    const std::unique_ptr<MYSQL, decltype(&mysql_close)> closer(mysql, &mysql_close);
    if (!mysql_real_connect(mysql, qPrintable(server.host), qPrintable(server.user),
                            qPrintable(server.password), nullptr, server.port.toUInt(), nullptr,
                            CLIENT_MULTI_STATEMENTS))
        throw std::runtime_error(mysql_error(mysql));
    const QByteArray utf8 = sql.toUtf8();
    if (mysql_real_query(mysql, utf8.constData(), static_cast<unsigned long>(utf8.size())) != 0)
        throw std::runtime_error(mysql_error(mysql));
    int status = 0;
    do {
        if (MYSQL_RES* result = mysql_store_result(mysql))
            mysql_free_result(result);
    } while ((status = mysql_next_result(mysql)) == 0);
    if (status > 0)
        throw std::runtime_error(mysql_error(mysql));
}

// Runs the step in a child process and prints how long it took, or that it was given up.
void Measure(const char* name, const std::function<QString()>& step) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        QByteArray outcome;
        try {
            outcome = "ok " + step().toUtf8();
        } catch (const Exception& error) {
            outcome = "error " + error.Message().toUtf8();
        }
        (void)!::write(pipeFds[1], outcome.constData(), static_cast<size_t>(outcome.size()));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int status = 0;
    bool gaveUp = false;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (timer.elapsed() > gCap * 1000LL) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            gaveUp = true;
            break;
        }
        ::usleep(20000);
    }
    const double seconds = timer.elapsed() / 1000.0;
    QByteArray outcome;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, got);
    ::close(pipeFds[0]);
    const qsizetype space = outcome.indexOf(' ');
    std::printf("%-18s s=%.1f outcome=%s %s\n", name, seconds,
                gaveUp ? "gave-up" : outcome.left(space).constData(),
                gaveUp ? "" : outcome.mid(space + 1).simplified().left(400).constData());
    std::fflush(stdout);
}

std::unique_ptr<TSQLAbfrage> Open(const MySqlServer& server, const QString& host) {
    return TSQLAbfrage::CreateMySQL(server.user, server.password, QStringLiteral("stall"), host);
}

QString Lookup(TSQLAbfrage& abfrage) {
    TWordPairList list;
    abfrage.GetGerman(QStringLiteral("go"), list, false);
    return list.empty() ? QStringLiteral("no rows") : list.front().German;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() >= 2 && arguments[0] == "--cap") {
        gCap = arguments[1].toInt();
        arguments = arguments.mid(2);
    }
    const QString ding = arguments.value(0, QStringLiteral("/usr/share/trans/de-en"));
    std::printf("cap %d s per step\n", gCap);

    std::optional<testing::OwnServer> own;
    try {
        own.emplace();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no server: %s\n", error.what());
        return 1;
    }
    const MySqlServer& server = own->Server();
    const pid_t pid = own->Pid();
    const QString host = server.host + ':' + server.port;
    int code = 0;
    try {
        Sql(server, "CREATE DATABASE stall; USE stall; " + QString::fromUtf8(schema::kMySqlDdl) +
                        " INSERT INTO `en-de` VALUES ('go', 'gehen')");

        {
            const testing::SilentListener listener;
            Measure("connect_listener", [&] {
                Open(server, listener.HostAndPort());
                return QStringLiteral("connected");
            });
        }

        auto abfrage = Open(server, host);
        std::printf("lookup before the freeze: %s\n", qPrintable(Lookup(*abfrage)));
        ::kill(pid, SIGSTOP);
        Measure("connect_stopped", [&] {
            Open(server, host);
            return QStringLiteral("connected");
        });
        // The frozen lookup and the one after it run in one process, on one dictionary object.
        Measure("lookup_stopped", [&] {
            QElapsedTimer timer;
            timer.start();
            QString first;
            try {
                first = QStringLiteral("first: ") + Lookup(*abfrage);
            } catch (const Exception& error) {
                first = QStringLiteral("first failed: ") + error.Message();
            }
            const double firstSeconds = timer.elapsed() / 1000.0;
            ::kill(pid, SIGCONT);
            timer.restart();
            QString next;
            try {
                next = Lookup(*abfrage);
            } catch (const Exception& error) {
                next = QStringLiteral("failed: ") + error.Message();
            }
            return QStringLiteral("%1 after %2 s; lookup_resumed s=%3: %4")
                .arg(first)
                .arg(firstSeconds, 0, 'f', 1)
                .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                .arg(next);
        });
        ::kill(pid, SIGCONT);

        // A process of its own already: timed from here.
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TARVESK_MYSQL_PASSWORD", "wrong");
        tool.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        tool.start(TARVESK_IMPORT_TOOL, {"--quiet", "--mysql-host", host, "--mysql-user",
                                         server.user, "--mysql-database", "stall", ding});
        const bool finished = tool.waitForFinished(gCap * 1000);
        if (!finished)
            tool.kill();
        std::printf("%-18s s=%.1f outcome=%s %s\n", "import_wrong_pw", timer.elapsed() / 1000.0,
                    finished ? "error" : "gave-up",
                    tool.readAllStandardError().simplified().left(100).constData());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mysql_stall_bench: %s\n", error.what());
        code = 1;
    }
    return code;
}
