/*
 * Decides where settings.ini, cipher.key and intern.data are kept. A settings.ini beside the
 * program means the portable layout, whose files must pass CheckOwnFiles. Otherwise the user
 * folder is prepared and made the working folder.
 */
#include "settings/FilesLayout.h"

#include "core/Errors.h"
#include "core/FolderCheck.h"
#include "core/Folders.h"
#include "settings/Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tarvesk {

QString SystemDictionary() {
    return QStringLiteral(TARVESK_SYSTEM_DICTIONARY);
}

QString UserFolder() {
    // A relative XDG_CONFIG_HOME such as "config" is ignored for ~/.config; cleanPath removes
    // doubled or trailing slashes.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/tarvesk"));
}

QString ChooseFilesLayout(const QString& programFolder, const QString& dictionary) {
    if (QFileInfo::exists(WithSeparator(programFolder) + QStringLiteral("settings.ini"))) {
        const QDir program(programFolder);
        // intern.data is checked in the working folder, not the program's.
        CheckOwnFiles({program.filePath(QStringLiteral("settings.ini")),
                       program.filePath(QStringLiteral("cipher.key")),
                       QDir::current().filePath(QStringLiteral("intern.data"))});
        return programFolder;
    }
    const QString folder = UserFolder();
    // True only when this start made the folder, so the line on standard error appears once.
    const bool made = PrepareUserFolder(folder, dictionary);
    if (!QDir::setCurrent(folder))
        throw EFOpenError(QStringLiteral("cannot change to the folder %1").arg(folder));
    if (made) {
        std::fprintf(stderr, "tarvesk: made %s for your settings, dictionary %s\n",
                     qPrintable(folder), qPrintable(dictionary));
        std::fflush(stderr);
    }
    return folder;
}

} // namespace tarvesk
