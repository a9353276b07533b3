/*
 * Writes a file under a locked temporary name and renames it into place only after flushing it.
 * The constructor creates the temporary file and sets its mode, and Write appends through the
 * descriptor. Commit closes, syncs, renames, then syncs the folder. The destructor removes the
 * temporary name unless Commit got as far as the rename. System errors become EFCreateError for
 * creating and naming, and EInOutError for writing and syncing.
 */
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

int ErrorOf(const std::system_error& error) {
    return error.code().value();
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
        // A throwing constructor runs no destructor, so the descriptor is closed and the temporary
        // file removed here.
        fd_.Reset();
        ::unlink(name.constData());
        throw CreateError(info.absoluteFilePath(), error);
    }
}

PendingFile::~PendingFile() {
    fd_.Reset();
    if (!committed_)
        ::unlink(QFile::encodeName(tempName_).constData());
}

void PendingFile::Write(const char* bytes, qsizetype size) {
    try {
        detail::WriteAll(fd_.Get(), bytes, size);
    } catch (const std::system_error& error) {
        throw EInOutError(QStringLiteral("%1: %2").arg(tempName_, SystemReason(ErrorOf(error))));
    }
}

void PendingFile::Commit(Existing existing) {
    // From here on, no further Write has a descriptor to write to.
    fd_.Reset();
    const QByteArray from = QFile::encodeName(tempName_);
    const QByteArray to = QFile::encodeName(finalName_);
    try {
        // By name, since a writer may have replaced the file under the temporary name.
        detail::SyncFile(from);
    } catch (const std::system_error& error) {
        throw EInOutError(QStringLiteral("%1: %2").arg(tempName_, SystemReason(ErrorOf(error))));
    }
    try {
        if (existing == Existing::Replace) {
            if (::rename(from.constData(), to.constData()) != 0)
                throw std::system_error(errno, std::system_category());
        } else {
            detail::RenameNoReplace(from, to);
        }
    } catch (const std::system_error& error) {
        throw CreateError(finalName_, ErrorOf(error));
    }
    // Set right after the rename: the temporary name is gone, so even when the folder sync below
    // raises, the destructor unlinks nothing.
    committed_ = true;
    // A rename is only durable once the folder that holds the name is on disk as well.
    try {
        detail::SyncFolderOf(to);
    } catch (const std::system_error& error) {
        throw EInOutError(QStringLiteral("%1: %2").arg(QFileInfo(finalName_).absolutePath(),
                                                       SystemReason(ErrorOf(error))));
    }
}

} // namespace tarvesk
