/*
 * Builds the environment: empty settings folder means the program's folder, whose read-only state
 * is checked once, at construction; copies share dialogs, engine maker and notice flag.
 */
#include "Environment.h"

#include "core/Folders.h"

#include <utility>

namespace tarvesk {

TEnvironment::TEnvironment(QString programFolder, IDialogs& dialogs,
                           SpeechEngineFactory speechEngines, QString settingsFolder)
    : programFolder_(WithSeparator(std::move(programFolder))),
      files_(settingsFolder.isEmpty() ? programFolder_ : std::move(settingsFolder)),
      dialogs_(&dialogs), speechEngines_(std::move(speechEngines)),
      readOnly_(FolderIsReadOnly(files_.Folder())) {}

TEnvironment TEnvironment::WithSettingsFolder(const QString& folder) const {
    // Goes through the constructor, so the new folder gets its own read-only check and a fresh
    // notice flag.
    return TEnvironment(programFolder_, *dialogs_, speechEngines_, folder);
}

bool TEnvironment::MayStore() const {
    if (!readOnly_)
        return true;
    // std::exchange sets the shared flag and returns its old value, so only the first caller shows
    // the notice.
    if (!std::exchange(*toldReadOnly_, true))
        dialogs_->ShowMessage(
            QStringLiteral("In %1 kann nichts gespeichert werden: der Ordner ist schreibgeschützt. "
                           "Ihre Änderungen gelten, bis Tarvesk endet.")
                .arg(files_.Folder()));
    return false;
}

TSpeechVoice TEnvironment::NewVoice() const {
    // Captures the dialogs pointer, not the environment.
    return TSpeechVoice([dialogs = dialogs_] { dialogs->Beep(); }, speechEngines_);
}

} // namespace tarvesk
