// Where settings.ini, cipher.key and intern.data live. A settings.ini beside the executable
// keeps the portable layout: the executable's folder and the working folder, as always. An
// installed program cannot write beside itself and is started from a menu in the home folder,
// so without that file the user's own folder holds all three, made on the first start.
#pragma once

#include <QString>

namespace tarvesk {

// The dictionary an installed program names on a user's first start.
QString SystemDictionary();

// $XDG_CONFIG_HOME/tarvesk, or ~/.config/tarvesk when that variable is unset or not absolute.
QString UserFolder();

// Makes `folder` (mode 0700 when new), refuses it unless it and its files are the user's alone
// (EFolderRefused, an existing folder is set to 0700) and, when it has no settings.ini, makes
// the files of a first start as the default installation makes them, holding the folder's
// lock: a new cipher.key, intern.data with empty passwords, and settings.ini naming
// `dictionary`. Files already there stay; a cipher.key is never made beside an existing
// intern.data (EFCreateError). True when settings.ini was made.
bool PrepareUserFolder(const QString& folder, const QString& dictionary);

// Chooses the layout before the windows exist and makes its folder the settings folder: the
// program's folder when settings.ini is there (its settings.ini, cipher.key and the working
// folder's intern.data must be the user's alone, EFolderRefused), else the user's folder, which
// then also becomes the working folder, so that intern.data and a relative dictionary name are
// found there; the first start says so in one line on standard error.
void ChooseFilesLayout(const QString& programFolder,
                       const QString& dictionary = SystemDictionary());

} // namespace tarvesk
