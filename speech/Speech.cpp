#include "Speech.h"

#include "EspeakEngine.h"
#include "SpeechDispatcherEngine.h"

#include <QRegularExpression>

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

namespace {

// The first voice of the language in the list; none when there is none.
std::optional<int> FirstVoiceOf(const QStringList& voices, TLanguage language) {
    static const QRegularExpression english(
        QStringLiteral(R"(\((en|eng)([-_][^)]*)?\)\s*$|^\s*English\b)"),
        QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < voices.size(); ++i) {
        const bool match = language == TLanguage::German ? IsGermanVoice(voices[i])
                                                         : english.match(voices[i]).hasMatch();
        if (match)
            return i;
    }
    return std::nullopt;
}

// Once a voice is chosen by name for one language, the engine keeps it for every text until
// another is chosen by name (speech-dispatcher does not give it up for a language), so the
// other language needs a voice by name too: its first one in the same list.
void NameTheOtherVoice(TSpeechVoice& SpeechVoice, const QStringList& voices) {
    auto& english = SpeechVoice.VoiceFor(TLanguage::English);
    auto& german = SpeechVoice.VoiceFor(TLanguage::German);
    const bool chosen = (english.index && !english.description.isEmpty()) ||
                        (german.index && !german.description.isEmpty());
    if (!chosen)
        return;
    if (english.description.isEmpty())
        english.index = FirstVoiceOf(voices, TLanguage::English);
    if (german.description.isEmpty())
        german.index = FirstVoiceOf(voices, TLanguage::German);
}

} // namespace

void SelectVoice(TSpeechVoice& SpeechVoice, const QString& Description) {
    ISpeechEngine& engine = EngineOf(SpeechVoice);
    const QStringList voices = engine.VoiceDescriptions();
    auto& english = SpeechVoice.VoiceFor(TLanguage::English);
    // Every match is assigned in turn, so of equal descriptions the last one stays selected.
    for (int i = 0; i < voices.size(); ++i) {
        if (voices[i] == Description) {
            engine.SelectVoice(i);
            english = {Description, i};
            SpeechVoice.SetCurrent(TLanguage::English);
        }
    }
    NameTheOtherVoice(SpeechVoice, voices);
}

void SelectGermanVoice(TSpeechVoice& SpeechVoice, const QString& Description) {
    ISpeechEngine& engine = EngineOf(SpeechVoice);
    auto& german = SpeechVoice.VoiceFor(TLanguage::German);
    const auto& english = SpeechVoice.VoiceFor(TLanguage::English);
    german = {};
    // The next German text selects it anew.
    if (SpeechVoice.Current() == TLanguage::German)
        SpeechVoice.SetCurrent(std::nullopt);
    // Nothing chosen by name in either language: each is the engine's own, found by language
    // without the listing, which takes seconds on speech-dispatcher.
    if (Description.isEmpty() && (english.description.isEmpty() || !english.index))
        return;
    const QStringList voices = engine.VoiceDescriptions();
    const int found = static_cast<int>(voices.lastIndexOf(Description));
    if (!Description.isEmpty() && found >= 0)
        german = {Description, found};
    NameTheOtherVoice(SpeechVoice, voices);
}

bool IsGermanVoice(const QString& Description) {
    static const QRegularExpression german(
        QStringLiteral(R"(\((de|ger|deu)([-_][^)]*)?\)\s*$|^\s*(German|Deutsch)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return german.match(Description).hasMatch();
}

int FirstGermanVoice(const QStringList& Descriptions) {
    for (int i = 0; i < Descriptions.size(); ++i)
        if (IsGermanVoice(Descriptions[i]))
            return i;
    return -1;
}

namespace {

// The engine set to the voice of the text's language, when it speaks another one now.
void UseLanguage(TSpeechVoice& SpeechVoice, ISpeechEngine& engine, TLanguage language) {
    if (SpeechVoice.Current() == language)
        return;
    const auto& voice = SpeechVoice.VoiceFor(language);
    if (voice.index)
        engine.SelectVoice(*voice.index);
    else
        engine.SelectLanguage(language == TLanguage::German ? QStringLiteral("de")
                                                            : QStringLiteral("en"));
    SpeechVoice.SetCurrent(language);
}

} // namespace

void Speak(TSpeechVoice& SpeechVoice, const QString& Text, TLanguage Language) noexcept {
    if (Text.isEmpty())
        return;
    try {
        ISpeechEngine& engine = EngineOf(SpeechVoice);
        UseLanguage(SpeechVoice, engine, Language);
        engine.Speak(Text);
    } catch (...) {
        // Speech never reports in words: whatever failed, the user hears one beep.
        SpeechVoice.Beep();
    }
}

void StopSpeaking(TSpeechVoice& SpeechVoice) noexcept {
    try {
        EngineOf(SpeechVoice).Stop();
    } catch (...) {
        SpeechVoice.Beep();
    }
}

} // namespace tarvesk
