#include "Environment.h"

#include "core/Folders.h"

namespace tarvesk {

TEnvironment::TEnvironment(QString programFolder, IDialogs& dialogs,
                           SpeechEngineFactory speechEngines)
    : programFolder_(WithSeparator(std::move(programFolder))), dialogs_(dialogs),
      speechEngines_(std::move(speechEngines)) {}

TSpeechVoice TEnvironment::NewVoice() const {
    return TSpeechVoice([&dialogs = dialogs_] { dialogs.Beep(); }, speechEngines_);
}

} // namespace tarvesk
