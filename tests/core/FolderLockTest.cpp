// The settings folder's lock between processes: a second holder waits, then gives up with the
// folder and the reason; the same process counts its own holds; the lock file is the user's
// alone and never a link.
#include "core/FolderLock.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/LockHolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace tarvesk {
namespace {

using namespace std::chrono_literals;
using testing::LockIsHeld;
using testing::OtherLockHolder;

// What a holder that gives up reports.
QString Refusal(const QString& folder, std::chrono::milliseconds patience) {
    try {
        const TFolderLock lock(folder, patience);
    } catch (const EFOpenError& error) {
        return error.Message();
    }
    return QStringLiteral("<locked>");
}

TEST(FolderLock, WaitsWhileAnotherProcessHoldsIt) {
    QTemporaryDir dir;
    OtherLockHolder other(dir.path());
    std::atomic<bool> taken = false;
    std::optional<QString> failure;
    std::thread waiting([&] {
        try {
            const TFolderLock lock(dir.path());
            taken = true;
        } catch (const Exception& error) {
            failure = error.Message();
        }
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(taken) << "taken while the other process held it";
    other.Release();
    waiting.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(failure, std::nullopt);
}

TEST(FolderLock, GivesUpNamingTheFolderAndTheReason) {
    QTemporaryDir dir;
    OtherLockHolder other(dir.path());
    EXPECT_EQ(Refusal(dir.path() + QStringLiteral("/"), 1s),
              QStringLiteral("Der Einstellungsordner %1 kann nicht gesperrt werden. Ein anderes "
                             "Tarvesk hält ihn seit 1 s.")
                  .arg(dir.path()));
}

TEST(FolderLock, AFolderWithoutRoomForTheLockFileIsNamed) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt"));
    EXPECT_EQ(
        Refusal(missing, 0ms),
        QStringLiteral("Der Einstellungsordner %1 kann nicht gesperrt werden. ").arg(missing) +
            detail::SystemReason(ENOENT));
}

// A link in its place could make the lock create or hold a file elsewhere.
TEST(FolderLock, ALinkInPlaceOfTheLockFileIsRefused) {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("target")),
                            TFolderLock::FileName(dir.path())));
    EXPECT_TRUE(Refusal(dir.path(), 0ms)
                    .startsWith(QStringLiteral("Der Einstellungsordner %1 kann nicht gesperrt "
                                               "werden. ")
                                    .arg(dir.path())));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("target"))));
}

// A save within the start-up takes it again: that only counts, and the folder stays locked
// until the outer holder lets go.
TEST(FolderLock, TheSameProcessCountsItsHolds) {
    QTemporaryDir dir;
    QTemporaryDir other;
    {
        const TFolderLock outer(dir.path());
        {
            const TFolderLock inner(dir.path(), 0ms);
            EXPECT_TRUE(LockIsHeld(dir.path()));
            // One folder at a time: another one is refused at once, not waited for.
            EXPECT_EQ(Refusal(other.path(), 10s),
                      QStringLiteral("Der Einstellungsordner %1 kann nicht gesperrt werden. Ein "
                                     "anderer Ordner ist schon gesperrt.")
                          .arg(other.path()));
        }
        EXPECT_TRUE(LockIsHeld(dir.path()));
    }
    EXPECT_FALSE(LockIsHeld(dir.path()));
    // Free again for the whole process, also for another folder.
    const TFolderLock next(other.path(), 0ms);
    EXPECT_TRUE(LockIsHeld(other.path()));
}

// Made readable by the user alone whatever the umask lets through.
TEST(FolderLock, TheLockFileIsTheUsersAlone) {
    QTemporaryDir dir;
    const mode_t previous = ::umask(0);
    { const TFolderLock lock(dir.path()); }
    ::umask(previous);
    EXPECT_EQ(testing::ModeOf(TFolderLock::FileName(dir.path())), mode_t(0600));
}

} // namespace
} // namespace tarvesk
