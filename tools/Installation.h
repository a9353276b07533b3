// The files of a fresh installation beside the dictionary: settings.ini naming it, intern.data
// with two empty passwords, and cipher.key. Each is written whole under a temporary name and
// appears only when complete; an existing file is never replaced (EFCreateError).
#pragma once

#include "core/Errors.h"

#include <QByteArray>
#include <QString>

namespace tarvesk::import {

// An installation that would lose what it holds.
TARVESK_DECLARE_ERROR(EInstallationError, Exception);

inline constexpr int kCipherKeyLength = 22;

// Section Database, key Database = ACCESS; section Access, key Database = the dictionary.
void CreateSettings(const QString& fileName, const QString& dictionary);
// Two records, each the length 0 and 255 bytes of padding.
void CreateEmptyPasswordStore(const QString& fileName);
// kCipherKeyLength random printable ASCII characters, no line end.
void CreateCipherKey(const QString& fileName);

// A new key beside an existing store would make its passwords decipher to garbage, without a
// word: raises EInstallationError, naming both files, when the key is missing but the store is
// there. Whatever makes an installation's files asks this before it writes anything.
void RefuseNewKeyBesideStore(const QString& cipherKey, const QString& store);
// Starting over: the store anew with two empty passwords, which read as empty under any key,
// then a new key, each replacing the file that is there.
void ReplaceKeyAndStore(const QString& cipherKey, const QString& store);

QByteArray NewCipherKey();

// What an installation does with the default dictionary it finds: build it when it is missing
// or was written by an earlier import (its format stamp is older than kFormatVersion), so that
// an upgrade brings the new answers; leave a current or newer one, and a file that is no
// dictionary or cannot be read, as it is.
struct DictionaryCheck {
    enum class State { Missing, Older, Current, Newer, Foreign };
    State state = State::Missing;
    int version = 0; // the file's format, when it is a dictionary
    QString reason;  // why a file that is there is no dictionary we know
    bool NeedsBuild() const { return state == State::Missing || state == State::Older; }
};
DictionaryCheck CheckDictionary(const QString& fileName);

} // namespace tarvesk::import
