// The voice that reads words aloud, and the five operations on it.
#pragma once

#include "core/Errors.h"
#include "core/Language.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QObject;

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
    // Whether an operation waits for another process (a speech service), which may take seconds
    // to answer or hang: the voice then makes its requests from a thread of its own.
    virtual bool WaitsForService() const { return false; }
};

namespace detail {
class TRequestQueue;
}

// Makes a speech engine; empty for the real ones (see CreateVoice).
using SpeechEngineFactory = std::function<std::unique_ptr<ISpeechEngine>()>;
// Gives the one beep with which a failed Speak tells the user.
using Beeper = std::function<void()>;

// The main window's voice field: empty until CreateVoice fills it, with the engines CreateVoice
// makes and the beep Speak gives on a failure.
//
// An engine that waits for a service (WaitsForService) is asked from a thread of the voice's own,
// one request after another in the order made, and the caller never waits: the operations below
// then return at once, and a failure gives the beep instead of an error. The beep and the voice
// list (ListVoices) come back to the thread that runs the application's event loop.
class TSpeechVoice {
public:
    // The voice each language is read in: a position in the engine's voice list, or none for
    // the engine's own voice of that language.
    struct LanguageVoice {
        QString description;
        std::optional<int> index;
    };
    // What the operations work on; a request made from the voice's thread holds it, so that it
    // may outlive the voice.
    struct State {
        Beeper beep;
        std::unique_ptr<ISpeechEngine> engine;
        LanguageVoice voices[2];
        // What the engine was set to last; the English voice is the one SelectVoice sets, and
        // the engine's first voice is taken for English.
        std::optional<TLanguage> current = TLanguage::English;
        // Set once the voice is gone: nothing of a late request reaches the user then.
        std::atomic<bool> gone = false;
    };

    explicit TSpeechVoice(Beeper beep, SpeechEngineFactory engines = {});
    ~TSpeechVoice();
    TSpeechVoice(TSpeechVoice&&) noexcept;
    TSpeechVoice& operator=(TSpeechVoice&&) noexcept;

    bool IsEmpty() const { return !state_->engine; }
    ISpeechEngine* Engine() const { return state_->engine.get(); }
    void Assign(std::unique_ptr<ISpeechEngine> engine);
    const SpeechEngineFactory& Engines() const { return engines_; }
    void Beep() const {
        if (state_->beep)
            state_->beep();
    }

    LanguageVoice& VoiceFor(TLanguage language) {
        return state_->voices[static_cast<int>(language)];
    }
    // None when the engine's voice is not known to be either language's.
    std::optional<TLanguage> Current() const { return state_->current; }
    void SetCurrent(std::optional<TLanguage> language) { state_->current = language; }

    // Runs `request` on the state: at once where the engine answers at once, else from the
    // voice's thread after the requests made before. A text to say (`text`) is dropped by
    // StopSpeaking while it waits. Where the request runs at once, its error passes to the
    // caller; from the voice's thread, an error gives the beep.
    void Request(std::function<void(State&)> request, bool text = false);
    // Whether requests run from the voice's own thread.
    bool RunsAside() const;
    // Drops the texts to say that wait for the voice's thread.
    void DropTexts();

private:
    friend QStringList VoiceDescriptions(TSpeechVoice& SpeechVoice);
    friend void ListVoices(TSpeechVoice& SpeechVoice, QObject* context,
                           std::function<void(const QStringList&)> listed,
                           std::function<void(const QString&)> failed);
    std::shared_ptr<State> Shared() const;

    std::shared_ptr<State> state_;
    SpeechEngineFactory engines_;
    std::unique_ptr<detail::TRequestQueue> queue_;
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
// The installed voices' descriptions, handed to `listed` (or the error's text to `failed`) on
// the thread of `context`, unless `context` is gone by then. Where the engine answers at once,
// `listed` runs before this returns and an error is raised as VoiceDescriptions raises it;
// otherwise this returns at once and the list comes when the service gives it.
void ListVoices(TSpeechVoice& SpeechVoice, QObject* context,
                std::function<void(const QStringList&)> listed,
                std::function<void(const QString&)> failed);
// Never raises: an empty text sends nothing, any failure gives one beep. The text is read in the
// voice of its language.
void Speak(TSpeechVoice& SpeechVoice, const QString& Text,
           TLanguage Language = TLanguage::English) noexcept;
// Stops what the voice is saying and what it queued; never raises (a failure gives one beep).
void StopSpeaking(TSpeechVoice& SpeechVoice) noexcept;

} // namespace tarvesk
