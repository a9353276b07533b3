// The main window's start-up and shutdown: the data files, the settings, the dictionary, the
// window's geometry and the voice; at the end, the window's size and place.
#include "U_Main.h"

#include "app/FilesLayout.h"
#include "app/WindowPlacement.h"
#include "core/FolderLock.h"
#include "core/Folders.h"
#include "core/SafeFile.h"
#include "core/Win1252.h"
#include "gui/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/NumberSetting.h"
#include "settings/PasswordStore.h"
#include "settings/Settings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace tarvesk {

namespace {

const QString kClosing = QStringLiteral(". Anwendung wird geschloßen");

// A directory of that name is no file.
bool FileExists(const QString& name) {
    return QFileInfo(name).isFile();
}

// The outer rectangle moved wholly onto one of the screens' usable areas.
QRect PlacedOnScreens(const QRect& window) {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return PlaceOnScreens(window, screens);
}

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw Exception(QStringLiteral("Kein Bildschirm gefunden."));
    return screen->size();
}

// Passes every box on and notes whether the application was asked to end meanwhile: after the
// second wrong password the dictionary has said all there is to say.
class TerminateWatch final : public IDialogs {
public:
    explicit TerminateWatch(IDialogs& inner) : inner_(inner) {}
    bool Requested() const { return requested_; }

    void ShowMessage(const QString& text) override { inner_.ShowMessage(text); }
    QString InputPassword(const QString& caption, const QString& prompt) override {
        return inner_.InputPassword(caption, prompt);
    }
    void ReportError(const QString& text) override { inner_.ReportError(text); }
    void Beep() override { inner_.Beep(); }
    void RequestTerminate() override {
        requested_ = true;
        inner_.RequestTerminate();
    }

private:
    IDialogs& inner_;
    bool requested_ = false;
};

void StopStartup(IDialogs& dialogs, const QString& message) {
    dialogs.ShowMessage(message);
    dialogs.RequestTerminate();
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

QString ConnectionError(const QString& what, const Exception& error) {
    return what + error.ClassName() + QStringLiteral("  ") + error.Message();
}

} // namespace

void TfrmWort::FormCreate() {
    // The two data files by their bare names, where the user started the program; the key that
    // deciphers the passwords beside settings.ini, where it is read.
    const std::pair<QString, QString> required[] = {
        {env_.Files().PasswordStoreFile(), QStringLiteral("intern.data")},
        {QStringLiteral("settings.ini"), QStringLiteral("settings.ini")},
        {env_.Files().CipherKeyFile(), QStringLiteral("cipher.key")},
    };
    for (const auto& [path, shown] : required) {
        if (!FileExists(path)) {
            StopStartup(env_.Dialogs(),
                        QStringLiteral("Datei nicht gefunden: ") + shown + kClosing);
            return;
        }
    }

    edtEng->clear();
    edtDeu->clear();
    mmoEng->clear();
    mmoDeu->clear();
    edtV1->clear();
    edtV2->clear();
    edtV3->clear();
    edtV4->clear();
    Answers->Clear();

    const QSize screen = ScreenSize();
    SetOuterWidth(screen.width());

    // What saves and installations cut short left beside settings.ini and the store.
    detail::RemoveLeftovers(QFile::encodeName(env_.Files().Folder()));
    detail::RemoveLeftovers(QByteArrayLiteral("."));

    settings::TStartupSettings stored;
    try {
        stored = settings::LoadStartup(TIniFile(env_.Files().SettingsFile()));
    } catch (const EIniFileException& error) {
        // Running on defaults would let the next write store them over the user's settings.
        StopStartup(env_.Dialogs(), error.Message() + kClosing);
        return;
    }
    const QString backend = stored.Backend();
    if (!stored.bigSize) {
        restoringLayout_ = true;
        ToggleBigSize();
        restoringLayout_ = false;
    }
    ReadLookSettings(stored);

    // Read at once, the store held with no sharing and the folder locked against a save
    // meanwhile, and both released before anything waits: a box, a password prompt, a database
    // server or the voice. Another start waits for that lock before it asks for this window.
    QByteArray accessPassword;
    QByteArray mysqlPassword;
    {
        const TFolderLock lock(env_.Files().Folder());
        TPasswordStore store = TPasswordStore::OpenRead(env_.Files().PasswordStoreFile());
        const QString key = env_.Files().CipherKeyFile();
        accessPassword = ReadStoredPassword(store, TBackend::Access, key);
        mysqlPassword = ReadStoredPassword(store, TBackend::MySQL, key);
        store.Close();
    }
    if (backend == u"ACCESS") {
        const QString& fileName = stored.accessDatabase;
        if (!FileExists(fileName)) {
            StopStartup(env_.Dialogs(), QStringLiteral("Datenbank nicht gefunden: ") + fileName +
                                            MissingSystemDictionaryHint(fileName) + kClosing);
            return;
        }
        const QString password = DecodeWin1252(accessPassword);
        TerminateWatch watch(env_.Dialogs());
        try {
            Abfrage = TSQLAbfrage::CreateAccess(password, fileName, watch);
        } catch (const Exception& error) {
            if (!watch.Requested()) {
                env_.Dialogs().ShowMessage(ConnectionError(
                    QStringLiteral("Fehler beim Herstellen einer Verbindung zur Datenbank: "),
                    error));
            }
            return;
        }
    } else if (backend == u"MYSQL") {
        const QString password = DecodeWin1252(mysqlPassword);
        try {
            Abfrage = TSQLAbfrage::CreateMySQL(stored.mysqlUser, password, stored.mysqlDatabase,
                                               stored.mysqlHost);
        } catch (const Exception& error) {
            env_.Dialogs().ShowMessage(ConnectionError(
                QStringLiteral("Fehler beim Herstellen einer Verbindung zum Server: "), error));
            return;
        }
    }

    // A value that is no number is reported below, and what a missing key gives serves for this
    // run.
    QStringList problems;
    const auto number = [&](settings::TKey key, std::int32_t side) {
        return settings::StartupNumber(stored, key, side, env_.Files().SettingsFile(), problems);
    };
    const std::int32_t rate = number(settings::TKey::SpeechRate, 0);
    const QString& voice = stored.voice;
    // Older files have no German voice: the engine's own German voice reads German then.
    const QString& germanVoice = stored.germanVoice;

    SetOuterWidth(number(settings::TKey::Width, screen.width()));
    SetOuterHeight(number(settings::TKey::Height, screen.height()));
    const std::int32_t top = number(settings::TKey::Top, 0);
    const std::int32_t left = number(settings::TKey::Left, 0);
    move(PlacedOnScreens(QRect(left, top, OuterWidth(), OuterHeight())).topLeft());
    if (!problems.isEmpty())
        env_.Dialogs().ReportError(problems.join(u'\n'));

    CreateVoice(SpeechVoice);
    SetRate(SpeechVoice, rate);
    // The voice list only when a voice is to be found in it: speech-dispatcher takes seconds to
    // list the voices of its modules, and nothing here would use the list.
    if (!voice.isEmpty())
        SelectVoice(SpeechVoice, voice);
    if (!germanVoice.isEmpty())
        SelectGermanVoice(SpeechVoice, germanVoice);
    RestoreHistory();
}

void TfrmWort::FormDestroy() {
    Abfrage.reset();
    // Nothing to tell on the way out: the user was told at the first change.
    if (env_.ReadOnly())
        return;
    const TFolderLock lock(env_.Files().Folder());
    TIniFile file(env_.Files().SettingsFile());
    // A window left off the screen is stored where the next start can be found.
    const QPoint placed =
        PlacedOnScreens(QRect(pos(), QSize(OuterWidth(), OuterHeight()))).topLeft();
    settings::SaveGeometry(file, OuterWidth(), OuterHeight(), placed.y(), placed.x());
}

} // namespace tarvesk
