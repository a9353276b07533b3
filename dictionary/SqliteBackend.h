// The embedded dictionary: a SQLite 3 file in the layout of Schema.h, opened read-only.
#pragma once

#include "Backend.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

struct sqlite3;

namespace tarvesk::detail {

class SqliteBackend final : public Backend {
public:
    // Raises EOleException when the file cannot be opened or is no SQLite database.
    explicit SqliteBackend(const QString& fileName);
    ~SqliteBackend() override;

    void SetStatement(const QString& sql) override;
    bool HasWordRank() override;
    TRankedWordList RankedByPrefix(const QString& lang, const QString& prefix,
                                   std::size_t maxRows) override;
    TRankedWordList AllRanked(const QString& lang) override;
    std::optional<int> FormatVersion() override;

private:
    void Run(const QueryParameter& parameter, const RowSink& sink, std::size_t maxRows) override;
    // Whether the file has this index; files of older imports lack some.
    bool HasIndex(const QString& name);

    struct Close {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Close> db_;
    OwnStatement statement_;
    QHash<QString, bool> indexes_;
    std::optional<bool> hasWordRank_;
};

} // namespace tarvesk::detail
