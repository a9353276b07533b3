/*
 * Supplies the tests' MariaDB server, either from the TARVESK_TEST_MYSQL_* variables or as an
 * OwnServer that runs scripts/mariadb-test.sh in a temporary folder of its own. OwnServer's
 * constructor runs the script's start command on the folder's db subfolder and fills its
 * MySqlServer from the export lines the script prints. Pid and Stop then work on that same
 * subfolder, and the destructor resumes the process before asking the script to stop it.
 */
#include "tests/support/MariaDb.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <stdexcept>

namespace tarvesk::testing {

namespace {

QString ServerScript() {
    return QStringLiteral(TARVESK_SOURCE_DIR "/scripts/mariadb-test.sh");
}

} // namespace

std::optional<MySqlServer> ServerFromEnvironment() {
    MySqlServer server{qEnvironmentVariable("TARVESK_TEST_MYSQL_HOST"),
                       qEnvironmentVariable("TARVESK_TEST_MYSQL_PORT"),
                       qEnvironmentVariable("TARVESK_TEST_MYSQL_USER"),
                       qEnvironmentVariable("TARVESK_TEST_MYSQL_PASSWORD")};
    // The password may be empty; only host, port and user must be set.
    if (server.host.isEmpty() || server.port.isEmpty() || server.user.isEmpty())
        return std::nullopt;
    return server;
}

QString NoServerMessage() {
    return QStringLiteral(
        "No MySQL test server: TARVESK_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD are not set. "
        "Run the tests through scripts/test.sh, or start a server with "
        "'eval \"$(bash scripts/mariadb-test.sh start DIR)\"' first.");
}

MySqlServer TestServer() {
    const std::optional<MySqlServer> server = ServerFromEnvironment();
    if (!server)
        throw std::runtime_error(NoServerMessage().toStdString());
    return *server;
}

OwnServer::OwnServer() {
    QProcess start;
    start.start("bash", {ServerScript(), "start", dir_.filePath("db")});
    // Waits up to 120 seconds; a timeout or a nonzero exit raises, carrying the script's error
    // output.
    if (!start.waitForFinished(120000) || start.exitCode() != 0)
        throw std::runtime_error("cannot start a server: " +
                                 start.readAllStandardError().toStdString());
    // Each output line such as "export TARVESK_TEST_MYSQL_PORT=3307" sets the field its suffix
    // names; the value runs to the end of the line as printed, and a suffix not listed below is
    // ignored.
    static const QRegularExpression line(R"(export TARVESK_TEST_MYSQL_(\w+)=(.*))");
    for (auto it = line.globalMatch(QString::fromUtf8(start.readAllStandardOutput()));
         it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1), value = match.captured(2);
        if (name == "HOST")
            server_.host = value;
        else if (name == "PORT")
            server_.port = value;
        else if (name == "USER")
            server_.user = value;
        else if (name == "PASSWORD")
            server_.password = value;
    }
}

OwnServer::~OwnServer() {
    // A frozen server would not hear the script's request to end.
    if (const pid_t pid = Pid(); pid > 0)
        ::kill(pid, SIGCONT);
    Stop();
}

pid_t OwnServer::Pid() const {
    QFile file(dir_.filePath("db/pid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A missing pid file, or text in it that is not a number, gives 0.
    return static_cast<pid_t>(file.readAll().trimmed().toInt());
}

void OwnServer::Stop() {
    QProcess::execute("bash", {ServerScript(), "stop", dir_.filePath("db")});
}

} // namespace tarvesk::testing
