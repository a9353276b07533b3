// The MySQL server of the test command and a database with the fixture rows on it.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

namespace tarvesk::testing {

struct MySqlServer {
    QString host;
    QString port;
    QString user;
    QString password;
    QString HostAndPort() const { return host + u':' + port; }
};

// From TARVESK_TEST_MYSQL_*; raises std::runtime_error saying how to get a server when they
// are not set.
MySqlServer TestServer();

// Creates the database `name` anew with the fixture rows in the layout of dictionary/Schema.h.
void CreateFixtureDatabase(const MySqlServer& server, const QString& name);
// Runs one statement on the database `name`.
void RunOn(const MySqlServer& server, const QString& name, const QString& sql);
void DropDatabase(const MySqlServer& server, const QString& name);

// Ends every connection to the database, as a server restart or an administrator does.
void KillConnections(const MySqlServer& server, const QString& database);

// A server of the test's own, started by the test command's script, that the test may stop,
// freeze and kill; stopped at the end.
class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    const MySqlServer& Server() const { return server_; }
    pid_t Pid() const;
    void Stop();

private:
    QTemporaryDir dir_;
    MySqlServer server_;
};

} // namespace tarvesk::testing
