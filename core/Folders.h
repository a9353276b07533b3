// The settings folder, the folder of settings.ini and cipher.key: the program's own folder in
// the portable layout, the user's folder in an installed one. It is chosen once at start and
// handed down to what reads the files (TEnvironment); nothing holds it process-wide.
#pragma once

#include <QString>

namespace tarvesk {

// A folder name with its trailing separator.
QString WithSeparator(QString dir);

// Whether nothing can be written into the folder: a read-only mount (a write-protected stick), or
// no write permission for this user (a portable installation in a folder of mode 0555).
bool FolderIsReadOnly(const QString& folder);

// The full names of the files the settings folder holds, and of the password store, which lives
// in the working folder.
class TSettingsFiles {
public:
    explicit TSettingsFiles(QString folder, QString passwordStore = QStringLiteral("intern.data"));

    // With its trailing separator.
    const QString& Folder() const { return folder_; }
    QString SettingsFile() const { return folder_ + QStringLiteral("settings.ini"); }
    QString CipherKeyFile() const { return folder_ + QStringLiteral("cipher.key"); }
    // The words looked up, where the settings ask to keep them.
    QString HistoryFile() const { return folder_ + QStringLiteral("history.txt"); }
    // "intern.data", found in the working folder, unless a test names another.
    const QString& PasswordStoreFile() const { return passwordStore_; }

private:
    QString folder_;
    QString passwordStore_;
};

} // namespace tarvesk
