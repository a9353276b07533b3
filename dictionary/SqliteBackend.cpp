#include "SqliteBackend.h"

#include "Like.h"
#include "Schema.h"
#include "core/Errors.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <limits>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace tarvesk::detail {

namespace {

[[noreturn]] void Fail(sqlite3* db, const QString& context) {
    throw EOleException(context + QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
}

QString Quoted(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The folded copy that the import writes beside each looked-up column.
QString FoldColumnOf(const QString& table, const QString& column) {
    struct Entry {
        const char16_t* table;
        const char16_t* column;
        const char16_t* fold;
    };
    static constexpr std::array<Entry, 3> entries{{{u"en-de", u"EN_LOOKUP", u"EN_FOLD"},
                                                   {u"de-en", u"DE_LOOKUP", u"DE_FOLD"},
                                                   {u"irr_verbs", u"INF", u"INF_FOLD"}}};
    for (const Entry& e : entries)
        if (table.compare(QStringView(e.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QStringView(e.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(e.fold);
    return QString();
}

class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : db_(db) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, nullptr) !=
            SQLITE_OK)
            Fail(db, QString());
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void BindRow(int index, sqlite3_int64 row) {
        if (sqlite3_bind_int64(stmt_, index, row) != SQLITE_OK)
            Fail(db_, QString());
    }
    void Reset() { sqlite3_reset(stmt_); }
    sqlite3_int64 Row(int column) const { return sqlite3_column_int64(stmt_, column); }
    void BindText(int index, const std::string& text) {
        if (sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            Fail(db_, QString());
    }
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Fail(db_, QString());
        return false;
    }
    std::string_view Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(stmt_, column)))
                    : std::string_view();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

void SqliteBackend::Close::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteBackend::SqliteBackend(const QString& fileName) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK)
        Fail(db, QStringLiteral("'%1': ").arg(fileName));
    // A quoted name that is no column must fail, never turn into a text literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Opening is lazy; reading the schema proves that the file is a database.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        Fail(db, QStringLiteral("'%1': ").arg(fileName));
    // An empty file, or any other database, opens as well: said once here, not at every key.
    Statement tables(db, QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' "
                                        "AND lower(name) IN ('en-de', 'de-en', 'irr_verbs')"));
    if (!tables.Step() || tables.Row(0) != 3)
        throw EOleException(QStringLiteral("'%1' ist kein Tarvesk-Wörterbuch: die Tabellen "
                                           "en-de, de-en und irr_verbs fehlen.")
                                .arg(QFileInfo(fileName).absoluteFilePath()));
}

SqliteBackend::~SqliteBackend() = default;

void SqliteBackend::SetStatement(const QString& sql) {
    statement_.Set(sql);
}

void SqliteBackend::Run(const QueryParameter& parameter, const RowSink& sink, std::size_t maxRows) {
    const SelectLike& select = statement_.For(parameter);
    const LikePattern pattern(parameter.value);
    const QString fold = FoldColumnOf(select.table, select.condition);
    const QString key = Quoted(fold.isEmpty() ? select.condition : fold);

    QStringList selected;
    for (const QString& column : select.columns)
        selected << Quoted(column);
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(key, Quoted(select.table));
    // With the folded column the index narrows the rows to the pattern's literal prefix; the
    // pattern itself is checked below.
    std::string upper;
    enum { All, Equal, Range, From, Length } shape = All;
    if (!fold.isEmpty() && !pattern.Prefix().empty()) {
        if (!pattern.HasWildcards()) {
            shape = Equal;
            sql += QStringLiteral(" WHERE %1 = ?1").arg(key);
        } else {
            upper = PrefixUpperBound(pattern.Prefix());
            shape = upper.empty() ? From : Range;
            sql += shape == Range ? QStringLiteral(" WHERE %1 >= ?1 AND %1 < ?2").arg(key)
                                  : QStringLiteral(" WHERE %1 >= ?1").arg(key);
        }
    } else if (!fold.isEmpty() && !parameter.value.contains(u'%') &&
               HasIndex(QStringLiteral("%1_%2_LENGTH").arg(select.table, fold))) {
        // Without "%" every match has as many characters as the pattern: the index on the
        // folded copy's length gives the rows of that length, in stored order.
        shape = Length;
        sql += QStringLiteral(" WHERE length(%1) = ?1").arg(key);
    } else {
        // In stored order, as a scan of the table gives it, not in the order of an index.
        sql += QStringLiteral(" NOT INDEXED");
    }

    Statement statement(db_.get(), sql);
    if (shape == Length)
        statement.BindRow(1, schema::FoldKey(parameter.value).toUcs4().size());
    else if (shape != All)
        statement.BindText(1, pattern.Prefix());
    if (shape == Range)
        statement.BindText(2, upper);

    const bool everyRowMatches =
        shape == Equal || (shape == Range && pattern.MatchesEveryExtension());
    std::string folded;
    // The rows are chosen by their keys alone, and only the chosen ones are read whole: a scan
    // that reads every row's translation costs many times one that reads the keys. The reading
    // statement is prepared after the first step, which brings the schema up to date, so that a
    // column that is gone fails also when no row matches. A NULL matches no pattern, not even
    // "%", though its folded copy may read as the empty text: the reading statement leaves it out.
    bool more = statement.Step();
    Statement read(db_.get(),
                   QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1 AND %3 IS NOT NULL")
                       .arg(selected.join(u','), Quoted(select.table), Quoted(select.condition)));
    const int count = int(select.columns.size());
    std::vector<QString> columns(static_cast<std::size_t>(count));
    std::size_t sent = 0;
    // The rows come by key (or by row); stepping no further keeps the first ones.
    for (; more && sent < maxRows; more = sent < maxRows && statement.Step()) {
        if (!everyRowMatches) {
            std::string_view value = statement.Text(1);
            if (fold.isEmpty()) {
                folded.clear();
                AppendFolded(value, folded);
                value = folded;
            }
            if (!pattern.Matches(value))
                continue;
        }
        read.Reset();
        read.BindRow(1, statement.Row(0));
        if (!read.Step())
            continue;
        for (int i = 0; i < count; ++i) {
            const std::string_view text = read.Text(i);
            columns[std::size_t(i)] = QString::fromUtf8(text.data(), qsizetype(text.size()));
        }
        sink.row(columns);
        ++sent;
    }
}

bool SqliteBackend::HasWordRank() {
    if (!hasWordRank_) {
        Statement statement(db_.get(), QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = "
                                                      "'table' AND name = 'word_rank'"));
        hasWordRank_ = statement.Step();
    }
    return *hasWordRank_;
}

std::optional<int> SqliteBackend::FormatVersion() {
    Statement table(db_.get(), QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' "
                                              "AND name = 'tarvesk_format'"));
    if (!table.Step())
        return std::nullopt;
    Statement stamp(db_.get(), QStringLiteral(R"(SELECT max(VERSION) FROM "tarvesk_format" )"
                                              "WHERE VERSION IS NOT NULL"));
    if (!stamp.Step() || stamp.Text(0).empty())
        return std::nullopt;
    return static_cast<int>(stamp.Row(0));
}

TRankedWordList SqliteBackend::RankedByPrefix(const QString& lang, const QString& prefix,
                                              std::size_t maxRows) {
    const std::string from = schema::FoldKey(prefix).toStdString();
    const std::string upper = from.empty() ? std::string() : PrefixUpperBound(from);
    // The index on (LANG, WORD_FOLD, SCORE) gives the prefix's range; only that range is sorted.
    Statement statement(
        db_.get(), QStringLiteral("SELECT WORD, SCORE FROM word_rank WHERE LANG = ?1 AND "
                                  "WORD_FOLD >= ?2%1 ORDER BY WORD_FOLD = ?2 DESC, SCORE DESC "
                                  "LIMIT ?4")
                       .arg(upper.empty() ? QString() : QStringLiteral(" AND WORD_FOLD < ?3")));
    statement.BindText(1, lang.toStdString());
    statement.BindText(2, from);
    if (!upper.empty())
        statement.BindText(3, upper);
    statement.BindRow(4, static_cast<sqlite3_int64>(
                             std::min<std::size_t>(maxRows, std::numeric_limits<int>::max())));
    TRankedWordList words;
    while (statement.Step()) {
        const std::string_view word = statement.Text(0);
        words.push_back({QString::fromUtf8(word.data(), qsizetype(word.size())), statement.Row(1)});
    }
    return words;
}

TRankedWordList SqliteBackend::AllRanked(const QString& lang) {
    Statement statement(db_.get(),
                        QStringLiteral("SELECT WORD, SCORE FROM word_rank WHERE LANG = ?1 "
                                       "ORDER BY SCORE DESC LIMIT %1")
                            .arg(schema::kWordRankLimit));
    statement.BindText(1, lang.toStdString());
    TRankedWordList words;
    while (statement.Step()) {
        const std::string_view word = statement.Text(0);
        words.push_back({QString::fromUtf8(word.data(), qsizetype(word.size())), statement.Row(1)});
    }
    return words;
}

bool SqliteBackend::HasIndex(const QString& name) {
    const auto known = indexes_.constFind(name);
    if (known != indexes_.constEnd())
        return *known;
    Statement statement(
        db_.get(),
        QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?1"));
    statement.BindText(1, name.toStdString());
    return indexes_[name] = statement.Step();
}

} // namespace tarvesk::detail
