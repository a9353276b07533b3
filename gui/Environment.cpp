#include "Environment.h"

#include "core/Folders.h"

namespace tarvesk {

TEnvironment::TEnvironment(QString programFolder, IDialogs& dialogs,
                           SpeechEngineFactory speechEngines, QString settingsFolder)
    : programFolder_(WithSeparator(std::move(programFolder))),
      files_(settingsFolder.isEmpty() ? programFolder_ : std::move(settingsFolder)),
      dialogs_(&dialogs), speechEngines_(std::move(speechEngines)) {}

TEnvironment TEnvironment::WithSettingsFolder(const QString& folder) const {
    return TEnvironment(programFolder_, *dialogs_, speechEngines_, folder);
}

TSpeechVoice TEnvironment::NewVoice() const {
    return TSpeechVoice([dialogs = dialogs_] { dialogs->Beep(); }, speechEngines_);
}

} // namespace tarvesk
