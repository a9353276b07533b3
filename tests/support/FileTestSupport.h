// Files, folders and processes for the tests of the file layer and the settings files.
#pragma once

#include "core/SafeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvesk::testing {

inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

inline void PutFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline mode_t ModeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        ADD_FAILURE() << "no file " << path.toStdString();
    return info.st_mode & 07777;
}

// Every name in the folder, to see that nothing was left behind.
inline QStringList FolderEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

using detail::UniqueFd;

// Opens the file and locks it as a running writer does, for the descriptor's lifetime.
inline UniqueFd LockedOpen(const QString& path) {
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        ADD_FAILURE() << "cannot lock " << path.toStdString();
    return fd;
}

inline constexpr uid_t kNobody = 65534;

// Runs the work in a child process and returns its exit code; as the user nobody when asked to
// and the tests run as root (root passes every permission check).
inline int RunInChild(const std::function<int()>& work, bool unprivileged = false) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 99;
        if (!unprivileged || ::geteuid() != 0 ||
            (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)) {
            try {
                code = work();
            } catch (...) {
                code = 98;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline int RunUnprivileged(const std::function<int()>& work) {
    return RunInChild(work, true);
}

// Gives a file or folder to the user the unprivileged work runs as.
inline void GiveToWorker(const QString& path) {
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
}

inline void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Makes writes beyond the given size fail as on a full disk, for its lifetime.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace tarvesk::testing

// Readable failure messages for Qt's strings.
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toPercentEncoding(" !#$&'()*+,/:;=?@[]{}<>~|^`\\").toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
