#include "core/SafeFile.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tarvesk::detail {

namespace {

[[noreturn]] void ThrowErrno(int error = errno) {
    throw std::system_error(error, std::system_category());
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray BaseNameOf(const QByteArray& path) {
    return path.sliced(path.lastIndexOf('/') + 1);
}

constexpr char kTempPrefix[] = ".tarvesk-";
constexpr char kTempSuffix[] = ".part";
constexpr int kTempSuffixLength = sizeof kTempSuffix - 1;
// A writer that was cut short has not touched its file for this long.
constexpr std::time_t kLeftoverAge = 60;

// The file a write of `path` replaces: a symbolic link is followed, however deep, also when its
// target does not exist yet.
QByteArray WriteTarget(const QByteArray& path) {
    QByteArray current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0) {
            if (errno == ENOENT)
                return current;
            ThrowErrno();
        }
        if (!S_ISLNK(info.st_mode))
            return current;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(current.constData(), buffer, sizeof buffer);
        if (length < 0)
            ThrowErrno();
        if (static_cast<std::size_t>(length) == sizeof buffer)
            ThrowErrno(ENAMETOOLONG);
        const QByteArray link(buffer, length);
        current = link.startsWith('/') ? link : FolderOf(current) + '/' + link;
    }
    ThrowErrno(ELOOP);
}

} // namespace

void SyncFolderOf(const QByteArray& path) {
    const UniqueFd dir(::open(FolderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        ThrowErrno();
    // Some file systems cannot sync a folder at all; their renames are as durable as they get.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL)
        ThrowErrno();
}

void SyncFile(const QByteArray& path) {
    const UniqueFd file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!file || ::fsync(file.Get()) != 0)
        ThrowErrno();
}

void RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    // A file system without RENAME_NOREPLACE still has link(), which never replaces either.
    if (errno != EINVAL || ::link(from.constData(), to.constData()) != 0)
        ThrowErrno();
    ::unlink(from.constData());
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        Reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void UniqueFd::Reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

namespace {
template <typename Error> Error FileError(const char* failed, const QString& fullPath, int error) {
    return Error(QStringLiteral("Datei \"%1\" kann nicht %2 werden. %3")
                     .arg(fullPath, QString::fromUtf8(failed), SystemReason(error)));
}
} // namespace

EFCreateError CreateError(const QString& fullPath, int error) {
    return FileError<EFCreateError>("erstellt", fullPath, error);
}

EFOpenError OpenError(const QString& fullPath, int error) {
    return FileError<EFOpenError>("geöffnet", fullPath, error);
}

EInOutError WriteError(const QString& fullPath, int error) {
    return FileError<EInOutError>("geschrieben", fullPath, error);
}

EInOutError ReadError(const QString& fullPath, int error) {
    return FileError<EInOutError>("gelesen", fullPath, error);
}

UniqueFd OpenLocked(const QByteArray& path, int flags, mode_t mode) {
    // A writer renames its new file over the name while we wait between open and flock; a few
    // rounds always settle, since each round needs another complete save to lose.
    for (int attempt = 0; attempt < 16; ++attempt) {
        UniqueFd fd(::open(path.constData(), flags | O_CLOEXEC, mode));
        if (!fd)
            ThrowErrno();
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            ThrowErrno();
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd.Get(), &opened) != 0)
            ThrowErrno();
        if (::stat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            return fd;
    }
    ThrowErrno(EWOULDBLOCK);
}

QByteArray ReadWholeFile(const QByteArray& path, qint64 maxSize) {
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        ThrowErrno();
    if (maxSize >= 0) {
        struct stat info {};
        if (::fstat(fd.Get(), &info) != 0)
            ThrowErrno();
        if (info.st_size > maxSize)
            ThrowErrno(EFBIG);
    }
    QByteArray content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowErrno();
        if (got == 0)
            return content;
        // A file that grows while it is read counts as large as it got.
        if (maxSize >= 0 && content.size() + got > maxSize)
            ThrowErrno(EFBIG);
        content.append(buffer, got);
    }
}

void WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, static_cast<std::size_t>(size));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            ThrowErrno();
        data += put;
        size -= put;
    }
}

void SyncAndRename(int fd, const QByteArray& from, const QByteArray& to) {
    if (::fsync(fd) != 0)
        ThrowErrno();
    if (::rename(from.constData(), to.constData()) != 0)
        ThrowErrno();
}

void ReplaceFileContent(const QByteArray& path, const QByteArray& content) {
    const QByteArray target = WriteTarget(path);
    mode_t mode = 0600;
    struct stat info {};
    const bool exists = ::stat(target.constData(), &info) == 0;
    if (exists)
        mode = info.st_mode & 07777;
    else if (errno != ENOENT)
        ThrowErrno();
    // A link may lead anywhere: never into a file, or a folder for a new one, that another user
    // owns or can write, where they would read what we write or change it under us.
    if (target != path) {
        if (!exists && ::stat(FolderOf(target).constData(), &info) != 0)
            ThrowErrno();
        if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)))
            ThrowErrno(EACCES);
    }
    QByteArray name;
    const UniqueFd fd = CreateLockedTemp(target, name);
    try {
        if (::fchmod(fd.Get(), mode) != 0)
            ThrowErrno();
        WriteAll(fd.Get(), content.constData(), content.size());
        SyncAndRename(fd.Get(), name, target);
    } catch (...) {
        ::unlink(name.constData());
        throw;
    }
    SyncFolderOf(target);
}

QByteArray TempNameFor(const QByteArray& path, const QByteArray& tag) {
    return FolderOf(path) + '/' + kTempPrefix + BaseNameOf(path) + '-' + tag + kTempSuffix;
}

bool IsTempName(const QByteArray& name) {
    return name.size() > qsizetype(sizeof kTempPrefix + kTempSuffixLength) &&
           name.startsWith(kTempPrefix) && name.endsWith(kTempSuffix);
}

UniqueFd CreateLockedTemp(const QByteArray& path, QByteArray& name) {
    name = TempNameFor(path, QByteArrayLiteral("XXXXXX"));
    UniqueFd fd(::mkostemps(name.data(), kTempSuffixLength, O_CLOEXEC));
    if (!fd)
        ThrowErrno();
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        ThrowErrno(error);
    }
    return fd;
}

void RemoveLeftovers(const QByteArray& folder) {
    struct CloseDir {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    const std::unique_ptr<DIR, CloseDir> listing(::opendir(folder.constData()));
    // A folder that cannot be listed holds nothing this user wrote.
    if (!listing)
        return;
    const int dir = ::dirfd(listing.get());
    const uid_t user = ::geteuid();
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        if (!IsTempName(name))
            continue;
        struct stat named {};
        if (::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_uid != user || named.st_nlink != 1 ||
            now - named.st_mtime < kLeftoverAge)
            continue;
        const UniqueFd file(::openat(dir, entry->d_name,
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        // Held by a writer that is still running, or replaced meanwhile: not ours to remove.
        if (!file || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 ||
            ::fstat(file.Get(), &opened) != 0 || opened.st_ino != named.st_ino ||
            opened.st_dev != named.st_dev)
            continue;
        ::unlinkat(dir, entry->d_name, 0);
    }
}

} // namespace tarvesk::detail
