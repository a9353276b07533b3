/*
 * Counts the distinct headwords of new rows and of an existing SQLite dictionary, and refuses a
 * word list that would make a poor replacement. The check throws EWordListRefused when either
 * translation direction is empty, or, unless shrinking is allowed, when the new count falls below
 * kKeptPercent of the existing one.
 */
#include "tools/WordListCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <memory>
#include <sqlite3.h>

namespace tarvesk::import {

namespace {

// Each first element is counted once: pairs (a,x), (a,y), (b,z) give 2. Reserving space for every
// pair spares the set from rehashing while it fills.
template <typename Pairs> qint64 DistinctFirsts(const Pairs& pairs) {
    QSet<QString> seen;
    seen.reserve(static_cast<qsizetype>(pairs.size()));
    for (const auto& pair : pairs)
        seen.insert(pair.first);
    return seen.size();
}

// The English locale groups thousands, so 12345 reads as "12,345" in the messages.
QString Number(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

} // namespace

// A word present in both directions counts once in each.
qint64 HeadwordCount(const DictionaryRows& rows) {
    return DistinctFirsts(rows.enDe) + DistinctFirsts(rows.deEn);
}

// Gives nothing when the path is no regular file, or when opening, preparing or stepping fails, as
// with a file lacking either table.
std::optional<qint64> SqliteHeadwordCount(const QString& fileName) {
    if (!QFileInfo(fileName).isFile())
        return std::nullopt;
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw,
                                       SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (opened != SQLITE_OK)
        return std::nullopt;
    sqlite3_stmt* raw_statement = nullptr;
    // Counts distinct lookups per table, matching how HeadwordCount counts the new rows, so the
    // two numbers compare.
    if (sqlite3_prepare_v2(db.get(),
                           "SELECT (SELECT count(DISTINCT EN_LOOKUP) FROM \"en-de\") + "
                           "(SELECT count(DISTINCT DE_LOOKUP) FROM \"de-en\")",
                           -1, &raw_statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw_statement,
                                                                          sqlite3_finalize);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

void CheckWordList(const QString& wordList, const DictionaryRows& rows, const QString& target,
                   std::optional<qint64> existing, bool allowShrink) {
    // Refuses the list when either direction has no entries, not only when both are empty.
    if (rows.enDe.empty() || rows.deEn.empty())
        throw EWordListRefused(QStringLiteral("%1 holds no entries (it is empty, or comments "
                                              "only); %2 stays as it was")
                                   .arg(wordList, target));
    const qint64 headwords = HeadwordCount(rows);
    // Compares in whole numbers: with 1000 existing headwords the bar is 80000, so 799 new ones
    // (79900) are refused and 800 pass. With no existing count, there is nothing to compare.
    if (!allowShrink && existing && headwords * 100 < *existing * kKeptPercent)
        throw EWordListRefused(
            QStringLiteral("%1 gives %2 headwords, fewer than %3 % of the %4 in %5: the list "
                           "looks cut short, and %5 stays as it was. --allow-shrink replaces "
                           "it all the same")
                .arg(wordList, Number(headwords), QString::number(kKeptPercent), Number(*existing),
                     target));
}

} // namespace tarvesk::import
