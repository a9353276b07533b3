// A number read from settings.ini at start-up. A value that is no integer must not cost the user
// the rest of the start-up (the voice among it): it is reported with where it stands, and what
// the key gives when it is missing serves for this run.
#pragma once

#include "settings/Settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvesk::settings {

// Start-up's value of a number setting (SpeechRate, Width, Height, Top or Left), with its range
// rule; `screen` is the screen's size along the setting's side. A value that is no integer
// gives the value of a missing key, and one line for the user is appended to Problems: the file
// `fileName` with its full path, the section, the key, the conversion error's text and the value
// used.
std::int32_t StartupNumber(const TStartupSettings& stored, TKey key, std::int32_t screen,
                           const QString& fileName, QStringList& Problems);

} // namespace tarvesk::settings
