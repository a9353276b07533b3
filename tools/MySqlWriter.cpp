/*
 * Writes DictionaryRows into a MySQL database. It first drops any "~new" and "~old" tables left
 * behind, then creates the five tables under "~new" names. It fills them inside one transaction
 * with batched multi-row prepared INSERTs. A single RENAME TABLE then moves existing tables to
 * "~old" and the new ones into place, and the "~old" tables are dropped afterwards.
 * MySqlConnection owns the client handle and turns failures into EDatabaseError with the server's
 * code and text. Statement binds every value as text, and Loader counts rows across all tables for
 * the progress callback. If anything fails before the swap, the "~new" tables are dropped and the
 * first error is rethrown.
 */
#include "tools/DictionaryWriter.h"

#include "core/Errors.h"
#include "dictionary/MySqlConnect.h"
#include "dictionary/Schema.h"

#include <QSet>
#include <QStringList>
#include <exception>
#include <memory>
#include <mysql.h>

namespace tarvesk::import {

namespace {

// The rows go into tables of these names first and replace the real ones with one RENAME at
// the end, so that readers see either the old dictionary or the whole new one.
struct Table {
    const char* name;
    const char* columns;
    int columnCount;
    // Appended verbatim after the VALUES list; it is empty for all five tables here.
    const char* onDuplicate = "";
};
// columnCount must equal the number of names in `columns`, since InsertSql builds that many
// placeholders per row.
constexpr Table kEnDe{"en-de", "EN_LOOKUP, DE_TRANS", 2};
constexpr Table kDeEn{"de-en", "DE_LOOKUP, EN_TRANS", 2};
constexpr Table kIrrVerbs{"irr_verbs", "INF, SP, PART, DE_TRANS", 4};
constexpr Table kWordRank{"word_rank", "LANG, WORD, WORD_FOLD, SCORE", 4};
constexpr Table kFormat{"tarvesk_format", "VERSION", 1};
// The order here is the order of the RENAME pairs and of the DROP list.
constexpr Table kTables[] = {kEnDe, kDeEn, kIrrVerbs, kWordRank, kFormat};

// Backquotes are needed because the names contain '-' and '~'. The suffix goes inside them:
// Quoted("en-de", kNew) gives `en-de~new`.
QString Quoted(const char* table, const char* suffix = "") {
    return QStringLiteral("`%1%2`").arg(QLatin1String(table), QLatin1String(suffix));
}
constexpr const char* kNew = "~new";
constexpr const char* kOld = "~old";

// Rows per INSERT; a four-column table binds 2000 × 4 = 8000 parameters per statement.
constexpr int kBatchRows = 2000;

struct CloseMySql {
    void operator()(MYSQL* mysql) const { mysql_close(mysql); }
};
struct CloseStmt {
    void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
};

} // namespace

class MySqlConnection {
public:
    // mysql_init(nullptr) allocates a new handle, and a null result can only mean memory ran out.
    explicit MySqlConnection(const MySqlTarget& target) : mysql_(mysql_init(nullptr)) {
        if (!mysql_)
            throw EDatabaseError(QStringLiteral("MySQL: out of memory"));
        const detail::MySqlAddress address =
            detail::SetConnectionOptions(mysql_.get(), target.host, detail::kImportTimeouts);
        const QByteArray user = target.user.toUtf8();
        const QByteArray password = target.password.toUtf8();
        const QByteArray database = target.database.toUtf8();
        // An empty socket is passed as null so the client library does not try a socket path.
        if (!mysql_real_connect(mysql_.get(), address.host.constData(), user.constData(),
                                password.constData(), database.constData(), address.port,
                                address.socket.isEmpty() ? nullptr : address.socket.constData(), 0))
            Fail();
    }

    MYSQL* Handle() const { return mysql_.get(); }

    // Reads the last error from the connection handle, so it must be called right after the
    // failing call.
    [[noreturn]] void Fail() const {
        throw EDatabaseError(QStringLiteral("MySQL error %1: %2")
                                 .arg(mysql_errno(mysql_.get()))
                                 .arg(QString::fromUtf8(mysql_error(mysql_.get()))));
    }

    void Query(const QString& sql) const {
        const QByteArray bytes = sql.toUtf8();
        if (mysql_real_query(mysql_.get(), bytes.constData(), bytes.size()) != 0)
            Fail();
    }

    // Names of the dictionary's tables that exist in the database.
    QStringList ExistingTables() const {
        Query(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                             "TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN ('en-de', 'de-en', "
                             "'irr_verbs', 'word_rank', 'tarvesk_format')"));
        // mysql_store_result returns null on error, which Fail then reports from the handle.
        const std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> result(
            mysql_store_result(mysql_.get()), &mysql_free_result);
        if (!result)
            Fail();
        QStringList names;
        while (MYSQL_ROW row = mysql_fetch_row(result.get()))
            names << QString::fromUtf8(row[0]);
        return names;
    }

private:
    std::unique_ptr<MYSQL, CloseMySql> mysql_;
};

namespace {

using Connection = MySqlConnection;

class Statement {
public:
    // A statement that could not be created has no error of its own, so the connection's error is
    // reported.
    Statement(const Connection& connection, const QString& sql)
        : stmt_(mysql_stmt_init(connection.Handle())) {
        if (!stmt_)
            connection.Fail();
        const QByteArray bytes = sql.toUtf8();
        if (mysql_stmt_prepare(stmt_.get(), bytes.constData(), bytes.size()) != 0)
            Fail();
    }

    // Binds every parameter as text and runs the statement once.
    void Execute(const std::vector<QByteArray>& values) {
        // Binds are rebuilt on every call and point straight into `values` and `lengths_`. Those
        // must stay unchanged until execution ends, which it does before Execute returns.
        binds_.assign(values.size(), MYSQL_BIND{});
        lengths_.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            lengths_[i] = static_cast<unsigned long>(values[i].size());
            binds_[i].buffer_type = MYSQL_TYPE_STRING;
            binds_[i].buffer = const_cast<char*>(values[i].constData());
            binds_[i].buffer_length = lengths_[i];
            binds_[i].length = &lengths_[i];
        }
        if (mysql_stmt_bind_param(stmt_.get(), binds_.data()) != 0 ||
            mysql_stmt_execute(stmt_.get()) != 0)
            Fail();
    }

private:
    [[noreturn]] void Fail() const {
        throw EDatabaseError(QStringLiteral("MySQL error %1: %2")
                                 .arg(mysql_stmt_errno(stmt_.get()))
                                 .arg(QString::fromUtf8(mysql_stmt_error(stmt_.get()))));
    }

    std::unique_ptr<MYSQL_STMT, CloseStmt> stmt_;
    std::vector<MYSQL_BIND> binds_;
    std::vector<unsigned long> lengths_;
};

// Tracing kEnDe with rowCount 3: "INSERT INTO `en-de~new` (EN_LOOKUP, DE_TRANS) VALUES (?, ?),(?,
// ?),(?, ?)".
QString InsertSql(const Table& table, int rowCount) {
    QString placeholders = QStringLiteral("(?");
    for (int column = 1; column < table.columnCount; ++column)
        placeholders += QStringLiteral(", ?");
    placeholders += QLatin1Char(')');
    QStringList rows;
    for (int row = 0; row < rowCount; ++row)
        rows << placeholders;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3%4")
        .arg(Quoted(table.name, kNew), QLatin1String(table.columns), rows.join(QLatin1Char(',')),
             QLatin1String(table.onDuplicate));
}

class Loader {
public:
    Loader(const Connection& connection, const Progress& progress, qint64 total)
        : connection_(connection), progress_(progress), total_(total) {}

    // `cell(row, column)` gives the text of one cell.
    template <typename Cell> void Load(const Table& table, std::size_t rowCount, Cell cell) {
        // The full-batch statement is prepared once per Load and reused. Tracing 4500 rows: it
        // runs twice with 2000 rows, then a 500-row statement is prepared for the rest.
        std::unique_ptr<Statement> full;
        std::vector<QByteArray> values;
        for (std::size_t first = 0; first < rowCount; first += kBatchRows) {
            const int rows = static_cast<int>(std::min<std::size_t>(kBatchRows, rowCount - first));
            values.clear();
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < table.columnCount; ++column)
                    values.push_back(cell(first + static_cast<std::size_t>(row), column).toUtf8());
            if (rows == kBatchRows) {
                if (!full)
                    full = std::make_unique<Statement>(connection_, InsertSql(table, rows));
                full->Execute(values);
            } else {
                Statement(connection_, InsertSql(table, rows)).Execute(values);
            }
            // done_ keeps counting across Load calls, so progress runs over all tables against the
            // total given to the constructor.
            done_ += rows;
            Report();
        }
    }

    void Report() const {
        if (progress_)
            progress_(done_, total_);
    }

private:
    const Connection& connection_;
    const Progress& progress_;
    qint64 total_;
    qint64 done_ = 0;
};

// The schema's statements for the tables under their temporary names, one at a time.
QStringList CreateStatements() {
    // Each table name in the DDL must be backquoted exactly as Quoted writes it, or the rename to
    // "~new" misses it. The split on ';' assumes no ';' inside a statement.
    QString ddl = QString::fromUtf8(schema::kMySqlDdl) + QString::fromUtf8(schema::kMySqlRankDdl);
    for (const Table& table : kTables)
        ddl.replace(Quoted(table.name), Quoted(table.name, kNew));
    QStringList statements;
    for (const QString& statement : ddl.split(QLatin1Char(';')))
        if (!statement.trimmed().isEmpty())
            statements << statement.trimmed();
    return statements;
}

QString DropStatement(const char* suffix) {
    QStringList names;
    for (const Table& table : kTables)
        names << Quoted(table.name, suffix);
    // IF EXISTS lets the drop succeed whichever of the five tables are there.
    return QStringLiteral("DROP TABLE IF EXISTS ") + names.join(QStringLiteral(", "));
}

struct RankRow {
    QString lang;
    QString word;
    QString fold;
    QString score;
};

// English ranks come first, then German. The fold key is computed here, and the score becomes
// decimal text because every value is bound as a string.
std::vector<RankRow> RankRows(const DictionaryRows& rows) {
    std::vector<RankRow> ranks;
    ranks.reserve(rows.enRank.size() + rows.deRank.size());
    const auto add = [&](const QString& lang, const std::vector<WordScore>& list) {
        for (const WordScore& rank : list)
            ranks.push_back(
                {lang, rank.word, schema::FoldKey(rank.word), QString::number(rank.score)});
    };
    add(QStringLiteral("en"), rows.enRank);
    add(QStringLiteral("de"), rows.deRank);
    return ranks;
}

} // namespace

// Defined here, where MySqlConnection is complete, so the deleter can destroy it.
void MySqlConnectionClose::operator()(MySqlConnection* connection) const {
    delete connection;
}

MySqlConnectionPtr ConnectMySql(const MySqlTarget& target) {
    return MySqlConnectionPtr(new MySqlConnection(target));
}

void WriteMySql(const DictionaryRows& rows, const MySqlTarget& target, const Progress& progress) {
    // The temporary connection lives until this call returns and is closed then.
    WriteMySql(rows, *ConnectMySql(target), progress);
}

void WriteMySql(const DictionaryRows& rows, MySqlConnection& connection, const Progress& progress) {
    // Too long a value must fail the load rather than be cut short.
    connection.Query(QStringLiteral(
        "SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'STRICT_ALL_TABLES')"));
    // Left over from an import that was killed half-way.
    connection.Query(DropStatement(kNew));
    // Stale "~old" tables are dropped too, because RENAME to an existing "~old" name would fail.
    connection.Query(DropStatement(kOld));

    try {
        // The tables are created before the transaction starts, since MySQL commits implicitly on
        // CREATE TABLE.
        for (const QString& statement : CreateStatements())
            connection.Query(statement);
        connection.Query(QStringLiteral("START TRANSACTION"));
        const std::vector<RankRow> ranks = RankRows(rows);
        // The +1 is the single row of the format table.
        Loader loader(connection, progress,
                      static_cast<qint64>(rows.enDe.size() + rows.deEn.size() +
                                          rows.irrVerbs.size() + ranks.size() + 1));
        // Reports 0 of total before the first batch.
        loader.Report();
        const auto pairCell = [](const std::vector<std::pair<QString, QString>>& list) {
            // Captures a pointer to the list and returns references to its strings, which outlive
            // each Load.
            return [pairs = &list](std::size_t row, int column) -> const QString& {
                return column == 0 ? (*pairs)[row].first : (*pairs)[row].second;
            };
        };
        loader.Load(kEnDe, rows.enDe.size(), pairCell(rows.enDe));
        loader.Load(kDeEn, rows.deEn.size(), pairCell(rows.deEn));
        loader.Load(kIrrVerbs, rows.irrVerbs.size(),
                    [&](std::size_t row, int column) -> const QString& {
                        return rows.irrVerbs[row][static_cast<std::size_t>(column)];
                    });
        loader.Load(kWordRank, ranks.size(), [&](std::size_t row, int column) -> const QString& {
            const RankRow& rank = ranks[row];
            return column == 0   ? rank.lang
                   : column == 1 ? rank.word
                   : column == 2 ? rank.fold
                                 : rank.score;
        });
        const QString version = QString::number(schema::kFormatVersion);
        // One row with kFormatVersion; the cell ignores row and column.
        loader.Load(kFormat, 1, [&](std::size_t, int) -> const QString& { return version; });
        connection.Query(QStringLiteral("COMMIT"));

        // One RENAME swaps all the tables at once.
        const QStringList existing = connection.ExistingTables();
        QStringList renames;
        for (const Table& table : kTables) {
            if (existing.contains(QLatin1String(table.name)))
                renames << Quoted(table.name) + QStringLiteral(" TO ") + Quoted(table.name, kOld);
            renames << Quoted(table.name, kNew) + QStringLiteral(" TO ") + Quoted(table.name);
        }
        connection.Query(QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")));
    } catch (...) {
        // Saved before the cleanup, whose own failure must not replace the first error.
        const std::exception_ptr failure = std::current_exception();
        try {
            connection.Query(DropStatement(kNew));
        } catch (const Exception& cleanup) {
            // The cause comes first; the leftovers go with the next import.
            try {
                std::rethrow_exception(failure);
            } catch (const Exception& error) {
                // Only when both are Exceptions are they merged, the cause first; otherwise the
                // original exception propagates unchanged.
                throw EDatabaseError(
                    QStringLiteral("%1\n(the unfinished tables could not be removed: %2)")
                        .arg(error.Message(), cleanup.Message()));
            }
        }
        // The cleanup worked, so the original error goes on as it was.
        std::rethrow_exception(failure);
    }
    try {
        // By now the new tables are live. A failure here leaves the "~old" tables, which the next
        // import drops before it starts.
        connection.Query(DropStatement(kOld));
    } catch (const Exception& error) {
        throw EDatabaseError(QStringLiteral("The new tables are in place, but the old ones, now "
                                            "named \"…%1\", could not be removed: %2")
                                 .arg(QLatin1String(kOld), error.Message()));
    }
}

} // namespace tarvesk::import
