// The file written under a temporary name: it appears whole under its final name or not at all,
// and replaces an existing file only when asked to.
#include "core/PendingFile.h"
#include "tests/support/FileTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarvesk {
namespace {

using testing::FileBytes;
using testing::FolderEntries;
using testing::ModeOf;
using testing::PutFileBytes;

// Two writes add up to one file, and that file stays hidden under its final name until Commit. It
// then carries the mode given to the constructor, and no other entry is left beside it.
TEST(PendingFile, AppearsWholeWithItsModeOnlyWhenCommitted) {
    QTemporaryDir dir;
    const QString name = dir.filePath("dict.sqlite");
    {
        PendingFile file(name, 0644);
        file.Write("abc", 3);
        file.Write("def", 3);
        EXPECT_FALSE(QFileInfo::exists(name));
        // The one entry before Commit is the temporary file, which lies beside the final name.
        EXPECT_EQ(FolderEntries(dir.path()).size(), 1);
        file.Commit(PendingFile::Existing::Keep);
    }
    EXPECT_EQ(FileBytes(name), "abcdef");
    EXPECT_EQ(ModeOf(name), 0644u);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"dict.sqlite"});
}

// Destroying a file without committing it removes its temporary file, so the folder ends empty.
TEST(PendingFile, LeftUncommittedLeavesNothing) {
    QTemporaryDir dir;
    {
        PendingFile file(dir.filePath("cipher.key"), 0600);
        file.Write("key", 3);
    }
    EXPECT_EQ(FolderEntries(dir.path()), QStringList());
}

TEST(PendingFile, KeepsOrReplacesAnExistingFile) {
    QTemporaryDir dir;
    const QString name = dir.filePath("intern.data");
    PutFileBytes(name, "old");
    {
        PendingFile file(name, 0600);
        file.Write("new", 3);
        // Keep refuses an existing target with a create error. The destructor still removes the
        // temporary file, so the old content and a single entry remain.
        EXPECT_THROW(file.Commit(PendingFile::Existing::Keep), EFCreateError);
    }
    EXPECT_EQ(FileBytes(name), "old");
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"intern.data"});
    {
        PendingFile file(name, 0600);
        file.Write("new", 3);
        // Replace puts the new content and mode 0600 under the same name, again leaving one entry.
        file.Commit(PendingFile::Existing::Replace);
    }
    EXPECT_EQ(FileBytes(name), "new");
    EXPECT_EQ(ModeOf(name), 0600u);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"intern.data"});
}

TEST(PendingFile, AFolderThatCannotTakeItIsACreateError) {
    QTemporaryDir dir;
    // The temporary file is created in the constructor, so a missing folder fails there, before
    // any write.
    EXPECT_THROW(PendingFile(dir.filePath("missing/dict.sqlite"), 0644), EFCreateError);
}

} // namespace
} // namespace tarvesk
