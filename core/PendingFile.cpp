#include "core/PendingFile.h"

#include "core/Errors.h"
#include "core/SafeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tarvesk {

namespace {

using detail::CreateError;
using detail::SystemReason;

// Flushes a file, or a folder and the names in it, to the disk.
void Sync(const QString& name, int flags) {
    const detail::UniqueFd fd(
        ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC | flags));
    if (!fd || ::fsync(fd.Get()) != 0)
        throw EInOutError(QStringLiteral("%1: %2").arg(name, SystemReason(errno)));
}

} // namespace

PendingFile::PendingFile(QString finalName, mode_t mode) : finalName_(std::move(finalName)) {
    const QFileInfo info(finalName_);
    QByteArray name;
    try {
        fd_ = detail::CreateLockedTemp(QFile::encodeName(info.absoluteFilePath()), name);
    } catch (const std::system_error& error) {
        throw CreateError(info.absoluteFilePath(), error.code().value());
    }
    tempName_ = QFile::decodeName(name);
    if (::fchmod(fd_.Get(), mode) != 0) {
        const int error = errno;
        fd_.Reset();
        ::unlink(name.constData());
        throw CreateError(info.absoluteFilePath(), error);
    }
}

PendingFile::~PendingFile() {
    fd_.Reset();
    if (!committed_) {
        ::unlink(QFile::encodeName(tempName_).constData());
    }
}

void PendingFile::Write(const char* bytes, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_.Get(), bytes, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw EInOutError(QStringLiteral("%1: %2").arg(tempName_, SystemReason(errno)));
        }
        bytes += written;
        size -= written;
    }
}

void PendingFile::Commit(Existing existing) {
    fd_.Reset();
    const QByteArray from = QFile::encodeName(tempName_);
    const QByteArray to = QFile::encodeName(finalName_);
    // By name, since a writer may have replaced the file under the temporary name.
    Sync(tempName_, 0);
    if (existing == Existing::Replace) {
        if (::rename(from.constData(), to.constData()) != 0) {
            throw CreateError(finalName_, errno);
        }
    } else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                           RENAME_NOREPLACE) != 0) {
        // A file system without RENAME_NOREPLACE still has link(), which never replaces either.
        if (errno != EINVAL || ::link(from.constData(), to.constData()) != 0) {
            throw CreateError(finalName_, errno);
        }
        ::unlink(from.constData());
    }
    committed_ = true;
    // A rename is only durable once the folder that holds the name is on disk as well.
    Sync(QFileInfo(finalName_).absolutePath(), O_DIRECTORY);
}

} // namespace tarvesk
