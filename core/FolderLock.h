// One writer at a time in the settings folder, across every Tarvesk process of the user, so that
// two of them never interleave their writes and the store and its copies in settings.ini always
// agree. Who holds it:
// - every save of settings/Settings.h, each taking it itself for its writes alone: the settings
//   window's values and its rate, the layout flag, the zoom, the colour scheme and the shutdown's
//   geometry;
// - the first start's files (PrepareUserFolder);
// - a start while it reads the password store, the window's and tarvesk-lookup's alike
//   (OpenConfiguredDictionary);
// - the history file of "Verlauf speichern" and its removal.
// None holds it across a box, a password prompt, a server or the voice. Whether a program runs
// for the folder is another lock, on the folder itself (TRunningLock). In a folder that cannot be
// written and holds no lock file, nobody can write, and the lock holds nothing.
#pragma once

#include "core/Errors.h"

#include <QString>
#include <chrono>

namespace tarvesk {

// flock(LOCK_EX) on ".tarvesk.lock" in the folder, made with mode 0600 when missing. Taken
// again by the same process while it holds it (a save within the start-up), it only counts; a
// process holds the lock of one folder at a time.
class TFolderLock {
public:
    // Waits while another process holds the lock, at most `patience`; then, or when the lock
    // file cannot be made, raises EFOpenError naming the folder and the reason.
    explicit TFolderLock(const QString& folder,
                         std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // The lock file's name in `folder`.
    static QString FileName(const QString& folder);
};

} // namespace tarvesk
