// The throw-away MariaDB server of the tests and the benchmarks: the one the test command starts
// (TARVESK_TEST_MYSQL_*, from scripts/mariadb-test.sh), or one of the caller's own.
//
// One policy for every MySQL test: the test command always has a server, so there a test that
// cannot reach it fails with the server's message. A developer's plain ctest without
// TARVESK_TEST_MYSQL_* skips them with NoServerMessage(), and their CTest entries, marked with
// tarvesk_mysql_test(), are listed by CTest as not run.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <sys/types.h>

namespace tarvesk::testing {

struct MySqlServer {
    QString host;
    QString port;
    QString user;
    QString password;
    QString HostAndPort() const { return host + u':' + port; }
};

// From TARVESK_TEST_MYSQL_*; nothing when they are not set.
std::optional<MySqlServer> ServerFromEnvironment();
// Why a MySQL test did not run, and how to give it a server.
QString NoServerMessage();
// From TARVESK_TEST_MYSQL_*; raises std::runtime_error with NoServerMessage() when not set.
MySqlServer TestServer();

// A server of the caller's own, started by scripts/mariadb-test.sh in a folder of its own, that
// the caller may stop, freeze and kill; stopped at the end. Raises std::runtime_error when it
// cannot start.
class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    const MySqlServer& Server() const { return server_; }
    // The server's process, or 0 once it is gone.
    pid_t Pid() const;
    void Stop();

private:
    QTemporaryDir dir_;
    MySqlServer server_;
};

} // namespace tarvesk::testing
