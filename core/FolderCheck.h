// Only the user's own folder: the settings folder decides which dictionary is opened, which
// database host is contacted and where the password copies go, so a folder or file that
// another user controls is never used, as ssh treats its own folder.
#pragma once

#include "core/Errors.h"

#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace tarvesk {

// A folder or file that another user controls; the message names the path and what is wrong.
TARVESK_DECLARE_ERROR(EFolderRefused, Exception);

// What is wrong with a file or folder of that owner and mode for `user`: another owner, or
// write permission for the group or others; the empty text when nothing is.
QString ForeignControl(uid_t owner, mode_t mode, uid_t user);

// The user's settings folder (a symbolic link to it followed) must belong to the user; it is
// then set to mode 0700, whatever it had. Each entry in it (links followed; a dangling link
// counts as its own entry) must belong to the user and be writable by no one else. Raises
// EFolderRefused for the first that is not, or when the folder cannot be checked.
void SecureUserFolder(const QString& folder);

// The portable layout's files, where they exist (links followed): each must belong to the user
// and be writable by no one else; raises EFolderRefused for the first that is not.
void CheckOwnFiles(const QStringList& files);

} // namespace tarvesk
