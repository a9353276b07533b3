// Errors carry a class name and a message, as the user sees them in message boxes.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace tarvesk {

class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : Exception(QStringLiteral("Exception"), std::move(message)) {}

    // The stable name of the error's kind; messages show it next to the text.
    const QString& ClassName() const noexcept { return className_; }
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

protected:
    Exception(QString className, QString message)
        : className_(std::move(className)), message_(std::move(message)),
          utf8_(message_.toStdString()) {}

private:
    QString className_;
    QString message_;
    std::string utf8_;
};

// Declares an error kind whose class name is its own C++ name.
#define TARVESK_DECLARE_ERROR(Name, Base)                                                          \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        explicit Name(QString message) : Base(QStringLiteral(#Name), std::move(message)) {}        \
                                                                                                   \
    protected:                                                                                     \
        Name(QString className, QString message)                                                   \
            : Base(std::move(className), std::move(message)) {}                                    \
    }

// A text that is no integer.
TARVESK_DECLARE_ERROR(EConvertError, Exception);
// settings.ini cannot be written.
TARVESK_DECLARE_ERROR(EIniFileException, Exception);
// A file cannot be created (the password store at a save).
TARVESK_DECLARE_ERROR(EFCreateError, Exception);
// A file cannot be opened.
TARVESK_DECLARE_ERROR(EFOpenError, Exception);
// Reading or writing an open file failed.
TARVESK_DECLARE_ERROR(EInOutError, Exception);
// Errors of the Access back end, as the OLE DB provider reports them.
TARVESK_DECLARE_ERROR(EOleException, Exception);
// A system facility (speech engine, component) could not be created.
TARVESK_DECLARE_ERROR(EOleSysError, Exception);
// Errors of the database back ends other than Access provider errors.
TARVESK_DECLARE_ERROR(EDatabaseError, Exception);

} // namespace tarvesk
