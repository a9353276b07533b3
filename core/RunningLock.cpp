/*
 * Marks a program as running for a folder with a non-blocking flock on the folder's own
 * descriptor, and can name the user of another holder. The constructor opens the folder and
 * records its device and inode, which HolderUser matches against /proc/locks. TryTake retries only
 * on interruption and remembers success. PathInFolder reaches names through the open descriptor.
 */
#include "core/RunningLock.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tarvesk {

TRunningLock::TRunningLock(const QString& folder) : folder_(QDir::cleanPath(folder)) {
    fd_ = detail::UniqueFd(::open(QFile::encodeName(folder_).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!fd_ || ::fstat(fd_.Get(), &st) != 0)
        throw EFOpenError(QStringLiteral("Der Einstellungsordner %1 kann nicht geöffnet werden. %2")
                              .arg(folder_, detail::SystemReason(errno)));
    device_ = st.st_dev;
    inode_ = st.st_ino;
}

bool TRunningLock::TryTake() {
    if (held_)
        return true;
    int result;
    do
        result = ::flock(fd_.Get(), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    held_ = result == 0;
    return held_;
}

std::optional<uid_t> TRunningLock::HolderUser() const {
    if (held_)
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:56789 0 EOF"; a waiter's line has "->" after the
    // number.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The key as /proc/locks prints it: major and minor in hex with at least two digits, inode in
    // decimal; device 254:0 with inode 56789 gives "fe:00:56789".
    const QByteArray file = QByteArray::number(major(device_), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(minor(device_), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(quint64(inode_));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A waiter's "->" moves FLOCK out of the second field, so only holders match.
        if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(5) != file)
            continue;
        struct stat process {};
        const QByteArray pid = fields.at(4);
        // The owner of /proc/<pid> is that process's user; a process gone meanwhile gives no
        // answer.
        if (::stat(("/proc/" + pid).constData(), &process) != 0)
            return std::nullopt;
        return process.st_uid;
    }
    return std::nullopt;
}

QByteArray TRunningLock::PathInFolder(const QByteArray& name) const {
    return "/proc/self/fd/" + QByteArray::number(fd_.Get()) + '/' + name;
}

} // namespace tarvesk
