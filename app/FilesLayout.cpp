/*
 * Picks where the program's files live and, for the user's folder, makes the folder and its first
 * files. ChooseFilesLayout looks for the portable settings.ini beside the program first; otherwise
 * PrepareUserFolder creates and secures the folder, then, under the folder lock, creates whichever
 * of the key, the password store and settings.ini are missing, settings.ini last.
 */
#include "FilesLayout.h"

#include "core/Errors.h"
#include "core/FolderCheck.h"
#include "core/FolderLock.h"
#include "core/Folders.h"
#include "core/SafeFile.h"
#include "tools/Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace tarvesk {

namespace {

const QString kSettings = QStringLiteral("settings.ini");

// mkdir itself, not QDir::mkpath: the folder must never exist for a moment with a wider mode.
void MakeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    // Only the parents come from mkpath; the last folder is made by mkdir with 0700, which the
    // process umask can only narrow.
    if (!QDir().mkpath(parent))
        throw EFCreateError(QStringLiteral("cannot create the folder %1").arg(parent));
    // EEXIST passes: another start may have made the folder between the check and mkdir.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        throw EFCreateError(QStringLiteral("cannot create the folder %1: %2")
                                .arg(folder, detail::SystemReason(errno)));
    }
}

} // namespace

QString SystemDictionary() {
    return QStringLiteral(TARVESK_SYSTEM_DICTIONARY);
}

QString UserFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    // For example "/home/u/.config/" gives "/home/u/.config/tarvesk": cleanPath removes the
    // doubled slash.
    return QDir::cleanPath(base + QStringLiteral("/tarvesk"));
}

bool PrepareUserFolder(const QString& folder, const QString& dictionary) {
    MakeFolder(folder);
    SecureUserFolder(folder);
    // Two first starts at once: the second waits and then finds the files made.
    const TFolderLock lock(folder);
    const QDir dir(folder);
    // An existing settings.ini means the folder was made before: nothing is added and false is
    // returned.
    if (QFileInfo::exists(dir.filePath(kSettings)))
        return false;
    const QString key = dir.filePath(QStringLiteral("cipher.key"));
    const QString store = dir.filePath(QStringLiteral("intern.data"));
    import::RefuseNewKeyBesideStore(key, store);
    if (!QFileInfo::exists(key))
        import::CreateCipherKey(key);
    if (!QFileInfo::exists(store))
        import::CreateEmptyPasswordStore(store);
    // Last, as the installation does: without it the folder counts as not made yet.
    import::CreateSettings(dir.filePath(kSettings), dictionary);
    return true;
}

void ChooseFilesLayout(const QString& programFolder, const QString& dictionary) {
    if (QFileInfo::exists(WithSeparator(programFolder) + kSettings)) {
        const QDir program(programFolder);
        // The password store is looked for in the working folder, not beside the program.
        CheckOwnFiles({program.filePath(kSettings), program.filePath(QStringLiteral("cipher.key")),
                       QDir::current().filePath(QStringLiteral("intern.data"))});
        SetSettingsDir(programFolder);
        return;
    }
    const QString folder = UserFolder();
    const bool made = PrepareUserFolder(folder, dictionary);
    // The user's folder becomes the working folder so that relative names, intern.data among them,
    // resolve there.
    if (!QDir::setCurrent(folder))
        throw EFOpenError(QStringLiteral("cannot change to the folder %1").arg(folder));
    SetSettingsDir(folder);
    if (made) {
        std::fprintf(stderr, "tarvesk: made %s for your settings, dictionary %s\n",
                     qPrintable(folder), qPrintable(dictionary));
        std::fflush(stderr);
    }
}

} // namespace tarvesk
