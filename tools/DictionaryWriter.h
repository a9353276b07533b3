// Writes the dictionary's three tables into a new SQLite file or into a MySQL database.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvesk::import {

// How common a headword is: the larger the score, the more common.
struct WordScore {
    QString word;
    qint64 score = 0;
    bool operator==(const WordScore&) const = default;
};

struct DictionaryRows {
    std::vector<std::pair<QString, QString>> enDe; // EN_LOOKUP, DE_TRANS
    std::vector<std::pair<QString, QString>> deEn; // DE_LOOKUP, EN_TRANS
    std::vector<std::array<QString, 4>> irrVerbs;  // INF, SP, PART, DE_TRANS
    // The most common headwords of [en-de] and [de-en], most common first (table word_rank);
    // empty when the source gives no such signal.
    std::vector<WordScore> enRank;
    std::vector<WordScore> deRank;
};

// Called now and then with the rows written so far and the rows in all. It may throw to stop
// the write, which then cleans up as for any failure and lets the exception pass.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Writes beside `fileName` and renames into place only when complete; a failure leaves an
// existing file untouched. Raises tarvesk::Exception subclasses.
void WriteSqlite(const DictionaryRows& rows, const QString& fileName,
                 const Progress& progress = {});
// The same for a file that must not exist yet: one that exists, or appears meanwhile, stays
// as it is and EFCreateError is raised.
void WriteNewSqlite(const DictionaryRows& rows, const QString& fileName,
                    const Progress& progress = {});

// The format stamp of a SQLite file: its "tarvesk_format" version, 1 for a dictionary of the
// three tables without a stamp, nothing for a file that holds no dictionary. A file that
// cannot be opened or read as SQLite raises EDatabaseError; the file is never changed.
std::optional<int> SqliteFormatVersion(const QString& fileName);

// What an installation does with the default dictionary it finds: build it when it is missing
// or was written by an earlier import (its format stamp is older than kFormatVersion), so that
// an upgrade brings the new answers; leave a current or newer one, and a file that is no
// dictionary or cannot be read, as it is.
struct DictionaryCheck {
    enum class State { Missing, Older, Current, Newer, Foreign };
    State state = State::Missing;
    int version = 0; // the file's format, when it is a dictionary
    QString reason;  // why a file that is there is no dictionary we know
    bool NeedsBuild() const { return state == State::Missing || state == State::Older; }
};
DictionaryCheck CheckDictionary(const QString& fileName);

struct MySqlTarget {
    QString host; // "name", "name:port" or the path of the server's socket
    QString user;
    QString password;
    QString database;
};

class MySqlConnection;
struct MySqlConnectionClose {
    void operator()(MySqlConnection* connection) const;
};
using MySqlConnectionPtr = std::unique_ptr<MySqlConnection, MySqlConnectionClose>;

// Connects and logs in; raises EDatabaseError with the connector's message.
MySqlConnectionPtr ConnectMySql(const MySqlTarget& target);

// Creates the three tables, word_rank and tarvesk_format (replacing existing ones) in one
// transaction; a failure leaves the database as it was.
void WriteMySql(const DictionaryRows& rows, MySqlConnection& connection,
                const Progress& progress = {});
void WriteMySql(const DictionaryRows& rows, const MySqlTarget& target,
                const Progress& progress = {});

} // namespace tarvesk::import
