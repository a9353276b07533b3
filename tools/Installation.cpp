#include "tools/Installation.h"

#include "core/Errors.h"
#include "core/Win1252.h"
#include "tools/PendingFile.h"

#include <QRandomGenerator>

namespace tarvesk::import {

namespace {

// Only the owner may read the passwords, the key that deciphers them, and the settings that
// hold copies of both.
constexpr mode_t kSecret = 0600;

void Create(const QString& fileName, const QByteArray& bytes) {
    PendingFile file(fileName, kSecret);
    file.Write(bytes.constData(), bytes.size());
    file.Commit(PendingFile::Existing::Keep);
}

} // namespace

void CreateSettings(const QString& fileName, const QString& dictionary) {
    const auto name = EncodeWin1252(dictionary);
    if (!name) {
        throw EIniFileException(
            QStringLiteral("In %1 kann nicht geschrieben werden").arg(fileName));
    }
    Create(fileName, "[Database]\r\nDatabase=ACCESS\r\n[Access]\r\nDatabase=" + *name + "\r\n");
}

void CreateEmptyPasswordStore(const QString& fileName) {
    Create(fileName, QByteArray(512, '\0'));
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
    Create(fileName, NewCipherKey());
}

} // namespace tarvesk::import
