#include "Dialogs.h"

#include "Appearance.h"
#include "Application.h"
#include "BoxFit.h"
#include "core/Errors.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

namespace tarvesk {

namespace {

QString Title() {
    return QString::fromUtf16(kAppTitle);
}

} // namespace

std::unique_ptr<QMessageBox> MessageBox(QMessageBox::Icon icon, const QString& text) {
    // A box before the main window (the folder refused or held, a program that does not answer)
    // is read as every later one is.
    RegisterTahoma();
    EnsureLook();
    auto box = FittedMessageBox(icon, Title(), text);
    // An error's text is shown as it is, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    return box;
}

std::unique_ptr<QInputDialog> PasswordPrompt(const QString& caption, const QString& prompt) {
    auto dialog = FittedInputDialog();
    dialog->setWindowTitle(caption);
    dialog->setLabelText(prompt);
    dialog->setTextEchoMode(QLineEdit::Password);
    dialog->setTextValue(QString());
    dialog->setOkButtonText(QStringLiteral("OK"));
    dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    // Each typed character shows as "#", like the password fields of the settings window.
    InstallProgramStyle();
    return dialog;
}

void QtDialogs::ShowMessage(const QString& text) {
    MessageBox(QMessageBox::NoIcon, text)->exec();
}

QString QtDialogs::InputPassword(const QString& caption, const QString& prompt) {
    const auto dialog = PasswordPrompt(caption, prompt);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->textValue();
}

void QtDialogs::ReportError(const QString& text) {
    MessageBox(QMessageBox::Critical, text)->exec();
}

void QtDialogs::Beep() {
    QApplication::beep();
}

void QtDialogs::RequestTerminate() {
    // Queued, so that it takes effect once the message loop runs, also during start-up.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void ReportEscapedError(IDialogs& dialogs, const Exception& error) {
    dialogs.ReportError(error.Message());
}

void ReportEscapedError(IDialogs& dialogs, const std::exception& error) {
    dialogs.ReportError(QString::fromUtf8(error.what()));
}

} // namespace tarvesk
