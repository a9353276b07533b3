/*
 * Path helpers for the settings folder. WithSeparator appends one slash when it is missing,
 * FolderIsReadOnly tests the mount and then write access, and TSettingsFiles keeps the folder with
 * its separator.
 */
#include "core/Folders.h"

#include <QFile>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace tarvesk {

QString WithSeparator(QString dir) {
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

bool FolderIsReadOnly(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs mount {};
    if (::statvfs(path.constData(), &mount) == 0 && (mount.f_flag & ST_RDONLY))
        return true;
    // Other access errors, such as a missing folder, count as writable.
    return ::access(path.constData(), W_OK) != 0 &&
           (errno == EACCES || errno == EROFS || errno == EPERM);
}

TSettingsFiles::TSettingsFiles(QString folder, QString passwordStore)
    : folder_(WithSeparator(std::move(folder))), passwordStore_(std::move(passwordStore)) {}

} // namespace tarvesk
