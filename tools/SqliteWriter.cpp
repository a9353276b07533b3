/*
 * Writes a dictionary's rows into a new SQLite file, and reads the format stamp of an existing one
 * back. Write opens the temporary name of a PendingFile and creates the schema. It then inserts
 * both translation directions, the irregular verbs and both rank lists inside one transaction,
 * stamps the format version, builds the indexes and commits. Only then does PendingFile::Commit
 * put the file under its real name. Every insert loop binds texts through a Binder and advances
 * one shared Counter, whose total is the sum of all row counts. CheckDictionary turns
 * SqliteFormatVersion's answer, or any EDatabaseError it throws, into a state.
 */
#include "tools/DictionaryWriter.h"

#include "core/Errors.h"
#include "core/PendingFile.h"
#include "dictionary/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <memory>
#include <sqlite3.h>

namespace tarvesk::import {

namespace {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// Takes the raw handle, so it also reports why an open failed, since the message comes from that
// connection's last error.
[[noreturn]] void Fail(sqlite3* db, const QString& fileName) {
    throw EDatabaseError(
        QStringLiteral("SQLite (%1): %2").arg(fileName, QString::fromUtf8(sqlite3_errmsg(db))));
}

void Exec(sqlite3* db, const char* sql, const QString& fileName) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, fileName);
}

Stmt Prepare(sqlite3* db, const char* sql, const QString& fileName) {
    sqlite3_stmt* stmt = nullptr;
    // SQLITE_PREPARE_PERSISTENT marks the statement for long reuse, as each one is stepped once
    // per row and then reset.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        Fail(db, fileName);
    return Stmt(stmt);
}

// Binds texts as UTF-8, the file's encoding, from buffers that live as long as the statement,
// which spares SQLite a conversion and an allocation per value.
class Binder {
public:
    // Keeps one buffer per parameter, indexed from 1 as in SQLite, so `index` must lie between 1
    // and `columns`. Binding one parameter never overwrites the bytes another still points at.
    explicit Binder(int columns) : buffers_(static_cast<std::size_t>(columns)) {}

    void Bind(sqlite3_stmt* stmt, int index, QStringView text) {
        QByteArray& buffer = buffers_[static_cast<std::size_t>(index - 1)];
        // requiredSpace is only an upper bound, so the buffer grows to it and never shrinks. The
        // length handed to SQLite is the number of bytes actually written, end minus start.
        const qsizetype needed = encoder_.requiredSpace(text.size());
        if (buffer.size() < needed)
            buffer.resize(needed);
        char* const end = encoder_.appendToBuffer(buffer.data(), text);
        // With SQLITE_STATIC, SQLite does not copy the bytes, so the buffer must stay untouched
        // until the row is stepped.
        sqlite3_bind_text(stmt, index, buffer.constData(), static_cast<int>(end - buffer.data()),
                          SQLITE_STATIC);
    }

private:
    QStringEncoder encoder_{QStringEncoder::Utf8};
    std::vector<QByteArray> buffers_;
};

// Reports every 20000th row and the last one: with 45000 rows in all, it reports at 20000, 40000
// and 45000. It holds `progress` by reference, so the callback must outlive it.
class Counter {
public:
    Counter(const Progress& progress, qint64 total) : progress_(progress), total_(total) {}
    void Step() {
        if (++done_ % 20000 == 0 || done_ == total_)
            Report();
    }
    void Report() const {
        if (progress_)
            progress_(done_, total_);
    }

private:
    const Progress& progress_;
    qint64 total_;
    qint64 done_ = 0;
};

// Any result but SQLITE_DONE throws. The reset makes the statement ready for the next row, and
// each row then rebinds every parameter.
void Run(sqlite3* db, sqlite3_stmt* stmt, const QString& fileName) {
    if (sqlite3_step(stmt) != SQLITE_DONE)
        Fail(db, fileName);
    sqlite3_reset(stmt);
}

// Each row binds the lookup, its translation and the folded lookup, in that column order.
void InsertPairs(sqlite3* db, const char* sql, const std::vector<std::pair<QString, QString>>& rows,
                 Counter& counter, const QString& fileName) {
    const Stmt stmt = Prepare(db, sql, fileName);
    Binder binder(3);
    for (const auto& [lookup, translation] : rows) {
        binder.Bind(stmt.get(), 1, lookup);
        binder.Bind(stmt.get(), 2, translation);
        binder.Bind(stmt.get(), 3, schema::FoldKey(lookup));
        Run(db, stmt.get(), fileName);
        counter.Step();
    }
}

// The language code is stored as text in every row, and the score is bound as an integer in the
// fourth column.
void InsertRanks(sqlite3* db, const std::vector<WordScore>& ranks, QStringView lang,
                 Counter& counter, const QString& fileName) {
    const Stmt stmt = Prepare(db, R"(INSERT INTO "word_rank" VALUES (?, ?, ?, ?))", fileName);
    Binder binder(3);
    for (const WordScore& rank : ranks) {
        binder.Bind(stmt.get(), 1, lang);
        binder.Bind(stmt.get(), 2, rank.word);
        binder.Bind(stmt.get(), 3, schema::FoldKey(rank.word));
        sqlite3_bind_int64(stmt.get(), 4, rank.score);
        Run(db, stmt.get(), fileName);
        counter.Step();
    }
}

void Write(const DictionaryRows& rows, const QString& fileName, const Progress& progress,
           PendingFile::Existing existing) {
    PendingFile file(fileName, 0644);
    {
        sqlite3* raw = nullptr;
        // Without SQLITE_OPEN_CREATE, this open fails unless a file already exists under TempName.
        const int rc = sqlite3_open_v2(QFile::encodeName(file.TempName()).constData(), &raw,
                                       SQLITE_OPEN_READWRITE, nullptr);
        // The handle is owned before rc is checked, so a failed open is still closed after Fail
        // has read its message.
        const Db db(raw);
        if (rc != SQLITE_OK)
            Fail(raw, fileName);
        // The file only counts once it is renamed into place, so it needs neither a journal
        // nor a flush per transaction; it is flushed once before the rename.
        Exec(db.get(),
             "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
             "PRAGMA cache_size=-262144;",
             fileName);
        Exec(db.get(), schema::kSqliteDdl, fileName);
        Exec(db.get(), schema::kSqliteRankDdl, fileName);
        // All inserts share this one transaction, so they are committed once instead of row by
        // row.
        Exec(db.get(), "BEGIN", fileName);

        const qint64 total =
            static_cast<qint64>(rows.enDe.size() + rows.deEn.size() + rows.irrVerbs.size() +
                                rows.enRank.size() + rows.deRank.size());
        Counter counter(progress, total);
        // The first report shows 0 of the total before any row is written.
        counter.Report();
        InsertPairs(db.get(), R"(INSERT INTO "en-de" VALUES (?, ?, ?))", rows.enDe, counter,
                    fileName);
        InsertPairs(db.get(), R"(INSERT INTO "de-en" VALUES (?, ?, ?))", rows.deEn, counter,
                    fileName);
        const Stmt verbs =
            Prepare(db.get(), R"(INSERT INTO "irr_verbs" VALUES (?, ?, ?, ?, ?))", fileName);
        Binder binder(5);
        for (const auto& verb : rows.irrVerbs) {
            // The four forms go into parameters 1 to 4, and the folded first form into parameter
            // 5. Each verb must therefore hold at least four entries.
            for (int column = 0; column < 4; ++column)
                binder.Bind(verbs.get(), column + 1, verb[static_cast<std::size_t>(column)]);
            binder.Bind(verbs.get(), 5, schema::FoldKey(verb[0]));
            Run(db.get(), verbs.get(), fileName);
            counter.Step();
        }
        InsertRanks(db.get(), rows.enRank, u"en", counter, fileName);
        InsertRanks(db.get(), rows.deRank, u"de", counter, fileName);
        Exec(db.get(),
             QByteArray("INSERT INTO \"tarvesk_format\" VALUES (" +
                        QByteArray::number(schema::kFormatVersion) + ")")
                 .constData(),
             fileName);
        // The indexes are created only once every row is in.
        Exec(db.get(), schema::kSqliteIndexes, fileName);
        Exec(db.get(), "COMMIT", fileName);
        // Repeats the final count; when there are no rows at all, no Step ever reported.
        counter.Report();
    }
    // The inner scope has closed the connection by now, so the file is complete when it is
    // committed.
    file.Commit(existing);
}

} // namespace

// Returns the highest stamped version. When the stamp table is missing, it returns
// kFormatVersionUnstamped if all three dictionary tables exist, and nothing otherwise. Open and
// query failures throw.
std::optional<int> SqliteFormatVersion(const QString& fileName) {
    sqlite3* raw = nullptr;
    // Read-only, and no file is made where there is none.
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw,
                                   SQLITE_OPEN_READONLY, nullptr);
    const Db db(raw);
    if (rc != SQLITE_OK)
        Fail(raw, fileName);
    // Prepares a fresh lookup for each name and reads only whether a row came back; any other step
    // error throws.
    const auto hasTable = [&](const char* name) {
        const Stmt stmt = Prepare(
            db.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", fileName);
        sqlite3_bind_text(stmt.get(), 1, name, -1, SQLITE_STATIC);
        const int step = sqlite3_step(stmt.get());
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            Fail(db.get(), fileName);
        return step == SQLITE_ROW;
    };
    if (!hasTable("tarvesk_format")) {
        if (hasTable("en-de") && hasTable("de-en") && hasTable("irr_verbs"))
            return schema::kFormatVersionUnstamped;
        return std::nullopt;
    }
    // max() over an empty table still yields one row, holding NULL.
    const Stmt stmt = Prepare(db.get(), R"(SELECT max(VERSION) FROM "tarvesk_format")", fileName);
    const int step = sqlite3_step(stmt.get());
    if (step != SQLITE_ROW)
        Fail(db.get(), fileName);
    // An empty stamp tells nothing newer than the tables themselves.
    if (sqlite3_column_type(stmt.get(), 0) == SQLITE_NULL)
        return schema::kFormatVersionUnstamped;
    return sqlite3_column_int(stmt.get(), 0);
}

// A missing file yields a default-constructed result. Any database error, such as a file that is
// not SQLite, is reported as Foreign with its message.
DictionaryCheck CheckDictionary(const QString& fileName) {
    using State = DictionaryCheck::State;
    if (!QFileInfo::exists(fileName))
        return {};
    try {
        const std::optional<int> version = SqliteFormatVersion(fileName);
        if (!version)
            return {State::Foreign, 0, QStringLiteral("it holds no dictionary tables")};
        // The stored version is compared with the one this code writes: 2 against 3 gives Older, 3
        // gives Current, 4 gives Newer.
        const State state = *version < schema::kFormatVersion    ? State::Older
                            : *version == schema::kFormatVersion ? State::Current
                                                                 : State::Newer;
        return {state, *version, {}};
    } catch (const EDatabaseError& error) {
        return {State::Foreign, 0, error.Message()};
    }
}

void WriteSqlite(const DictionaryRows& rows, const QString& fileName, const Progress& progress) {
    Write(rows, fileName, progress, PendingFile::Existing::Replace);
}

void WriteNewSqlite(const DictionaryRows& rows, const QString& fileName, const Progress& progress) {
    Write(rows, fileName, progress, PendingFile::Existing::Keep);
}

} // namespace tarvesk::import
