// What the program takes from the world around it, handed to the application entry and to the
// windows that need it: the program's folder, the settings folder chosen at start, the boxes it
// shows the user, and the maker of the voice's engines. The program makes one from its own folder
// and Qt's boxes; a test makes its own.
#pragma once

#include "Dialogs.h"
#include "core/Folders.h"
#include "speech/Speech.h"

#include <QString>
#include <memory>

namespace tarvesk {

class TEnvironment {
public:
    // `dialogs` must outlive the environment. An empty `speechEngines` makes the real ones; an
    // empty `settingsFolder` is the program's folder, the portable layout.
    TEnvironment(QString programFolder, IDialogs& dialogs, SpeechEngineFactory speechEngines = {},
                 QString settingsFolder = {});

    // The executable's folder, with its trailing separator.
    const QString& ProgramFolder() const { return programFolder_; }
    // settings.ini, cipher.key and intern.data.
    const TSettingsFiles& Files() const { return files_; }
    // The same environment over another settings folder.
    TEnvironment WithSettingsFolder(const QString& folder) const;
    IDialogs& Dialogs() const { return *dialogs_; }
    const SpeechEngineFactory& SpeechEngines() const { return speechEngines_; }
    // A voice field that makes its engines and beeps here.
    TSpeechVoice NewVoice() const;

    // Whether the settings folder could not be written when the environment was made (a
    // read-only installation: it starts and looks up, and keeps its changes for the run).
    bool ReadOnly() const { return readOnly_; }
    // Whether a change may be stored: false in a read-only folder, where the first that asks
    // tells the user, once for the run, that nothing can be stored there.
    bool MayStore() const;

private:
    QString programFolder_;
    TSettingsFiles files_;
    IDialogs* dialogs_;
    SpeechEngineFactory speechEngines_;
    bool readOnly_ = false;
    // Shared by the copies: the user is told once.
    std::shared_ptr<bool> toldReadOnly_ = std::make_shared<bool>(false);
};

} // namespace tarvesk
