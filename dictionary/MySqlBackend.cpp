#include "MySqlBackend.h"

#include "core/Errors.h"

#include <QRegularExpression>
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

class Stmt {
public:
    explicit Stmt(MYSQL* mysql) : stmt_(mysql_stmt_init(mysql)) {
        if (!stmt_)
            throw EDatabaseError(QString::fromUtf8(mysql_error(mysql)));
    }
    ~Stmt() { mysql_stmt_close(stmt_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    MYSQL_STMT* get() const { return stmt_; }
    [[noreturn]] void Fail() const {
        throw EDatabaseError(QString::fromUtf8(mysql_stmt_error(stmt_)));
    }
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

MySqlBackend::MySqlBackend(const ConnectionParams& params) {
    static std::once_flag libraryInit;
    std::call_once(libraryInit, [] { mysql_library_init(0, nullptr, nullptr); });

    mysql_ = mysql_init(nullptr);
    if (!mysql_)
        throw EDatabaseError(QStringLiteral("MySQL client: out of memory"));
    try {
        mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (Param(params, "Compressed").compare(u"True", Qt::CaseInsensitive) == 0)
            mysql_optionsv(mysql_, MYSQL_OPT_COMPRESS, nullptr);
        if (Param(params, "Encrypted").compare(u"True", Qt::CaseInsensitive) == 0) {
            const my_bool enforce = 1;
            mysql_optionsv(mysql_, MYSQL_OPT_SSL_ENFORCE, &enforce);
        }

        QString host = Param(params, "HostName");
        unsigned port = 0;
        static const QRegularExpression withPort(
            QStringLiteral(R"(^(\[[^\]]*\]|[^:]*):(\d{1,5})$)"));
        if (const auto match = withPort.match(host); match.hasMatch()) {
            const unsigned value = match.captured(2).toUInt();
            if (value > 0 && value <= 65535) {
                host = match.captured(1);
                if (host.startsWith(u'[') && host.endsWith(u']'))
                    host = host.mid(1, host.size() - 2);
                port = value;
                // "localhost" would otherwise mean the local socket and ignore the port.
                const unsigned tcp = MYSQL_PROTOCOL_TCP;
                mysql_optionsv(mysql_, MYSQL_OPT_PROTOCOL, &tcp);
            }
        }
        const QByteArray hostUtf8 = host.toUtf8();
        const QByteArray user = Param(params, "User_Name").toUtf8();
        const QByteArray password = Param(params, "Password").toUtf8();
        const QByteArray database = Param(params, "Database").toUtf8();
        if (!mysql_real_connect(mysql_, OrNull(hostUtf8), OrNull(user), OrNull(password),
                                OrNull(database), port, nullptr, 0))
            throw EDatabaseError(QString::fromUtf8(mysql_error(mysql_)));
    } catch (...) {
        mysql_close(mysql_);
        throw;
    }
}

MySqlBackend::~MySqlBackend() {
    mysql_close(mysql_);
}

void MySqlBackend::SetStatement(const QString& sql) {
    sql_ = sql;
}

void MySqlBackend::Run(const QueryParameter& parameter, const RowSink& sink, std::size_t maxRows) {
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
    for (std::size_t delivered = 0; delivered < maxRows; ++delivered) {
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

} // namespace tarvesk::detail
