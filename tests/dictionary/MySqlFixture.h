// A database with the fixture rows on a MySQL server.
#pragma once

#include "tests/support/MariaDb.h"

#include <QString>

namespace tarvesk::testing {

// Creates the database `name` anew with the fixture rows in the layout of dictionary/Schema.h.
void CreateFixtureDatabase(const MySqlServer& server, const QString& name);
// Runs one statement on the database `name`.
void RunOn(const MySqlServer& server, const QString& name, const QString& sql);
void DropDatabase(const MySqlServer& server, const QString& name);

// Ends every connection to the database, as a server restart or an administrator does.
void KillConnections(const MySqlServer& server, const QString& database);

} // namespace tarvesk::testing
