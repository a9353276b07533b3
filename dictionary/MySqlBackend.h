// A MySQL (MariaDB) server through MariaDB Connector/C: the statements go to the server as
// prepared statements with their one parameter bound as text.
#pragma once

#include "Backend.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

struct st_mysql;

namespace tarvesk::detail {

// The connection's parameters as name=value entries, in the order they were set.
using ConnectionParams = QList<QPair<QString, QString>>;

// Sets an entry; empty text removes it.
void SetParam(ConnectionParams& params, const QString& name, const QString& value);

// The statement as the MySQL server reads it: bracketed names in back-ticks, each ":name"
// parameter marker as "?".
QString ToMySqlSyntax(const QString& sql);

class MySqlBackend final : public Backend {
public:
    // Connects with "HostName" (a trailing ":digits" is the port), "User_Name", "Password",
    // "Database", "Compressed" and "Encrypted" of `params`, with time-outs of a few seconds.
    // Raises EDatabaseError with the connector's message.
    explicit MySqlBackend(const ConnectionParams& params);
    ~MySqlBackend() override;
    MySqlBackend(const MySqlBackend&) = delete;
    MySqlBackend& operator=(const MySqlBackend&) = delete;

    void SetStatement(const QString& sql) override;
    bool HasWordRank() override;
    std::optional<int> FormatVersion() override;
    TRankedWordList RankedByPrefix(const QString& lang, const QString& prefix,
                                   std::size_t maxRows) override;
    TRankedWordList AllRanked(const QString& lang) override;

private:
    void Run(const QueryParameter& parameter, const RowSink& sink, std::size_t maxRows) override;
    void RunOnce(const QueryParameter& parameter, const RowSink& sink, std::size_t maxRows,
                 std::size_t& delivered);
    // A statement of our own with text parameters whose rows are a word and its score.
    TRankedWordList RankedRows(const QByteArray& sql, const std::vector<QByteArray>& values);
    // A new connection with the parameters; mysql_ stays empty when it fails.
    void Connect();

    ConnectionParams params_;
    st_mysql* mysql_ = nullptr;
    QString sql_;
    std::optional<bool> hasWordRank_;
    std::optional<bool> hasFoldColumn_;
};

} // namespace tarvesk::detail
