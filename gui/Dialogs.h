// The one way the windows talk to the user: message boxes, the password prompt, the standard
// error report, the beep, and the request to end the application. The program shows Qt's boxes;
// a test answers through an implementation of its own, given in the environment.
#pragma once

#include "core/Errors.h"
#include "dictionary/PasswordPrompt.h"

#include <QMessageBox>
#include <QString>
#include <memory>

class QInputDialog;

namespace tarvesk {

class IDialogs : public IPasswordPrompt {
public:
    // ShowMessage: the caption "Tarvesk", lines separated by LF. InputPassword: each character
    // shows as "#". RequestTerminate: the message loop ends the next time it runs.

    // The standard error report: the error's text in a box with an error icon, caption "Tarvesk".
    virtual void ReportError(const QString& text) = 0;
    virtual void Beep() = 0;
};

// The caption of every box.
inline constexpr char16_t kAppTitle[] = u"Tarvesk";

// The boxes as the program shows them, caption "Tarvesk" and German buttons, in the program's
// text size and colours, fitted to their screen (gui/BoxFit.h); the caller runs them.
std::unique_ptr<QMessageBox> MessageBox(QMessageBox::Icon icon, const QString& text);
std::unique_ptr<QInputDialog> PasswordPrompt(const QString& caption, const QString& prompt);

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
template <typename F> void Guarded(IDialogs& dialogs, F&& work);
void ReportEscapedError(IDialogs& dialogs, const Exception& error);
void ReportEscapedError(IDialogs& dialogs, const std::exception& error);

template <typename F> void Guarded(IDialogs& dialogs, F&& work) {
    try {
        work();
    } catch (const Exception& error) {
        ReportEscapedError(dialogs, error);
    } catch (const std::exception& error) {
        ReportEscapedError(dialogs, error);
    }
}

} // namespace tarvesk
