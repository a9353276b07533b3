/*
 * Tests the dictionary writers for SQLite and MySQL, using the shared SampleRows input. The SQLite
 * tests read the written file back with ReadSqlite and check the rows, the folded key columns, the
 * indexes, the query plans, the progress reports, the file permissions and the format stamp. They
 * also check that a failed write leaves the previous file untouched, and that errors carry their
 * class and path. The MySqlWriter fixture connects to a test server taken from the environment and
 * creates a database named after the process id, which TearDown drops again. Its tests check
 * collation, indexes, replacing tables and rollback on failure. Both writers are also read back
 * through TSQLAbfrage, the dictionary's own reader.
 */
#include "tools/DictionaryWriter.h"

#include "core/Errors.h"
#include "dictionary/Schema.h"
#include "dictionary/TSQLAbfragen.h"
#include "tests/support/MariaDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <mysql.h>
#include <optional>
#include <sqlite3.h>

using namespace tarvesk;
using namespace tarvesk::import;

namespace {

// The rows exercise the edge cases: a duplicate "anger" headword whose two rows must both be kept
// in order, capitalised headwords to be folded ("Street", "Go"), ß and umlauts, and 𝄞, a character
// outside the Basic Multilingual Plane that needs four UTF-8 bytes.
DictionaryRows SampleRows() {
    DictionaryRows rows;
    rows.enDe = {{"anger", "Ärger; Wut"}, {"Street", "Straße"}, {"anger", "Zorn"}};
    rows.deEn = {{"Ärger", "anger; annoyance"}, {"Straße", "street"}, {"Maß", "measure 𝄞"}};
    rows.irrVerbs = {{"be", "was; were", "been", "sein"}, {"Go", "went", "gone", "gehen"}};
    // "Leben" and "leben" differ only in letter case, which MySQL's collation ignores.
    rows.enRank = {{"anger", 40}, {"Street", 7}};
    rows.deRank = {{"Leben", 90}, {"Straße", 12}, {"leben", 11}, {"Ärger", 5}};
    return rows;
}

using Table = std::vector<std::vector<QString>>;

// word_rank as both writers fill it from SampleRows(), by language and score: every letter
// case of a word, with its folded form.
Table SampleRanks() {
    // The order is LANG DESC then SCORE DESC, so "en" comes before "de". Folding lowers the case
    // but keeps ß and ä, as in "Straße" → "straße".
    return {{"en", "anger", "anger", "40"}, {"en", "Street", "street", "7"},
            {"de", "Leben", "leben", "90"}, {"de", "Straße", "straße", "12"},
            {"de", "leben", "leben", "11"}, {"de", "Ärger", "ärger", "5"}};
}

// Reads every column as text, so an integer such as SCORE 40 comes back as "40". Opening read-only
// means checking a file can never change it. EXPECT is used instead of ASSERT because ASSERT needs
// a void function.
Table ReadSqlite(const QString& fileName, const char* sql) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    // The statement is finalized before returning, which is before this unique_ptr closes the
    // connection at the end of scope.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    Table table;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<QString> row;
        for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
            row.push_back(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, column))));
        }
        table.push_back(row);
    }
    sqlite3_finalize(stmt);
    return table;
}

TEST(SqliteWriter, WritesTheRowsInOrderWithFoldedKeysAndIndexes) {
    QTemporaryDir dir;
    const QString file = dir.filePath("dict.sqlite");
    // Each call of the progress callback records a (done, total) pair; the last one is checked
    // further down.
    std::vector<std::pair<qint64, qint64>> reports;
    WriteSqlite(SampleRows(), file,
                [&](qint64 done, qint64 total) { reports.emplace_back(done, total); });

    EXPECT_EQ(
        ReadSqlite(file, R"(SELECT EN_LOOKUP, DE_TRANS, EN_FOLD FROM "en-de" ORDER BY rowid)"),
        (Table{{"anger", "Ärger; Wut", "anger"},
               {"Street", "Straße", "street"},
               {"anger", "Zorn", "anger"}}));
    EXPECT_EQ(
        ReadSqlite(file, R"(SELECT DE_LOOKUP, EN_TRANS, DE_FOLD FROM "de-en" ORDER BY rowid)"),
        (Table{{"Ärger", "anger; annoyance", "ärger"},
               {"Straße", "street", "straße"},
               {"Maß", "measure 𝄞", "maß"}}));
    // irr_verbs carries a fifth column with the folded infinitive, so "Go" gets "go".
    EXPECT_EQ(
        ReadSqlite(file, R"(SELECT * FROM "irr_verbs" ORDER BY rowid)"),
        (Table{{"be", "was; were", "been", "sein", "be"}, {"Go", "went", "gone", "gehen", "go"}}));
    EXPECT_EQ(ReadSqlite(file, R"(SELECT * FROM "word_rank" ORDER BY LANG DESC, SCORE DESC)"),
              SampleRanks());
    EXPECT_EQ(ReadSqlite(file, R"(SELECT * FROM "tarvesk_format")"),
              (Table{{QString::number(schema::kFormatVersion)}}));
    EXPECT_EQ(SqliteFormatVersion(file), schema::kFormatVersion);
    // Indexes that SQLite creates on its own have a NULL sql, so this lists only the indexes the
    // writer created.
    EXPECT_EQ(ReadSqlite(file, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS "
                               "NOT NULL ORDER BY name"),
              (Table{{"de-en_DE_FOLD"},
                     {"de-en_DE_FOLD_LENGTH"},
                     {"en-de_EN_FOLD"},
                     {"en-de_EN_FOLD_LENGTH"},
                     {"irr_verbs_INF_FOLD"},
                     {"irr_verbs_INF_FOLD_LENGTH"},
                     {"word_rank_LANG_FOLD_SCORE"},
                     {"word_rank_LANG_SCORE"}}));
    // The completion's query on the ranks uses their index too.
    const Table rankPlan = ReadSqlite(file, R"(EXPLAIN QUERY PLAN SELECT WORD FROM "word_rank"
                                WHERE LANG = 'de' AND WORD_FOLD >= 'le' AND WORD_FOLD < 'lf')");
    ASSERT_FALSE(rankPlan.empty());
    EXPECT_TRUE(rankPlan[0][3].contains("word_rank_LANG_FOLD_SCORE"))
        << rankPlan[0][3].toStdString();
    // A prefix range on the folded column uses the index.
    const Table plan = ReadSqlite(file, R"(EXPLAIN QUERY PLAN SELECT DE_LOOKUP FROM "de-en"
                                           WHERE DE_FOLD >= 'är' AND DE_FOLD < 'äs')");
    ASSERT_FALSE(plan.empty());
    EXPECT_TRUE(plan[0][3].contains("de-en_DE_FOLD")) << plan[0][3].toStdString();

    ASSERT_FALSE(reports.empty());
    // 14 = 3 en-de rows + 3 de-en rows + 2 verbs + 6 rank rows (2 English and 4 German), reported
    // once the write is complete.
    EXPECT_EQ(reports.back(), (std::pair<qint64, qint64>{14, 14}));
    // The file must be readable by others but not writable by them.
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadOther | QFile::WriteOther), QFile::ReadOther);
}

// What the dictionary's reader makes of the file: case-blind completion that keeps ä ≠ a.
TEST(SqliteWriter, TheDictionaryReaderFindsTheRows) {
    QTemporaryDir dir;
    const QString file = dir.filePath("dict.sqlite");
    WriteSqlite(SampleRows(), file);
    TUnattendedPasswordPrompt unattended;
    const auto abfrage = TSQLAbfrage::CreateAccess(QString(), file, unattended);

    // The same list is reused without being cleared, so each expectation also shows that every
    // call replaces its contents.
    TWordPairList words;
    // "äR" finds "Ärger" because the comparison ignores case. "ar" finds nothing because ä is kept
    // apart from a.
    abfrage->GetGerman(QStringLiteral("äR"), words, true);
    EXPECT_EQ(words, (TWordPairList{{"", "Ärger"}}));
    abfrage->GetGerman(QStringLiteral("ar"), words, true);
    EXPECT_EQ(words, TWordPairList{});
    // In the full lookup (false) the upper-case "ANGER" returns both "anger" rows in the order
    // they were written.
    abfrage->GetGerman(QStringLiteral("ANGER"), words, false);
    EXPECT_EQ(words, (TWordPairList{{"anger", "Ärger; Wut"}, {"anger", "Zorn"}}));
    TIrrVerbList verbs;
    abfrage->GetIrrVerbs(QStringLiteral("go"), verbs, false);
    EXPECT_EQ(verbs, (TIrrVerbList{{"", "went", "gone", "gehen"}}));
}

TEST(SqliteWriter, AFailedWriteLeavesTheOldFileAndNoLeftovers) {
    QTemporaryDir dir;
    const QString file = dir.filePath("dict.sqlite");
    DictionaryRows old;
    old.enDe = {{"old", "alt"}};
    WriteSqlite(old, file);

    // The extra 50000 rows make the total large enough for the callback to throw part way through
    // the write.
    DictionaryRows big = SampleRows();
    for (int i = 0; i < 50000; ++i)
        big.deEn.emplace_back(QString::number(i), QStringLiteral("x"));
    const auto stopHalfWay = [](qint64 done, qint64 total) {
        if (done > total / 2)
            throw Exception(QStringLiteral("interrupted"));
    };
    // The old file must survive unchanged. Listing hidden files too also catches any temporary or
    // journal file left in the folder.
    EXPECT_THROW(WriteSqlite(big, file, stopHalfWay), Exception);

    EXPECT_EQ(ReadSqlite(file, R"(SELECT EN_LOOKUP, DE_TRANS FROM "en-de")"),
              (Table{{"old", "alt"}}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dict.sqlite"});
}

// The stamp tells what the installation must build again; reading it changes nothing.
TEST(SqliteFormatVersion, TellsTheStampOfAnEarlierImportAndOfFilesThatHoldNoDictionary) {
    QTemporaryDir dir;
    const QString file = dir.filePath("dict.sqlite");
    WriteSqlite(SampleRows(), file);
    // sqlite3_open opens the file for writing. An ASSERT inside this void lambda returns only from
    // the lambda, not from the test.
    const auto exec = [&](const char* sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
        std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
        ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(raw);
    };
    // The stamp is read as stored (7). An empty stamp table reads as 1, and so does a file that
    // has the three lookup tables without tarvesk_format and word_rank.
    exec(R"(UPDATE "tarvesk_format" SET VERSION = 7)");
    EXPECT_EQ(SqliteFormatVersion(file), 7);
    exec(R"(DELETE FROM "tarvesk_format")");
    EXPECT_EQ(SqliteFormatVersion(file), 1);
    // As an earlier import wrote it: the three tables, nothing else.
    exec(R"(DROP TABLE "tarvesk_format"; DROP TABLE "word_rank")");
    // The file's bytes before the version is read, to show that reading the version writes
    // nothing.
    const QByteArray before = [&] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }();
    EXPECT_EQ(SqliteFormatVersion(file), 1);
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);

    // Without irr_verbs the file no longer holds a dictionary, so the result is nullopt.
    exec(R"(DROP TABLE "irr_verbs")");
    EXPECT_EQ(SqliteFormatVersion(file), std::nullopt);

    // 4096 bytes of 'x' are no SQLite database, so this must throw rather than report a version.
    const QString text = dir.filePath("notes.sqlite");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(4096, 'x'));
    notes.close();
    EXPECT_THROW(SqliteFormatVersion(text), EDatabaseError);
    EXPECT_THROW(SqliteFormatVersion(dir.filePath("missing.sqlite")), EDatabaseError);
    // Asking about a missing file must not create it.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.sqlite")));
}

TEST(SqliteWriter, AMissingFolderIsACreateError) {
    QTemporaryDir dir;
    try {
        WriteSqlite(SampleRows(), dir.filePath("no/such/dict.sqlite"));
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.ClassName(), "EFCreateError");
        EXPECT_TRUE(error.Message().contains(dir.filePath("no/such/dict.sqlite"))) << error.what();
    }
    // The writer must not create the missing folders.
    EXPECT_FALSE(QDir(dir.filePath("no")).exists());
}

// The MySQL tests run against the throw-away server that the test command starts.
class MySqlWriter : public ::testing::Test {
protected:
    // The test is skipped when no server is configured. The database name carries the process id
    // so that parallel runs stay apart. utf8mb4 lets 𝄞 travel in both directions.
    void SetUp() override {
        const std::optional<tarvesk::testing::MySqlServer> server =
            tarvesk::testing::ServerFromEnvironment();
        if (!server)
            GTEST_SKIP() << tarvesk::testing::NoServerMessage().toStdString();
        target_.host = server->HostAndPort();
        target_.user = server->user;
        target_.password = server->password;
        target_.database = QStringLiteral("import_test_%1").arg(QCoreApplication::applicationPid());
        mysql_ = mysql_init(nullptr);
        mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        ASSERT_NE(mysql_real_connect(mysql_, server->host.toUtf8().constData(),
                                     target_.user.toUtf8().constData(),
                                     target_.password.toUtf8().constData(), nullptr,
                                     server->port.toUInt(), nullptr, 0),
                  nullptr)
            << mysql_error(mysql_);
        // The connection is made without a database; dropping first clears anything left over from
        // an earlier run with the same pid.
        Exec("DROP DATABASE IF EXISTS " + target_.database);
        Exec("CREATE DATABASE " + target_.database);
        Exec("USE " + target_.database);
    }
    // mysql_ stays null when SetUp skipped before mysql_init, so there is nothing to drop or close
    // in that case.
    void TearDown() override {
        if (mysql_) {
            Exec("DROP DATABASE IF EXISTS " + target_.database);
            mysql_close(mysql_);
        }
    }
    // An ASSERT here returns only from Exec; the test itself goes on.
    void Exec(const QString& sql) {
        const QByteArray bytes = sql.toUtf8();
        ASSERT_EQ(mysql_real_query(mysql_, bytes.constData(), bytes.size()), 0)
            << mysql_error(mysql_);
    }
    // A statement without a result set leaves mysql_store_result null and gives an empty table.
    Table Select(const QString& sql) {
        Table table;
        const QByteArray bytes = sql.toUtf8();
        EXPECT_EQ(mysql_real_query(mysql_, bytes.constData(), bytes.size()), 0)
            << mysql_error(mysql_);
        MYSQL_RES* result = mysql_store_result(mysql_);
        if (!result)
            return table;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            std::vector<QString> values;
            for (unsigned int i = 0; i < mysql_num_fields(result); ++i)
                values.push_back(QString::fromUtf8(row[i]));
            table.push_back(values);
        }
        mysql_free_result(result);
        return table;
    }
    Table TableNames() {
        return Select("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" +
                      target_.database + "' ORDER BY TABLE_NAME");
    }

    // WriteMySql receives the host as one "host:port" string, taken from HostAndPort.
    MySqlTarget target_;
    MYSQL* mysql_ = nullptr;
};

TEST_F(MySqlWriter, WritesTheRowsWithTheCollationThatKeepsUmlautsAndSharpS) {
    WriteMySql(SampleRows(), target_);

    // Ordered by translation, so "Maß" sorts between "Ärger" and "Straße".
    EXPECT_EQ(Select("SELECT DE_LOOKUP, EN_TRANS FROM `de-en` ORDER BY EN_TRANS"),
              (Table{{"Ärger", "anger; annoyance"}, {"Maß", "measure 𝄞"}, {"Straße", "street"}}));
    EXPECT_EQ(Select("SELECT * FROM `irr_verbs` ORDER BY INF"),
              (Table{{"be", "was; were", "been", "sein"}, {"Go", "went", "gone", "gehen"}}));
    EXPECT_EQ(Select("SELECT COUNT(*) FROM `en-de`"), (Table{{"3"}}));
    // Case-blind, but ä is no a and ß no ss.
    EXPECT_EQ(Select("SELECT DE_LOOKUP FROM `de-en` WHERE DE_LOOKUP LIKE 'är%'"),
              (Table{{"Ärger"}}));
    EXPECT_EQ(Select("SELECT DE_LOOKUP FROM `de-en` WHERE DE_LOOKUP LIKE 'ar%'"), Table{});
    EXPECT_EQ(Select("SELECT DE_LOOKUP FROM `de-en` WHERE DE_LOOKUP LIKE 'strasse'"), Table{});
    // tarvesk_format is left out of the collation check; each of the four data tables must use the
    // same collation.
    EXPECT_EQ(Select("SELECT TABLE_NAME, TABLE_COLLATION FROM information_schema.TABLES WHERE "
                     "TABLE_SCHEMA = '" +
                     target_.database + "' AND TABLE_NAME <> 'tarvesk_format' ORDER BY TABLE_NAME"),
              (Table{{"de-en", "utf8mb4_uca1400_as_ci"},
                     {"en-de", "utf8mb4_uca1400_as_ci"},
                     {"irr_verbs", "utf8mb4_uca1400_as_ci"},
                     {"word_rank", "utf8mb4_uca1400_as_ci"}}));
    // Each lookup table is indexed on its headword column. word_rank has a primary key on (LANG,
    // WORD) and two more indexes, listed column by column in key order.
    EXPECT_EQ(Select("SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME FROM "
                     "information_schema.STATISTICS WHERE TABLE_SCHEMA = '" +
                     target_.database + "' ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"),
              (Table{{"de-en", "DE_LOOKUP", "DE_LOOKUP"},
                     {"en-de", "EN_LOOKUP", "EN_LOOKUP"},
                     {"irr_verbs", "INF", "INF"},
                     {"word_rank", "LANG_FOLD_SCORE", "LANG"},
                     {"word_rank", "LANG_FOLD_SCORE", "WORD_FOLD"},
                     {"word_rank", "LANG_FOLD_SCORE", "SCORE"},
                     {"word_rank", "LANG_SCORE", "LANG"},
                     {"word_rank", "LANG_SCORE", "SCORE"},
                     {"word_rank", "PRIMARY", "LANG"},
                     {"word_rank", "PRIMARY", "WORD"}}));
    // MySQL must hold the same rank rows that SQLite does.
    EXPECT_EQ(Select("SELECT * FROM `word_rank` ORDER BY LANG DESC, SCORE DESC"), SampleRanks());
    EXPECT_EQ(Select("SELECT * FROM `tarvesk_format`"),
              (Table{{QString::number(schema::kFormatVersion)}}));
}

// 𝄞 must come back intact through the dictionary's own MySQL reader.
TEST_F(MySqlWriter, TheDictionaryReaderFindsTheRows) {
    WriteMySql(SampleRows(), target_);
    const auto abfrage =
        TSQLAbfrage::CreateMySQL(target_.user, target_.password, target_.database, target_.host);
    TWordPairList words;
    abfrage->GetEnglish(QStringLiteral("stR"), words, true);
    EXPECT_EQ(words, (TWordPairList{{"Street", ""}}));
    abfrage->GetEnglish(QStringLiteral("maß"), words, false);
    EXPECT_EQ(words, (TWordPairList{{"measure 𝄞", QStringLiteral("Maß")}}));
}

// A second write with only en-de rows must empty de-en and word_rank, rewrite the stamp and leave
// the unrelated table notes in place.
TEST_F(MySqlWriter, ReplacesTheTablesAndLeavesOtherTablesAlone) {
    Exec("CREATE TABLE notes (x INT)");
    WriteMySql(SampleRows(), target_);
    DictionaryRows second;
    second.enDe = {{"new", "neu"}};
    WriteMySql(second, target_);

    EXPECT_EQ(Select("SELECT * FROM `en-de`"), (Table{{"new", "neu"}}));
    EXPECT_EQ(Select("SELECT COUNT(*) FROM `de-en`"), (Table{{"0"}}));
    EXPECT_EQ(
        TableNames(),
        (Table{{"de-en"}, {"en-de"}, {"irr_verbs"}, {"notes"}, {"tarvesk_format"}, {"word_rank"}}));
    EXPECT_EQ(Select("SELECT COUNT(*) FROM `word_rank`"), (Table{{"0"}}));
    EXPECT_EQ(Select("SELECT * FROM `tarvesk_format`"),
              (Table{{QString::number(schema::kFormatVersion)}}));
}

// The rows already written are recorded so that they can be compared after the failed load.
TEST_F(MySqlWriter, AFailedLoadLeavesTheDatabaseAsItWas) {
    WriteMySql(SampleRows(), target_);
    const Table before = Select("SELECT * FROM `en-de` ORDER BY DE_TRANS");

    // Rows beyond the first batch, then one headword too long for its column.
    DictionaryRows bad;
    // 5000 rows so that the load goes past its first batch before the 256-character headword
    // fails.
    for (int i = 0; i < 5000; ++i)
        bad.enDe.emplace_back(QString::number(i), QStringLiteral("x"));
    bad.deEn = {{QString(256, QLatin1Char('a')), QStringLiteral("too long")}};
    try {
        WriteMySql(bad, target_);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.ClassName(), "EDatabaseError");
        EXPECT_TRUE(error.Message().contains("1406")) << error.what(); // data too long
    }
    // en-de still holds the earlier rows, and no extra tables are left behind.
    EXPECT_EQ(Select("SELECT * FROM `en-de` ORDER BY DE_TRANS"), before);
    EXPECT_EQ(TableNames(),
              (Table{{"de-en"}, {"en-de"}, {"irr_verbs"}, {"tarvesk_format"}, {"word_rank"}}));
}

// A database loaded by an earlier import has the three tables only; the new ones join them.
TEST_F(MySqlWriter, AnEarlierImportsTablesAreReplacedAndTheNewOnesAdded) {
    // These tables have the columns of an earlier import; the old row must be gone after the
    // write.
    Exec("CREATE TABLE `en-de` (EN_LOOKUP VARCHAR(255), DE_TRANS TEXT)");
    Exec("INSERT INTO `en-de` VALUES ('old', 'alt')");
    Exec("CREATE TABLE `de-en` (DE_LOOKUP VARCHAR(255), EN_TRANS TEXT)");
    Exec("CREATE TABLE `irr_verbs` (INF VARCHAR(255), SP VARCHAR(255), PART VARCHAR(255), "
         "DE_TRANS VARCHAR(255))");
    WriteMySql(SampleRows(), target_);
    EXPECT_EQ(Select("SELECT COUNT(*) FROM `en-de` WHERE EN_LOOKUP = 'old'"), (Table{{"0"}}));
    // 6 = the 2 English and 4 German rank rows, in a word_rank table the write has just created.
    EXPECT_EQ(Select("SELECT COUNT(*) FROM `word_rank`"), (Table{{"6"}}));
    EXPECT_EQ(TableNames(),
              (Table{{"de-en"}, {"en-de"}, {"irr_verbs"}, {"tarvesk_format"}, {"word_rank"}}));
}

// A wrong password must surface the server's error number 1045 in the message. Port 99999 cannot
// exist, so the connection fails with EDatabaseError.
TEST_F(MySqlWriter, ReadsTheHostAsTheDictionaryDoesAndNamesTheServersErrors) {
    MySqlTarget wrong = target_;
    wrong.password = QStringLiteral("not the password");
    try {
        WriteMySql(SampleRows(), wrong);
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().contains("1045")) << error.what();
    }
    wrong = target_;
    wrong.host = QStringLiteral("127.0.0.1:99999");
    EXPECT_THROW(WriteMySql(SampleRows(), wrong), EDatabaseError);
    // The address form of the host reaches the same server.
    MySqlTarget bracketed = target_;
    bracketed.host.replace(QStringLiteral("127.0.0.1:"), QStringLiteral("[127.0.0.1]:"));
    WriteMySql(SampleRows(), bracketed);
    EXPECT_EQ(Select("SELECT COUNT(*) FROM `de-en`"), (Table{{"3"}}));
}

} // namespace
