#include "tools/Installation.h"

#include "config/IniFile.h"
#include "dictionary/Schema.h"
#include "tools/DictionaryWriter.h"
#include "tools/PendingFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace tarvesk::import {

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
    CreateWith(fileName, EmptyPasswordStore());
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

DictionaryCheck CheckDictionary(const QString& fileName) {
    using State = DictionaryCheck::State;
    if (!QFileInfo::exists(fileName)) {
        return {};
    }
    try {
        const std::optional<int> version = SqliteFormatVersion(fileName);
        if (!version) {
            return {State::Foreign, 0, QStringLiteral("it holds no dictionary tables")};
        }
        const State state = *version < schema::kFormatVersion    ? State::Older
                            : *version == schema::kFormatVersion ? State::Current
                                                                 : State::Newer;
        return {state, *version, {}};
    } catch (const EDatabaseError& error) {
        return {State::Foreign, 0, error.Message()};
    }
}

} // namespace tarvesk::import
