/*
 * Replaces a file's content durably and opens files under an exclusive lock, reporting every
 * failing system call as a std::system_error built from errno. ReplaceFileContent writes the data
 * to a sibling temporary file, syncs it, renames it over the target, and then syncs the containing
 * folder so the rename itself survives a crash. OpenLocked retries until the descriptor it locked
 * is still the file the path names. UniqueFd closes its descriptor on Reset and on move
 * assignment.
 */
#include "SafeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tarvesk::detail {

namespace {

[[noreturn]] void ThrowErrno(int error = errno) {
    throw std::system_error(error, std::system_category());
}

// Examples: "a/b.ini" gives "a", "/x" gives "/", and a bare "x" gives ".".
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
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

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        Reset();
        // Leaves other at -1, so other's later Reset closes nothing.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void UniqueFd::Reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

QString SystemReason(int error) {
    return QString::fromStdString(std::system_category().message(error));
}

UniqueFd OpenLocked(const QByteArray& path, int flags, mode_t mode) {
    // A writer renames its new file over the name while we wait between open and flock; a few
    // rounds always settle, since each round needs another complete save to lose.
    for (int attempt = 0; attempt < 16; ++attempt) {
        UniqueFd fd(::open(path.constData(), flags | O_CLOEXEC, mode));
        if (!fd)
            ThrowErrno();
        // LOCK_NB makes a lock held elsewhere throw at once instead of waiting.
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            ThrowErrno();
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd.Get(), &opened) != 0)
            ThrowErrno();
        // A failing stat, such as when the name was just removed, counts as a mismatch and starts
        // another round.
        if (::stat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            return fd;
    }
    // Reached only after all 16 rounds found the name moved.
    ThrowErrno(EWOULDBLOCK);
}

QByteArray ReadWholeFile(const QByteArray& path) {
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        ThrowErrno();
    QByteArray content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        // A read interrupted by a signal is simply retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowErrno();
        if (got == 0)
            return content;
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
        // Handles short writes: if 10000 of 16384 bytes go out, the next round writes the
        // remaining 6384.
        data += put;
        size -= put;
    }
}

void SyncAndRename(int fd, const QByteArray& from, const QByteArray& to) {
    // Syncing before the rename keeps the name from ever pointing at unflushed data.
    if (::fsync(fd) != 0)
        ThrowErrno();
    if (::rename(from.constData(), to.constData()) != 0)
        ThrowErrno();
}

void ReplaceFileContent(const QByteArray& path, const QByteArray& content) {
    QByteArray name = path + ".XXXXXX";
    // mkostemp creates the file with mode 0600, which the target then keeps.
    const UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd)
        ThrowErrno();
    try {
        WriteAll(fd.Get(), content.constData(), content.size());
        SyncAndRename(fd.Get(), name, path);
    } catch (...) {
        ::unlink(name.constData());
        throw;
    }
    // Runs outside the try block because after the rename the temporary name no longer exists to
    // unlink.
    SyncFolderOf(path);
}

} // namespace tarvesk::detail
