// File work shared by the settings file and the password store: descriptors that close
// themselves, locks that keep out every other opening, and whole-file replacement that never
// leaves a torn file behind.
#pragma once

#include "core/Errors.h"
#include "core/SystemReason.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <utility>

namespace tarvesk::detail {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void Reset();

private:
    int fd_ = -1;
};

// Failures below throw std::system_error carrying the error number.

// The file layer's messages: the file with its full path, what failed, and the system's reason,
// as "Datei "%s" kann nicht erstellt werden. %s".
EFCreateError CreateError(const QString& fullPath, int error);
EFOpenError OpenError(const QString& fullPath, int error);
EInOutError WriteError(const QString& fullPath, int error);
EInOutError ReadError(const QString& fullPath, int error);

// Opens the file and takes flock(LOCK_EX | LOCK_NB) on the new descriptor; EWOULDBLOCK when
// another opening holds it. When the name was replaced between opening and locking, the file
// under the name now is opened again, so that the lock always guards the current file.
UniqueFd OpenLocked(const QByteArray& path, int flags, mode_t mode = 0);

// The whole content of a file; EFBIG, before anything is read, when it holds more than
// `maxSize` bytes (a negative `maxSize`: no limit).
QByteArray ReadWholeFile(const QByteArray& path, qint64 maxSize = -1);

void WriteAll(int fd, const char* data, qsizetype size);

// Flushes the new file to the disk and renames it over the target, so that the target is
// always either the old or the new file, whole. The new file keeps its name when this fails.
void SyncAndRename(int fd, const QByteArray& from, const QByteArray& to);
// Makes a rename in the file's folder durable.
void SyncFolderOf(const QByteArray& path);
// Flushes the file of that name to the disk.
void SyncFile(const QByteArray& path);
// Renames `from` to `to` unless `to` exists (EEXIST): never replaces a file.
void RenameNoReplace(const QByteArray& from, const QByteArray& to);

// Replaces the file's content in one step. The file keeps its mode (a new one gets 0600); a
// symbolic link stays and its target is replaced, by a rename in the target's folder.
void ReplaceFileContent(const QByteArray& path, const QByteArray& content);

// Files being written are named ".tarvesk-NAME-XXXXXX.part" beside their final NAME, a form no
// user chooses, and are locked by their writer until they are renamed into place.
QByteArray TempNameFor(const QByteArray& path, const QByteArray& tag);
bool IsTempName(const QByteArray& name);
// Creates a new file of that form with mode 0600 and locks it; `name` receives its name.
UniqueFd CreateLockedTemp(const QByteArray& path, QByteArray& name);

// Removes what writes cut short left in the folder: files of the form above that belong to this
// user, are older than a minute and are locked by nobody. Anything else stays; a leftover that
// cannot be removed is never read and goes with a later start.
void RemoveLeftovers(const QByteArray& folder);

} // namespace tarvesk::detail
