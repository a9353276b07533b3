/*
 * Tests TIniFile's reading and writing of one settings.ini inside a fresh temporary folder per
 * test, and checks the paths that TSettingsFiles builds from a folder. Each test puts raw bytes
 * into the file with PutFileBytes and makes a new TIniFile through Ini(). It then compares the
 * values read back, or the file's exact bytes after a write. Reads match section and key names
 * regardless of case and surrounding blanks, and return the caller's default when nothing matches.
 * Writes keep the existing layout, refuse text the file cannot hold, and on any failure leave the
 * old bytes in place with nothing new beside them.
 */
#include "settings/IniFile.h"
#include "core/Errors.h"
#include "core/Folders.h"
#include "tests/support/FileTestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace tarvesk {
namespace {

using testing::FileBytes;
using testing::PutFileBytes;

// Each test owns its own QTemporaryDir, so folder listings start with nothing in them and the
// files go away when the fixture is destroyed.
class IniFileTest : public ::testing::Test {
protected:
    // Recomputed from dir_ on each call, so every helper names the same file.
    QString Path() const { return dir_.filePath(QStringLiteral("settings.ini")); }
    // Returns a new object per call, so a later Ini() call reads what an earlier object left on
    // disk.
    TIniFile Ini() const { return TIniFile(Path()); }
    QString CannotWrite() const {
        // The expected message for every failed write. The refusal tests append ": " and the
        // reason to it.
        return QStringLiteral("In %1 kann nicht geschrieben werden").arg(Path());
    }
    // Only the settings file, no new content left beside it.
    void ExpectOnlySettingsFile() const {
        // Comparing the whole listing catches any extra file that a write, successful or failed,
        // might leave beside settings.ini.
        EXPECT_EQ(testing::FolderEntries(dir_.path()), QStringList{"settings.ini"});
    }

    QTemporaryDir dir_;
};

// One file mixes CRLF, LF, lone CR, a zero byte, an unclosed bracket and a repeated section name,
// so a single table of reads covers the parsing rules.
TEST_F(IniFileTest, ReadsTheFirstMatchingSectionAndKeyWithoutRegardToCaseOrBlanks) {
    // QByteArrayLiteral takes its size from the literal, so the embedded zero byte in "ab\0cd"
    // does not end the data and the lines after it are still written.
    PutFileBytes(Path(), QByteArrayLiteral("; comment line\r\n"
                                           "[access]\r\n"
                                           "database=dict.mdb\r\n"
                                           "  Password  =   se=cret  \r\n"
                                           "Empty=\r\n"
                                           "noequals\r\n"
                                           "Database=second\r\n"
                                           "\r\n"
                                           "[ Text-To-Speech ]\r\n"
                                           "rate= 7 \r\n"
                                           "dq=\" a \"\r\n"
                                           "sq='b'\r\n"
                                           "mixed=\"c'\r\n"
                                           "lone=\"\r\n"
                                           "both=\"\"\r\n"
                                           "[ACCESS]\r\n"
                                           "Table=words\r\n"
                                           "[General]\nBigSize=1\rWidth=800\r\n"
                                           "Umlaut=M\xfcller \x80\r\n"
                                           "Zero=ab\0cd\r\n"
                                           "[Broken\r\n"
                                           "Tail=t\r\n"));
    // All cases read through one object, so a read must not disturb later reads.
    const TIniFile ini = Ini();
    // An expected "DEFAULT" means no matching key was found and the fallback passed below came
    // back.
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Access", "Database", "dict.mdb"}, // the first key of two
        {"ACCESS", "password", "se=cret"},  // trimmed, only the first "=" separates
        {"access", "Empty", ""},            // present and empty: not the default
        {"access", "noequals", "DEFAULT"},  // a line without "=" holds no key
        {"Access", "Table", "DEFAULT"},     // only the first section of a name counts
        {"text-to-speech", "Rate", "7"},    // blanks inside the brackets do not count
        {"Text-To-Speech", "dq", " a "},    // quotes removed after trimming
        {"Text-To-Speech", "sq", "b"},
        {"Text-To-Speech", "mixed", "\"c'"}, // no matching pair
        {"Text-To-Speech", "lone", "\""},
        {"Text-To-Speech", "both", ""},
        {"general", "bigsize", "1"}, // LF and a lone CR end lines too
        {"general", "width", "800"},
        {"General", "Umlaut", "Müller €"}, // Windows-1252
        {"General", "Zero", "ab"},         // a zero byte ends a value
        {"General", "Tail", "t"},          // "[Broken" opens no section
        {" MySQL ", "Database", "DEFAULT"},
        {"Access", "", "DEFAULT"},
    };
    // The streamed section and key name the failing row, since every row shares one assertion.
    for (const auto& c : cases) {
        // Names and expectations are converted from UTF-8 source text. The file itself holds
        // single bytes, so the comparison shows how those bytes are decoded.
        EXPECT_EQ(ini.ReadValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                QStringLiteral("DEFAULT")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
}

// Nothing is written to Path(), so each kind of reader must return the fallback it was given.
TEST_F(IniFileTest, AMissingFileGivesTheDefaults) {
    EXPECT_EQ(Ini().ReadValue("Database", "Database", "ACCESS"), "ACCESS");
    EXPECT_TRUE(Ini().ReadFlag("General", "BigSize", true));
    EXPECT_EQ(Ini().ReadBytes("access", "password", "x"), "x");
}

// The quoted value also yields 2047 'v', so its quotes are gone before the cut. If the cut came
// first, the closing quote would be lost and the opening one would stay, as in the "mixed" case.
TEST_F(IniFileTest, ValuesAreCutAt2047Characters) {
    // 3000 is longer than the 2047-character limit, so both values are cut.
    const QByteArray longValue(3000, 'v');
    PutFileBytes(Path(), "[A]\r\nlong=" + longValue + "\r\nquoted=\"" + longValue + "\"\r\n");
    EXPECT_EQ(Ini().ReadValue("A", "long", {}), QString(2047, u'v'));
    EXPECT_EQ(Ini().ReadValue("A", "quoted", {}), QString(2047, u'v'));
}

// Each value is read with both fallbacks. A parsed result then differs from the fallback in at
// least one of the two reads, which tells "parsed" apart from "defaulted".
TEST_F(IniFileTest, FlagsAreIntegersWithHexadecimalAfter0x) {
    const struct {
        const char* value;
        int expected; // -1: the default
    } cases[] = {{"0", 0},    {"1", 1},  {"2", 1},    {"-1", 1},   {"0x0", 0},
                 {"0X1f", 1}, {"$0", 0}, {"x10", 1},  {"'0'", 0},  {"0x", -1},
                 {"yes", -1}, {"", -1},  {"1.0", -1}, {"0xg", -1}, {"99999999999", -1}};
    // Per the table, "0x", "yes", "", "1.0", "0xg" and the value beyond int range fall back.
    // Nonzero numbers such as "2" and "-1" read as true, and "'0'" reads as false once its quotes
    // are removed.
    for (const auto& c : cases) {
        // The file is rewritten for each case, so no earlier value lingers.
        PutFileBytes(Path(), QByteArray("[General]\r\nBigSize=") + c.value + "\r\n");
        for (const bool fallback : {false, true}) {
            // Rows marked -1 expect the fallback itself. Other rows expect true exactly when the
            // row's value is 1.
            EXPECT_EQ(Ini().ReadFlag("General", "BigSize", fallback),
                      c.expected < 0 ? fallback : c.expected == 1)
                << c.value;
        }
    }
    // A missing key gives the false fallback back unchanged.
    EXPECT_FALSE(Ini().ReadFlag("General", "Missing", false));
}

// Writing to a file that does not exist creates it. Sections appear in the order of their first
// write, and every line ends in CRLF.
TEST_F(IniFileTest, CreatesAMissingFileWithCrLfAndMode0600) {
    TIniFile ini = Ini();
    ini.WriteFlag("General", "BigSize", false);
    ini.WriteNumber("General", "Top", -5);
    // Blanks around the section and key names are trimmed, so the file gets "[Access]" and
    // "Database".
    ini.WriteValue("  Access ", " Database ", "Wörter.mdb");
    EXPECT_EQ(FileBytes(Path()), "[General]\r\nBigSize=0\r\nTop=-5\r\n"
                                 "[Access]\r\nDatabase=W\xf6rter.mdb\r\n");
    // A newly created file gets mode 0600, readable and writable by its owner only.
    EXPECT_EQ(testing::ModeOf(Path()), 0600u);
    ExpectOnlySettingsFile();
}

// Only the value changes. The section and key keep the spelling already in the file, and the other
// lines, including the blank line, stay where they were.
TEST_F(IniFileTest, ReplacesAnExistingKeyWhereItStandsInAnySpelling) {
    PutFileBytes(Path(), "[ACCESS]\r\nDATABASE=old.mdb\r\nPassword=p\r\n\r\n[MySQL]\r\nUser=u\r\n");
    TIniFile ini = Ini();
    ini.WriteValue("access", "database", "new.mdb");
    // No General section exists yet, so it is appended with this call's spelling. The next call,
    // spelled differently, finds that same line and overwrites it with 0.
    ini.WriteFlag("general", "bigsize", true);
    ini.WriteFlag("General", "BigSize", false);
    EXPECT_EQ(FileBytes(Path()), "[ACCESS]\r\nDATABASE=new.mdb\r\nPassword=p\r\n\r\n"
                                 "[MySQL]\r\nUser=u\r\n[general]\r\nbigsize=0\r\n");
}

// A new key goes after the last line of the first section with that name, ahead of its trailing
// blank line. The later [Access] section is left untouched.
TEST_F(IniFileTest, AddsANewKeyAtTheEndOfItsSection) {
    // The MySQL section uses LF only, yet the new "host=h" line ends in CRLF. The file's last line
    // has no line end at all.
    PutFileBytes(Path(), "[Access]\r\nDatabase=d\r\n\r\n[MySQL]\nUser=u\n[Access]\r\nTable=t");
    TIniFile ini = Ini();
    ini.WriteValue("access", "password", "p");
    ini.WriteValue("mysql", "host", "h");
    EXPECT_EQ(FileBytes(Path()), "[Access]\r\nDatabase=d\r\npassword=p\r\n\r\n"
                                 "[MySQL]\nUser=u\nhost=h\r\n[Access]\r\nTable=t");
    // A section whose last line has no line end.
    PutFileBytes(Path(), "[General]\r\nWidth=1");
    // The missing line end after "Width=1" is supplied before the new key, so the two lines do not
    // run together.
    ini.WriteNumber("General", "Height", 420);
    EXPECT_EQ(FileBytes(Path()), "[General]\r\nWidth=1\r\nHeight=420\r\n");
}

// An empty value is written as "Voice=" and reads back as empty, not as the default.
TEST_F(IniFileTest, AppendsAMissingSectionAfterALastLineWithoutLineEnd) {
    PutFileBytes(Path(), "[General]\r\nWidth=1");
    Ini().WriteValue("Text-To-Speech", "Voice", "");
    EXPECT_EQ(FileBytes(Path()), "[General]\r\nWidth=1\r\n[Text-To-Speech]\r\nVoice=\r\n");
    EXPECT_EQ(Ini().ReadValue("Text-To-Speech", "Voice", "default"), "");
}

// WriteBytes stores the bytes exactly as given. ReadBytes then applies the ordinary read rules:
// trailing blanks are trimmed, a quote pair is removed, and a zero byte, CR or LF ends the value.
TEST_F(IniFileTest, RawValuesAreWrittenUnchangedAndReadBackAsTheFormatAllows) {
    TIniFile ini = Ini();
    const QByteArray high("\x80\x9f\xa0\xff\x01", 5);
    const struct {
        QByteArray written;
        QByteArray readBack;
    } cases[] = {
        {high, high},           {"blank at end ", "blank at end"},
        {"'quoted'", "quoted"}, {QByteArray("ab\0cd", 5), "ab"},
        {"ab\rcd", "ab"},       {"ab\ncd", "ab"},
    };
    for (const auto& c : cases) {
        // The same key is overwritten each round and read back with different spelling, so the key
        // line must still be found after each earlier odd value.
        ini.WriteBytes("access", "password", c.written);
        EXPECT_EQ(ini.ReadBytes("Access", "Password", "default"), c.readBack)
            << c.written.toHex().toStdString();
    }
    // The rest after a line end became a line of its own; later writes still find the key.
    EXPECT_EQ(FileBytes(Path()), "[access]\r\npassword=ab\ncd\r\ncd\r\n");
}

// Refused text raises EIniFileException whose message is CannotWrite(), ": " and the reason, and
// the file keeps its bytes.
TEST_F(IniFileTest, RefusesTextThatWindows1252CannotHoldAndWritesNothing) {
    PutFileBytes(Path(), "[MySQL]\r\nUser=u\r\n");
    TIniFile ini = Ini();
    const struct {
        QString value;
        QString reason;
    } cases[] = {
        {"Ωmega", "das Zeichen \"Ω\" (U+03A9) gibt es im Zeichensatz Windows-1252 nicht"},
        {"a😀", "das Zeichen \"😀\" (U+1F600) gibt es im Zeichensatz Windows-1252 nicht"},
        // A pasted line end would start a section of its own.
        {"127.0.0.1\r\n[General]\r\nBigSize=0",
         "das Steuerzeichen U+000D kann in einem Wert nicht stehen"},
        {"a\nb", "das Steuerzeichen U+000A kann in einem Wert nicht stehen"},
        {"a\tb", "das Steuerzeichen U+0009 kann in einem Wert nicht stehen"},
        {QStringLiteral("a") + QChar(0) + u'b',
         "das Steuerzeichen U+0000 kann in einem Wert nicht stehen"},
        {"a\x7f", "das Steuerzeichen U+007F kann in einem Wert nicht stehen"},
    };
    for (const auto& c : cases) {
        // RefusedValueReason is checked on its own, then the same text must make WriteValue throw
        // with that reason.
        EXPECT_EQ(RefusedValueReason(c.value), c.reason);
        try {
            ini.WriteValue("MySQL", "User", c.value);
            ADD_FAILURE() << "written: " << c.value.toStdString();
        } catch (const EIniFileException& error) {
            EXPECT_EQ(error.Message(), CannotWrite() + ": " + c.reason);
        }
    }
    // Text whose characters all fit the file's character set has no reason, signalled by an empty
    // QString.
    EXPECT_EQ(RefusedValueReason("Müller € ÿ"), QString());
    // A section name is checked as well as a value.
    EXPECT_THROW(ini.WriteValue("Σ", "User", "u"), EIniFileException);
    // The bytes are unchanged after every refusal, so the check happens before anything is
    // written.
    EXPECT_EQ(FileBytes(Path()), "[MySQL]\r\nUser=u\r\n");
    ExpectOnlySettingsFile();
}

// A regular file named "notafolder" makes its "child" path impossible to create. The message is
// CannotWrite's wording with no reason appended.
TEST_F(IniFileTest, AFileThatCannotBeWrittenRaisesTheWriteErrorWithItsFullPath) {
    PutFileBytes(dir_.filePath("notafolder"), "x");
    const QString path = dir_.filePath("notafolder/settings.ini");
    try {
        TIniFile(path).WriteValue("A", "B", "C");
        ADD_FAILURE() << "no error";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.ClassName(), "EIniFileException");
        EXPECT_EQ(error.Message(), QStringLiteral("In %1 kann nicht geschrieben werden").arg(path));
    }

    // A relative name is reported with the full path.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    try {
        // The relative name must still be reported in the message as the same absolute path.
        TIniFile("notafolder/settings.ini").WriteValue("A", "B", "C");
        ADD_FAILURE() << "no error";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("In %1 kann nicht geschrieben werden").arg(path));
    }
    QDir::setCurrent(before);
}

// The 30-byte file exceeds the 8-byte limit, so writing the new content fails. The limit lasts
// only while full lives in the inner block, which ends before the bytes are compared.
TEST_F(IniFileTest, AFullDiskLeavesTheFileAsItWas) {
    const QByteArray old = "[General]\r\nWidth=1\r\nHeight=2\r\n";
    PutFileBytes(Path(), old);
    {
        testing::FileSizeLimit full(8);
        EXPECT_THROW(Ini().WriteNumber("General", "Top", 3), EIniFileException);
    }
    EXPECT_EQ(FileBytes(Path()), old);
    ExpectOnlySettingsFile();
}

// Mode 0444 refuses the write, and 0200 refuses the read the rewrite needs. The folder is opened
// to 0777, so the refusal comes from the file's own mode.
TEST_F(IniFileTest, AReadOnlyOrUnreadableFileIsNeitherReplacedNorLost) {
    testing::SetMode(dir_.path(), 0777);
    const QByteArray old = "[General]\r\nWidth=1\r\n";
    for (const mode_t mode : {mode_t{0444}, mode_t{0200}}) {
        PutFileBytes(Path(), old);
        testing::GiveToWorker(Path());
        testing::SetMode(Path(), mode);
        const QString expected = CannotWrite();
        // The callback returns 0 for the expected message, 1 if no error was raised and 2 for any
        // other message, and the test needs 0.
        const int code = testing::RunUnprivileged([&] {
            try {
                Ini().WriteNumber("General", "Top", 3);
                return 1;
            } catch (const EIniFileException& error) {
                return error.Message() == expected ? 0 : 2;
            }
        });
        // std::oct prints the failing mode in octal.
        EXPECT_EQ(code, 0) << std::oct << mode;
        // Mode 0600 is restored so that the test itself can read the file back.
        testing::SetMode(Path(), 0600);
        EXPECT_EQ(FileBytes(Path()), old);
        ExpectOnlySettingsFile();
    }
}

TEST_F(IniFileTest, ARewriteKeepsTheModeAndWritesThroughASymbolicLink) {
    // A new file is for its owner only; an existing one keeps the mode its user gave it.
    Ini().WriteNumber("General", "Top", 1);
    EXPECT_EQ(testing::ModeOf(Path()), 0600u);
    testing::SetMode(Path(), 0644);
    Ini().WriteNumber("General", "Top", 2);
    EXPECT_EQ(testing::ModeOf(Path()), 0644u);

    // The link stays a link; its target, in another folder, gets the new content by a rename
    // there, and nothing is left in either folder.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("real.ini");
    // The settings file moves to the other folder, and a symbolic link to it is made under the old
    // name.
    ASSERT_TRUE(QFile::rename(Path(), target));
    testing::SetMode(target, 0640);
    ASSERT_TRUE(QFile::link(target, Path()));
    Ini().WriteNumber("General", "Top", 3);
    // The write goes through the link rather than replacing it.
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_EQ(FileBytes(target), "[General]\r\nTop=3\r\n");
    // The target keeps the 0640 it had, and 289 shows nothing else was left in its folder.
    EXPECT_EQ(testing::ModeOf(target), 0640u);
    ExpectOnlySettingsFile();
    EXPECT_EQ(testing::FolderEntries(elsewhere.path()), QStringList{"real.ini"});

    // A link whose target is missing gets its target made.
    QFile::remove(target);
    // The link now dangles, and the write creates its target with the new-file mode 0600.
    Ini().WriteNumber("General", "Top", 4);
    EXPECT_TRUE(QFileInfo(Path()).isSymLink());
    EXPECT_EQ(FileBytes(target), "[General]\r\nTop=4\r\n");
    EXPECT_EQ(testing::ModeOf(target), 0600u);
}

// Defaults in place of an unreadable file would be stored by the next write.
TEST_F(IniFileTest, AFileThatCannotBeReadIsAnErrorNotItsDefaults) {
    // The folder is opened so that the unprivileged callback can reach the file, which mode 0200
    // makes write-only.
    testing::SetMode(dir_.path(), 0777);
    PutFileBytes(Path(), "[General]\r\nWidth=1\r\n");
    testing::GiveToWorker(Path());
    testing::SetMode(Path(), 0200);
    // The message names the path and the system's reason for refusing the read.
    const QString expected = Path() + " kann nicht gelesen werden: Keine Berechtigung";
    // The exit codes mean the same as in the read-only test: 0 for the expected message, 1 for no
    // error and 2 for a different message.
    const int code = testing::RunUnprivileged([&] {
        try {
            Ini().ReadValue("General", "Width", "default");
            return 1;
        } catch (const EIniFileException& error) {
            return error.Message() == expected ? 0 : 2;
        }
    });
    EXPECT_EQ(code, 0);
    // A missing file is no error: its readers have their defaults.
    EXPECT_EQ(TIniFile(dir_.filePath("none.ini")).ReadValue("General", "Width", "d"), "d");
}

// The settings file and the key file are joined to the given folder, while the password store name
// comes back as a bare name.
TEST(SettingsFile, LivesInTheSettingsFolder) {
    const TSettingsFiles files(QStringLiteral("/opt/tarvesk"));
    EXPECT_EQ(files.SettingsFile(), "/opt/tarvesk/settings.ini");
    EXPECT_EQ(files.CipherKeyFile(), "/opt/tarvesk/cipher.key");
    EXPECT_EQ(files.PasswordStoreFile(), "intern.data");
}

} // namespace
} // namespace tarvesk
