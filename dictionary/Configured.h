// The dictionary the settings name, opened as a start opens it, for the window and the terminal
// alike: the files a start needs, the password from the store, the back end the settings choose.
// What stops the opening is an error whose message is what the user is told.
#pragma once

#include "core/Errors.h"
#include "core/Folders.h"
#include "dictionary/PasswordPrompt.h"
#include "dictionary/TSQLAbfragen.h"
#include "settings/Settings.h"

#include <QString>
#include <memory>

namespace tarvesk {

// A file a start needs is missing: "Datei nicht gefunden: " and its bare name.
class EDataFileMissing final : public Exception {
public:
    EDataFileMissing(const QString& shown, QString fullName);
    // Where it was looked for.
    const QString& FullName() const noexcept { return fullName_; }

private:
    QString fullName_;
};

// The dictionary file that the settings name is missing: "Datenbank nicht gefunden: ", its name
// as given and, for the system's dictionary, the package that builds it.
TARVESK_DECLARE_ERROR(EDatabaseMissing, Exception);
// The back end did not open: "Fehler beim Herstellen einer Verbindung zur Datenbank: " (a file)
// or "… zum Server: " (MySQL), then the back end's error, its class name, two blanks, its text.
TARVESK_DECLARE_ERROR(EConnectionFailed, Exception);
// The password asked for was wrong again: the prompt has told the user and asked the program to
// end; there is nothing more to say.
TARVESK_DECLARE_ERROR(EPasswordRefused, Exception);

// intern.data and settings.ini where the program was started, then cipher.key beside the
// settings; raises EDataFileMissing for the first that is missing (a folder counts as missing).
void RequireDataFiles(const TSettingsFiles& files);

// A dictionary file (.mdb, .accdb, .sqlite) with its password; a wrong Access password asks once
// through `prompt`. Raises EDatabaseMissing, EConnectionFailed or EPasswordRefused.
std::unique_ptr<TSQLAbfrage> OpenDictionaryFile(const QString& fileName, const QString& password,
                                                IPasswordPrompt& prompt);

// The dictionary of the back end that `stored` names, with its password from the store, read
// at once under the folder's lock and both released before anything waits for the user or a
// server. Null for a back end that is neither ACCESS nor MYSQL. Raises what OpenDictionaryFile
// raises, EConnectionFailed for a MySQL server, and the store's or the lock's own errors.
std::unique_ptr<TSQLAbfrage> OpenConfiguredDictionary(const TSettingsFiles& files,
                                                      const settings::TStartupSettings& stored,
                                                      IPasswordPrompt& prompt);

} // namespace tarvesk
