// One program per user and settings folder. Starting Tarvesk from the menu a second time is
// common; a second program would save over the first one's settings. The second start instead
// brings the running program's window to the front and ends.
#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>
#include <memory>

namespace tarvesk {

class TSingleInstance {
public:
    // What a running program does when a later start asks for it: bring its window to the
    // front, its main field focused. Runs on the GUI thread.
    using Raise = std::function<void()>;

    enum class Outcome {
        First,   // no program ran for the folder: this one answers later starts
        Raised,  // one runs and has brought its window to the front
        NoAnswer // one runs but did not answer in time
    };

    // Holding the settings folder's lock, so that of two starts at the same moment one is
    // first: asks a program that runs for `folder` to raise its window, or else listens for
    // later starts (a socket of a program that ended is replaced). A socket that cannot be
    // made leaves this start without the check, said on standard error, rather than without
    // the program.
    TSingleInstance(const QString& folder, Raise raise);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    Outcome Result() const { return outcome_; }

    // The socket's full name for a folder: in the user's runtime folder, else in the settings
    // folder itself, named after the folder's canonical path.
    static QString ServerName(const QString& folder);

private:
    void Answer();

    Raise raise_;
    Outcome outcome_ = Outcome::First;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace tarvesk
