// TSQLAbfrage on files: the Access fixtures through libmdb and a SQLite file built from the same
// rows.
#include "QueryCases.h"
#include "SqliteFixture.h"
#include "core/Errors.h"
#include "dictionary/SqliteBackend.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tarvesk::testing {
namespace {

QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

QString SqliteFile() {
    static const QString file = [] {
        const QString name = Scratch().filePath("dict.sqlite");
        WriteSqliteFixture(name);
        return name;
    }();
    return file;
}

template <typename F> tarvesk::Exception CaughtError(F&& f) {
    try {
        f();
    } catch (const tarvesk::Exception& error) {
        return error;
    }
    ADD_FAILURE() << "no error raised";
    return tarvesk::Exception(QString());
}

INSTANTIATE_TEST_SUITE_P(Files, DictionaryQueries,
                         ::testing::Values(BackendCase{
                             "sqlite", [] { return TSQLAbfrage::CreateAccess("", SqliteFile()); },
                             false}),
                         [](const auto& info) { return info.param.name; });

TEST(CreateAccess, RejectsEveryOtherExtensionBeforeTouchingAFile) {
    ScriptedDialogs dialogs;
    for (const char* name : {"Dict.MDB", "dict.mdb.bak", "C:\\Daten.alt\\dict.mdb",
                             "/tmp/folder.v2/dict.mdb", "dict", "", "dict.sqlite3"}) {
        const auto error = CaughtError([&] { TSQLAbfrage::CreateAccess("", name); });
        EXPECT_EQ(error.ClassName(), "Exception") << name;
        EXPECT_EQ(error.Message(), "Unbekannter Databanktyp!") << name;
    }
    EXPECT_TRUE(dialogs.Events().empty());
}

TEST(CreateAccess, SqliteFileIsAnAccessTypeDictionaryAndNeedsNoPassword) {
    ScriptedDialogs dialogs;
    auto abfrage = TSQLAbfrage::CreateAccess("any stored password", SqliteFile());
    EXPECT_EQ(abfrage->DBType(), TDBType::dbAccess);
    TWordPairList list;
    abfrage->GetGerman("apple", list, false);
    EXPECT_EQ(list, (TWordPairList{{"", QStringLiteral("Apfel; Äpfel")}}));
    // Only SetSQLText sets LastSQL on this back end.
    EXPECT_TRUE(abfrage->LastSQL().isEmpty());
    abfrage->SetSQLText("SELECT 1");
    EXPECT_EQ(abfrage->LastSQL(), "SELECT 1");
    EXPECT_TRUE(dialogs.Events().empty());
}

TEST(CreateAccess, SqliteFileThatIsMissingOrNoDatabaseFailsClearly) {
    const QString missing = Scratch().filePath("missing.sqlite");
    const auto notThere = CaughtError([&] { TSQLAbfrage::CreateAccess("", missing); });
    EXPECT_EQ(notThere.ClassName(), "EOleException");
    EXPECT_TRUE(notThere.Message().contains("missing.sqlite")) << notThere.Message().toStdString();
    EXPECT_FALSE(QFile::exists(missing)); // read-only: nothing is created

    const QString text = Scratch().filePath("text.sqlite");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("this is no database\n").repeated(300));
    file.close();
    const auto noDatabase = CaughtError([&] { TSQLAbfrage::CreateAccess("", text); });
    EXPECT_EQ(noDatabase.ClassName(), "EOleException");
    EXPECT_TRUE(noDatabase.Message().contains("not a database"))
        << noDatabase.Message().toStdString();
}

TEST(CreateAccess, SetSQLTextDoesNotHinderTheNextQuery) {
    auto abfrage = TSQLAbfrage::CreateAccess("", SqliteFile());
    abfrage->SetSQLText("SELECT EN_LOOKUP FROM [nowhere] WHERE EN_LOOKUP LIKE :EN_LOOKUP ;");
    TWordPairList list{{"kept", ""}};
    abfrage->GetEnglish("Zeb", list, true);
    EXPECT_EQ(list, (TWordPairList{{"Zebra", ""}}));
}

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

} // namespace
} // namespace tarvesk::testing
