// The application object: an error that leaves an event handler goes to the standard error
// report and the application goes on.
#pragma once

#include <QApplication>
#include <QString>

namespace tarvesk {

class TApplication final : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The folder of the running executable, with its trailing separator. Tests point it at a
// folder of their own.
QString ExecutableDir();
void SetExecutableDirForTesting(const QString& dir);

// The folder of settings.ini and cipher.key, with its trailing separator: the executable's
// folder unless the program chose the user's own folder at start.
QString SettingsDir();
void SetSettingsDir(const QString& dir);

// Registers the Tahoma faces that Debian's fonts-wine ships outside fontconfig's folders; true
// when Tahoma is available afterwards.
bool RegisterTahoma();

} // namespace tarvesk
