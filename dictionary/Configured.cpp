#include "dictionary/Configured.h"

#include "core/FolderLock.h"
#include "core/Win1252.h"
#include "settings/FilesLayout.h"
#include "settings/PasswordStore.h"

#include <QFileInfo>
#include <utility>

namespace tarvesk {

namespace {

// Passes the prompt on and notes whether it asked the program to end: after the second wrong
// password the dictionary has said all there is to say.
class TerminateWatch final : public IPasswordPrompt {
public:
    explicit TerminateWatch(IPasswordPrompt& inner) : inner_(inner) {}
    bool Requested() const { return requested_; }

    QString InputPassword(const QString& caption, const QString& prompt) override {
        return inner_.InputPassword(caption, prompt);
    }
    void ShowMessage(const QString& text) override { inner_.ShowMessage(text); }
    void RequestTerminate() override {
        requested_ = true;
        inner_.RequestTerminate();
    }

private:
    IPasswordPrompt& inner_;
    bool requested_ = false;
};

// A directory of that name is no file.
bool FileExists(const QString& name) {
    return QFileInfo(name).isFile();
}

// The system dictionary is built from a package's word list; when that was missing or refused
// at installation, the user is told which package to install.
QString MissingSystemDictionaryHint(const QString& fileName) {
    if (QFileInfo(fileName).absoluteFilePath() != SystemDictionary())
        return {};
    return QStringLiteral(". Das Wörterbuch des Systems wird aus der Wortliste des Pakets "
                          "trans-de-en gebaut; installieren Sie es (apt-get install --reinstall "
                          "trans-de-en)");
}

EConnectionFailed ConnectionFailed(const QString& what, const Exception& error) {
    return EConnectionFailed(what + error.ClassName() + QStringLiteral("  ") + error.Message());
}

} // namespace

EDataFileMissing::EDataFileMissing(const QString& shown, QString fullName)
    : Exception(QStringLiteral("EDataFileMissing"),
                QStringLiteral("Datei nicht gefunden: ") + shown),
      fullName_(std::move(fullName)) {}

void RequireDataFiles(const TSettingsFiles& files) {
    // The two data files by their bare names, where the user started the program; the key that
    // deciphers the passwords beside settings.ini, where it is read.
    const std::pair<QString, QString> required[] = {
        {files.PasswordStoreFile(), QStringLiteral("intern.data")},
        {QStringLiteral("settings.ini"), QStringLiteral("settings.ini")},
        {files.CipherKeyFile(), QStringLiteral("cipher.key")},
    };
    for (const auto& [path, shown] : required)
        if (!FileExists(path))
            throw EDataFileMissing(shown, QFileInfo(path).absoluteFilePath());
}

std::unique_ptr<TSQLAbfrage> OpenDictionaryFile(const QString& fileName, const QString& password,
                                                IPasswordPrompt& prompt) {
    if (!FileExists(fileName))
        throw EDatabaseMissing(QStringLiteral("Datenbank nicht gefunden: ") + fileName +
                               MissingSystemDictionaryHint(fileName));
    TerminateWatch watch(prompt);
    try {
        return TSQLAbfrage::CreateAccess(password, fileName, watch);
    } catch (const Exception& error) {
        if (watch.Requested())
            throw EPasswordRefused(QStringLiteral("Wieder ungültiges Passwort!"));
        throw ConnectionFailed(
            QStringLiteral("Fehler beim Herstellen einer Verbindung zur Datenbank: "), error);
    }
}

std::unique_ptr<TSQLAbfrage> OpenConfiguredDictionary(const TSettingsFiles& files,
                                                      const settings::TStartupSettings& stored,
                                                      IPasswordPrompt& prompt) {
    // Read at once, the store held with no sharing and the folder locked against a save
    // meanwhile, and both released before anything waits: a box, a password prompt or a
    // database server. Another start waits for that lock before it asks for a running window.
    QByteArray accessPassword;
    QByteArray mysqlPassword;
    {
        const TFolderLock lock(files.Folder());
        TPasswordStore store = TPasswordStore::OpenRead(files.PasswordStoreFile());
        const QString key = files.CipherKeyFile();
        accessPassword = ReadStoredPassword(store, TBackend::Access, key);
        mysqlPassword = ReadStoredPassword(store, TBackend::MySQL, key);
        store.Close();
    }
    const QString backend = stored.Backend();
    if (backend == u"ACCESS")
        return OpenDictionaryFile(stored.accessDatabase, DecodeWin1252(accessPassword), prompt);
    if (backend == u"MYSQL") {
        try {
            return TSQLAbfrage::CreateMySQL(stored.mysqlUser, DecodeWin1252(mysqlPassword),
                                            stored.mysqlDatabase, stored.mysqlHost);
        } catch (const Exception& error) {
            throw ConnectionFailed(
                QStringLiteral("Fehler beim Herstellen einer Verbindung zum Server: "), error);
        }
    }
    return nullptr;
}

} // namespace tarvesk
