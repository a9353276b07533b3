/*
 * Builds and tears down MySQL test databases through the C client API. A local Connection opens
 * one utf8mb4 session per call, closes it in its destructor and turns any client failure into a
 * std::runtime_error carrying the client's message. CreateFixtureDatabase recreates the database
 * and runs the dictionary DDL. It fills the three dictionary tables from FixtureRows.h through
 * prepared statements, then adds the rank tables, the format row and the ranks with their folded
 * keys. RunOn, DropDatabase and KillConnections each open a fresh connection for their single job,
 * so no session outlives a call.
 */
#include "MySqlFixture.h"

#include "FixtureRows.h"
#include "dictionary/Schema.h"

#include <QStringList>
#include <memory>
#include <mysql.h>
#include <mysqld_error.h>
#include <stdexcept>
#include <vector>

namespace tarvesk::testing {

namespace {

struct Connection {
    explicit Connection(const MySqlServer& server) : mysql(mysql_init(nullptr)) {
        // The character set is chosen before connecting, so the session's bytes match what toUtf8
        // produces on both sides. No default database is given here, so callers issue USE
        // themselves.
        mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(
                mysql, server.host.toUtf8().constData(), server.user.toUtf8().constData(),
                server.password.toUtf8().constData(), nullptr, server.port.toUInt(), nullptr, 0))
            Fail();
    }
    ~Connection() { mysql_close(mysql); }
    // Throws with the last error of this connection, so it must be called right after the failing
    // client call, before another one replaces the message.
    [[noreturn]] void Fail() const { throw std::runtime_error(mysql_error(mysql)); }
    void Run(const QString& sql) const {
        const QByteArray utf8 = sql.toUtf8();
        // The explicit length is passed rather than relying on a terminating zero; a nonzero
        // return means failure.
        if (mysql_real_query(mysql, utf8.constData(), static_cast<unsigned long>(utf8.size())))
            Fail();
    }
    // Inserts rows of texts; a null QString goes in as NULL.
    void Insert(const QString& sql, const std::vector<std::vector<QString>>& rows) const {
        // One statement is prepared and then executed once per row; the guard closes it on every
        // exit path, including the throws below.
        MYSQL_STMT* stmt = mysql_stmt_init(mysql);
        const std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)> guard(stmt,
                                                                             &mysql_stmt_close);
        const QByteArray utf8 = sql.toUtf8();
        if (mysql_stmt_prepare(stmt, utf8.constData(), static_cast<unsigned long>(utf8.size())))
            throw std::runtime_error(mysql_stmt_error(stmt));
        for (const auto& row : rows) {
            // The binds hold pointers into these three vectors, so every vector is filled
            // completely before any pointer is taken; a later push_back could move the elements.
            // They live until the end of the row's iteration, past the execute call.
            std::vector<QByteArray> values;
            std::vector<unsigned long> lengths;
            std::vector<my_bool> nulls;
            for (const QString& value : row) {
                values.push_back(value.toUtf8());
                lengths.push_back(static_cast<unsigned long>(values.back().size()));
                // Only a null QString becomes NULL; an empty but non-null one is sent as ''. For
                // example, the en-de row with an empty lookup stores '', while "nullword" stores a
                // NULL translation.
                nulls.push_back(value.isNull());
            }
            std::vector<MYSQL_BIND> binds(row.size());
            for (std::size_t i = 0; i < row.size(); ++i) {
                binds[i] = MYSQL_BIND{};
                binds[i].buffer_type = MYSQL_TYPE_STRING;
                binds[i].buffer = values[i].data();
                binds[i].buffer_length = lengths[i];
                binds[i].length = &lengths[i];
                binds[i].is_null = &nulls[i];
            }
            if (mysql_stmt_bind_param(stmt, binds.data()) || mysql_stmt_execute(stmt))
                throw std::runtime_error(mysql_stmt_error(stmt));
        }
    }
    MYSQL* mysql;
};

// Embedded backticks are doubled, so a`b becomes `a``b` and the name cannot end the quoting early.
QString Quoted(const QString& name) {
    return u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`';
}

} // namespace

void CreateFixtureDatabase(const MySqlServer& server, const QString& name) {
    const Connection connection(server);
    // Dropping first lets a leftover database from an earlier run with the same name be replaced
    // instead of making CREATE fail.
    connection.Run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Quoted(name)));
    connection.Run(QStringLiteral("CREATE DATABASE %1").arg(Quoted(name)));
    connection.Run(QStringLiteral("USE %1").arg(Quoted(name)));
    // The DDL is run one statement at a time because the connection was opened without the
    // multi-statement flag. Pieces that are blank after trimming, such as the text after the final
    // semicolon, are skipped.
    for (const QString& ddl : QString::fromUtf8(schema::kMySqlDdl).split(u';'))
        if (!ddl.trimmed().isEmpty())
            connection.Run(ddl);

    std::vector<std::vector<QString>> rows;
    for (const auto& row : FixtureEnDe())
        rows.push_back({row.lookup, row.translation});
    connection.Insert("INSERT INTO `en-de` VALUES (?, ?)", rows);
    rows.clear();
    for (const auto& row : FixtureDeEn())
        rows.push_back({row.lookup, row.translation});
    connection.Insert("INSERT INTO `de-en` VALUES (?, ?)", rows);
    rows.clear();
    for (const auto& row : FixtureIrrVerbs())
        rows.push_back({row.begin(), row.end()});
    connection.Insert("INSERT INTO `irr_verbs` VALUES (?, ?, ?, ?)", rows);
    for (const QString& ddl : QString::fromUtf8(schema::kMySqlRankDdl).split(u';'))
        if (!ddl.trimmed().isEmpty())
            connection.Run(ddl);
    connection.Run(
        QStringLiteral("INSERT INTO tarvesk_format VALUES (%1)").arg(schema::kFormatVersion));
    rows.clear();
    for (const auto& row : FixtureRanks())
        rows.push_back({QString::fromUtf8(row.lang), row.word, schema::FoldKey(row.word),
                        QString::number(row.score)});
    connection.Insert("INSERT INTO `word_rank` VALUES (?, ?, ?, ?)", rows);
}

void RunOn(const MySqlServer& server, const QString& name, const QString& sql) {
    const Connection connection(server);
    connection.Run(QStringLiteral("USE %1").arg(Quoted(name)));
    connection.Run(sql);
}

void DropDatabase(const MySqlServer& server, const QString& name) {
    const Connection connection(server);
    connection.Run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Quoted(name)));
}

void KillConnections(const MySqlServer& server, const QString& database) {
    const Connection connection(server);
    // Lists the other sessions whose current database is the given one, leaving out this
    // connection so that it does not kill itself.
    connection.Run(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '%1' "
                                  "AND ID <> CONNECTION_ID()")
                       .arg(database));
    // A null result means the query produced no result set or failed; it is reported through Fail.
    const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(
        mysql_store_result(connection.mysql), &mysql_free_result);
    if (!result)
        connection.Fail();
    QStringList ids;
    while (MYSQL_ROW row = mysql_fetch_row(result.get()))
        ids << QString::fromLatin1(row[0]);
    int killed = 0;
    for (const QString& id : ids) {
        const QByteArray kill = QStringLiteral("KILL CONNECTION %1").arg(id).toUtf8();
        // Only successful kills are counted; any error other than a thread that has already ended
        // stops the whole call.
        if (mysql_real_query(connection.mysql, kill.constData(),
                             static_cast<unsigned long>(kill.size())) == 0)
            ++killed;
        // One that was ending anyway, of an earlier test, is gone by now.
        else if (mysql_errno(connection.mysql) != ER_NO_SUCH_THREAD)
            connection.Fail();
    }
    // Throwing when nothing was killed means a test that depends on a lost connection fails,
    // instead of passing without ever losing one.
    if (killed == 0)
        throw std::runtime_error("no connection to kill");
}

} // namespace tarvesk::testing
