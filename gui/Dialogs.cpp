#include "Dialogs.h"

#include "core/Errors.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>

namespace tarvesk {

namespace {

QString Title() {
    return QString::fromUtf16(kAppTitle);
}

} // namespace

void QtDialogs::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok);
    box.exec();
}

QString QtDialogs::InputPassword(const QString& caption, const QString& prompt) {
    QInputDialog dialog;
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setTextValue(QString());
    // Each typed character shows as "#", like the password fields of the settings window.
    dialog.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

void QtDialogs::ReportError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok);
    box.exec();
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
