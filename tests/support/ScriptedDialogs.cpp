/*
 * Stands in for the program's dialogs in tests: each call is appended to an event list, and where
 * a QApplication runs, the box the program would show is built but never run and measured into a
 * ShownBox. Password prompts take their answers from a queue filled by AnswerPasswords, and the
 * query methods filter the event list by kind.
 */
#include "ScriptedDialogs.h"

#include "gui/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace tarvesk::testing {

namespace {

// Widgets need a QApplication; under a plain QCoreApplication no box is built and Boxes() stays
// empty while events are still recorded.
bool WidgetsRun() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

ShownBox LookOf(QDialog& box, const QString& text) {
    box.ensurePolished();
    // The starting size and contrast sit high so that the first text's values replace them through
    // std::min; a box with no text keeps them.
    ShownBox shown{box.windowTitle(), text, {}, 1000, 21};
    for (QWidget* widget : box.findChildren<QWidget*>()) {
        widget->ensurePolished();
        QString shownText;
        if (auto* label = qobject_cast<QLabel*>(widget))
            shownText = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shownText = button->text();
        else if (qobject_cast<QLineEdit*>(widget))
            shownText = QStringLiteral("field");
        // Containers and empty labels or buttons show nothing and do not count; a line edit counts
        // even when it is empty.
        if (shownText.isEmpty())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown.buttons << button->text();
        const QFont& font = widget->font();
        // A font set in pixels is turned into points at the widget's DPI: 16 pixels at 96 DPI give
        // 16 × 72 / 96 = 12 points.
        const double points = font.pointSizeF() > 0
                                  ? font.pointSizeF()
                                  : font.pixelSize() * 72.0 / widget->logicalDpiY();
        shown.smallestPoints = std::min(shown.smallestPoints, points);
        const QPalette& palette = widget->palette();
        const bool field = qobject_cast<QLineEdit*>(widget) != nullptr;
        const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
        // The colour roles pair each text with the background it is drawn on: text on base for a
        // field, button text on button for a button, window text on window for the rest.
        const QPalette::ColorRole text =
            field ? QPalette::Text : (button ? QPalette::ButtonText : QPalette::WindowText);
        const QPalette::ColorRole background =
            field ? QPalette::Base : (button ? QPalette::Button : QPalette::Window);
        shown.lowestContrast = std::min(
            shown.lowestContrast, ContrastRatio(palette.color(text), palette.color(background)));
    }
    return shown;
}

} // namespace

void ScriptedDialogs::Record(DialogEvent event) {
    // Appended before onEvent runs, so the callback already finds the event in Events().
    events_.push_back(event);
    if (onEvent)
        onEvent(event);
}

void ScriptedDialogs::ShowMessage(const QString& text) {
    if (WidgetsRun())
        boxes_.push_back(LookOf(*MessageBox(QMessageBox::NoIcon, text), text));
    Record({DialogEvent::Message, text});
}

QString ScriptedDialogs::InputPassword(const QString& caption, const QString& prompt) {
    if (WidgetsRun())
        boxes_.push_back(LookOf(*PasswordPrompt(caption, prompt), prompt));
    Record({DialogEvent::PasswordPrompt, caption + u'\n' + prompt});
    // Each prompt consumes one scripted answer from the front; once they run out, every further
    // prompt returns an empty string.
    if (answers_.empty())
        return QString();
    QString answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedDialogs::ReportError(const QString& text) {
    if (WidgetsRun())
        boxes_.push_back(LookOf(*MessageBox(QMessageBox::Critical, text), text));
    Record({DialogEvent::ErrorReport, text});
}
void ScriptedDialogs::Beep() {
    Record({DialogEvent::Beep, QString()});
}
void ScriptedDialogs::RequestTerminate() {
    Record({DialogEvent::Terminate, QString()});
}

// Appends after any answers still waiting, so answers from two calls are used in call order.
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
    return std::any_of(
        events_.begin(), events_.end(),
        [](const auto& e) { return e.kind == DialogEvent::Terminate; });
}

} // namespace tarvesk::testing
