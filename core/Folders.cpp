#include "core/Folders.h"

#include <QCoreApplication>

namespace tarvesk {

namespace {
QString g_settingsDir;
} // namespace

QString WithSeparator(QString dir) {
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString SettingsDir() {
    return WithSeparator(g_settingsDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                 : g_settingsDir);
}

void SetSettingsDir(const QString& dir) {
    g_settingsDir = dir;
}

} // namespace tarvesk
