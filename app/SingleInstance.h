// One program per user and settings folder. Starting Tarvesk from the menu a second time is
// common; a second program would save over the first one's settings. The program that runs for
// a folder holds its lock (TRunningLock) and listens for later starts (TRequestListener) in the
// folder itself or the user's runtime or cache folder; a later start hands it its request (a word,
// the selection, or only the window) and ends.
#pragma once

#include "app/RequestListener.h"
#include "core/RunningLock.h"
#include "lookup/OutsideRequest.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tarvesk {

class TSingleInstance {
public:
    // What the running program does with a later start's request, on the GUI thread: the empty
    // text when it was carried out, else why not.
    using Deliver = TRequestListener::Handle;

    enum class Outcome {
        First,     // no program ran for the folder: this one runs and answers later starts
        Delivered, // one runs and has carried out the request
        Refused,   // one runs and refused the request (Reason says why)
        NoAnswer   // one runs but could not be reached, or did not answer in time
    };

    // Opens the folder (EFOpenError when it cannot be opened) and takes its lock, or hands the
    // request to the program that holds it. A lock that another user's process holds is no
    // program of this user's: this one runs then, and says so on standard error.
    TSingleInstance(const QString& folder, const TOutsideRequest& request, Deliver deliver);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    Outcome Result() const { return outcome_; }
    // Refused: the running program's reason.
    const QString& Reason() const { return reason_; }
    // Where this program listens (as reached through its own descriptors), for the tests.
    QStringList Places() const;

private:
    void Listen();

    QString folder_;
    TRunningLock lock_;
    Deliver deliver_;
    Outcome outcome_ = Outcome::First;
    QString reason_;
    std::vector<std::unique_ptr<TRequestListener>> listeners_;
    QStringList places_;
};

} // namespace tarvesk
