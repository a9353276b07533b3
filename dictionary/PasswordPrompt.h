// What opening a password-protected Access file needs of the user: a second chance at the
// password, and the messages and the end of the program that follow it.
#pragma once

#include "core/Errors.h"

#include <QString>

namespace tarvesk {

// The file's password is another. Users see the provider's error as it always was.
class EWrongPassword final : public EOleException {
public:
    EWrongPassword()
        : EOleException(QStringLiteral("EOleException"),
                        QStringLiteral("Kein zulässiges Kennwort")) {}
};

class IPasswordPrompt {
public:
    virtual ~IPasswordPrompt() = default;
    // An input box whose characters are hidden; the empty text when the user cancels.
    virtual QString InputPassword(const QString& caption, const QString& prompt) = 0;
    // A modal box with the text and one OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // Asks the application to end once its message loop runs again; the caller goes on.
    virtual void RequestTerminate() = 0;
};

// For a caller with no one to ask, such as the import tool or a benchmark: a wrong password
// stays the connection's error.
class TUnattendedPasswordPrompt final : public IPasswordPrompt {
public:
    QString InputPassword(const QString&, const QString&) override { throw EWrongPassword(); }
    // Not reached: the refused prompt ends the opening first.
    void ShowMessage(const QString&) override {}
    // There is no message loop to end.
    void RequestTerminate() override {}
};

} // namespace tarvesk
