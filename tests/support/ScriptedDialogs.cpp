#include "ScriptedDialogs.h"

#include <algorithm>

namespace tarvesk::testing {

void ScriptedDialogs::Record(DialogEvent event) {
    events_.push_back(event);
    if (onEvent)
        onEvent(event);
}

void ScriptedDialogs::ShowMessage(const QString& text) {
    Record({DialogEvent::Message, text});
}

QString ScriptedDialogs::InputPassword(const QString& caption, const QString& prompt) {
    Record({DialogEvent::PasswordPrompt, caption + u'\n' + prompt});
    if (answers_.empty())
        return QString();
    QString answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedDialogs::ReportError(const QString& text) {
    Record({DialogEvent::ErrorReport, text});
}
void ScriptedDialogs::Beep() {
    Record({DialogEvent::Beep, QString()});
}
void ScriptedDialogs::RequestTerminate() {
    Record({DialogEvent::Terminate, QString()});
}

void ScriptedDialogs::AnswerPasswords(QStringList answers) {
    for (auto& a : answers)
        answers_.push_back(a);
}

QStringList ScriptedDialogs::Messages() const {
    QStringList out;
    for (const auto& e : events_)
        if (e.kind == DialogEvent::Message)
            out << e.text;
    return out;
}

QStringList ScriptedDialogs::Errors() const {
    QStringList out;
    for (const auto& e : events_)
        if (e.kind == DialogEvent::ErrorReport)
            out << e.text;
    return out;
}

int ScriptedDialogs::Beeps() const {
    return static_cast<int>(std::count_if(
        events_.begin(), events_.end(), [](const auto& e) { return e.kind == DialogEvent::Beep; }));
}

bool ScriptedDialogs::TerminateRequested() const {
    return std::any_of(events_.begin(), events_.end(),
                       [](const auto& e) { return e.kind == DialogEvent::Terminate; });
}

} // namespace tarvesk::testing
