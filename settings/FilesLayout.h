// Where settings.ini, cipher.key and intern.data live. A settings.ini beside the executable
// keeps the portable layout: the executable's folder and the working folder, as always. An
// installed program cannot write beside itself and is started from a menu in the home folder,
// so without that file the user's own folder holds all three, made on the first start.
#pragma once

#include "settings/Installation.h"

#include <QString>

namespace tarvesk {

// The dictionary an installed program names on a user's first start.
QString SystemDictionary();

// $XDG_CONFIG_HOME/tarvesk, or ~/.config/tarvesk when that variable is unset or not absolute.
QString UserFolder();

// Chooses the layout before the windows exist and returns its settings folder: the program's
// folder when settings.ini is there (its settings.ini, cipher.key and the working folder's
// intern.data must be the user's alone, EFolderRefused), else the user's folder (refused unless
// it and its files are the user's alone, EFolderRefused), which then also becomes the working
// folder, so that intern.data and a relative dictionary name are found there; the first start
// says so in one line on standard error.
QString ChooseFilesLayout(const QString& programFolder,
                          const QString& dictionary = SystemDictionary());

} // namespace tarvesk
