// The folder of settings.ini and cipher.key, chosen once at start: the program's own folder in
// the portable layout, the user's folder in an installed one.
#pragma once

#include <QString>

namespace tarvesk {

// With its trailing separator; the executable's folder until the program chooses.
QString SettingsDir();
void SetSettingsDir(const QString& dir);

// A folder name with its trailing separator.
QString WithSeparator(QString dir);

} // namespace tarvesk
