// The application object: an error that leaves an event handler goes to the standard error
// report and the application goes on.
#pragma once

#include "Dialogs.h"

#include <QApplication>
#include <QString>

namespace tarvesk {

class TApplication final : public QApplication {
    Q_OBJECT
public:
    // Errors that escape a handler go to `errors`, which must outlive the object.
    TApplication(int& argc, char** argv, IDialogs& errors);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    IDialogs& errors_;
};

// Registers the Tahoma faces that Debian's fonts-wine ships outside fontconfig's folders; true
// when Tahoma is available afterwards.
bool RegisterTahoma();

} // namespace tarvesk
