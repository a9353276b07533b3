// The lookup tests' dictionaries: the Access fixture, a SQLite copy of its rows, and SQLite files
// damaged or enlarged for a case.
#pragma once

#include "dictionary/Schema.h"
#include "tests/support/TestPaths.h"
#include "tools/DictionaryWriter.h"

#include <QProcess>
#include <QStringList>
#include <QTest>
#include <sqlite3.h>
#include <vector>

namespace tarvesk::testing {

// One table of the Access fixture as mdb-export reads it, one row a list of its columns.
inline std::vector<QStringList> ExportTable(const QString& table) {
    QProcess exporter;
    exporter.start(QStringLiteral("mdb-export"),
                   {QStringLiteral("-H"), QStringLiteral("-d"), QStringLiteral("\t"),
                    QStringLiteral("-q"), QString(), TestDataDir() + "dict.mdb", table});
    if (!exporter.waitForFinished() || exporter.exitCode() != 0)
        qFatal("mdb-export failed: %s", exporter.readAllStandardError().constData());
    std::vector<QStringList> rows;
    const QString out = QString::fromUtf8(exporter.readAllStandardOutput());
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        rows.push_back(line.split(u'\t'));
    return rows;
}

// The rows of dict.mdb, in their order.
inline import::DictionaryRows FixtureRows() {
    import::DictionaryRows rows;
    for (const QStringList& r : ExportTable(QStringLiteral("en-de")))
        rows.enDe.emplace_back(r.value(0), r.value(1));
    for (const QStringList& r : ExportTable(QStringLiteral("de-en")))
        rows.deEn.emplace_back(r.value(0), r.value(1));
    for (const QStringList& r : ExportTable(QStringLiteral("irr_verbs")))
        rows.irrVerbs.push_back({r.value(0), r.value(1), r.value(2), r.value(3)});
    if (rows.enDe.size() != 21 || rows.deEn.size() != 14 || rows.irrVerbs.size() != 11)
        qFatal("unexpected fixture size");
    return rows;
}

// A SQLite file with the rows of dict.mdb, in their order.
inline void WriteSqliteCopy(const QString& fileName) {
    import::WriteSqlite(FixtureRows(), fileName);
}

inline void ExecSql(const QString& fileName, const char* sql) {
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open(fileName.toUtf8().constData(), &db) == SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// A ranked headword of a fixture: its language ("en", "de"), the word and its score.
struct RankedFixtureWord {
    const char* lang;
    QString word;
    int score;
};

// Gives a SQLite dictionary the tables of format 2 with the given ranks, in place of those its
// writer computed from the rows.
inline void AddWordRank(const QString& fileName, const std::vector<RankedFixtureWord>& ranked) {
    QString sql = QStringLiteral("DROP TABLE IF EXISTS word_rank; DROP TABLE IF EXISTS "
                                 "tarvesk_format;\n") +
                  QString::fromUtf8(schema::kSqliteRankDdl);
    sql += QStringLiteral("INSERT INTO tarvesk_format VALUES (2);\n");
    const auto quoted = [](QString text) {
        return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
    };
    for (const RankedFixtureWord& r : ranked)
        sql += QStringLiteral("INSERT INTO word_rank VALUES (%1, %2, %3, %4);\n")
                   .arg(quoted(QString::fromUtf8(r.lang)), quoted(r.word),
                        quoted(schema::FoldKey(r.word)))
                   .arg(r.score);
    ExecSql(fileName, sql.toUtf8().constData());
}

} // namespace tarvesk::testing
