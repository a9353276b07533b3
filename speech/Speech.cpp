#include "Speech.h"

#include "EspeakEngine.h"
#include "RequestQueue.h"
#include "SpeechDispatcherEngine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <future>

namespace tarvesk {

namespace {

using State = TSpeechVoice::State;

ISpeechEngine& EngineOf(State& state) {
    if (!state.engine)
        throw ESpeechError(QStringLiteral("Keine Sprachausgabe vorhanden."));
    return *state.engine;
}

// Runs the work on the thread of the application's event loop, or here where there is none,
// unless the voice is gone by then: whatever the work would tell, no one listens any more.
void OnApplicationThread(const std::shared_ptr<State>& state, std::function<void()> work) {
    auto unlessGone = [state, work = std::move(work)] {
        if (!state->gone)
            work();
    };
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(unlessGone), Qt::QueuedConnection);
    else
        unlessGone();
}

} // namespace

TSpeechVoice::TSpeechVoice(Beeper beep, SpeechEngineFactory engines)
    : state_(std::make_shared<State>()), engines_(std::move(engines)) {
    state_->beep = std::move(beep);
}

TSpeechVoice::~TSpeechVoice() {
    if (state_)
        state_->gone = true;
}

TSpeechVoice::TSpeechVoice(TSpeechVoice&&) noexcept = default;
TSpeechVoice& TSpeechVoice::operator=(TSpeechVoice&&) noexcept = default;

void TSpeechVoice::Assign(std::unique_ptr<ISpeechEngine> engine) {
    queue_.reset();
    // A request of the old queue may still run on the old engine and change its state: it keeps
    // that state, and the new engine starts with one of its own (the beep never changes).
    if (state_.use_count() > 1) {
        auto fresh = std::make_shared<State>();
        fresh->beep = state_->beep;
        state_->gone = true;
        state_ = std::move(fresh);
    }
    state_->engine = std::move(engine);
    if (state_->engine && state_->engine->WaitsForService())
        queue_ = std::make_unique<detail::TRequestQueue>();
}

bool TSpeechVoice::RunsAside() const {
    return queue_ != nullptr;
}

void TSpeechVoice::Request(std::function<void(State&)> request, bool text) {
    if (!queue_) {
        request(*state_);
        return;
    }
    queue_->Post(
        [state = state_, request = std::move(request)] {
            try {
                request(*state);
            } catch (...) {
                // Speech never reports in words: whatever failed, the user hears one beep.
                OnApplicationThread(state, [state] {
                    if (state->beep)
                        state->beep();
                });
            }
        },
        text);
}

void TSpeechVoice::DropTexts() {
    if (queue_)
        queue_->DropTexts();
}

std::shared_ptr<TSpeechVoice::State> TSpeechVoice::Shared() const {
    return state_;
}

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
    SpeechVoice.Request([Rate](State& state) { EngineOf(state).SetRate(Rate); });
}

QStringList VoiceDescriptions(TSpeechVoice& SpeechVoice) {
    if (!SpeechVoice.RunsAside())
        return EngineOf(*SpeechVoice.Shared()).VoiceDescriptions();
    // After the requests made before, as a caller that waits expects.
    auto promise = std::make_shared<std::promise<QStringList>>();
    std::future<QStringList> listed = promise->get_future();
    SpeechVoice.Request([promise](State& state) {
        try {
            promise->set_value(EngineOf(state).VoiceDescriptions());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return listed.get();
}

void ListVoices(TSpeechVoice& SpeechVoice, QObject* context,
                std::function<void(const QStringList&)> listed,
                std::function<void(const QString&)> failed) {
    if (!SpeechVoice.RunsAside()) {
        listed(VoiceDescriptions(SpeechVoice));
        return;
    }
    const std::shared_ptr<State> shared = SpeechVoice.Shared();
    SpeechVoice.Request([shared, receiver = QPointer<QObject>(context), listed = std::move(listed),
                         failed = std::move(failed)](State& state) {
        // Handed over where `context` lives, and only while it does.
        const auto answer = [&](std::function<void()> work) {
            OnApplicationThread(shared, [receiver, work = std::move(work)] {
                if (receiver)
                    work();
            });
        };
        try {
            QStringList voices = EngineOf(state).VoiceDescriptions();
            answer([listed, voices = std::move(voices)] { listed(voices); });
        } catch (const Exception& error) {
            answer([failed, reason = error.Message()] { failed(reason); });
        } catch (const std::exception& error) {
            answer([failed, reason = QString::fromLocal8Bit(error.what())] { failed(reason); });
        }
    });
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

TSpeechVoice::LanguageVoice& VoiceOf(State& state, TLanguage language) {
    return state.voices[static_cast<int>(language)];
}

// Once a voice is chosen by name for one language, the engine keeps it for every text until
// another is chosen by name (speech-dispatcher does not give it up for a language), so the
// other language needs a voice by name too: its first one in the same list.
void NameTheOtherVoice(State& state, const QStringList& voices) {
    auto& english = VoiceOf(state, TLanguage::English);
    auto& german = VoiceOf(state, TLanguage::German);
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
    SpeechVoice.Request([Description](State& state) {
        ISpeechEngine& engine = EngineOf(state);
        const QStringList voices = engine.VoiceDescriptions();
        auto& english = VoiceOf(state, TLanguage::English);
        // Every match is assigned in turn, so of equal descriptions the last one stays selected.
        for (int i = 0; i < voices.size(); ++i) {
            if (voices[i] == Description) {
                engine.SelectVoice(i);
                english = {Description, i};
                state.current = TLanguage::English;
            }
        }
        NameTheOtherVoice(state, voices);
    });
}

void SelectGermanVoice(TSpeechVoice& SpeechVoice, const QString& Description) {
    SpeechVoice.Request([Description](State& state) {
        ISpeechEngine& engine = EngineOf(state);
        auto& german = VoiceOf(state, TLanguage::German);
        const auto& english = VoiceOf(state, TLanguage::English);
        german = {};
        // The next German text selects it anew.
        if (state.current == TLanguage::German)
            state.current = std::nullopt;
        // Nothing chosen by name in either language: each is the engine's own, found by
        // language without the listing, which takes seconds on speech-dispatcher.
        if (Description.isEmpty() && (english.description.isEmpty() || !english.index))
            return;
        const QStringList voices = engine.VoiceDescriptions();
        const int found = static_cast<int>(voices.lastIndexOf(Description));
        if (!Description.isEmpty() && found >= 0)
            german = {Description, found};
        NameTheOtherVoice(state, voices);
    });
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
void UseLanguage(State& state, ISpeechEngine& engine, TLanguage language) {
    if (state.current == language)
        return;
    const auto& voice = VoiceOf(state, language);
    if (voice.index)
        engine.SelectVoice(*voice.index);
    else
        engine.SelectLanguage(language == TLanguage::German ? QStringLiteral("de")
                                                            : QStringLiteral("en"));
    state.current = language;
}

} // namespace

void Speak(TSpeechVoice& SpeechVoice, const QString& Text, TLanguage Language) noexcept {
    if (Text.isEmpty())
        return;
    try {
        SpeechVoice.Request(
            [Text, Language](State& state) {
                ISpeechEngine& engine = EngineOf(state);
                UseLanguage(state, engine, Language);
                engine.Speak(Text);
            },
            true);
    } catch (...) {
        // Speech never reports in words: whatever failed, the user hears one beep.
        SpeechVoice.Beep();
    }
}

void StopSpeaking(TSpeechVoice& SpeechVoice) noexcept {
    try {
        // What waits is dropped here; what the service has is stopped there.
        SpeechVoice.DropTexts();
        SpeechVoice.Request([](State& state) { EngineOf(state).Stop(); });
    } catch (...) {
        SpeechVoice.Beep();
    }
}

} // namespace tarvesk
