// The Access side of the dictionary as the original reached it through ADO: the extension table,
// the connection string, and the reader that the string's provider names.
#pragma once

#include "Backend.h"

#include <QString>
#include <memory>
#include <optional>

namespace tarvesk::detail {

struct ProviderRow {
    QString extension;
    QString connectionStart; // the text that begins the connection string
    QString provider;
};

// The row for an extension (compared exactly), or none.
std::optional<ProviderRow> ProviderForExtension(const QString& extension);

// The connection string without and with the database password. The file name and the password
// go in unchanged, except that a value that would break the string's syntax is quoted.
QString ConnectionString(const ProviderRow& row, const QString& fileName);
QString ConnectionString(const ProviderRow& row, const QString& fileName, const QString& password);

struct ConnectionProperties {
    QString provider;
    QString dataSource;
    std::optional<QString> password;
};
ConnectionProperties ParseConnectionString(const QString& connectionString);

// Connects with the reader of the provider named in the string (or else `provider`). Raises
// EWrongPassword when the file's password is another.
std::unique_ptr<Backend> ConnectOleDb(const QString& connectionString, const QString& provider);

} // namespace tarvesk::detail
