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

// What a box would have shown: built as the program builds it, but never run.
struct ShownBox {
    QString title;
    QString text; // for a prompt: its prompt
    QStringList buttons;
    // The smallest point size of any text in it.
    double smallestPoints = 0;
    // The lowest contrast ratio of a text and its background in it.
    double lowestContrast = 0;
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
    // The boxes in the order they were asked for; none where there is no widget application.
    const std::vector<ShownBox>& Boxes() const { return boxes_; }
    QStringList Messages() const;
    QStringList Errors() const;
    int Beeps() const;
    bool TerminateRequested() const;
    void Clear() {
        events_.clear();
        boxes_.clear();
    }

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
    std::vector<ShownBox> boxes_;
    std::deque<QString> answers_;
};

} // namespace tarvesk::testing
