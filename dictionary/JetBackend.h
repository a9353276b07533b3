// Access files (Jet 3/4, ACE) read through libmdb. libmdb can only read a table from start to
// end, so each table's looked-up column is read once into memory with a sorted index of its
// folded values, and stays there for the life of the connection; the other columns are read from
// the file for the rows that a query returns.
#pragma once

#include "Backend.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace tarvesk::detail {

class JetBackend final : public Backend {
public:
    // The reader that a provider stands for: Jet 4.0 reads Jet 3 and Jet 4 files, ACE 12.0 also
    // Access 2007 and later.
    enum class Provider { Jet4, Ace12 };

    // Opens the file read-only and reads the dictionary's tables. Raises EOleException, with
    // EWrongPassword when `password` is not the file's database password.
    JetBackend(const QString& fileName, const QString& password, Provider provider);
    ~JetBackend() override;

    void SetStatement(const QString& sql) override;

    struct Table;
    struct Handle;

private:
    void Run(const QueryParameter& parameter, const RowSink& sink, std::size_t maxRows) override;

    // The table, read from the file on first use.
    Table& GetTable(const QString& name);

    QString fileName_;
    // Declared before the tables, which read through them until they go.
    std::unique_ptr<Handle> handle_;
    std::unique_ptr<Handle> second_;
    std::map<QString, std::unique_ptr<Table>> tables_; // by lower-case name
    OwnStatement statement_;
};

} // namespace tarvesk::detail
