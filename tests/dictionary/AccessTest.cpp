// TSQLAbfrage on files: the Access fixtures through libmdb and a SQLite file built from the same
// rows.
#include "FixtureRows.h"
#include "QueryCases.h"
#include "SqliteFixture.h"
#include "core/Errors.h"
#include "dictionary/Configured.h"
#include "dictionary/JetBackend.h"
#include "dictionary/Schema.h"
#include "dictionary/SqliteBackend.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace tarvesk::testing {
namespace {

// For the tests that expect no prompt: a wrong password would stay an error.
IPasswordPrompt& Unattended() {
    // One unattended prompt shared by every test that must see no dialog; with it a wrong password
    // stays the thrown error instead of a question.
    static TUnattendedPasswordPrompt prompt;
    return prompt;
}

// A single temporary folder for the whole test process, made on first use; every scratch copy and
// written file below lands in it, so tests reuse names like "cut.mdb" by overwriting.
QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

QString SqliteFile() {
    // Built once, on the first call, from the shared fixture rows; later calls return the same
    // path, so tests that change the database copy it first.
    static const QString file = [] {
        const QString name = Scratch().filePath("dict.sqlite");
        WriteSqliteFixture(name);
        return name;
    }();
    return file;
}

// For "sqlite" the factory opens the scratch SQLite file; any other name becomes a test-data file,
// e.g. "mdb" gives TestDataDir() + "dict.mdb". The lambda keeps the pointer to the string literal.
BackendCase FileCase(const char* name, bool storedOrder) {
    return {name,
            [name] {
                const QString file = std::string_view(name) == "sqlite"
                                         ? SqliteFile()
                                         : TestDataDir() + "dict." + name;
                return TSQLAbfrage::CreateAccess("", file, Unattended());
            },
            storedOrder, std::string_view(name) == "sqlite",
            std::string_view(name) == "sqlite" ? std::optional<int>(2) : std::nullopt};
}

// Runs the shared dictionary query suite once per file kind; each instance is named by the case's
// name.
INSTANTIATE_TEST_SUITE_P(Files, DictionaryQueries,
                         ::testing::Values(FileCase("mdb", true), FileCase("accdb", true),
                                           FileCase("sqlite", false)),
                         [](const auto& info) { return info.param.name; });

// A dictionary of a later import is told of once, in words, and still read; one this program
// knows, or one without a stamp, is not.
TEST(NewerFormatNotice, OnlyForAStampNewerThanTheProgramKnows) {
    // One stamp change applied to a fresh copy of the SQLite file, and whether a notice is
    // expected for it.
    struct Row {
        const char* name;
        const char* stamp;
        bool told;
    };
    for (const Row& row : {Row{"2", R"(UPDATE "tarvesk_format" SET VERSION = 2)", false},
                           Row{"current", R"(UPDATE "tarvesk_format" SET VERSION = 4)", false},
                           Row{"empty", R"(DELETE FROM "tarvesk_format")", false},
                           Row{"99", R"(UPDATE "tarvesk_format" SET VERSION = 99)", true}}) {
        SCOPED_TRACE(row.name);
        // Each row gets its own copy; the old one is removed first because QFile::copy does not
        // overwrite an existing file.
        const QString file = Scratch().filePath(QStringLiteral("stamped-%1.sqlite").arg(row.name));
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(SqliteFile(), file));
        // The copy is made writable by its owner so sqlite3 can change the stamp table in place.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, row.stamp, nullptr, nullptr, nullptr), SQLITE_OK);
        // The connection is closed before CreateAccess opens the same file.
        sqlite3_close(db);

        const auto abfrage = TSQLAbfrage::CreateAccess("", file, Unattended());
        const std::optional<QString> notice = NewerFormatNotice(*abfrage);
        EXPECT_EQ(notice.has_value(), row.told);
        if (notice) {
            EXPECT_TRUE(notice->contains(QStringLiteral("Format 99")));
            // The notice names both the file's format and the highest format this program knows.
            EXPECT_TRUE(notice->contains(QStringLiteral("bis %1").arg(schema::kFormatVersion)));
        }
        // The English headword's German translations.
        TWordPairList pairs;
        // Even when told of a newer format, the dictionary still answers a lookup.
        abfrage->GetGerman("house", pairs, false);
        EXPECT_FALSE(pairs.empty());
    }
    // The Access fixture is checked too and yields no notice.
    const auto access = TSQLAbfrage::CreateAccess("", TestDataDir() + "dict.mdb", Unattended());
    EXPECT_EQ(NewerFormatNotice(*access), std::nullopt);
}

// Only the exact lower-case extensions are taken: ".MDB" differs by case, a dot in a folder name
// or a trailing ".bak" does not count, and ".sqlite3" is not ".sqlite". Each fails with the same
// plain Exception and no dialog.
TEST(CreateAccess, RejectsEveryOtherExtensionBeforeTouchingAFile) {
    ScriptedDialogs dialogs;
    for (const char* name : {"Dict.MDB", "dict.mdb.bak", "C:\\Daten.alt\\dict.mdb",
                             "/tmp/folder.v2/dict.mdb", "dict", "", "dict.sqlite3"}) {
        const auto error = CaughtError([&] { TSQLAbfrage::CreateAccess("", name, dialogs); });
        EXPECT_EQ(error.ClassName(), "Exception") << name;
        EXPECT_EQ(error.Message(), "Unbekannter Databanktyp!") << name;
    }
    EXPECT_TRUE(dialogs.Events().empty());
}

// Counts this process's open descriptors on Linux; comparing the count before and after an open
// shows a handle left behind. QDir::System is needed so entries whose link targets are not plain
// files are listed too.
int OpenFileCount() {
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

// Replaces any earlier copy of the same name and makes it owner-writable; a failed copy is only
// recorded, and the path is returned anyway.
QString CopyTo(const QString& source, const QString& name) {
    const QString target = Scratch().filePath(name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// A correct stored password opens silently; a file without a password ignores the stored one; a
// wrong one brings exactly one prompt, and a right answer adds the hint to save it. Passwords
// differ by case and by umlaut: "GEHEIM" and "Kennwort" are wrong.
TEST(CreateAccess, PasswordIsCheckedAndAWrongOneAskedForOnce) {
    using Kind = DialogEvent::Kind;
    const QString prompt = "Ungültiges Passwort!\nBitte geben Sie hier ein neues Passwort ein:";
    const DialogEvent asked{Kind::PasswordPrompt, prompt};
    const DialogEvent saveHint{Kind::Message, "Speichern Sie das Passwort unter Einstellungen ab!"};
    const DialogEvent again{Kind::Message, "Wieder ungültiges Passwort!"};
    const DialogEvent terminate{Kind::Terminate, ""};
    struct Case {
        const char* file;
        QString stored;
        QStringList answers;
        std::vector<DialogEvent> events;
        bool opens;
    };
    // An empty answers list means the prompt is cancelled; that ends the same way as a wrong
    // answer: the "again" message, a terminate request, then the exception.
    const Case cases[] = {
        {"dict-pw.mdb", "geheim", {}, {}, true},
        {"dict-pw-umlaut.mdb", QStringLiteral("Kennwört"), {}, {}, true},
        {"dict.mdb", "any password", {}, {}, true},
        {"dict-pw.mdb", "", {"geheim"}, {asked, saveHint}, true},
        {"dict-pw.mdb", "GEHEIM", {"geheim"}, {asked, saveHint}, true},
        {"dict-pw-umlaut.mdb", "Kennwort", {QStringLiteral("Kennwört")}, {asked, saveHint}, true},
        {"dict-pw.mdb", "falsch", {"auch falsch"}, {asked, again, terminate}, false},
        {"dict-pw.mdb", "falsch", {}, {asked, again, terminate}, false}, // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.stored.toStdString());
        ScriptedDialogs dialogs;
        dialogs.AnswerPasswords(c.answers);
        // Taken before the open so a refused password that leaves the file open shows as a changed
        // count.
        const int files = OpenFileCount();
        if (c.opens) {
            auto abfrage = TSQLAbfrage::CreateAccess(c.stored, TestDataDir() + c.file, dialogs);
            TWordPairList list;
            abfrage->GetGerman("street", list, false);
            EXPECT_EQ(list, (TWordPairList{{"street", QStringLiteral("Straße")}}));
        } else {
            const auto error = CaughtError(
                [&] { TSQLAbfrage::CreateAccess(c.stored, TestDataDir() + c.file, dialogs); });
            EXPECT_EQ(error.ClassName(), "EOleException");
            EXPECT_EQ(error.Message(), QStringLiteral("Kein zulässiges Kennwort"));
        }
        EXPECT_EQ(dialogs.Events(), c.events);
        EXPECT_EQ(OpenFileCount(), files);
    }
}

// The extension alone picks the reader: an Access 2007 file named ".mdb" is refused by the Jet
// reader, while a Jet 4 file named ".accdb" opens.
TEST(CreateAccess, ProviderFollowsTheExtensionNotTheContent) {
    ScriptedDialogs dialogs;
    // A file called just "mdb" is taken whole as the extension.
    const QString previous = QDir::currentPath();
    // The bare relative name "mdb" is resolved against the working folder, so that folder is
    // switched to the scratch folder for the open and restored at once.
    CopyTo(TestDataDir() + "dict.mdb", "mdb");
    ASSERT_TRUE(QDir::setCurrent(Scratch().path()));
    auto bare = TSQLAbfrage::CreateAccess("", "mdb", dialogs);
    QDir::setCurrent(previous);
    TIrrVerbList verbs;
    // The partial headword "giv" finds the single irregular verb "give", proving the file was read
    // as a dictionary.
    bare->GetIrrVerbs("giv", verbs, true);
    EXPECT_EQ(verbs, (TIrrVerbList{{"give", "", "", ""}}));

    // The ACE reader also reads Jet 4 files; the Jet reader does not know Access 2007 files.
    auto ace =
        TSQLAbfrage::CreateAccess("", CopyTo(TestDataDir() + "dict.mdb", "jet4.accdb"), dialogs);
    EXPECT_EQ(ace->DBType(), TDBType::dbAccess);
    // The refusal's message quotes the full path of the file it could not read.
    const QString accdbAsMdb = CopyTo(TestDataDir() + "dict.accdb", "ace.mdb");
    const auto error = CaughtError([&] { TSQLAbfrage::CreateAccess("", accdbAsMdb, dialogs); });
    EXPECT_EQ(error.ClassName(), "EOleException");
    EXPECT_EQ(error.Message(),
              QStringLiteral("Nicht erkanntes Datenbankformat '%1'.").arg(accdbAsMdb));
    EXPECT_TRUE(dialogs.Events().empty());
}

// Truncates, so a second write under the same name replaces the first; the file is closed when the
// QFile goes out of scope.
QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString target = Scratch().filePath(name);
    QFile file(target);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return target;
}

QByteArray ReadFile(const QString& name) {
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Each case is a damaged or foreign file written to disk; every one must fail with EOleException,
// carry its expected words, and leave no descriptor open.
TEST(CreateAccess, BadFilesFailClearlyAndLeaveNothingOpen) {
    ScriptedDialogs dialogs;
    const QByteArray mdb = ReadFile(TestDataDir() + "dict.mdb");
    const QByteArray accdb = ReadFile(TestDataDir() + "dict.accdb");
    QByteArray noCatalog = mdb;
    // Zeroes the third page, bytes 8192 to 12287, which the catalog comment below places the
    // catalog on.
    noCatalog.replace(2 * 4096, 4096, QByteArray(4096, '\0'));
    // The usage map of the table defined on page 24 points at a row that its page lacks; libmdb
    // would follow the missing map and crash.
    QByteArray noUsageMap = mdb;
    // Guards the byte edit below: if the fixture changed, page 24 would no longer hold the table
    // definition and the edit would test something else.
    ASSERT_EQ(noUsageMap[24 * 4096], 0x02); // a table definition
    noUsageMap[24 * 4096 + 55] = char(0xFF);
    // The same for the catalog, which libmdb reads on its own.
    QByteArray noCatalogMap = mdb;
    noCatalogMap[2 * 4096 + 55] = char(0xFF);
    // The database key on page 0 marks an Access 2007 file encrypted with its password; page 0
    // is scrambled with a fixed stream, so flipping stored bits flips the plain ones.
    QByteArray encrypted = accdb;
    // Flips the four bytes 0x3E through 0x41 of the stored page 0, which flips the same plain bits
    // under the scrambling described above.
    for (int i = 0x3E; i < 0x42; ++i)
        encrypted[i] = char(encrypted[i] ^ 0x5A);

    const QString unrecognised = "Nicht erkanntes Datenbankformat";
    const QString damaged = "muss repariert werden oder ist keine Datenbankdatei";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Content that is not Access at all, even a real SQLite file under ".accdb", is
    // "unrecognised"; a truncated or internally broken Access file is "damaged". "cut-mid-page"
    // keeps 10000 bytes, two full pages and 1808 bytes of the third.
    const Case cases[] = {
        {"empty.mdb", QByteArray(), unrecognised},
        {"text.mdb", QByteArray("no database at all\n").repeated(1000), unrecognised},
        {"sqlite-inside.accdb", ReadFile(SqliteFile()), unrecognised},
        {"cut-mid-page.mdb", mdb.left(10000), damaged},
        {"two-pages.accdb", accdb.left(2 * 4096), damaged},
        {"no-catalog.mdb", noCatalog, damaged},
        {"no-usage-map.mdb", noUsageMap, damaged},
        {"no-catalog-map.mdb", noCatalogMap, damaged},
        {"encrypted.accdb", encrypted, "verschlüsselt"},
    };
    for (const Case& c : cases) {
        const QString file = WriteFile(c.name, c.bytes);
        const int files = OpenFileCount();
        const auto error = CaughtError([&] { TSQLAbfrage::CreateAccess("", file, dialogs); });
        EXPECT_EQ(error.ClassName(), "EOleException") << c.name;
        EXPECT_TRUE(error.Message().contains(c.message)) << error.Message().toStdString();
        EXPECT_EQ(OpenFileCount(), files) << c.name;
    }

    // A missing path gets its own message, distinct from both kinds above.
    const auto missing = CaughtError(
        [&] { TSQLAbfrage::CreateAccess("", Scratch().filePath("gone.mdb"), dialogs); });
    EXPECT_EQ(missing.ClassName(), "EOleException");
    EXPECT_TRUE(missing.Message().contains("nicht gefunden"));
    EXPECT_TRUE(dialogs.Events().empty()); // no password prompt for any of these
}

TEST(CreateAccess, FileCutAtAPageBoundaryFailsInsteadOfLosingRows) {
    // libmdb would read what is left of a table and stop; the construction fails instead.
    const QByteArray mdb = ReadFile(TestDataDir() + "dict.mdb");
    // Tries every cut at a whole page from 3 pages up to one page short of the file; if dict.mdb
    // had 40 pages, the cuts would be 3 through 39 pages, all reusing "cut.mdb".
    for (int pages = 3; pages * 4096 < mdb.size(); ++pages) {
        const QString file = WriteFile("cut.mdb", mdb.left(pages * 4096));
        const auto error = CaughtError([&] { TSQLAbfrage::CreateAccess("", file, Unattended()); });
        EXPECT_EQ(error.ClassName(), "EOleException") << pages;
    }
}

// The SQLite file opens through the Access entry point and reports the Access type; the stored
// password is ignored and no dialog appears.
TEST(CreateAccess, SqliteFileIsAnAccessTypeDictionaryAndNeedsNoPassword) {
    ScriptedDialogs dialogs;
    auto abfrage = TSQLAbfrage::CreateAccess("any stored password", SqliteFile(), dialogs);
    EXPECT_EQ(abfrage->DBType(), TDBType::dbAccess);
    TWordPairList list;
    abfrage->GetGerman("apple", list, false);
    EXPECT_EQ(list, (TWordPairList{{"apple", QStringLiteral("Apfel; Äpfel")}}));
    // Only SetSQLText sets LastSQL on this back end.
    EXPECT_TRUE(abfrage->LastSQL().isEmpty());
    abfrage->SetSQLText("SELECT 1");
    EXPECT_EQ(abfrage->LastSQL(), "SELECT 1");
    EXPECT_TRUE(dialogs.Events().empty());
}

// A missing SQLite file fails with its name in the message, and since it is opened read-only, the
// failed open does not create it.
TEST(CreateAccess, SqliteFileThatIsMissingOrNoDatabaseFailsClearly) {
    const QString missing = Scratch().filePath("missing.sqlite");
    const auto notThere =
        CaughtError([&] { TSQLAbfrage::CreateAccess("", missing, Unattended()); });
    EXPECT_EQ(notThere.ClassName(), "EOleException");
    EXPECT_TRUE(notThere.Message().contains("missing.sqlite")) << notThere.Message().toStdString();
    EXPECT_FALSE(QFile::exists(missing)); // read-only: nothing is created

    // Text of 6000 bytes with a ".sqlite" name reaches SQLite, whose own "not a database" text is
    // passed on.
    const QString text = Scratch().filePath("text.sqlite");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("this is no database\n").repeated(300));
    file.close();
    const auto noDatabase = CaughtError([&] { TSQLAbfrage::CreateAccess("", text, Unattended()); });
    EXPECT_EQ(noDatabase.ClassName(), "EOleException");
    EXPECT_TRUE(noDatabase.Message().contains("not a database"))
        << noDatabase.Message().toStdString();
}

// A bad statement set by hand is replaced by the lookup's own. The expected list holds only
// "Zebra", so GetEnglish also drops the list's earlier entry "kept".
TEST(CreateAccess, SetSQLTextDoesNotHinderTheNextQuery) {
    auto abfrage = TSQLAbfrage::CreateAccess("", SqliteFile(), Unattended());
    abfrage->SetSQLText("SELECT EN_LOOKUP FROM [nowhere] WHERE EN_LOOKUP LIKE :EN_LOOKUP ;");
    TWordPairList list{{"kept", ""}};
    abfrage->GetEnglish("Zeb", list, true);
    EXPECT_EQ(list, (TWordPairList{{"Zebra", ""}}));
}

// Drives the SQLite back end directly: its own wording for a missing table or column is passed on,
// a parameter name not in the statement and a statement other than SELECT get the program's German
// wording.
TEST(SqliteBackend, StatementErrorsCarryTheDatabasesText) {
    detail::SqliteBackend backend(SqliteFile());
    const detail::QueryParameter parameter{"P", 128, "x"};
    const auto ignore = [](std::span<QString>) {};
    struct Case {
        const char* sql;
        const char* message;
    };
    for (const Case& c : {
             Case{"SELECT a FROM [nowhere] WHERE a LIKE :P", "no such table: nowhere"},
             Case{"SELECT nope FROM [en-de] WHERE EN_LOOKUP LIKE :P", "no such column: nope"},
             Case{"SELECT EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP LIKE :Q",
                  "erforderlichen Parameter"},
             Case{"DROP TABLE [en-de]", "nicht unterstützt"},
         }) {
        backend.SetStatement(c.sql);
        const auto error = CaughtError([&] { backend.Open(parameter, ignore); });
        EXPECT_EQ(error.ClassName(), "EOleException") << c.sql;
        EXPECT_TRUE(error.Message().contains(c.message)) << error.Message().toStdString();
    }
}

// Jet 4 data pages: 4096 bytes, the row count at 12, then the rows' offsets; row 0 ends at the
// page's end, every later row where the one before it starts.
constexpr qsizetype kPage = 4096;

// Little-endian 16-bit read: bytes 0x34 0x12 give 0x1234.
int U16(const QByteArray& bytes, qsizetype at) {
    return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8;
}

// Where a row lies: its page number, its slot in the page's offset table, and its byte range in
// the whole file.
struct RowPlace {
    qsizetype page, slot, start, end; // start and end in the file
};

// Finds the marker's first occurrence, rounds down to its page (offset 50000 gives page 12,
// starting at 49152), then walks the offset table from byte 14; a row ends where the previous
// slot's row starts, or at the page end for slot 0.
RowPlace RowHolding(const QByteArray& file, const QByteArray& marker) {
    const qsizetype at = file.indexOf(marker);
    EXPECT_GE(at, 0) << marker.toStdString();
    const qsizetype page = at / kPage * kPage;
    for (int slot = 0; slot < U16(file, page + 12); ++slot) {
        // The mask keeps the low 13 bits of each stored offset and drops the three above them.
        const qsizetype start = page + (U16(file, page + 14 + 2 * slot) & 0x1FFF);
        const qsizetype end =
            slot == 0 ? page + kPage : page + (U16(file, page + 14 + 2 * (slot - 1)) & 0x1FFF);
        if (start <= at && at < end)
            return {page / kPage, slot, start, end};
    }
    // No slot's range holds the marker: the failure is recorded and an all-zero place returned.
    ADD_FAILURE() << "no row holds " << marker.toStdString();
    return {};
}

// Little-endian 32-bit write: 0x01020304 is stored as 04 03 02 01.
void PutU32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// dict.mdb with the empty headword of [en-de] (row 18, beside "leer") made NULL: the first
// column's bit of the row's null mask, its last byte, cleared.
QString NullHeadwordMdb() {
    QByteArray mdb = ReadFile(TestDataDir() + "dict.mdb");
    const RowPlace row = RowHolding(mdb, QByteArray("\xFF\xFE"
                                                    "leer"));
    // 0x03 has the bits of both columns set; writing 0x02 clears bit 0, the first column's.
    EXPECT_EQ(mdb[row.end - 1], 0x03); // neither column NULL
    mdb[row.end - 1] = 0x02;
    return WriteFile("null-headword.mdb", mdb);
}

// The same NULL check runs on both Access fixtures through the ACE reader and on the SQLite file.
TEST(JetBackend, NullNeverMatchesLike) {
    for (const char* name : {"dict.mdb", "dict.accdb"}) {
        SCOPED_TRACE(name);
        detail::JetBackend backend(TestDataDir() + name, "", detail::JetBackend::Provider::Ace12);
        ExpectNullsNeverMatch(backend);
    }
    detail::SqliteBackend sqlite(SqliteFile());
    ExpectNullsNeverMatch(sqlite);
}

TEST(CreateAccess, NullHeadwordIsFoundByNoLookup) {
    const QString sqlite = CopyTo(SqliteFile(), "null-headword.sqlite");
    sqlite3* db = nullptr;
    // The copied file gets its empty headword set to NULL; exactly one row must change.
    ASSERT_EQ(sqlite3_open(sqlite.toUtf8().constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, R"(UPDATE "en-de" SET EN_LOOKUP = NULL WHERE EN_LOOKUP = '')",
                                nullptr, nullptr, nullptr);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    // The result is asserted only after closing, so the connection is closed even when the update
    // failed.
    ASSERT_EQ(rc, SQLITE_OK);
    for (const QString& file : {NullHeadwordMdb(), sqlite}) {
        SCOPED_TRACE(file.toStdString());
        ExpectNullHeadwordNeverMatches(*TSQLAbfrage::CreateAccess("", file, Unattended()));
    }
}

// dict.mdb whose long translation (en-de row 21, kept on a page of long values) is replaced by
// one of 17,000 characters, more than libmdb reads whole, in a chain of pages added at the end.
QString LongTranslationMdb() {
    // The row holding the long translation is found, and its page and slot packed as page << 8 |
    // slot: page 30, slot 2 gives 0x1E02, written little-endian.
    QByteArray mdb = ReadFile(TestDataDir() + "dict.mdb");
    const RowPlace value = RowHolding(mdb, QByteArray("\xFF\xFE"
                                                      "lang; "));
    QByteArray pointer(4, '\0');
    PutU32(pointer, 0, quint32(value.page << 8 | value.slot));
    // The field: the length with the flag of a value on one page, then where that value lies.
    qsizetype field = -1;
    // Scans each occurrence of that pointer for one whose preceding byte is 0x40, the one-page
    // flag of the length field; at >= 4 keeps at - 4 inside the file.
    for (qsizetype at = mdb.indexOf(pointer); at >= 4 && field < 0;
         at = mdb.indexOf(pointer, at + 1))
        if (quint8(mdb[at - 1]) == 0x40)
            field = at - 4;
    EXPECT_GE(field, 0);
    // The new value is 17002 bytes, split into chunks of 4000: four full pages and one of 1002
    // bytes, appended after the existing pages.
    const QByteArray text = QByteArray("\xFF\xFE") + QByteArray(17000, 'x');
    const qsizetype firstPage = mdb.size() / kPage;
    constexpr qsizetype kChunk = 4000;
    PutU32(mdb, field, quint32(text.size())); // no flag: a chain of pages
    PutU32(mdb, field + 4, quint32(firstPage << 8));
    for (qsizetype done = 0; done < text.size(); done += kChunk) {
        const QByteArray chunk = text.mid(done, kChunk);
        QByteArray page(kPage, '\0');
        page[0] = 0x01;
        page[1] = 0x01;
        page.replace(4, 4, "LVAL");
        // The chunk and its 4-byte next pointer end exactly at the page end: 4096 - 4 - 4000 = 92
        // for a full chunk, 3090 for the last.
        const qsizetype start = kPage - 4 - chunk.size();
        page[12] = 1;
        page[14] = char(start & 0xFF);
        page[15] = char(start >> 8);
        const bool last = done + kChunk >= text.size();
        // Before this page is appended, mdb.size() / kPage is this page's own number, so + 1
        // points at the next one; the last chunk's pointer is 0.
        PutU32(page, start, last ? 0 : quint32((mdb.size() / kPage + 1) << 8));
        page.replace(start + 4, chunk.size(), chunk);
        mdb += page;
    }
    return WriteFile("long-translation.mdb", mdb);
}

// Only lookups whose result includes the over-long value fail; the others, even wide ones, still
// return rows.
TEST(JetBackend, ValueTooLongToReadFailsOnlyTheQueriesThatReturnIt) {
    const QString file = LongTranslationMdb();
    auto abfrage = TSQLAbfrage::CreateAccess("", file, Unattended());
    struct Case {
        const char* word;
        bool fails;
    };
    // "h%" returns a third of the table, which is read in one pass.
    for (const Case& c : {Case{"house", false}, Case{"h%", false}, Case{"%o%e%", false},
                          Case{"long", true}, Case{"%", true}, Case{"l_ng", true}}) {
        TWordPairList list;
        if (!c.fails) {
            EXPECT_NO_THROW(abfrage->GetGerman(c.word, list, false)) << c.word;
            EXPECT_FALSE(list.empty()) << c.word;
            continue;
        }
        const auto error = CaughtError([&] { abfrage->GetGerman(c.word, list, false); });
        EXPECT_EQ(error.ClassName(), "EOleException") << c.word;
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Ein Wert der Spalte 'DE_TRANS' ist zu lang zum Lesen."))
            << c.word;
    }
    TWordPairList all;
    // An empty English lookup lists every headword; the count matching the fixture shows no row
    // was lost.
    abfrage->GetEnglish("", all, true); // the long value is no headword
    EXPECT_EQ(all.size(), FixtureEnDe().size());

    // As a condition the column is held in memory; the cut value fails only where it matches.
    detail::JetBackend backend(file, "", detail::JetBackend::Provider::Jet4);
    backend.SetStatement("SELECT EN_LOOKUP FROM [en-de] WHERE DE_TRANS LIKE :P");
    QStringList rows;
    backend.Open({"P", 128, "Haus%"}, [&](std::span<QString> c) { rows << c[0]; });
    EXPECT_EQ(rows, (QStringList{"house", "house", "household", "houseboat"}));
    const auto error = CaughtError([&] {
        backend.Open({"P", 128, "xx%"}, [&](std::span<QString> c) { rows << c[0]; });
    });
    EXPECT_TRUE(error.Message().contains("zu lang")) << error.Message().toStdString();
}

// The ACE back end accepts other single-table LIKE statements: the lower-case parameter "p" still
// fills :P, and the upper-case pattern "%BUILD%" matches "building", so neither name nor LIKE is
// case-sensitive here.
TEST(JetBackend, CarriesOutOtherStatementsOfTheSameForm) {
    detail::JetBackend backend(TestDataDir() + "dict.accdb", "",
                               detail::JetBackend::Provider::Ace12);
    QStringList rows;
    const auto collect = [&](std::span<QString> columns) {
        rows << QStringList(columns.begin(), columns.end()).join('|');
    };
    // A condition on a column without an index yet, and a column beside it.
    backend.SetStatement("SELECT DE_LOOKUP, EN_TRANS FROM [de-en] WHERE EN_TRANS LIKE :P");
    backend.Open({"p", 128, "%BUILD%"}, collect);
    EXPECT_EQ(rows, QStringList{"Haus|home; building"});

    struct Case {
        const char* sql;
        const char* message;
    };
    // Jet's wording differs from SQLite's: an unknown column in either place is reported as a
    // missing parameter, and a comparison other than LIKE is not supported.
    for (const Case& c : {
             Case{"SELECT a FROM [nowhere] WHERE a LIKE :P",
                  "Eingabetabelle oder -abfrage 'nowhere'"},
             Case{"SELECT nope FROM [en-de] WHERE EN_LOOKUP LIKE :P", "erforderlichen Parameter"},
             Case{"SELECT EN_LOOKUP FROM [en-de] WHERE nope LIKE :P", "erforderlichen Parameter"},
             Case{"SELECT EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP LIKE :Q",
                  "erforderlichen Parameter"},
             Case{"SELECT EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP = :P", "nicht unterstützt"},
         }) {
        backend.SetStatement(c.sql);
        const auto error = CaughtError([&] { backend.Open({"P", 128, "x"}, collect); });
        EXPECT_EQ(error.ClassName(), "EOleException") << c.sql;
        EXPECT_TRUE(error.Message().contains(c.message)) << error.Message().toStdString();
    }
}

} // namespace
} // namespace tarvesk::testing
