// A file that is written under a temporary name beside its final one and appears under the
// final name only when complete, so that readers never see half of it.
#pragma once

#include "core/SafeFile.h"

#include <QString>
#include <sys/types.h>

namespace tarvesk {

class PendingFile {
public:
    // Creates the temporary file with `mode` in the final name's folder, locked while it is
    // written, so that the next installation's clean-up leaves it alone; raises EFCreateError.
    PendingFile(QString finalName, mode_t mode);
    ~PendingFile(); // removes the temporary file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const QString& TempName() const { return tempName_; }

    // Writes all of `bytes` at the current offset; raises EInOutError.
    void Write(const char* bytes, qsizetype size);

    enum class Existing { Replace, Keep };
    // Flushes the file to disk and moves it to its final name. With Existing::Keep a file
    // that already has the final name stays, and EFCreateError is raised.
    void Commit(Existing existing);

private:
    QString finalName_;
    QString tempName_;
    detail::UniqueFd fd_;
    bool committed_ = false;
};

} // namespace tarvesk
