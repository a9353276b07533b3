#include "core/FolderLock.h"

#include "core/Folders.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tarvesk {

namespace {

// The lock this process holds: a second flock on a new descriptor of the same file would wait
// for the process itself.
struct Held {
    std::mutex mutex;
    QString folder;
    detail::UniqueFd fd;
    int depth = 0;
};

Held& TheLock() {
    static Held held;
    return held;
}

EFOpenError LockError(const QString& folder, const QString& reason) {
    return EFOpenError(QStringLiteral("Der Einstellungsordner %1 kann nicht gesperrt werden. %2")
                           .arg(QDir::cleanPath(folder), reason));
}

} // namespace

QString TFolderLock::FileName(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral(".tarvesk.lock"));
}

TFolderLock::TFolderLock(const QString& folder, std::chrono::milliseconds patience) {
    Held& held = TheLock();
    const std::lock_guard guard(held.mutex);
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (held.depth > 0) {
        if (held.folder != clean)
            throw LockError(folder, QStringLiteral("Ein anderer Ordner ist schon gesperrt."));
        ++held.depth;
        return;
    }
    const QByteArray path = QFile::encodeName(FileName(clean));
    detail::UniqueFd fd(
        ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    // A folder that cannot be written: a lock file left from before locks as well when read; with
    // none, nobody can write there, and a reader has nothing to wait for.
    if (!fd && (errno == EROFS || errno == EACCES)) {
        fd = detail::UniqueFd(
            ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (!fd && errno == ENOENT && FolderIsReadOnly(clean)) {
            held.folder = clean;
            held.depth = 1;
            return;
        }
    }
    if (!fd)
        throw LockError(folder, detail::SystemReason(errno));
    const auto until = std::chrono::steady_clock::now() + patience;
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw LockError(folder, detail::SystemReason(errno));
        if (std::chrono::steady_clock::now() >= until)
            throw LockError(
                folder,
                QStringLiteral("Ein anderes Tarvesk hält ihn seit %1 s.")
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(patience).count()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    held.folder = clean;
    held.fd = std::move(fd);
    held.depth = 1;
}

TFolderLock::~TFolderLock() {
    Held& held = TheLock();
    const std::lock_guard guard(held.mutex);
    if (--held.depth == 0) {
        held.fd.Reset();
        held.folder.clear();
    }
}

} // namespace tarvesk
