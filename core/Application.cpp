/*
 * Wraps the Qt application so that an exception escaping any event delivery is reported through
 * ReportEscapedError and the program goes on. It also keeps two process-wide folder overrides: the
 * executable folder for tests and the settings folder chosen at start. Each folder getter falls
 * back to a default when its override is empty, and always returns a trailing separator.
 */
#include "Application.h"

#include "Dialogs.h"
#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

namespace tarvesk {

namespace {
QString g_executableDir;
QString g_settingsDir;

QString WithSeparator(QString dir) {
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Not the display name: Qt would append that to every window caption.
    setApplicationName(QString::fromUtf16(kAppTitle));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& error) {
        ReportEscapedError(error);
    } catch (const std::exception& error) {
        ReportEscapedError(error);
    }
    // Reached only after an exception was reported; the event then counts as not handled.
    return false;
}

QString ExecutableDir() {
    return WithSeparator(g_executableDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                   : g_executableDir);
}

void SetExecutableDirForTesting(const QString& dir) {
    g_executableDir = dir;
}

QString SettingsDir() {
    return g_settingsDir.isEmpty() ? ExecutableDir() : WithSeparator(g_settingsDir);
}

void SetSettingsDir(const QString& dir) {
    g_settingsDir = dir;
}

bool RegisterTahoma() {
    // Initialised once per process; later calls return the first result without adding the fonts
    // again.
    static const bool registered = [] {
        bool any = false;
        for (const char* file :
             {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
            const QString path = QString::fromLatin1(file);
            if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
                any = true;
        }
        return any;
    }();
    return registered;
}

} // namespace tarvesk
