#include "MySqlBackend.h"

#include "core/Errors.h"

#include "MySqlConnect.h"
#include "Schema.h"

#include <algorithm>
#include <errmsg.h>
#include <mutex>
#include <mysql.h>
#include <string>
#include <vector>

namespace tarvesk::detail {

namespace {

QString Param(const ConnectionParams& params, const QString& name) {
    for (const auto& entry : params)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return QString();
}

// Empty text stands for "not given", which the connector wants as a null pointer.
const char* OrNull(const QByteArray& text) {
    return text.isEmpty() ? nullptr : text.constData();
}

// The connection broke (the server went away or did not answer in time); a new one may help.
TARVESK_DECLARE_ERROR(EConnectionLost, EDatabaseError);

[[noreturn]] void Raise(unsigned code, const char* message) {
    const QString text = QString::fromUtf8(message);
    if (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_SERVER_LOST_EXTENDED)
        throw EConnectionLost(text);
    throw EDatabaseError(text);
}

class Stmt {
public:
    explicit Stmt(MYSQL* mysql) : stmt_(mysql_stmt_init(mysql)) {
        if (!stmt_)
            Raise(mysql_errno(mysql), mysql_error(mysql));
    }
    ~Stmt() { mysql_stmt_close(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    MYSQL_STMT* get() const { return stmt_; }
    [[noreturn]] void Fail() const { Raise(mysql_stmt_errno(stmt_), mysql_stmt_error(stmt_)); }
    void Check(int rc) const {
        if (rc != 0)
            Fail();
    }

private:
    MYSQL_STMT* stmt_;
};

} // namespace

void SetParam(ConnectionParams& params, const QString& name, const QString& value) {
    for (qsizetype i = 0; i < params.size(); ++i) {
        if (params[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            if (value.isEmpty())
                params.removeAt(i);
            else
                params[i].second = value;
            return;
        }
    }
    if (!value.isEmpty())
        params.append({name, value});
}

QString ToMySqlSyntax(const QString& sql) {
    QString out;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'[') {
            const qsizetype end = sql.indexOf(u']', i + 1);
            if (end < 0) {
                out += sql.mid(i);
                break;
            }
            QString name = sql.mid(i + 1, end - i - 1);
            name.replace(u'`', QStringLiteral("``"));
            out += u'`' + name + u'`';
            i = end;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            // Literals and quoted names go through untouched.
            qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0)
                end = sql.size() - 1;
            out += sql.mid(i, end - i + 1);
            i = end;
        } else if (c == u':' && i + 1 < sql.size() &&
                   (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            while (i + 1 < sql.size() && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == u'_'))
                ++i;
            out += u'?';
        } else {
            out += c;
        }
    }
    return out;
}

MySqlBackend::MySqlBackend(const ConnectionParams& params) : params_(params) {
    static std::once_flag libraryInit;
    std::call_once(libraryInit, [] { mysql_library_init(0, nullptr, nullptr); });
    Connect();
}

void MySqlBackend::Connect() {
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql)
        throw EDatabaseError(QStringLiteral("MySQL client: out of memory"));
    try {
        if (Param(params_, "Compressed").compare(u"True", Qt::CaseInsensitive) == 0)
            mysql_optionsv(mysql, MYSQL_OPT_COMPRESS, nullptr);
        if (Param(params_, "Encrypted").compare(u"True", Qt::CaseInsensitive) == 0) {
            const my_bool enforce = 1;
            mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &enforce);
        }
        const MySqlAddress address =
            SetConnectionOptions(mysql, Param(params_, "HostName"), kLookupTimeouts);
        const QByteArray user = Param(params_, "User_Name").toUtf8();
        const QByteArray password = Param(params_, "Password").toUtf8();
        const QByteArray database = Param(params_, "Database").toUtf8();
        if (!mysql_real_connect(mysql, OrNull(address.host), OrNull(user), OrNull(password),
                                OrNull(database), address.port, OrNull(address.socket), 0))
            throw EDatabaseError(QString::fromUtf8(mysql_error(mysql)));
    } catch (...) {
        mysql_close(mysql);
        throw;
    }
    mysql_ = mysql;
}

MySqlBackend::~MySqlBackend() {
    if (mysql_)
        mysql_close(mysql_);
}

void MySqlBackend::SetStatement(const QString& sql) {
    sql_ = sql;
}

void MySqlBackend::Run(const QueryParameter& parameter, const RowSink& sink, std::size_t maxRows) {
    // A server that restarted, or stopped answering for a while, ends the connection: a call
    // makes one new connection and tries once more before it fails. Rows already delivered
    // would come twice, so a connection lost after them is an error at once.
    bool reconnected = false;
    if (!mysql_) {
        Connect();
        reconnected = true;
    }
    std::size_t delivered = 0;
    try {
        RunOnce(parameter, sink, maxRows, delivered);
    } catch (const EConnectionLost& lost) {
        if (reconnected || delivered > 0)
            throw EDatabaseError(lost.Message());
        mysql_close(mysql_);
        mysql_ = nullptr;
        Connect();
        try {
            RunOnce(parameter, sink, maxRows, delivered);
        } catch (const EConnectionLost& again) {
            throw EDatabaseError(again.Message());
        }
    }
}

void MySqlBackend::RunOnce(const QueryParameter& parameter, const RowSink& sink,
                           std::size_t maxRows, std::size_t& delivered) {
    Stmt stmt(mysql_);
    const QByteArray sql = ToMySqlSyntax(sql_).toUtf8();
    stmt.Check(mysql_stmt_prepare(stmt.get(), sql.constData(), sql.size()));
    if (mysql_stmt_param_count(stmt.get()) != 1)
        throw EDatabaseError(QStringLiteral("Die Anweisung hat %1 statt eines Parameters: %2")
                                 .arg(mysql_stmt_param_count(stmt.get()))
                                 .arg(sql_));

    QByteArray value = parameter.value.toUtf8();
    unsigned long valueLength = static_cast<unsigned long>(value.size());
    MYSQL_BIND input{};
    input.buffer_type = MYSQL_TYPE_STRING;
    input.buffer = value.data();
    input.buffer_length = valueLength;
    input.length = &valueLength;
    stmt.Check(mysql_stmt_bind_param(stmt.get(), &input));
    stmt.Check(mysql_stmt_execute(stmt.get()));

    const unsigned count = mysql_stmt_field_count(stmt.get());
    std::vector<std::vector<char>> buffers(count, std::vector<char>(256));
    std::vector<unsigned long> lengths(count);
    std::vector<my_bool> nulls(count), errors(count);
    std::vector<MYSQL_BIND> output(count);
    for (unsigned i = 0; i < count; ++i) {
        output[i] = MYSQL_BIND{};
        output[i].buffer_type = MYSQL_TYPE_STRING;
        output[i].buffer = buffers[i].data();
        output[i].buffer_length = buffers[i].size();
        output[i].length = &lengths[i];
        output[i].is_null = &nulls[i];
        output[i].error = &errors[i];
    }
    if (count > 0)
        stmt.Check(mysql_stmt_bind_result(stmt.get(), output.data()));

    std::vector<QString> columns(count);
    for (; delivered < maxRows; ++delivered) {
        const int rc = mysql_stmt_fetch(stmt.get());
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            stmt.Fail();
        for (unsigned i = 0; i < count; ++i) {
            if (nulls[i]) {
                columns[i] = QString();
                continue;
            }
            if (lengths[i] > buffers[i].size()) {
                // No size limit: a longer value is fetched again whole.
                std::vector<char> whole(lengths[i]);
                MYSQL_BIND again{};
                again.buffer_type = MYSQL_TYPE_STRING;
                again.buffer = whole.data();
                again.buffer_length = whole.size();
                stmt.Check(mysql_stmt_fetch_column(stmt.get(), &again, i, 0));
                columns[i] = QString::fromUtf8(whole.data(), qsizetype(whole.size()));
            } else {
                columns[i] = QString::fromUtf8(buffers[i].data(), qsizetype(lengths[i]));
            }
        }
        sink.row(columns);
    }
}

bool MySqlBackend::HasWordRank() {
    if (!hasWordRank_) {
        hasWordRank_ = !RankedRows("SELECT TABLE_NAME, 0 FROM information_schema.TABLES WHERE "
                                   "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?",
                                   {QByteArrayLiteral("word_rank")})
                            .empty();
    }
    return *hasWordRank_;
}

std::optional<int> MySqlBackend::FormatVersion() {
    const bool stamped = !RankedRows("SELECT TABLE_NAME, 0 FROM information_schema.TABLES WHERE "
                                     "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?",
                                     {QByteArrayLiteral("tarvesk_format")})
                              .empty();
    if (!stamped)
        return std::nullopt;
    const TRankedWordList stamp = RankedRows(
        "SELECT 'VERSION', VERSION FROM `tarvesk_format` WHERE VERSION IS NOT NULL ORDER BY "
        "VERSION DESC LIMIT 1",
        {});
    if (stamp.empty())
        return std::nullopt;
    return static_cast<int>(stamp.front().Score);
}

TRankedWordList MySqlBackend::RankedByPrefix(const QString& lang, const QString& prefix,
                                             std::size_t maxRows) {
    // The prefix taken literally: its wildcards and the escape character escaped.
    QByteArray pattern;
    for (const char c : prefix.toUtf8()) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    // The table's collation ignores letter case and keeps accents, as the folded keys do. The
    // imports of format 2 kept one spelling of a word, with no folded column.
    if (!hasFoldColumn_) {
        hasFoldColumn_ =
            !RankedRows("SELECT COLUMN_NAME, 0 FROM information_schema.COLUMNS WHERE "
                        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND "
                        "COLUMN_NAME = ?",
                        {QByteArrayLiteral("word_rank"), QByteArrayLiteral("WORD_FOLD")})
                 .empty();
    }
    const QByteArray column = *hasFoldColumn_ ? "WORD_FOLD" : "WORD";
    const QByteArray sql = "SELECT WORD, SCORE FROM `word_rank` WHERE LANG = ? AND " + column +
                           " LIKE ? ORDER BY " + column + " = ? DESC, SCORE DESC LIMIT " +
                           QByteArray::number(qulonglong(std::min<std::size_t>(maxRows, 1000000)));
    return RankedRows(sql, {lang.toUtf8(), pattern, prefix.toUtf8()});
}

TRankedWordList MySqlBackend::AllRanked(const QString& lang) {
    return RankedRows(
        "SELECT WORD, SCORE FROM `word_rank` WHERE LANG = ? ORDER BY SCORE DESC LIMIT " +
            QByteArray::number(schema::kWordRankLimit),
        {lang.toUtf8()});
}

TRankedWordList MySqlBackend::RankedRows(const QByteArray& sql,
                                         const std::vector<QByteArray>& values) {
    if (!mysql_)
        Connect();
    Stmt stmt(mysql_);
    stmt.Check(mysql_stmt_prepare(stmt.get(), sql.constData(), sql.size()));
    std::vector<QByteArray> texts = values;
    std::vector<unsigned long> inputLengths(texts.size());
    std::vector<MYSQL_BIND> input(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        inputLengths[i] = static_cast<unsigned long>(texts[i].size());
        input[i] = MYSQL_BIND{};
        input[i].buffer_type = MYSQL_TYPE_STRING;
        input[i].buffer = texts[i].data();
        input[i].buffer_length = inputLengths[i];
        input[i].length = &inputLengths[i];
    }
    if (!input.empty())
        stmt.Check(mysql_stmt_bind_param(stmt.get(), input.data()));
    stmt.Check(mysql_stmt_execute(stmt.get()));

    // A headword has at most 255 characters, four bytes each.
    std::vector<char> word(1024);
    unsigned long wordLength = 0;
    long long score = 0;
    my_bool wordNull = 0, scoreNull = 0;
    MYSQL_BIND output[2]{};
    output[0].buffer_type = MYSQL_TYPE_STRING;
    output[0].buffer = word.data();
    output[0].buffer_length = word.size();
    output[0].length = &wordLength;
    output[0].is_null = &wordNull;
    output[1].buffer_type = MYSQL_TYPE_LONGLONG;
    output[1].buffer = &score;
    output[1].is_null = &scoreNull;
    stmt.Check(mysql_stmt_bind_result(stmt.get(), output));
    TRankedWordList rows;
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt.get());
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            stmt.Fail();
        rows.push_back({QString::fromUtf8(word.data(), qsizetype(std::min<unsigned long>(
                                                           wordLength, word.size()))),
                        scoreNull ? 0 : score});
    }
    return rows;
}

} // namespace tarvesk::detail
