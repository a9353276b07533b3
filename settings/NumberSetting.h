// A number or flag read from settings.ini at start-up. A value that is no integer must not cost
// the user the rest of the start-up (the voice among it): it is reported with where it stands and
// what is allowed, and what the key gives when it is missing serves for this run.
#pragma once

#include "settings/Settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace tarvesk::settings {

// Start-up's value of a number setting (SpeechRate, Width, Height, Top, Left or Zoom), with its
// range rule; `screen` is the screen's size along the setting's side. A value that is no integer,
// or a zoom out of its range, gives the value of a missing key, and one line for the user is
// appended to Problems: the file `fileName` with its full path, the section, the key, what is
// wrong, the values allowed and the value used.
std::int32_t StartupNumber(const TStartupSettings& stored, TKey key, std::int32_t screen,
                           const QString& fileName, QStringList& Problems);

// Start-up's colour scheme: none (the desktop's) when the key is missing or empty, and for a
// value that is no integer, which is also told in Problems as above.
std::optional<bool> StartupHighContrast(const TStartupSettings& stored, const QString& fileName,
                                        QStringList& Problems);

} // namespace tarvesk::settings
