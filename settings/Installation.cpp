#include "settings/Installation.h"

#include "core/FolderCheck.h"
#include "core/FolderLock.h"
#include "core/PendingFile.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <sys/stat.h>

namespace tarvesk {

namespace {

// Only the owner may read the passwords, the key that deciphers them, and the settings that
// hold copies of both.
constexpr mode_t kSecret = 0600;

void CreateWith(const QString& fileName, const QByteArray& bytes,
                PendingFile::Existing existing = PendingFile::Existing::Keep) {
    PendingFile file(fileName, kSecret);
    file.Write(bytes.constData(), bytes.size());
    file.Commit(existing);
}

// Two records of length 0 with zero padding: the empty password enciphers to nothing, whatever
// the key.
QByteArray EmptyPasswordStore() {
    return QByteArray(2 * 256, '\0');
}

// mkdir itself, not QDir::mkpath: the folder must never exist for a moment with a wider mode.
void MakeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        throw EFCreateError(QStringLiteral("cannot create the folder %1").arg(parent));
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        throw EFCreateError(QStringLiteral("cannot create the folder %1: %2")
                                .arg(folder, detail::SystemReason(errno)));
    }
}

} // namespace

void CreateSettings(const QString& fileName, const QString& dictionary) {
    PendingFile file(fileName, kSecret);
    TIniFile ini(file.TempName());
    // The Access back end opens SQLite files too; spelt as start-up reads them.
    using settings::TKey;
    settings::Write(ini, TKey::DatabaseType, settings::TReader::Startup, QStringLiteral("ACCESS"));
    settings::Write(ini, TKey::AccessDatabase, settings::TReader::Startup, dictionary);
    file.Commit(PendingFile::Existing::Keep);
}

void CreateEmptyPasswordStore(const QString& fileName) {
    CreateWith(fileName, EmptyPasswordStore());
}

QByteArray NewCipherKey() {
    // The printable ASCII characters without the blank, which a reader might trim.
    constexpr char kFirst = '!';
    constexpr char kLast = '~';
    QByteArray key;
    for (int i = 0; i < kCipherKeyLength; ++i)
        key += static_cast<char>(kFirst + QRandomGenerator::system()->bounded(kLast - kFirst + 1));
    return key;
}

void CreateCipherKey(const QString& fileName) {
    CreateWith(fileName, NewCipherKey());
}

void RefuseNewKeyBesideStore(const QString& cipherKey, const QString& store) {
    if (QFileInfo::exists(cipherKey) || !QFileInfo::exists(store))
        return;
    throw EInstallationError(
        QStringLiteral("%1 is missing, but %2 exists: a new key would make the passwords stored "
                       "there unreadable. Nothing was written.")
            .arg(QFileInfo(cipherKey).absoluteFilePath(), QFileInfo(store).absoluteFilePath()));
}

void ReplaceKeyAndStore(const QString& cipherKey, const QString& store) {
    // In this order a cut in between leaves empty passwords under the old key, which still
    // read as empty.
    CreateWith(store, EmptyPasswordStore(), PendingFile::Existing::Replace);
    CreateWith(cipherKey, NewCipherKey(), PendingFile::Existing::Replace);
}

bool PrepareUserFolder(const QString& folder, const QString& dictionary) {
    MakeFolder(folder);
    SecureUserFolder(folder);
    // Two first starts at once: the second waits and then finds the files made.
    const TFolderLock lock(folder);
    const QDir dir(folder);
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    if (QFileInfo::exists(settings))
        return false;
    const QString key = dir.filePath(QStringLiteral("cipher.key"));
    const QString store = dir.filePath(QStringLiteral("intern.data"));
    RefuseNewKeyBesideStore(key, store);
    if (!QFileInfo::exists(key))
        CreateCipherKey(key);
    if (!QFileInfo::exists(store))
        CreateEmptyPasswordStore(store);
    // Last, as the installation does: without it the folder counts as not made yet.
    CreateSettings(settings, dictionary);
    return true;
}

} // namespace tarvesk
