/*
 * Tests the encoding of passwords with a key read from cipher.key, and TPasswordStore, a locked
 * file of two 256-byte records. SetUp writes the key file before each test, and the helpers pass
 * this folder's key file name to the free functions, which read it on every call. Save creates a
 * store, writes the Access record and then the MySQL record, and closes it; Read opens the store
 * for reading and selects a record by backend. Until Close, the old store stays in place and other
 * openings are refused. A failed or interrupted save keeps the old content and leaves only
 * cipher.key and intern.data in the folder.
 */
#include "settings/PasswordStore.h"
#include "core/Errors.h"
#include "core/Folders.h"
#include "core/SystemReason.h"
#include "settings/xtea.h"
#include "tests/support/FileTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tarvesk {
namespace {

using testing::FileBytes;
using testing::PutFileBytes;

// SetUp writes this key followed by one LF, and the key read back drops that line end.
const QByteArray kKey = "Q7#pL2!vR9@tX4$wZ6&yB1"; // 22 characters, as installations have

class PasswordStoreTest : public ::testing::Test {
protected:
    // Runs before each test, so every test starts with a valid key file in its folder.
    void SetUp() override { PutFileBytes(dir_.filePath("cipher.key"), kKey + "\n"); }

    // The key file of this installation's settings folder.
    QString CipherKeyFileName() const { return TSettingsFiles(dir_.path()).CipherKeyFile(); }
    // Each wrapper passes this folder's key file name on to the free function of the same name.
    QByteArray CipherKey() const { return tarvesk::CipherKey(CipherKeyFileName()); }
    QByteArray EncodePassword(const QByteArray& password) const {
        return tarvesk::EncodePassword(password, CipherKeyFileName());
    }
    QByteArray DecodePassword(const QByteArray& stored) const {
        return tarvesk::DecodePassword(stored, CipherKeyFileName());
    }
    // Reads from an already open store, so a test can use one held opening for several reads.
    QByteArray ReadStoredPassword(TPasswordStore& store, TBackend backend) const {
        return tarvesk::ReadStoredPassword(store, backend, CipherKeyFileName());
    }

    // Matches the bare name that TSettingsFiles gives for the password store.
    QString Store() const { return dir_.filePath("intern.data"); }

    // The order of the writes decides the records: the first is read as Access and the second as
    // MySQL. Close is the step that puts the new content in place.
    void Save(const QByteArray& access, const QByteArray& mysql) const {
        TPasswordStore store = TPasswordStore::Create(Store());
        WritePasswordRecord(store, EncodePassword(access));
        WritePasswordRecord(store, EncodePassword(mysql));
        store.Close();
    }

    // The store is local to this helper, and the tests open the file again right after each call.
    QByteArray Read(TBackend backend) const {
        TPasswordStore store = TPasswordStore::OpenRead(Store());
        return ReadStoredPassword(store, backend);
    }

    void ExpectOnly(const QStringList& names) const {
        EXPECT_EQ(testing::FolderEntries(dir_.path()), names);
    }

    // The user reads the system's reason in German.
    static QString Reason(int error) { return detail::SystemReason(error); }

    QTemporaryDir dir_;
};

// Only one trailing LF, CRLF or lone CR is removed. For example, "abc\n\n" keeps one "\n", a lone
// "\n" gives an empty key, and the blanks in " k y " stay.
TEST_F(PasswordStoreTest, CipherKeyIsTheKeyFileWithoutOneTrailingLineEnd) {
    const struct {
        QByteArray file, key;
    } cases[] = {{"abc", "abc"},       {"abc\n", "abc"}, {"abc\r\n", "abc"},  {"abc\r", "abc"},
                 {"abc\n\n", "abc\n"}, {"\n", ""},       {" k y \n", " k y "}};
    for (const auto& c : cases) {
        PutFileBytes(CipherKeyFileName(), c.file);
        // Read at each use: a changed file is the new key.
        EXPECT_EQ(CipherKey(), c.key) << c.file.toHex().toStdString();
    }
    EXPECT_EQ(CipherKeyFileName(), dir_.filePath("cipher.key"));
}

// A missing key file raises EFOpenError naming the full path, and a folder standing at that name
// raises an open error carrying the EISDIR reason.
TEST_F(PasswordStoreTest, AMissingOrUnreadableKeyFileIsAnErrorNamingIt) {
    QFile::remove(CipherKeyFileName());
    try {
        CipherKey();
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.ClassName(), "EFOpenError");
        EXPECT_EQ(error.Message(), "Datei nicht gefunden: " + dir_.filePath("cipher.key"));
    }
    // Encoding reads the key as well, so it fails the same way.
    EXPECT_THROW(EncodePassword("pw"), EFOpenError);

    ASSERT_TRUE(QDir(dir_.path()).mkdir("cipher.key"));
    try {
        CipherKey();
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Datei \"%1\" kann nicht geöffnet werden. %2")
                                       .arg(dir_.filePath("cipher.key"), Reason(EISDIR)));
    }
}

// Decoding uses whatever the key file holds at call time, and it cuts the deciphered bytes at the
// first zero byte.
TEST_F(PasswordStoreTest, EncodingUsesTheCipherKeyAndCutsAtTheFirstZeroByte) {
    // The empty key file is the all-zero key of the cipher's worked example.
    PutFileBytes(CipherKeyFileName(), "");
    EXPECT_EQ(EncodePassword("abc"), QByteArray::fromHex("32a72cace73b2f88"));
    EXPECT_EQ(DecodePassword(QByteArray::fromHex("32a72cace73b2f88")), "abc");

    PutFileBytes(CipherKeyFileName(), kKey);
    const QByteArray stored = EncodePassword("geheim");
    // Encoding the same text twice gives the same bytes.
    EXPECT_EQ(stored, EncodePassword("geheim")); // no random part
    EXPECT_EQ(DecodePassword(stored), "geheim");
    PutFileBytes(CipherKeyFileName(), "another key");
    // With a different key, the stored bytes no longer decode to the original password.
    EXPECT_NE(DecodePassword(stored), "geheim");
    // A result without a zero byte is the password whole.
    EXPECT_EQ(DecodePassword(EncryptText("exactly8", "another key")), "exactly8");
}

// The stored length is rounded up to a multiple of 8: 1 gives 8, 9 gives 16, and 248 stays 248.
// Above 248 the result is cut to 255 bytes so that one length byte plus the stored text fits a
// 256-byte record. Such a cut text no longer reads back.
TEST_F(PasswordStoreTest, StoredTextLengths) {
    const struct {
        qsizetype password, stored;
        bool readsBack;
    } cases[] = {{0, 0, true},     {1, 8, true},      {8, 8, true},     {9, 16, true},
                 {248, 248, true}, {249, 255, false}, {400, 255, false}};
    for (const auto& c : cases) {
        QByteArray password(c.password, 'p');
        // The last byte is given a high value, so that byte must survive the round trip too.
        if (c.password > 0)
            password[c.password - 1] = '\xe4';
        const QByteArray stored = EncodePassword(password);
        EXPECT_EQ(stored.size(), c.stored) << c.password;
        EXPECT_EQ(DecodePassword(stored) == password, c.readsBack) << c.password;
    }
}

// Each record is one length byte, the stored text, then zero padding up to 256 bytes. The empty
// password is therefore 256 zero bytes.
TEST_F(PasswordStoreTest, SavesTwoRecordsOf256BytesAndReadsEachBackEnd) {
    Save("", "mysql-pw");
    const QByteArray file = FileBytes(Store());
    ASSERT_EQ(file.size(), 512);
    // The empty password: length 0 and zero padding.
    EXPECT_EQ(file.left(256), QByteArray(256, '\0'));
    const QByteArray stored = EncodePassword("mysql-pw");
    EXPECT_EQ(file.mid(256), char(stored.size()) + stored + QByteArray(255 - stored.size(), '\0'));
    // The new store gets mode 0600.
    EXPECT_EQ(testing::ModeOf(Store()), 0600u);

    // 248 bytes is the longest password that reads back, per the length table.
    const QByteArray longest(248, '\xfc');
    Save("Zugang \xe4", longest);
    EXPECT_EQ(Read(TBackend::Access), "Zugang \xe4");
    EXPECT_EQ(Read(TBackend::MySQL), longest);
    ExpectOnly({"cipher.key", "intern.data"});
}

// A store cut to 0 or 256 bytes reads its missing records as empty passwords, not as an error.
TEST_F(PasswordStoreTest, ShortStoresReadAsZeroBytesAndTheNextSaveCutsToRecords) {
    Save("access", "mysql");
    const QByteArray full = FileBytes(Store());
    const struct {
        qsizetype size;
        QByteArray access, mysql;
    } cases[] = {{0, "", ""}, {256, "access", ""}, {512, "access", "mysql"}};
    for (const auto& c : cases) {
        PutFileBytes(Store(), full.left(c.size));
        EXPECT_EQ(Read(TBackend::Access), c.access) << c.size;
        EXPECT_EQ(Read(TBackend::MySQL), c.mysql) << c.size;
    }
    // A record cut inside its stored text deciphers its last block from zero-filled bytes.
    PutFileBytes(Store(), full.left(256 + 5));
    EXPECT_NE(Read(TBackend::MySQL), "mysql");

    // Bytes after the second record are ignored on reading, and the next save writes exactly 512
    // bytes.
    PutFileBytes(Store(), full + QByteArray(100, 'x'));
    EXPECT_EQ(Read(TBackend::MySQL), "mysql");
    Save("a", "b");
    EXPECT_EQ(FileBytes(Store()).size(), 512);
}

// While one opening holds the store, a second reader or a writer fails with the EWOULDBLOCK
// reason, both in this process and in a child process.
TEST_F(PasswordStoreTest, WhileOneOpeningHoldsTheStoreNoOtherSucceeds) {
    Save("old-a", "old-m");
    const QByteArray old = FileBytes(Store());
    const QString openFailed = QStringLiteral("Datei \"%1\" kann nicht geöffnet werden. %2")
                                   .arg(Store(), Reason(EWOULDBLOCK));
    {
        TPasswordStore reader = TPasswordStore::OpenRead(Store());
        try {
            TPasswordStore::OpenRead(Store());
            ADD_FAILURE() << "second reader";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.Message(), openFailed);
        }
        try {
            TPasswordStore::Create(Store());
            ADD_FAILURE() << "writer beside a reader";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.ClassName(), "EFCreateError");
            EXPECT_EQ(error.Message(), QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2")
                                           .arg(Store(), Reason(EWOULDBLOCK)));
        }
        // Another process is kept out the same way.
        const int code = testing::RunInChild([&] {
            try {
                TPasswordStore::OpenRead(Store());
                return 1;
            } catch (const EFOpenError& error) {
                return error.Message() == openFailed ? 0 : 2;
            }
        });
        EXPECT_EQ(code, 0);
        // The held reader can still read after the other openings were refused.
        EXPECT_EQ(ReadStoredPassword(reader, TBackend::Access), "old-a");
    }
    // After the reader closes at the end of the block, the store's bytes are unchanged.
    EXPECT_EQ(FileBytes(Store()), old);
    ExpectOnly({"cipher.key", "intern.data"});

    // A save holds the old file and its new content until it closes.
    TPasswordStore writer = TPasswordStore::Create(Store());
    WritePasswordRecord(writer, EncodePassword("new-a"));
    // The writer holds the lock between its two records, so neither a reader nor another writer
    // gets in.
    EXPECT_THROW(TPasswordStore::OpenRead(Store()), EFOpenError);
    EXPECT_THROW(TPasswordStore::Create(Store()), EFCreateError);
    WritePasswordRecord(writer, EncodePassword("new-m"));
    writer.Close();
    // Once closed, the writer reports that it is no longer open, and the new content is now the
    // store.
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(Read(TBackend::Access), "new-a");
    EXPECT_EQ(Read(TBackend::MySQL), "new-m");
}

// A missing folder fails creation with the ENOENT reason, and no file is made.
TEST_F(PasswordStoreTest, AFailedCreationLeavesNoFileBehind) {
    const QString missing = dir_.filePath("no-such-folder/intern.data");
    try {
        TPasswordStore::Create(missing);
        ADD_FAILURE() << "created";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2")
                                       .arg(missing, Reason(ENOENT)));
    }

    // A folder that the saving user may not write.
    Save("old-a", "old-m");
    const QByteArray old = FileBytes(Store());
    // The store itself is made writable by anyone, so a refusal can only come from the folder's
    // 0555 mode.
    testing::SetMode(Store(), 0666);
    testing::SetMode(dir_.path(), 0555);
    const QString expected =
        QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(Store(), Reason(EACCES));
    // The callback returns 0 for the expected EACCES message, 1 if no error was raised and 2 for
    // any other message.
    const int code = testing::RunUnprivileged([&] {
        try {
            TPasswordStore::Create(Store());
            return 1;
        } catch (const EFCreateError& error) {
            return error.Message() == expected ? 0 : 2;
        }
    });
    // Write access to the folder is given back before the checks, so that the folder's files can
    // still be removed.
    testing::SetMode(dir_.path(), 0700);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(FileBytes(Store()), old);
    ExpectOnly({"cipher.key", "intern.data"});
}

TEST_F(PasswordStoreTest, AnInterruptedSaveOrAFullDiskKeepsTheOldStore) {
    Save("old-a", "old-m");
    const QByteArray old = FileBytes(Store());
    {
        // The store is destroyed without Close, so the half-written save must not replace the old
        // store.
        TPasswordStore store = TPasswordStore::Create(Store());
        WritePasswordRecord(store, EncodePassword("new-a"));
        // The save stops here, as after a failed settings write.
    }
    EXPECT_EQ(FileBytes(Store()), old);
    ExpectOnly({"cipher.key", "intern.data"});

    {
        TPasswordStore store = TPasswordStore::Create(Store());
        // The first 256-byte record fits under the 300-byte limit, but the second would reach 512,
        // so writing it fails with the EFBIG reason.
        testing::FileSizeLimit full(300);
        WritePasswordRecord(store, EncodePassword("new-a"));
        try {
            WritePasswordRecord(store, EncodePassword("new-m"));
            ADD_FAILURE() << "record written beyond the limit";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.ClassName(), "EInOutError");
            EXPECT_EQ(error.Message(),
                      QStringLiteral("Datei \"%1\" kann nicht geschrieben werden. %2")
                          .arg(Store(), Reason(EFBIG)));
        }
        // Closing after the failure must not put the torn content in place.
        store.Close();
    }
    EXPECT_EQ(FileBytes(Store()), old);
    ExpectOnly({"cipher.key", "intern.data"});
}

// What a save may find at the name of its new content: a leftover of a save that was cut short
// goes, anything else stops the save, names the file and stays as it is.
TEST_F(PasswordStoreTest, WhatStandsAtTheNewFilesName) {
    const QString newFile = dir_.filePath(".tarvesk-intern.data-new.part");
    const QString victim = dir_.filePath("victim");
    enum class Planted { Leftover, HeldLeftover, HardLink, SymbolicLink, Folder };
    const struct {
        Planted planted;
        bool saved;
    } cases[] = {
        {Planted::Leftover, true},      {Planted::HeldLeftover, false}, {Planted::HardLink, false},
        {Planted::SymbolicLink, false}, {Planted::Folder, false},
    };
    for (const auto& c : cases) {
        // The case number labels the failures of each pass.
        SCOPED_TRACE(static_cast<int>(c.planted));
        Save("old-a", "old-m");
        const QByteArray old = FileBytes(Store());
        PutFileBytes(victim, QByteArray(1000, 'v'));
        // The raw link and symlink calls below need the file name in the system's encoding.
        const QByteArray encoded = QFile::encodeName(newFile);
        testing::UniqueFd holder;
        // Only an unheld leftover regular file is cleared away. A held leftover, a hard link to
        // victim, a symbolic link to victim or a folder stops the save.
        switch (c.planted) {
        case Planted::Leftover:
            PutFileBytes(newFile, QByteArray(1000, 'j'));
            break;
        case Planted::HeldLeftover:
            PutFileBytes(newFile, QByteArray(1000, 'j'));
            holder = testing::LockedOpen(newFile);
            break;
        case Planted::HardLink:
            ASSERT_EQ(::link(QFile::encodeName(victim).constData(), encoded.constData()), 0);
            break;
        case Planted::SymbolicLink:
            ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), encoded.constData()), 0);
            break;
        case Planted::Folder:
            ASSERT_TRUE(QDir().mkdir(newFile));
            break;
        }
        if (c.saved) {
            Save("a", "m");
            EXPECT_EQ(Read(TBackend::MySQL), "m");
            EXPECT_FALSE(QFileInfo::exists(newFile));
        } else {
            try {
                Save("a", "m");
                ADD_FAILURE() << "saved";
            } catch (const EFCreateError& error) {
                EXPECT_TRUE(error.Message().startsWith(
                    QStringLiteral("Datei \"%1\" kann nicht erstellt werden. Die Datei \"%2\" "
                                   "steht im Weg: ")
                        .arg(Store(), newFile)))
                    << error.Message().toStdString();
            }
            EXPECT_EQ(FileBytes(Store()), old);
            // A symbolic link counts even when QFileInfo::exists would follow it, so both checks
            // are combined.
            EXPECT_TRUE(QFileInfo(newFile).isSymLink() || QFileInfo::exists(newFile));
        }
        // In every case, victim keeps its 1000 'v' bytes.
        EXPECT_EQ(FileBytes(victim), QByteArray(1000, 'v'));
        // The hold is released before removal. The rmdir covers the folder case, so the next pass
        // starts clean.
        holder = {};
        QFile::remove(newFile);
        QDir().rmdir(newFile);
    }
}

// A read-only opening refuses writes, and a closed store refuses reads. A 256-byte stored text
// cannot fit beside the record's length byte.
TEST_F(PasswordStoreTest, MisuseOfAStoreIsAnError) {
    Save("a", "m");
    TPasswordStore reader = TPasswordStore::OpenRead(Store());
    EXPECT_THROW(WritePasswordRecord(reader, "x"), EInOutError);
    reader.Close();
    EXPECT_THROW(ReadStoredPassword(reader, TBackend::Access), EInOutError);
    TPasswordStore writer = TPasswordStore::Create(Store());
    EXPECT_THROW(WritePasswordRecord(writer, QByteArray(256, 's')), EInOutError);
}

} // namespace
} // namespace tarvesk
