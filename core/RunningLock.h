// Whether a program runs for a settings folder: the one that does holds a lock on the folder
// itself for its whole life. The folder decides, not the environment, and the lock needs no
// write permission, so a read-only installation has it too. It ends with the process, however
// that ends, so nothing stale is left behind.
#pragma once

#include "core/Errors.h"
#include "core/SafeFile.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace tarvesk {

class TRunningLock {
public:
    // Opens the folder; raises EFOpenError naming it and the reason when it cannot.
    explicit TRunningLock(const QString& folder);

    // Takes the lock unless another open of the folder holds it; true when this one holds it.
    bool TryTake();
    bool Held() const { return held_; }

    // The user whose process holds the folder's lock, when one other than this holds it and the
    // system tells (flock(2) on a folder that others may open: another user can take it).
    std::optional<uid_t> HolderUser() const;

    // A name in the folder, reached through this process's descriptor of it: short enough for a
    // socket's address whatever the folder's path.
    QByteArray PathInFolder(const QByteArray& name) const;

    dev_t Device() const { return device_; }
    ino_t Inode() const { return inode_; }

private:
    QString folder_;
    detail::UniqueFd fd_;
    bool held_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace tarvesk
