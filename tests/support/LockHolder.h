// Another process that holds a settings folder's lock, as a second Tarvesk does, until it is told
// to let go. The child makes nothing but system calls, so it is safe beside any thread.
#pragma once

#include "core/FolderLock.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvesk::testing {

class OtherLockHolder {
public:
    explicit OtherLockHolder(const QString& folder) {
        const QByteArray path = QFile::encodeName(TFolderLock::FileName(folder));
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            const char held = 'h';
            if (::write(ready[1], &held, 1) != 1)
                ::_exit(1);
            char ignored;
            // Returns when the parent closes its end.
            [[maybe_unused]] const ssize_t end = ::read(release[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 0;
        const bool answered = pid_ > 0 && ::read(ready[0], &held, 1) == 1;
        ::close(ready[0]);
        if (!answered) {
            Release();
            throw std::runtime_error("the other process did not take the lock");
        }
    }
    ~OtherLockHolder() { Release(); }
    OtherLockHolder(const OtherLockHolder&) = delete;
    OtherLockHolder& operator=(const OtherLockHolder&) = delete;

    // Lets go and waits until the process has ended.
    void Release() {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

// Whether anyone holds the folder's lock, asked as another process asks: with a description of
// the lock file of its own, without waiting.
inline bool LockIsHeld(const QString& folder) {
    const QByteArray path = QFile::encodeName(TFolderLock::FileName(folder));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace tarvesk::testing
