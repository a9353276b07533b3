// The one way every subsystem talks to the user: message boxes, the password prompt, the
// standard error report, the beep, and the request to end the application. Tests install
// their own implementation to answer instead of a person.
#pragma once

#include "Errors.h"

#include <QString>

namespace tarvesk {

class IDialogs {
public:
    virtual ~IDialogs() = default;

    // A modal box with the text (lines separated by LF), one OK button, the caption "Tarvesk".
    virtual void ShowMessage(const QString& text) = 0;
    // An input box whose characters show as "#"; the empty text when the user cancels.
    virtual QString InputPassword(const QString& caption, const QString& prompt) = 0;
    // The standard error report: the error's text in a box with an error icon, caption "Tarvesk".
    virtual void ReportError(const QString& text) = 0;
    virtual void Beep() = 0;
    // Asks the application to end: the message loop ends the next time it runs; the caller
    // itself goes on.
    virtual void RequestTerminate() = 0;
};

// The implementation in force; the Qt one unless a test installed another.
IDialogs& Dialogs();

// Installs an implementation for the life of the scope (tests).
class DialogsScope {
public:
    explicit DialogsScope(IDialogs& dialogs);
    ~DialogsScope();
    DialogsScope(const DialogsScope&) = delete;
    DialogsScope& operator=(const DialogsScope&) = delete;

private:
    IDialogs* previous_;
};

// The caption of every box.
inline constexpr char16_t kAppTitle[] = u"Tarvesk";

class QtDialogs final : public IDialogs {
public:
    void ShowMessage(const QString& text) override;
    QString InputPassword(const QString& caption, const QString& prompt) override;
    void ReportError(const QString& text) override;
    void Beep() override;
    void RequestTerminate() override;
};

// Runs an event handler's work; an error that leaves it goes to the standard error report
// instead of into the GUI toolkit.
template <typename F> void Guarded(F&& work);
void ReportEscapedError(const Exception& error);
void ReportEscapedError(const std::exception& error);

template <typename F> void Guarded(F&& work) {
    try {
        work();
    } catch (const Exception& error) {
        ReportEscapedError(error);
    } catch (const std::exception& error) {
        ReportEscapedError(error);
    }
}

} // namespace tarvesk
