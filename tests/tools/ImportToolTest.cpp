// The command-line program as a user runs it: exit codes, messages, files left behind.
#include "dictionary/Schema.h"
#include "tests/support/MariaDb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <mysql.h>
#include <optional>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Outcome of one run of a child program. The exit code stays -1 only if the caller builds a Result
// itself. The two streams are decoded as UTF-8 once the child has finished.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program in a session of its own, so that it has no terminal to ask on.
Result RunProgram(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << process.errorString().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// TARVESK_IMPORT_EXE is a build-time macro holding the path of the tool under test. Callers that
// pass no environment get this process's own, so any TARVESK_MYSQL_PASSWORD set there reaches the
// tool too.
Result RunTool(const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return RunProgram(QStringLiteral(TARVESK_IMPORT_EXE), arguments, environment);
}

// Returns the full path even when opening fails, so the test goes on and fails at its own
// expectations. The QFile closes when it goes out of scope here, so the bytes are on disk before
// the tool is started.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// A missing or unreadable file reads as an empty array. A check such as ReadFile(x) == "" cannot
// tell a missing file from an empty one.
QByteArray ReadFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the row count as text, or SQLite's error message when the statement cannot be prepared
// (a missing table, or a file that is no database). The mismatch then shows in the failure output
// instead of a bare zero. The database is opened read-only, so a missing file is not created by
// counting.
QString Count(const QString& fileName, const char* table) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    sqlite3_stmt* stmt = nullptr;
    // The table name is quoted because names such as en-de contain a hyphen, which is not valid in
    // an unquoted SQL identifier.
    const QByteArray sql = QByteArray("SELECT COUNT(*) FROM \"") + table + "\"";
    if (sqlite3_prepare_v2(raw, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(raw));
    sqlite3_step(stmt);
    const QString count = QString::number(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    return count;
}

const QByteArray kDing = "# Version :: test\n"
                         "Haus {n} | Häuser {pl} :: house | houses\n"
                         "gehen {vi} :: to go {went; gone}\n"
                         "eine Zeile ohne Trenner\n"
                         "A | B :: a\n"
                         "Haus {n} :: house\n";

// Every listed phrase must appear on standard output: the two kinds of target, the install mode,
// both password routes, and the sections on skipped lines, stopping and exit codes.
TEST(ImportTool, HelpDescribesTargetsBadInputAndThePasswordRoutes) {
    const Result result = RunTool({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* text : {"--sqlite", "--mysql-host", "--install", "TARVESK_MYSQL_PASSWORD",
                             "--password-fd", "Left out", "Stops the import", "Exit status"})
        EXPECT_TRUE(result.out.contains(QLatin1String(text))) << text;
}

TEST(ImportTool, WrongUsageExitsWithTwo) {
    // Each case is a misuse: no arguments at all, two targets at once, a MySQL host without the
    // rest, a password descriptor with SQLite, two word lists, and an unknown option. Each must
    // exit with 2 and point to --help on standard error.
    const QStringList cases[] = {
        {},
        {"--sqlite", "a.sqlite", "--install", "dir"},
        {"--mysql-host", "localhost"},
        {"--sqlite", "a.sqlite", "--password-fd", "0"},
        {"--sqlite", "a.sqlite", "one", "two"},
        {"--no-such-option"},
    };
    for (const QStringList& arguments : cases) {
        const Result result = RunTool(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains("--help")) << result.err.toStdString();
    }
}

TEST(ImportTool, WritesSqliteAndListsSkippedLinesWithFileAndLine) {
    QTemporaryDir dir;
    const QString ding = WriteFile(dir, "de-en", kDing);
    const QString target = dir.filePath("dict.sqlite");
    const Result result = RunTool({"--sqlite", target, ding});

    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(Count(target, "en-de"), "3");
    EXPECT_EQ(Count(target, "de-en"), "3");
    // The irregular-verb table gets at least 170 rows although no --verbs file is given, so the
    // tool ships its own list.
    EXPECT_GE(Count(target, "irr_verbs").toInt(), 170);
    EXPECT_TRUE(result.err.contains(ding + ":4: no \" :: \"")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(ding + ":5: 2 German and 1 English sub-entries"))
        << result.err.toStdString();
    // No progress display when standard error is no terminal.
    EXPECT_FALSE(result.err.contains('\r'));
    // The summary names the table, its three rows and the one duplicate line of kDing.
    EXPECT_TRUE(result.out.contains(QRegularExpression("en-de +3 rows \\(1 duplicates")))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains("2 lines or headwords left out")) << result.out.toStdString();
}

// Each run must fail with exit code 1, name the cause on standard error and leave the old target
// byte for byte.
TEST(ImportTool, FailuresExitWithOneAndLeaveTheOldDictionary) {
    QTemporaryDir dir;
    const QString target = WriteFile(dir, "dict.sqlite", "the old dictionary");
    const QString badUtf8 = WriteFile(dir, "latin1",
                                      "Haus {n} :: house\nGr\xFC\xDF"
                                      "e :: hi\n");
    const QString badVerbs = WriteFile(dir, "verbs.tsv", "go\twent\n");
    const QString ding = WriteFile(dir, "de-en", kDing);
    const std::pair<QStringList, QString> cases[] = {
        {{"--sqlite", target, dir.filePath("missing")}, dir.filePath("missing")},
        {{"--sqlite", target, badUtf8}, badUtf8 + ":2: invalid UTF-8 byte 0xfc"},
        {{"--sqlite", target, "--verbs", badVerbs, ding}, badVerbs + ":1: 2 fields"},
    };
    for (const auto& [arguments, message] : cases) {
        const Result result = RunTool(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(message)) << result.err.toStdString();
        EXPECT_EQ(ReadFile(target), "the old dictionary");
    }
    // Only the four files written by this test remain: dict.sqlite, latin1, verbs.tsv and de-en.
    // No temporary file from the failed runs is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// A word list that cannot be right never replaces the dictionary: one without entries, or one
// that would cost it a fifth of its headwords; the old file stays, byte for byte.
TEST(ImportTool, ListsThatCannotBeRightAreRefused) {
    // Forty lines with one German and one English headword each make 80 headwords. After this
    // import those 80 are the measure for the later lists.
    QTemporaryDir dir;
    QByteArray full;
    for (int i = 0; i < 40; ++i)
        full += "Wort" + QByteArray::number(i) + " {n} :: word" + QByteArray::number(i) + "\n";
    const QString target = dir.filePath("dict.sqlite");
    // --quiet keeps the run's report off the output; only the exit code matters here.
    ASSERT_EQ(RunTool({"--quiet", "--sqlite", target, WriteFile(dir, "full", full)}).exitCode, 0);
    const QByteArray old = ReadFile(target);
    const QString empty = WriteFile(dir, "empty", "");
    const QString comments = WriteFile(dir, "comments", "# Version :: test\n# nothing else\n");
    // Cut short: 31 of 40 entries, 62 of 80 headwords.
    const QString cut = WriteFile(dir, "cut", full.first(full.indexOf("Wort31 ")));
    // The message names the list and the target, and for the cut list the numbers. 62 is below 80
    // % of 80, which is 64.
    const std::pair<QString, QString> cases[] = {
        {empty, empty + " holds no entries (it is empty, or comments only); " + target +
                    " stays as it was"},
        {comments, comments + " holds no entries"},
        {cut, cut + " gives 62 headwords, fewer than 80 % of the 80 in " + target},
    };
    for (const auto& [list, message] : cases) {
        const Result result = RunTool({"--sqlite", target, list});
        EXPECT_EQ(result.exitCode, 1) << list.toStdString();
        // Every refusal carries the EWordListRefused prefix. The ReadFile comparison then shows
        // that the dictionary was not touched.
        EXPECT_TRUE(result.err.contains("EWordListRefused: " + message))
            << result.err.toStdString();
        EXPECT_EQ(ReadFile(target), old);
    }
    // --allow-shrink takes a smaller list on purpose, never an empty one.
    EXPECT_EQ(RunTool({"--quiet", "--allow-shrink", "--sqlite", target, empty}).exitCode, 1);
    // With --allow-shrink the cut list replaces the dictionary, which then holds its 31 rows.
    EXPECT_EQ(RunTool({"--quiet", "--allow-shrink", "--sqlite", target, cut}).exitCode, 0);
    EXPECT_EQ(Count(target, "en-de"), "31");
    // 80 % of the headwords is still accepted.
    ASSERT_EQ(RunTool({"--quiet", "--sqlite", target, dir.filePath("full")}).exitCode, 0);
    const QString most = WriteFile(dir, "most", full.first(full.indexOf("Wort32 ")));
    EXPECT_EQ(RunTool({"--quiet", "--sqlite", target, most}).exitCode, 0);
    EXPECT_EQ(Count(target, "en-de"), "32");
    // A new file has nothing to keep, but an empty list is refused there too.
    EXPECT_EQ(RunTool({"--sqlite", dir.filePath("new.sqlite"), empty}).exitCode, 1);
    // A refused import into a new path leaves no file there, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("new.sqlite")));
    // In install mode, a comments-only list is refused as well, and no dictionary appears in the
    // folder.
    EXPECT_EQ(RunTool({"--install", dir.filePath("inst"), comments}).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("inst/dict.sqlite")));
}

// True once the process catches `signal`, as the kernel reports it.
bool Catches(qint64 pid, int signal) {
    // Linux only: SigCgt in /proc/<pid>/status is a hex mask of the signals the process has
    // handlers for, with bit n-1 for signal n. SIGINT is 2, so it is bit 1 (mask 0x2). A process
    // that is gone, or a missing line, reads as false.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// 400000 entries give the import enough work that SIGINT reaches it in the middle of reading or
// writing.
TEST(ImportTool, ASignalStopsTheImportAndLeavesNothingBehind) {
    QTemporaryDir dir;
    // Big enough that the signal arrives while it is read or written.
    QByteArray ding;
    for (int i = 0; i < 400000; ++i)
        ding += "Wort" + QByteArray::number(i) + " {n} :: word" + QByteArray::number(i) + "\n";
    WriteFile(dir, "de-en", ding);
    QProcess process;
    process.start(QStringLiteral(TARVESK_IMPORT_EXE),
                  {"--sqlite", dir.filePath("dict.sqlite"), dir.filePath("de-en")});
    ASSERT_TRUE(process.waitForStarted());
    // The signal must come once the tool has set up its handlers, which a loaded machine may
    // take longer than any fixed wait to reach: before that the signal ends it outright.
    for (int i = 0;
         i < 6000 && process.state() == QProcess::Running && !Catches(process.processId(), SIGINT);
         ++i)
        process.waitForFinished(10);
    ASSERT_EQ(process.state(), QProcess::Running) << "finished before the signal";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    // 128 plus the signal number is 130 for SIGINT, the usual shell code for a run stopped by that
    // signal.
    EXPECT_EQ(process.exitCode(), 128 + SIGINT);
    EXPECT_TRUE(process.readAllStandardError().contains("interrupted"));
    // Only the word list remains: neither dict.sqlite nor any temporary file survives the
    // interrupt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"de-en"});
}

// Permission bits including setuid, setgid and sticky. A failed stat leaves the zeroed struct, so
// a missing file reads as mode 0.
mode_t Mode(const QString& fileName) {
    struct stat info {};
    ::stat(QFile::encodeName(fileName).constData(), &info);
    return info.st_mode & 07777;
}

TEST(ImportTool, InstallMakesTheMissingFilesAndKeepsExistingOnes) {
    QTemporaryDir dir;
    const QString ding = WriteFile(dir, "de-en", kDing);
    const QString folder = dir.filePath("program");
    // The first install creates dict.sqlite, settings.ini, intern.data and cipher.key. The key
    // must be 22 printable characters without spaces. The three files that hold settings and
    // secrets must be readable by the owner only.
    const Result first = RunTool({"--install", folder, ding});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();

    const QDir program(folder);
    EXPECT_EQ(Count(program.filePath("dict.sqlite"), "de-en"), "3");
    EXPECT_EQ(ReadFile(program.filePath("settings.ini")),
              "[Database]\r\nDatabase=ACCESS\r\n[Access]\r\nDatabase=dict.sqlite\r\n");
    EXPECT_EQ(ReadFile(program.filePath("intern.data")), QByteArray(512, '\0'));
    const QByteArray key = ReadFile(program.filePath("cipher.key"));
    EXPECT_EQ(key.size(), 22);
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 127; }))
        << key.constData();
    for (const char* secret : {"settings.ini", "intern.data", "cipher.key"})
        EXPECT_EQ(Mode(program.filePath(secret)), 0600u) << secret;
    EXPECT_EQ(program.entryList(QDir::Files | QDir::Hidden).size(), 4);

    // A second run, with the user's own settings and a lost key: a new key would make the stored
    // passwords unreadable, so it stops and writes nothing.
    WriteFile(dir, "program/settings.ini", "[Database]\r\nDatabase=MYSQL\r\n");
    QFile::remove(program.filePath("cipher.key"));
    WriteFile(dir, "program/intern.data", QByteArray(512, 'p'));
    const QStringList before = program.entryList(QDir::Files | QDir::Hidden);
    // The word list named here does not exist. The folder already holds a dictionary, so the tool
    // is expected to get this far without reading one.
    const Result refused = RunTool({"--install", folder, dir.filePath("no-ding-needed")});
    EXPECT_EQ(refused.exitCode, 1);
    // The refusal names the password store it would make unreadable and the option that accepts
    // starting over.
    EXPECT_TRUE(refused.err.contains(program.filePath("intern.data")) &&
                refused.err.contains("--new-key"))
        << refused.err.toStdString();
    EXPECT_EQ(program.entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(ReadFile(program.filePath("intern.data")), QByteArray(512, 'p'));

    // Told to start over: a new key and empty passwords, and it says so; the settings stay. With
    // a key in place, both are made anew all the same.
    for (int round = 0; round < 2; ++round) {
        const QByteArray oldKey = ReadFile(program.filePath("cipher.key"));
        const Result over =
            RunTool({"--install", folder, "--new-key", dir.filePath("no-ding-needed")});
        ASSERT_EQ(over.exitCode, 0) << over.err.toStdString();
        EXPECT_TRUE(over.out.contains("both passwords empty")) << over.out.toStdString();
        EXPECT_EQ(ReadFile(program.filePath("settings.ini")), "[Database]\r\nDatabase=MYSQL\r\n");
        EXPECT_EQ(ReadFile(program.filePath("intern.data")), QByteArray(512, '\0'));
        EXPECT_EQ(ReadFile(program.filePath("cipher.key")).size(), 22);
        EXPECT_NE(ReadFile(program.filePath("cipher.key")), oldKey);
        EXPECT_EQ(program.entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"cipher.key", "dict.sqlite", "intern.data", "settings.ini"}));
        // The store is filled again so that the next round can show it is reset to zeros.
        WriteFile(dir, "program/intern.data", QByteArray(512, 'p'));
    }

    // A lost store beside the key is only made anew.
    QFile::remove(program.filePath("intern.data"));
    // With only the store gone, the existing key must be kept and only a zeroed store written. The
    // settings file is reported as left alone.
    const QByteArray keptKey = ReadFile(program.filePath("cipher.key"));
    const Result third = RunTool({"--install", folder, dir.filePath("no-ding-needed")});
    ASSERT_EQ(third.exitCode, 0) << third.err.toStdString();
    EXPECT_EQ(ReadFile(program.filePath("cipher.key")), keptKey);
    EXPECT_EQ(ReadFile(program.filePath("intern.data")), QByteArray(512, '\0'));
    EXPECT_TRUE(third.out.contains("settings.ini: exists, left as it is"))
        << third.out.toStdString();
}

// What installations and imports cut short left goes with the next one (a killed import's file
// may be a whole dictionary); the temporary file of one that is still running, and every name a
// user may have chosen, stay.
TEST(ImportTool, LeftoversOfRunsCutShortGoWithTheNext) {
    // The same leftovers are set up twice, once for an install and once for a plain SQLite import,
    // in a fresh directory each time.
    for (const bool install : {true, false}) {
        QTemporaryDir dir;
        const QString ding = WriteFile(dir, "de-en", kDing);
        // age is how many seconds before now the file's modification time is set. Only the tool's
        // own .part files aged 600 and 120 seconds must go. The 0-second one counts as belonging
        // to a run still in progress. The other names do not follow the tool's pattern and count
        // as the user's.
        const struct {
            const char* name;
            int age;
            bool removed;
        } files[] = {
            {".tarvesk-dict.sqlite-Ab12Cd.part", 600, true},
            {".tarvesk-cipher.key-Qw3rTy.part", 120, true},
            {".tarvesk-settings.ini-Zx9Yw8.part", 0, false},
            {".dict.sqlite.Ab12Cd", 600, false},
            {"intern.data.new", 600, false},
        };
        for (const auto& f : files) {
            const QString path = WriteFile(dir, f.name, "partial");
            const QDateTime then = QDateTime::currentDateTime().addSecs(-f.age);
            QFile file(path);
            // The file is opened again only because setFileTime needs an open file. ReadWrite
            // leaves its contents as they are.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(then, QFileDevice::FileModificationTime));
        }
        const Result result = RunTool(
            install ? QStringList{"--install", dir.path(), ding}
                    : QStringList{"--quiet", "--sqlite", dir.filePath("dict.sqlite"), ding});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        for (const auto& f : files) {
            EXPECT_EQ(QFileInfo::exists(dir.filePath(f.name)), !f.removed)
                << f.name << (install ? " after --install" : " after --sqlite");
        }
    }
}

// A failed ASSERT here returns only from this helper, not from the test that called it; the test
// carries on with the failure recorded.
void ExecSqlite(const QString& fileName, const char* sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(fileName).constData(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
}

// --format-version prints the schema constant. --check prints the version of an existing file.
// Dropping the two format-related tables makes a file read as format 1.
TEST(ImportTool, TellsItsFormatAndTheFormatOfAFile) {
    QTemporaryDir dir;
    const Result version = RunTool({"--format-version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QString::number(tarvesk::schema::kFormatVersion) + "\n");

    const QString ding = WriteFile(dir, "de-en", kDing);
    const QString file = dir.filePath("dict.sqlite");
    ASSERT_EQ(RunTool({"--quiet", "--sqlite", file, ding}).exitCode, 0);
    EXPECT_EQ(Count(file, "tarvesk_format"), "1");
    // Six ranked words come from kDing: three German and three English, as listed.
    EXPECT_EQ(Count(file, "word_rank"), "6"); // Haus, Häuser, gehen; house, houses, go
    EXPECT_EQ(RunTool({"--check", file}).out,
              QString::number(tarvesk::schema::kFormatVersion) + "\n");
    ExecSqlite(file, R"(DROP TABLE "tarvesk_format"; DROP TABLE "word_rank")");
    const Result older = RunTool({"--check", file});
    EXPECT_EQ(older.exitCode, 0);
    EXPECT_EQ(older.out, "1\n");

    const QString notes = WriteFile(dir, "notes.sqlite", "no database at all");
    // A text file and a missing path must both exit with 1, print nothing on standard output, and
    // name the file on standard error.
    for (const QString& bad : {notes, dir.filePath("missing.sqlite")}) {
        const Result result = RunTool({"--check", bad});
        EXPECT_EQ(result.exitCode, 1) << bad.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.contains(bad)) << result.err.toStdString();
    }
    // --check must not create the database it was asked about.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.sqlite")));
    // --check together with a target is a usage error.
    EXPECT_EQ(RunTool({"--check", file, "--sqlite", file}).exitCode, 2);
}

// An upgrade brings the new answers: the installation builds a dictionary of an earlier import
// again, and keeps it when that cannot be done.
TEST(ImportTool, InstallRebuildsADictionaryOfAnEarlierFormatAndKeepsItWhenThatFails) {
    // The first install makes a current dictionary. The SQL then turns it into a format-1 file
    // with an extra row. That row shows whether a later rebuild really reads the word list again.
    QTemporaryDir dir;
    const QString ding = WriteFile(dir, "de-en", kDing);
    const QString folder = dir.filePath("program");
    ASSERT_EQ(RunTool({"--install", folder, ding}).exitCode, 0);
    const QString dictionary = QDir(folder).filePath("dict.sqlite");
    ExecSqlite(dictionary, R"(DROP TABLE "tarvesk_format"; DROP TABLE "word_rank";
                              INSERT INTO "en-de" VALUES ('old', 'alt', 'old'))");
    const QByteArray older = ReadFile(dictionary);
    const QByteArray settings = ReadFile(QDir(folder).filePath("settings.ini"));

    // Without the word list it stays as it was, says why, and the installation goes on.
    const Result kept = RunTool({"--install", folder, dir.filePath("no-ding")});
    // With its word list missing, the install still succeeds. The old dictionary is kept byte for
    // byte, and standard error names the list and says the dictionary stays.
    EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_TRUE(kept.err.contains(dir.filePath("no-ding")) && kept.err.contains("stays"))
        << kept.err.toStdString();
    EXPECT_EQ(ReadFile(dictionary), older);

    const Result rebuilt = RunTool({"--install", folder, ding});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err.toStdString();
    const QString version = QString::number(tarvesk::schema::kFormatVersion);
    // The output names the old format, 1, and the new one. The extra row is gone, leaving the
    // three rows from kDing. settings.ini is unchanged.
    EXPECT_TRUE(rebuilt.out.contains("rebuilt from format 1 to " + version))
        << rebuilt.out.toStdString();
    EXPECT_EQ(RunTool({"--check", dictionary}).out, version + "\n");
    EXPECT_EQ(Count(dictionary, "en-de"), "3"); // the rows of Ding, without the old one
    EXPECT_EQ(ReadFile(QDir(folder).filePath("settings.ini")), settings);

    // A current one is left alone, and so is a file that holds no dictionary.
    const QByteArray current = ReadFile(dictionary);
    // A dictionary already in the current format needs no word list, so the missing one does not
    // stop the install.
    EXPECT_EQ(RunTool({"--install", folder, dir.filePath("no-ding")}).exitCode, 0);
    EXPECT_EQ(ReadFile(dictionary), current);
    // A file that is no database is reported as no Tarvesk dictionary and kept, while the install
    // still succeeds.
    WriteFile(dir, "program/dict.sqlite", "my own notes");
    const Result foreign = RunTool({"--install", folder, ding});
    EXPECT_EQ(foreign.exitCode, 0);
    EXPECT_TRUE(foreign.err.contains("no Tarvesk dictionary")) << foreign.err.toStdString();
    EXPECT_EQ(ReadFile(dictionary), "my own notes");
}

TEST(ImportTool, InstallWithoutDingMakesNothing) {
    QTemporaryDir dir;
    // Nothing can be installed without a dictionary, so the directory stays empty, the key and
    // settings included.
    const Result result = RunTool({"--install", dir.path(), dir.filePath("missing")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(dir.filePath("missing"))) << result.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Runs only against a server given by the environment, and skips otherwise. Each test gets its own
// database named after this process's ID, so concurrent test processes do not collide. TearDown
// drops the database only if SetUp got as far as naming it.
class ImportToolMySql : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<tarvesk::testing::MySqlServer> server =
            tarvesk::testing::ServerFromEnvironment();
        if (!server)
            GTEST_SKIP() << tarvesk::testing::NoServerMessage().toStdString();
        host_ = server->HostAndPort();
        user_ = server->user;
        password_ = server->password;
        database_ = QStringLiteral("import_tool_%1").arg(::getpid());
        Sql("CREATE DATABASE " + database_);
    }
    void TearDown() override {
        if (!database_.isEmpty())
            Sql("DROP DATABASE IF EXISTS " + database_);
    }
    // One statement as the test user; the first row's first value, if any.
    QString Sql(const QString& sql) {
        MYSQL* mysql = mysql_init(nullptr);
        std::unique_ptr<MYSQL, decltype(&mysql_close)> closer(mysql, &mysql_close);
        mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(mysql, qPrintable(qEnvironmentVariable("TARVESK_TEST_MYSQL_HOST")),
                                qPrintable(user_), qPrintable(password_), nullptr,
                                qEnvironmentVariable("TARVESK_TEST_MYSQL_PORT").toUInt(), nullptr,
                                0) ||
            mysql_query(mysql, qPrintable(sql)) != 0) {
            ADD_FAILURE() << mysql_error(mysql);
            return {};
        }
        MYSQL_RES* result = mysql_store_result(mysql);
        QString value;
        if (result) {
            if (MYSQL_ROW row = mysql_fetch_row(result))
                value = QString::fromUtf8(row[0]);
            mysql_free_result(result);
        }
        return value;
    }
    QStringList Target() const {
        return {"--mysql-host", host_, "--mysql-user", user_, "--mysql-database", database_};
    }

    QString host_, user_, password_, database_;
};

TEST_F(ImportToolMySql, TakesThePasswordFromTheEnvironmentOrADescriptor) {
    QTemporaryDir dir;
    const QString ding = WriteFile(dir, "de-en", kDing);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TARVESK_MYSQL_PASSWORD", password_);
    // The first import reads its password from the variable and fills both directions from kDing.
    const Result fromVariable = RunTool(Target() << ding, environment);
    ASSERT_EQ(fromVariable.exitCode, 0) << fromVariable.err.toStdString();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM " + database_ + ".`de-en`"), "3");
    EXPECT_EQ(Sql("SELECT DE_TRANS FROM " + database_ + ".`en-de` WHERE EN_LOOKUP = 'go'"),
              "gehen");

    // The password on descriptor 3, as a script hands it over; the tables are replaced.
    const QString passwordFile = WriteFile(dir, "password", password_.toUtf8() + "\n");
    const QString smaller = WriteFile(dir, "smaller", "Baum {m} :: tree\n");
    environment.remove("TARVESK_MYSQL_PASSWORD");
    // sh receives the tool's path as $0 and the target and list as $@. exec then replaces the
    // shell with the tool, with the file open on descriptor 3 and --password-fd 3 appended. The
    // one-entry list replaces the three rows, leaving one.
    const Result fromDescriptor = RunProgram(
        "/bin/sh",
        QStringList{"-c", "exec \"$0\" \"$@\" --password-fd 3 3<\"" + passwordFile + "\"",
                    TARVESK_IMPORT_EXE}
            << Target() << smaller,
        environment);
    ASSERT_EQ(fromDescriptor.exitCode, 0) << fromDescriptor.err.toStdString();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM " + database_ + ".`de-en`"), "1");

    // Neither, and no terminal to ask on: wrong usage, and the tables stay.
    const Result without = RunTool(Target() << ding, environment);
    EXPECT_EQ(without.exitCode, 2);
    EXPECT_TRUE(without.err.contains("TARVESK_MYSQL_PASSWORD")) << without.err.toStdString();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM " + database_ + ".`de-en`"), "1");
}

// The connection is tried before the word list is read: with a wrong password the missing word
// list is never reached.
TEST_F(ImportToolMySql, AWrongPasswordFailsWithTheServersMessageBeforeTheWordListIsRead) {
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TARVESK_MYSQL_PASSWORD", "wrong");
    // 1045 is the server's access-denied error. The missing word list must not be mentioned, which
    // shows the connection is made first.
    const Result result = RunTool(Target() << dir.filePath("missing"), environment);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("MySQL error 1045")) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("missing")) << result.err.toStdString();
}

// For "localhost" the connector takes its default socket unless told that the port counts.
TEST_F(ImportToolMySql, LocalhostWithAPortGoesToThatPort) {
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TARVESK_MYSQL_PASSWORD", password_);
    QStringList arguments = Target();
    // The host is given as localhost with an explicit port, and the import must land in the test
    // server's database.
    arguments[1] = "localhost:" + qEnvironmentVariable("TARVESK_TEST_MYSQL_PORT");
    const Result result = RunTool(arguments << WriteFile(dir, "de-en", kDing), environment);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM " + database_ + ".`de-en`"), "3");
}

} // namespace
