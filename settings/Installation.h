// The files of a fresh installation beside the dictionary: settings.ini naming it, intern.data
// with two empty passwords, and cipher.key. Each is written whole under a temporary name and
// appears only when complete; an existing file is never replaced (EFCreateError).
#pragma once

#include "core/Errors.h"

#include <QByteArray>
#include <QString>

namespace tarvesk {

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

// The first start of the user's own folder: makes `folder` (mode 0700 when new), refuses it
// unless it and its files are the user's alone (EFolderRefused; an existing folder is set to
// 0700) and, when it has no settings.ini, makes, holding the folder's lock, the files as the
// default installation makes them: a new cipher.key,
// intern.data with empty passwords, and settings.ini naming `dictionary`. Files already there
// stay; a cipher.key is never made beside an existing intern.data (EInstallationError). True
// when settings.ini was made.
bool PrepareUserFolder(const QString& folder, const QString& dictionary);

} // namespace tarvesk
