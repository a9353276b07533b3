// A number read from settings.ini at start-up. A value that is no integer must not cost the user
// the rest of the start-up (the voice among it): it is reported with where it stands, and the
// key's default is used for this run.
#pragma once

#include "config/IniFile.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvesk {

// The key's value as an integer, or Default when the key is missing. A value that is no
// integer gives Default too, and one line for the user is appended to Problems: the file with
// its full path, the section, the key, the conversion error's text and the default used.
std::int32_t ReadNumberSetting(const TIniFile& Settings, const QString& Section, const QString& Key,
                               std::int32_t Default, QStringList& Problems);

} // namespace tarvesk
