// The MySQL server of the test command and a database with the fixture rows on it.
#pragma once

#include <QString>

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

} // namespace tarvesk::testing
