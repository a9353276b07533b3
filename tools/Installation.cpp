#include "tools/Installation.h"

#include "config/IniFile.h"
#include "config/PasswordStore.h"
#include "core/Errors.h"
#include "tools/PendingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tarvesk::import {

namespace {

// Only the owner may read the passwords, the key that deciphers them, and the settings that
// hold copies of both.
constexpr mode_t kSecret = 0600;

void CreateWith(const QString& fileName, const QByteArray& bytes) {
    PendingFile file(fileName, kSecret);
    file.Write(bytes.constData(), bytes.size());
    file.Commit(PendingFile::Existing::Keep);
}

} // namespace

void CreateSettings(const QString& fileName, const QString& dictionary) {
    PendingFile file(fileName, kSecret);
    TIniFile settings(file.TempName());
    settings.WriteValue(QStringLiteral("Database"), QStringLiteral("Database"),
                        QStringLiteral("ACCESS"));
    settings.WriteValue(QStringLiteral("Access"), QStringLiteral("Database"), dictionary);
    file.Commit(PendingFile::Existing::Keep);
}

void CreateEmptyPasswordStore(const QString& fileName) {
    PendingFile file(fileName, kSecret);
    TPasswordStore store = TPasswordStore::Create(file.TempName());
    // The empty password enciphers to nothing, whatever the key.
    WritePasswordRecord(store, QByteArray());
    WritePasswordRecord(store, QByteArray());
    store.Close();
    file.Commit(PendingFile::Existing::Keep);
}

QByteArray NewCipherKey() {
    // The printable ASCII characters without the blank, which a reader might trim.
    constexpr char kFirst = '!';
    constexpr char kLast = '~';
    QByteArray key;
    for (int i = 0; i < kCipherKeyLength; ++i) {
        key += static_cast<char>(kFirst + QRandomGenerator::system()->bounded(kLast - kFirst + 1));
    }
    return key;
}

void RefuseKeyBesideExistingStore(const QString& folder) {
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(QStringLiteral("intern.data"))) &&
        !QFileInfo::exists(dir.filePath(QStringLiteral("cipher.key")))) {
        throw EFCreateError(
            QStringLiteral("%1 has intern.data but no cipher.key: a new key could not decipher "
                           "the stored passwords. Put the installation's cipher.key back, or "
                           "remove intern.data to start with empty passwords.")
                .arg(QDir::toNativeSeparators(dir.absolutePath())));
    }
}

void CreateCipherKey(const QString& fileName) {
    CreateWith(fileName, NewCipherKey());
}

} // namespace tarvesk::import
