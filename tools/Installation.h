// The files of a fresh installation beside the dictionary: settings.ini naming it, intern.data
// with two empty passwords, and cipher.key. Each is written whole under a temporary name and
// appears only when complete; an existing file is never replaced (EFCreateError).
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvesk::import {

inline constexpr int kCipherKeyLength = 22;

// Section Database, key Database = ACCESS; section Access, key Database = the dictionary.
void CreateSettings(const QString& fileName, const QString& dictionary);
// Two records, each the length 0 and 255 bytes of padding.
void CreateEmptyPasswordStore(const QString& fileName);
// kCipherKeyLength random printable ASCII characters, no line end.
void CreateCipherKey(const QString& fileName);

QByteArray NewCipherKey();

// A new key beside an existing intern.data would leave its passwords undecipherable for good:
// raises EFCreateError when `folder` holds intern.data but no cipher.key.
void RefuseKeyBesideExistingStore(const QString& folder);

} // namespace tarvesk::import
