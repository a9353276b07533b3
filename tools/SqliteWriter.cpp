#include "tools/DictionaryWriter.h"

#include "core/Errors.h"
#include "dictionary/Schema.h"
#include "tools/PendingFile.h"

#include <QFile>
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

[[noreturn]] void Fail(sqlite3* db, const QString& fileName) {
    throw EDatabaseError(
        QStringLiteral("SQLite (%1): %2").arg(fileName, QString::fromUtf8(sqlite3_errmsg(db))));
}

void Exec(sqlite3* db, const char* sql, const QString& fileName) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(db, fileName);
    }
}

Stmt Prepare(sqlite3* db, const char* sql, const QString& fileName) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        Fail(db, fileName);
    }
    return Stmt(stmt);
}

// The text stays owned by the caller until the statement has run.
void Bind(sqlite3_stmt* stmt, int index, const QString& text) {
    sqlite3_bind_text16(stmt, index, text.utf16(), static_cast<int>(text.size() * 2),
                        SQLITE_STATIC);
}

class Counter {
public:
    Counter(const Progress& progress, qint64 total) : progress_(progress), total_(total) {}
    void Step() {
        if (++done_ % 20000 == 0 || done_ == total_) {
            Report();
        }
    }
    void Report() const {
        if (progress_) {
            progress_(done_, total_);
        }
    }

private:
    const Progress& progress_;
    qint64 total_;
    qint64 done_ = 0;
};

void Run(sqlite3* db, sqlite3_stmt* stmt, const QString& fileName) {
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        Fail(db, fileName);
    }
    sqlite3_reset(stmt);
}

void InsertPairs(sqlite3* db, const char* sql, const std::vector<std::pair<QString, QString>>& rows,
                 Counter& counter, const QString& fileName) {
    const Stmt stmt = Prepare(db, sql, fileName);
    for (const auto& [lookup, translation] : rows) {
        const QString fold = schema::FoldKey(lookup);
        Bind(stmt.get(), 1, lookup);
        Bind(stmt.get(), 2, translation);
        Bind(stmt.get(), 3, fold);
        Run(db, stmt.get(), fileName);
        counter.Step();
    }
}

} // namespace

void WriteSqlite(const DictionaryRows& rows, const QString& fileName, const Progress& progress) {
    PendingFile file(fileName, 0644);
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(file.TempName()).constData(), &raw,
                                       SQLITE_OPEN_READWRITE, nullptr);
        const Db db(raw);
        if (rc != SQLITE_OK) {
            Fail(raw, fileName);
        }
        // The file only counts once it is renamed into place, so it needs neither a journal
        // nor a flush per transaction; it is flushed once before the rename.
        Exec(db.get(),
             "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
             "PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY;",
             fileName);
        Exec(db.get(), schema::kSqliteDdl, fileName);
        Exec(db.get(), "BEGIN", fileName);

        const qint64 total =
            static_cast<qint64>(rows.enDe.size() + rows.deEn.size() + rows.irrVerbs.size());
        Counter counter(progress, total);
        counter.Report();
        InsertPairs(db.get(), R"(INSERT INTO "en-de" VALUES (?, ?, ?))", rows.enDe, counter,
                    fileName);
        InsertPairs(db.get(), R"(INSERT INTO "de-en" VALUES (?, ?, ?))", rows.deEn, counter,
                    fileName);
        const Stmt verbs =
            Prepare(db.get(), R"(INSERT INTO "irr_verbs" VALUES (?, ?, ?, ?, ?))", fileName);
        for (const auto& verb : rows.irrVerbs) {
            const QString fold = schema::FoldKey(verb[0]);
            for (int column = 0; column < 4; ++column) {
                Bind(verbs.get(), column + 1, verb[static_cast<std::size_t>(column)]);
            }
            Bind(verbs.get(), 5, fold);
            Run(db.get(), verbs.get(), fileName);
            counter.Step();
        }
        Exec(db.get(), schema::kSqliteIndexes, fileName);
        Exec(db.get(), "COMMIT", fileName);
        counter.Report();
    }
    file.Commit(PendingFile::Existing::Replace);
}

} // namespace tarvesk::import
