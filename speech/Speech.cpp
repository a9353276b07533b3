#include "Speech.h"

#include "EspeakEngine.h"
#include "SpeechDispatcherEngine.h"

namespace tarvesk {

namespace {

ISpeechEngine& EngineOf(TSpeechVoice& SpeechVoice) {
    if (SpeechVoice.IsEmpty())
        throw ESpeechError(QStringLiteral("Keine Sprachausgabe vorhanden."));
    return *SpeechVoice.Engine();
}

} // namespace

void CreateVoice(TSpeechVoice& SpeechVoice) {
    if (const auto& factory = SpeechVoice.Engines()) {
        auto engine = factory();
        if (!engine)
            throw EOleSysError(QStringLiteral("Die Sprachausgabe kann nicht erzeugt werden."));
        SpeechVoice.Assign(std::move(engine));
        return;
    }
    QString service;
    try {
        SpeechVoice.Assign(SpeechDispatcherEngine::Connect());
        return;
    } catch (const Exception& error) {
        service = error.Message();
    }
    try {
        SpeechVoice.Assign(std::make_unique<EspeakEngine>(EspeakEngine::Output::Playback));
        return;
    } catch (const Exception& error) {
        throw EOleSysError(QStringLiteral("Die Sprachausgabe kann nicht erzeugt werden.\n"
                                          "Sprachdienst: %1\neSpeak NG: %2")
                               .arg(service, error.Message()));
    }
}

void SetRate(TSpeechVoice& SpeechVoice, std::int32_t Rate) {
    EngineOf(SpeechVoice).SetRate(Rate);
}

QStringList VoiceDescriptions(TSpeechVoice& SpeechVoice) {
    return EngineOf(SpeechVoice).VoiceDescriptions();
}

void SelectVoice(TSpeechVoice& SpeechVoice, const QString& Description) {
    ISpeechEngine& engine = EngineOf(SpeechVoice);
    const QStringList voices = engine.VoiceDescriptions();
    // Every match is assigned in turn, so of equal descriptions the last one stays selected.
    for (int i = 0; i < voices.size(); ++i)
        if (voices[i] == Description)
            engine.SelectVoice(i);
}

void Speak(TSpeechVoice& SpeechVoice, const QString& Text) noexcept {
    if (Text.isEmpty())
        return;
    try {
        EngineOf(SpeechVoice).Speak(Text);
    } catch (...) {
        // Speech never reports in words: whatever failed, the user hears one beep.
        SpeechVoice.Beep();
    }
}

} // namespace tarvesk
