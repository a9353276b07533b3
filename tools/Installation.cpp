#include "tools/Installation.h"

#include "config/IniFile.h"
#include "config/PasswordStore.h"
#include "tools/PendingFile.h"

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

void CreateCipherKey(const QString& fileName) {
    CreateWith(fileName, NewCipherKey());
}

} // namespace tarvesk::import
