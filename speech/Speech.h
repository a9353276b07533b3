// The voice that reads words aloud, and the five operations on it.
#pragma once

#include "core/Errors.h"
#include "core/Language.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tarvesk {

// A speech engine refused an operation, or there is no voice object; the text says why.
TARVESK_DECLARE_ERROR(ESpeechError, Exception);

// What the operations rely on of a speech engine. Errors are raised as tarvesk::Exception
// subclasses carrying the engine's error text.
class ISpeechEngine {
public:
    virtual ~ISpeechEngine() = default;
    // Queues the text behind earlier requests and returns at once; never interrupts or purges.
    virtual void Speak(const QString& text) = 0;
    virtual void SetRate(std::int32_t rate) = 0;
    // The installed voices' descriptions, in the engine's order (duplicates included).
    virtual QStringList VoiceDescriptions() = 0;
    // Makes the voice at that position of the last VoiceDescriptions() the current one.
    virtual void SelectVoice(int index) = 0;
    // Makes the engine's own voice for a language ("en", "de") the current one.
    virtual void SelectLanguage(const QString& language) = 0;
    // Stops what this program is saying and drops what it queued; a screen reader that speaks
    // through the same service is not touched.
    virtual void Stop() = 0;
};

// Makes a speech engine; empty for the real ones (see CreateVoice).
using SpeechEngineFactory = std::function<std::unique_ptr<ISpeechEngine>()>;
// Gives the one beep with which a failed Speak tells the user.
using Beeper = std::function<void()>;

// The main window's voice field: empty until CreateVoice fills it, with the engines CreateVoice
// makes and the beep Speak gives on a failure.
class TSpeechVoice {
public:
    explicit TSpeechVoice(Beeper beep, SpeechEngineFactory engines = {})
        : beep_(std::move(beep)), engines_(std::move(engines)) {}

    bool IsEmpty() const { return !engine_; }
    ISpeechEngine* Engine() const { return engine_.get(); }
    void Assign(std::unique_ptr<ISpeechEngine> engine) { engine_ = std::move(engine); }
    const SpeechEngineFactory& Engines() const { return engines_; }
    void Beep() const {
        if (beep_)
            beep_();
    }

    // The voice each language is read in: a position in the engine's voice list, or none for
    // the engine's own voice of that language; and the language the engine speaks in now.
    struct LanguageVoice {
        QString description;
        std::optional<int> index;
    };
    LanguageVoice& VoiceFor(TLanguage language) { return voices_[static_cast<int>(language)]; }
    // None when the engine's voice is not known to be either language's.
    std::optional<TLanguage> Current() const { return current_; }
    void SetCurrent(std::optional<TLanguage> language) { current_ = language; }

private:
    Beeper beep_;
    SpeechEngineFactory engines_;
    std::unique_ptr<ISpeechEngine> engine_;
    LanguageVoice voices_[2];
    // What the engine was set to last; the English voice is the one SelectVoice sets, and the
    // engine's first voice is taken for English.
    std::optional<TLanguage> current_ = TLanguage::English;
};

// Makes the voice object with the voice's own engine factory, or else the real engines: the
// desktop's speech service when it answers and has an output module that really speaks,
// espeak-ng otherwise.
// Raises EOleSysError, whose text gives each engine's reason, when neither can be made.
void CreateVoice(TSpeechVoice& SpeechVoice);
void SetRate(TSpeechVoice& SpeechVoice, std::int32_t Rate);
QStringList VoiceDescriptions(TSpeechVoice& SpeechVoice);
// The English voice. Exact comparison; the last match wins; no match changes nothing.
void SelectVoice(TSpeechVoice& SpeechVoice, const QString& Description);
// The voice German texts are read in, found as SelectVoice finds it; empty, or no match: the
// engine's own German voice. Takes effect with the next German text.
void SelectGermanVoice(TSpeechVoice& SpeechVoice, const QString& Description);
// Of these descriptions, the first of a German voice (see IsGermanVoice); -1 when none is.
int FirstGermanVoice(const QStringList& Descriptions);
// A voice for German by its description: speech-dispatcher's "name (de)" or "(de-…)", or
// espeak-ng's "German".
bool IsGermanVoice(const QString& Description);
// Never raises: an empty text sends nothing, any failure gives one beep. The text is read in the
// voice of its language.
void Speak(TSpeechVoice& SpeechVoice, const QString& Text,
           TLanguage Language = TLanguage::English) noexcept;
// Stops what the voice is saying and what it queued; never raises (a failure gives one beep).
void StopSpeaking(TSpeechVoice& SpeechVoice) noexcept;

} // namespace tarvesk
