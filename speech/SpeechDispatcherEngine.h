// The desktop's speech service, speech-dispatcher, as a voice object. The screen reader speaks
// through the same service, so this engine queues behind it and stops only its own messages.
#pragma once

#include "speech/Speech.h"

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvesk {

class SpeechDispatcherEngine final : public ISpeechEngine {
public:
    // Connects to the user's service, starting it on demand as its other clients do; raises
    // ESpeechError with the library's reason when that fails, when the service does not answer
    // within two seconds, and when it has no output module but "dummy", which answers every
    // text with a recorded message.
    static std::unique_ptr<SpeechDispatcherEngine> Connect();
    ~SpeechDispatcherEngine() override;

    void Speak(const QString& text) override;
    void SetRate(std::int32_t rate) override;
    QStringList VoiceDescriptions() override;
    void SelectVoice(int index) override;
    void SelectLanguage(const QString& language) override;
    void Stop() override;
    // Each operation is an exchange with the service, which may hang.
    bool WaitsForService() const override { return true; }

    // Our rate -10..10 on the service's -100..100 scale; beyond that the fastest or slowest.
    static int ServiceRate(std::int32_t rate);

    // The voices of a reply to LIST SYNTHESIS_VOICES in the reply's order: the names the service
    // takes back, and the descriptions shown, "name (language)" or the bare name.
    struct VoiceList {
        std::vector<QByteArray> names;
        QStringList descriptions;
    };
    // Reads the reply in one pass. An error reply, or a line that is no voice, raises
    // ESpeechError with the service's text.
    static VoiceList ParseVoiceList(std::string_view reply);
    // The module names of a reply to LIST OUTPUT_MODULES, raising as ParseVoiceList does.
    static QStringList ParseModuleList(std::string_view reply);

private:
    // Owns the library's connection, whose type cannot be declared here.
    class Connection;
    explicit SpeechDispatcherEngine(std::unique_ptr<Connection> connection);
    // Runs one exchange with the service, waiting at most `limit` for each answer; a service
    // that does not answer in time is a failure at once. When the connection turns out lost
    // (the exchange returns false, or there is no connection), it is opened again once, the
    // rate and voice set so far are restored, and the exchange runs again; only then is it a
    // failure.
    void Exchange(const std::function<bool(Connection&)>& exchange,
                  std::chrono::milliseconds limit);
    // Sends one protocol command; raises the service's reply when it is not a success.
    void Command(const QByteArray& command);

    std::unique_ptr<Connection> connection_;
    // The voice names of the last listing, so that a position maps to the voice it showed.
    std::vector<QByteArray> voiceNames_;
    // What a new connection must be told again: the service keeps them per connection.
    std::optional<QByteArray> rateCommand_;
    std::optional<QByteArray> voiceCommand_;
};

} // namespace tarvesk
