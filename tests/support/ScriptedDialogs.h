// Boxes that record what the user would have seen and answer password prompts from
// a script, so that tests never block on a modal box.
#pragma once

#include "gui/Dialogs.h"
#include "gui/Environment.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace tarvesk::testing {

struct DialogEvent {
    enum Kind { Message, PasswordPrompt, ErrorReport, Beep, Terminate };
    Kind kind;
    QString text; // message or error text; for a prompt: caption + "\n" + prompt
    bool operator==(const DialogEvent&) const = default;
};

class ScriptedDialogs final : public IDialogs {
public:
    void ShowMessage(const QString& text) override;
    QString InputPassword(const QString& caption, const QString& prompt) override;
    void ReportError(const QString& text) override;
    void Beep() override;
    void RequestTerminate() override;

    // Answers for the next password prompts, in order; an unscripted prompt answers "" (cancel).
    void AnswerPasswords(QStringList answers);
    // Called on each message or error report, for tests that act while a box would be open.
    std::function<void(const DialogEvent&)> onEvent;

    const std::vector<DialogEvent>& Events() const { return events_; }
    QStringList Messages() const;
    QStringList Errors() const;
    int Beeps() const;
    bool TerminateRequested() const;
    void Clear() { events_.clear(); }

    // An environment in `folder` whose boxes are these; its voice makes the real engines unless
    // `engines` says otherwise.
    TEnvironment Environment(const QString& folder, SpeechEngineFactory engines = {}) {
        return TEnvironment(folder, *this, std::move(engines));
    }
    // A voice field that beeps here.
    TSpeechVoice Voice(SpeechEngineFactory engines = {}) {
        return TSpeechVoice([this] { Beep(); }, std::move(engines));
    }

private:
    void Record(DialogEvent event);

    std::vector<DialogEvent> events_;
    std::deque<QString> answers_;
};

} // namespace tarvesk::testing
