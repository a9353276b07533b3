/*
 * Checks the removal of temporary files left by cut-short writes, and how those files are named
 * and created. The first test makes one entry per case with a given kind and age, runs the cleanup
 * once over the folder and checks which names are gone. The second test checks the name formed
 * beside a final path. It also checks that a newly created temporary file has mode 0600 and is
 * already locked against a second open.
 */
#include "core/SafeFile.h"
#include "tests/support/FileTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tarvesk {
namespace {

using testing::PutFileBytes;

// Sets both the access and modification times to now minus the given seconds. With
// AT_SYMLINK_NOFOLLOW a symbolic link gets its own time, not the time of its target.
void SetAge(const QString& path, std::time_t seconds) {
    const timespec then{std::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Only the temporary files of writes cut short go: never a name a user may have chosen, nothing
// a running writer holds, nothing young enough to be in the middle of its write, nothing that is
// not a plain file of this user with one name.
TEST(Leftovers, OnlyOldUnheldFilesOfOurOwnFormGo) {
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    enum class Kind { Plain, Held, HardLink, SymbolicLink, Folder, OtherUser };
    // The ages bracket the cleanup's limit: 10 seconds must stay, while 120 and 3600 may go when
    // nothing else forbids it.
    const struct {
        const char* name;
        Kind kind;
        std::time_t age;
        bool removed;
    } cases[] = {
        {".tarvesk-settings.ini-Ab12Cd.part", Kind::Plain, 120, true},
        {".tarvesk-intern.data-new.part", Kind::Plain, 3600, true},
        {".tarvesk-dict.sqlite-x1y2z3.part", Kind::Plain, 10, false},
        {".tarvesk-cipher.key-Qw3rTy.part", Kind::Held, 120, false},
        {".tarvesk-linked-AAAAAA.part", Kind::HardLink, 120, false},
        {".tarvesk-pointer-BBBBBB.part", Kind::SymbolicLink, 120, false},
        {".tarvesk-folder-CCCCCC.part", Kind::Folder, 120, false},
        {".tarvesk-theirs-DDDDDD.part", Kind::OtherUser, 120, false},
        {"settings.ini.Ab12Cd", Kind::Plain, 120, false},
        {"intern.data.new", Kind::Plain, 120, false},
        {".dict.sqlite.Ab12Cd", Kind::Plain, 120, false},
        {"notes.part", Kind::Plain, 120, false},
        {".tarvesk-.part", Kind::Plain, 120, false},
    };
    // The hard-link and symbolic-link cases both point at this file, and it must survive the
    // cleanup.
    PutFileBytes(path("kept"), "kept");
    // The descriptors stay open until the test ends, so the locks of the held cases last through
    // the cleanup.
    std::vector<testing::UniqueFd> held;
    for (const auto& c : cases) {
        const QString name = path(c.name);
        const QByteArray encoded = QFile::encodeName(name);
        switch (c.kind) {
        case Kind::Plain:
        case Kind::Held:
        case Kind::OtherUser:
            PutFileBytes(name, "partial");
            break;
        case Kind::HardLink:
            // A hard link gives the file a second name, so its link count is two.
            ASSERT_EQ(::link(QFile::encodeName(path("kept")).constData(), encoded.constData()), 0);
            break;
        case Kind::SymbolicLink:
            // The link's target is relative and resolves inside the same folder.
            ASSERT_EQ(::symlink("kept", encoded.constData()), 0);
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkdir(name));
            break;
        }
        if (c.kind == Kind::Held)
            held.push_back(testing::LockedOpen(name));
        if (c.kind == Kind::OtherUser)
            testing::GiveToWorker(name);
        // The age is set last, after the entry has been created, chowned and locked, so nothing
        // touches its times afterwards.
        SetAge(name, c.age);
    }
    // The cleanup runs once over the whole folder, using the byte-encoded path.
    detail::RemoveLeftovers(QFile::encodeName(dir.path()));
    for (const auto& c : cases) {
        // Without root the other user's file is this user's, and old enough to go.
        const bool removed = c.removed || (c.kind == Kind::OtherUser && ::geteuid() != 0);
        const QFileInfo info(path(c.name));
        // A dangling symbolic link reports exists() as false, so isSymLink() is what counts a link
        // as still present.
        EXPECT_EQ(!info.exists() && !info.isSymLink(), removed) << c.name;
    }
    // The cleanup left the shared inode's content alone, even though the hard link named it too.
    EXPECT_EQ(testing::FileBytes(path("kept")), "kept");
}

TEST(Leftovers, NamesBesideTheFinalFile) {
    // The name is the final name's folder, then ".tarvesk-", the file name, a dash, the given
    // suffix and ".part".
    EXPECT_EQ(detail::TempNameFor("/opt/t/settings.ini", "Ab12Cd"),
              "/opt/t/.tarvesk-settings.ini-Ab12Cd.part");
    QTemporaryDir dir;
    QByteArray name;
    const testing::UniqueFd fd =
        detail::CreateLockedTemp(QFile::encodeName(dir.filePath("intern.data")), name);
    // IsTempName is given only the last path component, and it must recognise the name that
    // CreateLockedTemp chose.
    EXPECT_TRUE(detail::IsTempName(name.sliced(name.lastIndexOf('/') + 1)));
    EXPECT_EQ(testing::ModeOf(QFile::decodeName(name)), 0600u);
    // Held by its writer from the start.
    const testing::UniqueFd other(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    // A non-blocking exclusive flock from a second open must fail while fd still holds the file.
    EXPECT_NE(::flock(other.Get(), LOCK_EX | LOCK_NB), 0);
}

} // namespace
} // namespace tarvesk
