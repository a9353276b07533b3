/*
 * Refuses folders and files that another user could change, raising EFolderRefused with a German
 * message that names the path and the problem. ForeignControl turns an owner and a mode into that
 * problem text. SecureUserFolder checks and tightens the settings folder through one descriptor,
 * walks its parents with CheckParents, then checks every entry in it. CheckOwnFiles checks single
 * files of the portable layout. A failure to stat or open ends in the same refusal, so a check
 * that cannot be made does not pass.
 */
#include "core/FolderCheck.h"

#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvesk {

namespace {

QString UserName(uid_t uid) {
    // The reentrant form: this may run beside a thread of the speech library.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A failed or empty lookup falls back to the number: uid 1005 without a passwd entry gives
    // "Nummer 1005".
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("Nummer %1").arg(uid);
}

[[noreturn]] void Refuse(const QString& path, const QString& what) {
    throw EFolderRefused(
        QStringLiteral("%1 %2. Tarvesk benutzt nur Ordner und Dateien, die Ihnen allein gehören "
                       "und die niemand sonst ändern kann.")
            .arg(path, what));
}

[[noreturn]] void CannotCheck(const QString& path, int error) {
    Refuse(path, QStringLiteral("kann nicht geprüft werden: ") + detail::SystemReason(error));
}

void CheckEntry(const QString& path, const struct stat& info) {
    const QString what = ForeignControl(info.st_uid, info.st_mode, ::geteuid());
    if (!what.isEmpty())
        Refuse(path, what);
}

// The folders above: whoever may rename or replace one of them controls what lies below. Root
// and the user may; others only where the sticky bit (as on /tmp) keeps them from our names.
void CheckParents(const QString& folder) {
    // Starts at the parent of the folder with its links resolved, so the chain checked is the one
    // the real folder sits in, up to and including /.
    QString parent = QFileInfo(QFileInfo(folder).canonicalFilePath()).absolutePath();
    for (;;) {
        struct stat info {};
        if (::stat(QFile::encodeName(parent).constData(), &info) != 0)
            CannotCheck(parent, errno);
        if (info.st_uid != 0 && info.st_uid != ::geteuid())
            Refuse(parent, ForeignControl(info.st_uid, info.st_mode, ::geteuid()));
        // Group or other write permission is tolerated only with the sticky bit: /tmp at 1777
        // passes, a parent at 0775 is refused. The user's own uid is passed as owner so that the
        // message names the mode, not an owner.
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !(info.st_mode & S_ISVTX))
            Refuse(parent, ForeignControl(::geteuid(), info.st_mode, ::geteuid()));
        const QString up = QFileInfo(parent).absolutePath();
        if (up == parent)
            return;
        parent = up;
    }
}

} // namespace

QString ForeignControl(uid_t owner, mode_t mode, uid_t user) {
    if (owner != user)
        return QStringLiteral("gehört dem Benutzer %1, nicht Ihnen").arg(UserName(owner));
    if (mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("kann auch von anderen Benutzern geändert werden (Modus %1)")
            .arg(mode & 07777, 4, 8, QChar(u'0'));
    return {};
}

void SecureUserFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    // Opened once, and checked and tightened through that one descriptor, so that no one can
    // swap the folder in between.
    const detail::UniqueFd dir(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        CannotCheck(folder, errno);
    struct stat info {};
    if (::fstat(dir.Get(), &info) != 0)
        CannotCheck(folder, errno);
    if (info.st_uid != ::geteuid())
        Refuse(folder, ForeignControl(info.st_uid, info.st_mode, ::geteuid()));
    // Tightens only when needed; the owner check above comes first, so only a folder of the user's
    // own is ever changed.
    if ((info.st_mode & 07777) != 0700 && ::fchmod(dir.Get(), 0700) != 0)
        CannotCheck(folder, errno);
    CheckParents(folder);

    struct CloseDir {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    // fdopendir takes over the descriptor it is given, and closedir closes it, so a duplicate is
    // listed and dir stays open for the fstatat calls.
    const int listed = ::dup(dir.Get());
    if (listed < 0)
        CannotCheck(folder, errno);
    const std::unique_ptr<DIR, CloseDir> listing(::fdopendir(listed));
    if (!listing) {
        ::close(listed);
        CannotCheck(folder, errno);
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QString shown = QDir(folder).filePath(QFile::decodeName(name));
        struct stat named {};
        // A dangling link fails the first call, which follows links, and is then checked as the
        // link itself.
        if (::fstatat(dir.Get(), entry->d_name, &named, 0) != 0 &&
            ::fstatat(dir.Get(), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue; // gone meanwhile
            CannotCheck(shown, errno);
        }
        CheckEntry(shown, named);
    }
}

void CheckOwnFiles(const QStringList& files) {
    for (const QString& file : files) {
        struct stat info {};
        if (::stat(QFile::encodeName(file).constData(), &info) != 0) {
            if (errno == ENOENT)
                continue;
            CannotCheck(file, errno);
        }
        CheckEntry(QFileInfo(file).absoluteFilePath(), info);
    }
}

} // namespace tarvesk
