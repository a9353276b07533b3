// Builds a SQLite dictionary in the layout of dictionary/Schema.h from the fixture rows.
#pragma once

#include <QString>

namespace tarvesk::testing {

// Writes the fixture rows into a new SQLite file at `fileName`.
void WriteSqliteFixture(const QString& fileName);

} // namespace tarvesk::testing
