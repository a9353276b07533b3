/*
 * Builds a SQLite dictionary from the fixture rows. It creates the tables from the schema's DDL
 * and fills en-de, de-en and irr_verbs, one prepared statement per table. Then it adds the indexes
 * and the ranking table, stamps format 2 and fills word_rank. Every SQLite failure becomes a
 * std::runtime_error carrying sqlite3_errmsg, and the connection is closed on success and on error
 * alike.
 */
#include "SqliteFixture.h"

#include "FixtureRows.h"
#include "dictionary/Schema.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace tarvesk::testing {

namespace {

// SQLITE_DONE is accepted because sqlite3_step returns it when an INSERT finishes.
void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const QString& value) {
    // A null QString becomes SQL NULL, so the fixture's NULLs stay distinct from empty text.
    if (value.isNull()) {
        Check(db, sqlite3_bind_null(stmt, index));
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when Bind returns.
    Check(db, sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

template <typename Rows, typename BindRow>
void Insert(sqlite3* db, const char* sql, const Rows& rows, BindRow bindRow) {
    sqlite3_stmt* stmt = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr));
    for (const auto& row : rows) {
        bindRow(stmt, row);
        Check(db, sqlite3_step(stmt));
        // Reset lets the same statement run for the next row; every column is bound again each
        // time.
        Check(db, sqlite3_reset(stmt));
    }
    sqlite3_finalize(stmt);
}

} // namespace

void WriteSqliteFixture(const QString& fileName) {
    sqlite3* db = nullptr;
    if (sqlite3_open(fileName.toUtf8().constData(), &db) != SQLITE_OK) {
        // sqlite3_open can hand back a handle even when it fails, so it is closed before throwing.
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + fileName.toStdString());
    }
    try {
        // Turning syncing off speeds up writing a throwaway file.
        Check(db, sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr));
        Check(db, sqlite3_exec(db, schema::kSqliteDdl, nullptr, nullptr, nullptr));
        auto pairs = [&](sqlite3_stmt* stmt, const FixturePair& row) {
            Bind(db, stmt, 1, row.lookup);
            Bind(db, stmt, 2, row.translation);
            // The folded key of a NULL headword is made from empty text.
            Bind(db, stmt, 3, schema::FoldKey(row.lookup.isNull() ? QString("") : row.lookup));
        };
        Insert(db, R"(INSERT INTO "en-de" VALUES (?, ?, ?))", FixtureEnDe(), pairs);
        Insert(db, R"(INSERT INTO "de-en" VALUES (?, ?, ?))", FixtureDeEn(), pairs);
        Insert(db, R"(INSERT INTO "irr_verbs" VALUES (?, ?, ?, ?, ?))", FixtureIrrVerbs(),
               [&](sqlite3_stmt* stmt, const std::array<QString, 4>& row) {
                   for (int i = 0; i < 4; ++i)
                       Bind(db, stmt, i + 1, row[std::size_t(i)]);
                   // The verb key is folded from the first column.
                   Bind(db, stmt, 5, schema::FoldKey(row[0]));
               });
        // Indexes are created only after all rows are in.
        Check(db, sqlite3_exec(db, schema::kSqliteIndexes, nullptr, nullptr, nullptr));
        Check(db, sqlite3_exec(db, schema::kSqliteRankDdl, nullptr, nullptr, nullptr));
        Check(db,
              sqlite3_exec(db, "INSERT INTO tarvesk_format VALUES (2)", nullptr, nullptr, nullptr));
        Insert(db, "INSERT INTO word_rank VALUES (?, ?, ?, ?)", FixtureRanks(),
               [&](sqlite3_stmt* stmt, const FixtureRank& row) {
                   Bind(db, stmt, 1, QString::fromUtf8(row.lang));
                   Bind(db, stmt, 2, row.word);
                   Bind(db, stmt, 3, schema::FoldKey(row.word));
                   Check(db, sqlite3_bind_int(stmt, 4, row.score));
               });
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

} // namespace tarvesk::testing
