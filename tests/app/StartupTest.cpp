// Start-up and shutdown of the main window and the application entry, on real files in a
// temporary working folder and on a screen of 1280 × 1024 pixels. Boxes are answered and the
// voice recorded through their seams.
#include "app/ApplicationEntry.h"
#include "app/U_Main.h"
#include "config/U_Set.h"
#include "core/Folders.h"
#include "core/Win1252.h"
#include "gui/Application.h"
#include "gui/Windows.h"
#include "help/U_Info.h"
#include "help/U_Set_Shortcuts.h"
#include "help/U_Shortcuts.h"
#include "settings/FilesLayout.h"
#include "settings/IniFile.h"
#include "settings/PasswordStore.h"
#include "speech/Speech.h"
#include "tests/support/MariaDb.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SilentListener.h"
#include "tests/support/TestPaths.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace tarvesk;
using namespace tarvesk::testing;

namespace {

// Enciphered with the key of the test's installation, in the working folder.
QByteArray EncodePassword(const QByteArray& password) {
    // The key is named relatively, so it is the cipher.key of whichever Installation has made its
    // temporary folder the working folder. The constructor writes the key before StorePasswords
    // calls this.
    return tarvesk::EncodePassword(password, QStringLiteral("cipher.key"));
}

// The one screen size used everywhere. main writes it into the offscreen platform's screen file,
// and the geometry rows derive their expected rectangles from it, so changing one value changes
// both sides.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// Every call the start-up makes on the voice.
class RecordingVoice final : public ISpeechEngine {
public:
    // The voices are returned to the start-up as its descriptions. calls is held by reference and
    // must outlive the voice. Installation passes its voiceCalls, which lives as long as the form
    // that owns the voice.
    RecordingVoice(QStringList voices, QStringList& calls)
        : voices_(std::move(voices)), calls_(calls) {}
    // Each method appends one line naming the call and its argument, in call order. Tests compare
    // the whole list, so an extra, missing or reordered call fails them.
    void Speak(const QString& text) override { calls_ << QStringLiteral("Speak ") + text; }
    void SetRate(std::int32_t rate) override { calls_ << QStringLiteral("SetRate %1").arg(rate); }
    // The call is recorded before the list is returned, so a start-up that only asks for
    // descriptions still leaves a trace.
    QStringList VoiceDescriptions() override {
        calls_ << QStringLiteral("VoiceDescriptions");
        return voices_;
    }
    void SelectVoice(int index) override { calls_ << QStringLiteral("SelectVoice %1").arg(index); }
    void SelectLanguage(const QString& language) override {
        calls_ << QStringLiteral("SelectLanguage ") + language;
    }
    void Stop() override { calls_ << QStringLiteral("Stop"); }

private:
    QStringList voices_;
    QStringList& calls_;
};

// What the user saw, one line per box: "message: TEXT", "error: TEXT", "prompt", "beep",
// "terminate".
QStringList Seen(const ScriptedDialogs& dialogs) {
    // Events are mapped in the order the dialogs recorded them, so a comparison checks the
    // sequence of boxes as well as their texts.
    QStringList seen;
    for (const DialogEvent& event : dialogs.Events()) {
        // The switch has no default branch. An event kind it does not name adds no line, and a
        // comparison would then not see it.
        switch (event.kind) {
        case DialogEvent::Message:
            seen << QStringLiteral("message: ") + event.text;
            break;
        case DialogEvent::ErrorReport:
            seen << QStringLiteral("error: ") + event.text;
            break;
        case DialogEvent::PasswordPrompt:
            seen << QStringLiteral("prompt");
            break;
        case DialogEvent::Beep:
            seen << QStringLiteral("beep");
            break;
        case DialogEvent::Terminate:
            seen << QStringLiteral("terminate");
            break;
        }
    }
    return seen;
}

QString Closing(const QString& text) {
    // The text of a box after which the program closes. For example, Closing("Datei nicht
    // gefunden: cipher.key") gives "message: Datei nicht gefunden: cipher.key. Anwendung wird
    // geschloßen".
    return QStringLiteral("message: ") + text + QStringLiteral(". Anwendung wird geschloßen");
}

// An installation in a temporary folder that is both the working folder and the executable's
// folder: cipher.key, intern.data with two empty passwords, settings.ini choosing Access, and
// dict.mdb from the test data.
class Installation {
public:
    // previousDir_ is declared last, so it is captured after dir, dialogs and environment exist
    // but before the body changes the working folder.
    Installation() : previousDir_(QDir::currentPath()) {
        // From here on, relative names such as cipher.key, dict.mdb and intern.data resolve inside
        // the temporary folder.
        QDir::setCurrent(dir.path());
        // The key is written first because StorePasswords enciphers with it.
        QFile key(Path(QStringLiteral("cipher.key")));
        if (!key.open(QIODevice::WriteOnly) || key.write("Schluessel-fuer-Tests!") < 0)
            qFatal("cannot write cipher.key");
        key.close();
        // The first record is the Access password and the second the MySQL one, as StorePasswords
        // writes them.
        StorePasswords(QString(), QString());
        Set(QStringLiteral("Database/Database=ACCESS"));
        // Copy removes any existing target first, so the same name can be copied over again in a
        // test.
        Copy(QStringLiteral("dict.mdb"), QStringLiteral("dict.mdb"));
    }
    // frmWort is cleared before the form is destroyed, so a RunGuard firing late finds no dangling
    // window. The working folder is restored before the members are destroyed, so the
    // QTemporaryDir is removed while it is no longer the current folder.
    ~Installation() {
        frmWort = nullptr;
        form.reset();
        QDir::setCurrent(previousDir_);
    }
    // Copying is ruled out because the voice factory in environment captures this.
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    QString Path(const QString& name) const { return dir.filePath(name); }

    // The passwords are turned into Windows-1252 bytes before enciphering, so "Kennwört" is stored
    // with a single-byte ö. Close releases the store, so the start-up can open it afterwards.
    void StorePasswords(const QString& access, const QString& mysql) {
        TPasswordStore store = TPasswordStore::Create(Path(QStringLiteral("intern.data")));
        WritePasswordRecord(store, EncodePassword(*EncodeWin1252(access)));
        WritePasswordRecord(store, EncodePassword(*EncodeWin1252(mysql)));
        store.Close();
    }
    // "Section/Key=Value" into settings.ini.
    void Set(const QString& entry) {
        // Both the slash and the equals sign are found by their first occurrence.
        // "General/Width=800" gives slash 7 and equals 13, so the section is "General", the key is
        // mid(8, 5) = "Width" and the value is "800". A value may contain further slashes, as in a
        // path, and "General/Width=" writes an empty value.
        const qsizetype slash = entry.indexOf(u'/');
        const qsizetype equals = entry.indexOf(u'=');
        TIniFile(Path(QStringLiteral("settings.ini")))
            .WriteValue(entry.left(slash), entry.mid(slash + 1, equals - slash - 1),
                        entry.mid(equals + 1));
    }
    void Set(const QStringList& entries) {
        for (const QString& entry : entries)
            Set(entry);
    }
    QString Setting(const QString& section, const QString& key) const {
        return TIniFile(Path(QStringLiteral("settings.ini")))
            .ReadValue(section, key, QStringLiteral("<none>"));
    }
    // The old file is removed first because QFile::copy does not overwrite an existing target.
    void Copy(const QString& testData, const QString& name) {
        QFile::remove(Path(name));
        if (!QFile::copy(TestDataDir() + testData, Path(name)))
            qFatal("cannot copy %s", qPrintable(testData));
    }
    // A failed removal is ignored, so removing a file that is not there is harmless.
    void Remove(const QString& name) { QFile::remove(Path(name)); }

    // The main window, as the application entry makes it, and its start-up.
    void Start() {
        // Tests that must change the form between its construction and its start-up call Create
        // and FormCreate themselves, as missingFiles does.
        Create();
        Guarded(dialogs, [this] { form->FormCreate(); });
    }
    void Create() {
        // The global frmWort points at this form, so code that reaches the main window through it
        // sees the test's window. designed keeps the size from before FormCreate, which proves
        // that a start-up stopped before it set the geometry.
        form = std::make_unique<TfrmWort>(environment);
        frmWort = form.get();
        designed = form->size();
    }
    // True when nobody holds intern.data any more.
    bool StoreIsClosed() const {
        // The opened store is a temporary and is released at the end of the statement. Any
        // Exception counts as held, so a missing or unreadable intern.data also gives false.
        try {
            TPasswordStore::OpenRead(Path(QStringLiteral("intern.data")));
            return true;
        } catch (const Exception&) {
            return false;
        }
    }

    // Declared before environment, whose initializer already uses dir.path() and dialogs.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    QStringList voices;
    QStringList voiceCalls;
    // Counts calls of the voice factory. 0 means the start-up ended before it reached the voice.
    int voicesCreated = 0;
    // Runs inside the factory before the voice is built. This lets a test look at the state at
    // exactly that moment.
    std::function<void()> onCreateVoice;
    TEnvironment environment =
        dialogs.Environment(dir.path(), [this]() -> std::unique_ptr<ISpeechEngine> {
            ++voicesCreated;
            if (onCreateVoice)
                onCreateVoice();
            // voices is copied when the voice is made, so tests set in.voices before Start.
            return std::make_unique<RecordingVoice>(voices, voiceCalls);
        });
    std::unique_ptr<TfrmWort> form;
    QSize designed; // the window's size before its start-up

private:
    QString previousDir_;
};

// Ends a run that the test expected to end by itself, so that a fault fails instead of hanging.
class RunGuard {
public:
    // A single-shot timer of 10 s. On timeout it sets fired and closes the main window if one
    // exists. Tests check !fired afterwards, so a run that ended only because of the guard fails
    // instead of hanging. The timer stops when the guard is destroyed.
    RunGuard() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            fired = true;
            if (frmWort)
                frmWort->close();
        });
        timer_.start(10000);
    }
    bool fired = false;

private:
    QTimer timer_;
};

} // namespace

// QTest runs the private slots in declaration order, and each _data slot supplies the rows of the
// slot with the same name.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void missingFiles_data();
    void missingFiles();
    void installedLayoutReadsTheUsersFolder();
    void accessConnection_data();
    void accessConnection();
    void mysqlConnection_data();
    void mysqlConnection();
    void mysqlServerThatNeverAnswers();
    void otherBackendNames_data();
    void otherBackendNames();
    void unreadableSettingsStopStartup();
    void leftoversOfWritesCutShortGo();
    void geometryOnTheScreen_data();
    void geometryOnTheScreen();
    void conversionErrors_data();
    void conversionErrors();
    void oversizedSettingsStopStartup();
    void missingSystemDictionaryNamesThePackage();
    void foreignDictionaryToldOnce_data();
    void foreignDictionaryToldOnce();
    void rateAndVoice_data();
    void rateAndVoice();
    void storedLayout_data();
    void storedLayout();
    void storedLook_data();
    void storedLook();

    void geometryWrittenAtClose_data();
    void geometryWrittenAtClose();
    void failedWriteAtClose();

    void runsUntilTheMainWindowCloses();
    void terminateEndsTheRunAtOnce_data();
    void terminateEndsTheRunAtOnce();
    void startupErrorStillShowsTheWindow();
};

// The row "both" removes intern.data and settings.ini, yet only intern.data is named. The check
// stops at the first missing file, and intern.data comes before settings.ini.
void StartupTest::missingFiles_data() {
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<bool>("elsewhere"); // the executable's folder is another one
    QTest::addColumn<QString>("seen");
    QTest::newRow("both") << QStringList{"intern.data", "settings.ini"} << false
                          << Closing("Datei nicht gefunden: intern.data");
    QTest::newRow("settings.ini") << QStringList{"settings.ini"} << false
                                  << Closing("Datei nicht gefunden: settings.ini");
    QTest::newRow("cipher.key") << QStringList{"cipher.key"} << false
                                << Closing("Datei nicht gefunden: cipher.key");
    // settings.ini only beside the executable: the check looks where the user started it.
    QTest::newRow("settings.ini elsewhere")
        << QStringList{"settings.ini"} << true << Closing("Datei nicht gefunden: settings.ini");
}

// FormCreate is called directly rather than through Start, after a field has been given a text.
// That text proves nothing ran after the check.
void StartupTest::missingFiles() {
    QFETCH(QStringList, missing);
    QFETCH(bool, elsewhere);
    QFETCH(QString, seen);
    Installation in;
    QTemporaryDir program;
    // The copies beside the other folder hold both files, and settings.ini is then removed only
    // from the working folder. The message still names settings.ini, so the copy elsewhere does
    // not satisfy the check.
    if (elsewhere) {
        QVERIFY(QFile::copy(in.Path("settings.ini"), program.filePath("settings.ini")));
        QVERIFY(QFile::copy(in.Path("cipher.key"), program.filePath("cipher.key")));
        // WithSettingsFolder returns a new environment. It must be assigned back before Create,
        // which passes environment to the form.
        in.environment = in.environment.WithSettingsFolder(program.path());
    }
    for (const QString& name : missing)
        in.Remove(name);
    in.Create();
    in.form->edtEng->setText(QStringLiteral("left as it was"));
    in.form->FormCreate();
    // The message box comes first, then the request to terminate.
    QCOMPARE(Seen(in.dialogs), (QStringList{seen, "terminate"}));
    // Nothing after the check ran: no field cleared, no width set, no dictionary, no voice.
    QCOMPARE(in.form->edtEng->text(), QStringLiteral("left as it was"));
    QCOMPARE(in.form->size(), in.designed);
    // A null Abfrage means no dictionary connection was made.
    QVERIFY(!in.form->Abfrage);
    QCOMPARE(in.voicesCreated, 0);
}

// The installed program: no settings.ini beside it, started elsewhere; all three files and the
// relatively named dictionary are found in the user's folder, and the settings go back there.
void StartupTest::installedLayoutReadsTheUsersFolder() {
    Installation in;
    QTemporaryDir program;
    QTemporaryDir config;
    QTemporaryDir home;
    // $XDG_CONFIG_HOME/tarvesk is a link to the installation's folder, so the user's folder and
    // the working installation are the same files.
    QVERIFY(QFile::link(in.dir.path(), config.filePath(QStringLiteral("tarvesk"))));
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    // The scope guard puts the variable back when the test leaves, also when a QVERIFY returns
    // early.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", previousConfig); });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // An empty working folder, so nothing can be found by its relative name in the folder where
    // the program was started. The Installation's destructor restores the original folder.
    QDir::setCurrent(home.path());
    // The program folder holds no settings.ini and the dictionary path does not exist, so the
    // layout must fall back to the user's folder.
    in.environment = in.environment.WithSettingsFolder(
        ChooseFilesLayout(program.path(), QStringLiteral("/nonexistent/dict.sqlite")));

    in.Start();
    QCOMPARE(Seen(in.dialogs), QStringList());
    QVERIFY(in.form->Abfrage);
    // Both paths are made canonical, so the link in the config folder and the real folder compare
    // equal.
    QCOMPARE(QFileInfo(in.environment.Files().SettingsFile()).canonicalFilePath(),
             QFileInfo(in.Path(QStringLiteral("settings.ini"))).canonicalFilePath());
    QVERIFY(!QFileInfo::exists(program.filePath(QStringLiteral("settings.ini"))));
}

void StartupTest::accessConnection_data() {
    // The row's test file is copied under the name file. The rows "stored password with umlaut"
    // and "unknown extension" use a different name than the test file.
    QTest::addColumn<QString>("testData"); // copied into the working folder under `file`
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("setting"); // Access/Database; empty: the key is missing
    QTest::addColumn<QString>("stored");  // the stored Access password
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<bool>("opened");

    // Wrong and cancelled answers to the prompt end the same way. The row with no answers stands
    // for a cancelled prompt, as its name says.
    const QString wrongAgain = QStringLiteral("message: Wieder ungültiges Passwort!");
    // No Access/Database key, so the default name dict.mdb is opened.
    QTest::newRow("default name") << "dict.mdb"
                                  << "dict.mdb"
                                  << ""
                                  << "" << QStringList{} << QStringList{} << true;
    QTest::newRow("stored password") << "dict-pw.mdb"
                                     << "dict-pw.mdb"
                                     << "dict-pw.mdb"
                                     << "geheim" << QStringList{} << QStringList{} << true;
    QTest::newRow("stored password with umlaut")
        << "dict-pw-umlaut.mdb"
        << "pw.mdb"
        << "pw.mdb" << QString::fromUtf8("Kennwört") << QStringList{} << QStringList{} << true;
    QTest::newRow("file missing") << "dict.mdb"
                                  << "dict.mdb"
                                  << "woerter.mdb"
                                  << "" << QStringList{}
                                  << QStringList{Closing("Datenbank nicht gefunden: woerter.mdb"),
                                                 "terminate"}
                                  << false;
    // dict.MDB differs from dict.mdb only in case, and the database type is not recognised. The
    // box is shown without terminate, and no connection is opened.
    QTest::newRow("unknown extension")
        << "dict.mdb"
        << "dict.MDB"
        << "dict.MDB"
        << "" << QStringList{}
        << QStringList{"message: Fehler beim Herstellen einer Verbindung zur Datenbank: "
                       "Exception  Unbekannter Databanktyp!"}
        << false;
    // A wrong stored password leads to the prompt. A right answer connects and tells the user to
    // store the password in the settings.
    QTest::newRow("wrong password, right answer")
        << "dict-pw.mdb"
        << "dict-pw.mdb"
        << "dict-pw.mdb"
        << "falsch" << QStringList{"geheim"}
        << QStringList{"prompt", "message: Speichern Sie das Passwort unter Einstellungen ab!"}
        << true;
    QTest::newRow("wrong password, wrong answer")
        << "dict-pw.mdb"
        << "dict-pw.mdb"
        << "dict-pw.mdb"
        << "falsch" << QStringList{"nein"} << QStringList{"prompt", wrongAgain, "terminate"}
        << false;
    QTest::newRow("wrong password, prompt cancelled")
        << "dict-pw.mdb"
        << "dict-pw.mdb"
        << "dict-pw.mdb"
        << "falsch" << QStringList{} << QStringList{"prompt", wrongAgain, "terminate"} << false;
}

void StartupTest::accessConnection() {
    QFETCH(QString, testData);
    QFETCH(QString, file);
    QFETCH(QString, setting);
    QFETCH(QString, stored);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, seen);
    QFETCH(bool, opened);
    Installation in;
    // The installation's dict.mdb is removed, so only the row's copy exists. Rows named dict.mdb
    // get it back through Copy.
    in.Remove("dict.mdb");
    in.Copy(testData, file);
    // A different MySQL password: the Access record must be the one read.
    in.StorePasswords(stored, QStringLiteral("geheim-mysql"));
    // An empty setting leaves the key absent, which tests the default name.
    if (!setting.isEmpty())
        in.Set("Access/Database=" + setting);
    // Answers are queued for the prompts in order. An empty list answers none.
    in.dialogs.AnswerPasswords(answers);
    in.Start();
    QCOMPARE(Seen(in.dialogs), seen);
    QCOMPARE(bool(in.form->Abfrage), opened);
    if (opened)
        QCOMPARE(in.form->Abfrage->DBType(), TDBType::dbAccess);
    // A failed connection ends start-up before the voice and before the window's geometry.
    QCOMPARE(in.voicesCreated, opened ? 1 : 0);
    // 420 is the height a successful start gives without a stored Height, as the row "no keys" in
    // geometryOnTheScreen shows. A failed connection keeps the designed height.
    QCOMPARE(in.form->height(), opened ? 420 : in.designed.height());
    // The store must be released on every path, also after a failed connection or a termination.
    QVERIFY(in.StoreIsClosed());
}

void StartupTest::mysqlConnection_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("rightPassword");
    // The back-end name is matched without regard to case: "mysql", "MySQL" and, in Installation,
    // "ACCESS" are all accepted.
    QTest::newRow("lower case, right password") << "mysql" << true;
    QTest::newRow("wrong password") << "MySQL" << false;
}

void StartupTest::mysqlConnection() {
    QFETCH(QString, backend);
    QFETCH(bool, rightPassword);
    // A set TARVESK_TEST_MYSQL_ENTRY skips the test here, and its value is named in the skip
    // message.
    const QString entry = qEnvironmentVariable("TARVESK_TEST_MYSQL_ENTRY");
    if (!entry.isEmpty())
        QSKIP(qPrintable(QStringLiteral("runs in the test entry ") + entry));
    const std::optional<MySqlServer> server = ServerFromEnvironment();
    if (!server)
        QSKIP(qPrintable(NoServerMessage()));
    const QString& host = server->host;
    const QString& port = server->port;
    const QString& user = server->user;
    const QString& password = server->password;
    Installation in;
    // The other back end's record holds the other password.
    const QString wrong = QStringLiteral("falsch");
    // The record of the other back end holds the other password. A start-up that read the wrong
    // record would fail in the right-password row and connect in the wrong-password row.
    in.StorePasswords(rightPassword ? wrong : password, rightPassword ? password : wrong);
    // Host and port go into one key, joined by a colon.
    in.Set({"Database/Database=" + backend, "MySQL/Database=mysql", "MySQL/User=" + user,
            "MySQL/Host=" + host + ":" + port});
    in.Start();
    if (rightPassword) {
        QCOMPARE(Seen(in.dialogs), QStringList{});
        QVERIFY(in.form->Abfrage);
        QCOMPARE(in.form->Abfrage->DBType(), TDBType::dbMySQL);
        QCOMPARE(in.voicesCreated, 1);
    } else {
        const QStringList seen = Seen(in.dialogs);
        QCOMPARE(seen.size(), 1);
        // Only the prefix is compared because the server's own text follows it.
        QVERIFY2(seen[0].startsWith("message: Fehler beim Herstellen einer Verbindung zum Server: "
                                    "EDatabaseError  Access denied for user"),
                 qPrintable(seen[0]));
        QVERIFY(!in.form->Abfrage);
        QCOMPARE(in.voicesCreated, 0);
    }
    QVERIFY(in.StoreIsClosed());
}

// A listener that accepts the connection and never sends the server's greeting: the error box
// comes within seconds instead of a window that never appears.
void StartupTest::mysqlServerThatNeverAnswers() {
    const SilentListener listener;
    Installation in;
    // The stored passwords stay empty. The listener never answers, so no password is ever checked.
    in.Set({"Database/Database=MySQL", "MySQL/Database=WordPair", "MySQL/User=anna",
            "MySQL/Host=" + listener.HostAndPort()});
    QElapsedTimer timer;
    timer.start();
    in.Start();
    // Milliseconds to seconds. For example, 12345 ms prints as "12.3 s".
    const double seconds = double(timer.elapsed()) / 1000;
    qInfo("the error box came after %.1f s", seconds);
    // Far above the connector's time-outs; only a wait without any time-out reaches it.
    QVERIFY(seconds < 60);
    const QStringList seen = Seen(in.dialogs);
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].startsWith(
                 "message: Fehler beim Herstellen einer Verbindung zum Server: EDatabaseError  "),
             qPrintable(seen[0]));
    QVERIFY(!in.form->Abfrage);
    QVERIFY(in.StoreIsClosed());
}

void StartupTest::otherBackendNames_data() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("unknown") << "Oracle";
    QTest::newRow("empty") << "";
}

// An unknown or empty back-end name gives no box and no dictionary. The start-up still goes on to
// the voice, which only gets the default rate -5 because no Voice key is set.
void StartupTest::otherBackendNames() {
    QFETCH(QString, backend);
    Installation in;
    in.Set("Database/Database=" + backend);
    in.Start();
    QCOMPARE(Seen(in.dialogs), QStringList{});
    QVERIFY(!in.form->Abfrage);
    QCOMPARE(in.voiceCalls, QStringList{"SetRate -5"});
    QVERIFY(in.StoreIsClosed());
}

// Defaults in place of settings that cannot be read would be stored over them at the end.
void StartupTest::unreadableSettingsStopStartup() {
    Installation in;
    // Beside the executable, where settings.ini is read, a folder in its place, which no one can
    // read as a file, root included.
    QTemporaryDir program;
    // cipher.key is copied too, so settings.ini is the only file at fault.
    QVERIFY(QFile::copy(in.Path("cipher.key"), program.filePath("cipher.key")));
    QVERIFY(QDir().mkdir(program.filePath("settings.ini")));
    // The message ends with the system's error text for reading a folder as a file.
    in.environment = in.environment.WithSettingsFolder(program.path());
    in.Start();
    QCOMPARE(Seen(in.dialogs), (QStringList{Closing(program.filePath("settings.ini") +
                                                    " kann nicht gelesen werden: Is a directory"),
                                            "terminate"}));
    QVERIFY(!in.form->Abfrage);
    QCOMPARE(in.voicesCreated, 0);
    QVERIFY(in.StoreIsClosed());
}

// What saves and installations cut short left beside settings.ini and the store goes at the
// next start; a young one may belong to a save still running and stays.
void StartupTest::leftoversOfWritesCutShortGo() {
    // Ages are in seconds. The part files aged 120 s and 3600 s go, and the part aged 0 s stays as
    // possibly still being written, so the age limit lies between 0 and 120 s. settings.ini.Ab12Cd
    // stays at any age because it does not have the name of a part file.
    Installation in;
    const struct {
        const char* name;
        int age;
        bool removed;
    } files[] = {
        {".tarvesk-settings.ini-Ab12Cd.part", 120, true},
        {".tarvesk-intern.data-new.part", 3600, true},
        {".tarvesk-settings.ini-Zx9Yw8.part", 0, false},
        {"settings.ini.Ab12Cd", 3600, false},
    };
    for (const auto& f : files) {
        QFile file(in.Path(QString::fromLatin1(f.name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("partial") > 0 && file.flush());
        // The modification time is set back by the row's age, since the decision rests on it.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-f.age),
                                 QFileDevice::FileModificationTime));
    }
    in.Start();
    QCOMPARE(Seen(in.dialogs), QStringList{});
    for (const auto& f : files)
        QVERIFY2(QFile::exists(in.Path(QString::fromLatin1(f.name))) != f.removed, f.name);
}

void StartupTest::geometryOnTheScreen_data() {
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<QRect>("geometry");
    const int w = kScreenWidth;
    const int h = kScreenHeight;
    // A missing Width gives the screen's 1280 and a missing Height gives 420. An out-of-range
    // value gives the full screen side instead.
    QTest::newRow("no keys") << QStringList{} << QRect(0, 0, w, 420);
    // Width is kept from 200 to 1280. Both 199 and 1281 fall back to the screen width.
    QTest::newRow("Width 1280") << QStringList{"Width=1280"} << QRect(0, 0, w, 420);
    QTest::newRow("Width 1281") << QStringList{"Width=1281"} << QRect(0, 0, w, 420);
    QTest::newRow("Width 200") << QStringList{"Width=200"} << QRect(0, 0, 200, 420);
    QTest::newRow("Width 199") << QStringList{"Width=199"} << QRect(0, 0, w, 420);
    // Height is kept from 200 to 1024, and 199 or 1025 become the screen height of 1024, not 420.
    QTest::newRow("Height 1024") << QStringList{"Height=1024"} << QRect(0, 0, w, h);
    QTest::newRow("Height 1025") << QStringList{"Height=1025"} << QRect(0, 0, w, h);
    QTest::newRow("Height 200") << QStringList{"Height=200"} << QRect(0, 0, w, 200);
    QTest::newRow("Height 199") << QStringList{"Height=199"} << QRect(0, 0, w, h);
    // Both hexadecimal forms are read: $320 is 800 and 0x1F4 is 500.
    QTest::newRow("hexadecimal") << QStringList{"Width=$320", "Height=0x1F4"}
                                 << QRect(0, 0, 800, 500);
    QTest::newRow("Top and Left on the screen")
        << QStringList{"Width=800", "Top=300", "Left=40"} << QRect(40, 300, 800, 420);
    // Moved just far enough that the whole window is on the screen.
    QTest::newRow("Top above") << QStringList{"Top=-3000", "Left=40", "Width=800"}
                               << QRect(40, 0, 800, 420);
    // A full-width window of 420 rows cannot stand at left 1275, top 1020. It moves to left 0 and
    // top 1024 - 420 = 604.
    QTest::newRow("bottom right corner")
        << QStringList{"Top=1020", "Left=1275"} << QRect(0, h - 420, w, 420);
    // At 200 wide it moves to left 1280 - 200 = 1080 and top 604.
    QTest::newRow("narrow, bottom right corner")
        << QStringList{"Width=200", "Top=1020", "Left=1275"} << QRect(w - 200, h - 420, 200, 420);
    QTest::newRow("far off") << QStringList{"Top=-5000", "Left=-5000"} << QRect(0, 0, w, 420);
}

void StartupTest::geometryOnTheScreen() {
    QFETCH(QStringList, general);
    QFETCH(QRect, geometry);
    Installation in;
    for (const QString& entry : general)
        in.Set("General/" + entry);
    in.Start();
    QCOMPARE(Seen(in.dialogs), QStringList{});
    // Position and size are compared as one rectangle without showing the window.
    QCOMPARE(QRect(in.form->pos(), in.form->size()), geometry);
}

void StartupTest::conversionErrors_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("problems"); // section, key, value, default
    QTest::addColumn<QRect>("geometry");       // height -1: the designed height
    QTest::addColumn<QStringList>("voiceCalls");
    // Each row lists the settings written, the expected problem lines, the resulting geometry and
    // the voice calls. A rejected Rate gives the default -5.
    QTest::newRow("Rate a word") << QStringList{"Text-To-Speech/Rate=abc", "General/Width=800"}
                                 << QStringList{"Text-To-Speech|Rate|abc|-5"}
                                 << QRect(0, 0, 800, 420) << QStringList{"SetRate -5"};
    // Present but empty is no integer; the default would have been.
    QTest::newRow("Width empty") << QStringList{"General/Width=", "Text-To-Speech/Rate=4"}
                                 << QStringList{"General|Width||1280"} << QRect(0, 0, 1280, 420)
                                 << QStringList{"SetRate 4"};
    QTest::newRow("Width empty, small layout")
        << QStringList{"General/BigSize=0", "General/Width="} << QStringList{"General|Width||1280"}
        << QRect(0, 0, 1280, 420) << QStringList{"SetRate -5"};
    QTest::newRow("Height a word") << QStringList{"General/Width=800", "General/Height=hoch"}
                                   << QStringList{"General|Height|hoch|420"}
                                   << QRect(0, 0, 800, 420) << QStringList{"SetRate -5"};
    // Two bad keys give two lines in one box, in the order they are read. 1e3 is rejected because
    // it is not an integer. With one voice named Anna, Voice=Anna selects index 0.
    QTest::newRow("Top and Left words, the voice still chosen")
        << QStringList{"General/Height=600", "General/Top=oben", "General/Left=1e3",
                       "Text-To-Speech/Voice=Anna"}
        << QStringList{"General|Top|oben|0", "General|Left|1e3|0"} << QRect(0, 0, 1280, 600)
        << QStringList{"SetRate -5", "VoiceDescriptions", "SelectVoice 0"};
}

// A value that is no number costs only itself: the user is told the file, the section and the
// key, and the rest of the start-up runs with that key's default, the voice included.
void StartupTest::conversionErrors() {
    QFETCH(QStringList, settings);
    QFETCH(QStringList, problems);
    QFETCH(QRect, geometry);
    QFETCH(QStringList, voiceCalls);
    Installation in;
    // A single voice, so Voice=Anna selects index 0.
    in.voices = QStringList{"Anna"};
    in.Set(settings);
    in.Start();
    QStringList lines;
    // Each problem expands into one line. For example, "General|Width||1280" becomes
    // "<settings.ini>, Abschnitt [General], Schlüssel Width: '' ist kein gültiger Integerwert. Es
    // gilt 1280."
    for (const QString& problem : problems) {
        const QStringList p = problem.split(u'|');
        lines << QStringLiteral("%1, Abschnitt [%2], Schlüssel %3: '%4' ist kein gültiger "
                                "Integerwert. Es gilt %5.")
                     .arg(in.Path("settings.ini"), p[0], p[1], p[2], p[3]);
    }
    QStringList seen = Seen(in.dialogs);
    // The small layout announces itself with a beep, as in storedLayout. Beeps are removed so the
    // row with BigSize=0 compares like the others.
    seen.removeAll(QStringLiteral("beep"));
    // All problems come in one error box, one line each, joined by newlines.
    QCOMPARE(seen, QStringList{"error: " + lines.join(u'\n')});
    QVERIFY(in.form->Abfrage);
    QCOMPARE(in.voicesCreated, 1);
    QCOMPARE(in.voiceCalls, voiceCalls);
    QCOMPARE(QRect(in.form->pos(), in.form->size()), geometry);
    QVERIFY(in.StoreIsClosed());
}

// A settings file far larger than any real one is not read at all: it would hold up the start
// for long and fill the memory.
void StartupTest::oversizedSettingsStopStartup() {
    Installation in;
    QFile settings(in.Path("settings.ini"));
    QVERIFY(settings.open(QIODevice::Append));
    // Each line is 2 + 1022 + 2 = 1026 bytes. 1025 lines add 1,051,650 bytes to the existing
    // settings, which is above the 1,048,576 bytes of 1 MB. Appending keeps the file's real keys,
    // so size is the only fault.
    const QByteArray comment = "; " + QByteArray(1022, 'x') + "\r\n";
    for (int i = 0; i < 1025; ++i)
        QVERIFY(settings.write(comment) == comment.size());
    settings.close();
    in.Start();
    QCOMPARE(Seen(in.dialogs),
             (QStringList{Closing(in.Path("settings.ini") + " ist größer als 1 MB und ist daher "
                                                            "keine Einstellungsdatei von Tarvesk"),
                          "terminate"}));
    QVERIFY(!in.form->Abfrage);
    QCOMPARE(in.voicesCreated, 0);
}

// The system dictionary is built from a package's word list at installation; when that list was
// missing or refused, the start names the package to install.
void StartupTest::missingSystemDictionaryNamesThePackage() {
    // The expected text holds only where the system dictionary is absent.
    if (QFileInfo::exists(SystemDictionary()))
        QSKIP("the system dictionary is installed here");
    Installation in;
    // The key holds the absolute path of the system dictionary, and the message names that same
    // path.
    in.Set("Access/Database=" + SystemDictionary());
    in.Start();
    QCOMPARE(Seen(in.dialogs),
             (QStringList{Closing("Datenbank nicht gefunden: " + SystemDictionary() +
                                  ". Das Wörterbuch des Systems wird aus der Wortliste des "
                                  "Pakets trans-de-en gebaut; installieren Sie es (apt-get "
                                  "install --reinstall trans-de-en)"),
                          "terminate"}));
}

// A dictionary file that is no Tarvesk dictionary is told once, at the start, with its name; the
// window then runs without a dictionary instead of failing at every key.
void StartupTest::foreignDictionaryToldOnce_data() {
    QTest::addColumn<QByteArray>("content");
    // Only whether the content is empty is used. A non-empty row makes sqlite3 create a table in
    // the file.
    QTest::newRow("0 bytes") << QByteArray();
    QTest::newRow("no tables") << QByteArray("SQLite");
}

void StartupTest::foreignDictionaryToldOnce() {
    QFETCH(QByteArray, content);
    Installation in;
    QFile file(in.Path("dict.sqlite"));
    // An empty file is created first. For the second row, sqlite3 turns it into a database with an
    // unrelated table. QProcess::execute returns a negative value when sqlite3 cannot be started,
    // which fails the check.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    if (!content.isEmpty()) {
        // An SQLite database of someone else's, with a table of its own.
        QVERIFY(QProcess::execute(
                    "sqlite3", {in.Path("dict.sqlite"), "CREATE TABLE notes (text TEXT);"}) == 0);
    }
    // The same key that holds an Access file name takes an SQLite file.
    in.Set("Access/Database=dict.sqlite");
    in.Start();
    // One message naming the full path and the missing tables, with no terminate. The window runs
    // on without a dictionary.
    QCOMPARE(Seen(in.dialogs),
             QStringList{"message: Fehler beim Herstellen einer Verbindung zur Datenbank: "
                         "EOleException  '" +
                         in.Path("dict.sqlite") +
                         "' ist kein Tarvesk-Wörterbuch: die Tabellen en-de, de-en und "
                         "irr_verbs fehlen."});
    QVERIFY(!in.form->Abfrage);
}

void StartupTest::rateAndVoice_data() {
    QTest::addColumn<QStringList>("speech");
    QTest::addColumn<QStringList>("calls");
    const QString voices = QStringLiteral("VoiceDescriptions");
    QTest::newRow("defaults") << QStringList{} << QStringList{"SetRate -5"};
    // Rates from -10 to 10 are passed on. 11 and -11 fall back to -5 without any box, since
    // rateAndVoice expects no dialogs.
    QTest::newRow("Rate 10") << QStringList{"Rate=10"} << QStringList{"SetRate 10"};
    QTest::newRow("Rate -10") << QStringList{"Rate=-10"} << QStringList{"SetRate -10"};
    QTest::newRow("Rate 11") << QStringList{"Rate=11"} << QStringList{"SetRate -5"};
    QTest::newRow("Rate -11") << QStringList{"Rate=-11"} << QStringList{"SetRate -5"};
    // Of equal descriptions the last one stays selected.
    QTest::newRow("Voice twice") << QStringList{"Voice=Anna"}
                                 << QStringList{"SetRate -5", voices, "SelectVoice 0",
                                                "SelectVoice 2"};
    // "anna" matches neither "Anna", so the comparison is case-sensitive. Only the descriptions
    // are asked for, and the rate is still set.
    QTest::newRow("Voice nobody has")
        << QStringList{"Voice=anna", "Rate=3"} << QStringList{"SetRate 3", voices};
}

void StartupTest::rateAndVoice() {
    QFETCH(QStringList, speech);
    QFETCH(QStringList, calls);
    Installation in;
    in.voices = QStringList{"Anna", "Bert", "Anna"};
    for (const QString& entry : speech)
        in.Set("Text-To-Speech/" + entry);
    // The voice comes last, once the store is released: a speech service that is slow to answer
    // must not hold it against a save.
    bool storeHeld = true;
    // The hook checks whether intern.data is released at the moment the voice is created.
    in.onCreateVoice = [&] { storeHeld = !in.StoreIsClosed(); };
    in.Start();
    QCOMPARE(Seen(in.dialogs), QStringList{});
    QCOMPARE(in.voicesCreated, 1);
    QCOMPARE(in.voiceCalls, calls);
    QVERIFY(!storeHeld);
    QVERIFY(in.StoreIsClosed());
}

void StartupTest::storedLayout_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("big");
    QTest::addColumn<QString>("afterwards");
    QTest::newRow("0") << "0" << false << "0";
    // "0x0" also chooses the small layout, and the key is written back as "0".
    QTest::newRow("0x0") << "0x0" << false << "0";
    QTest::newRow("1") << "1" << true << "1";
    // A value that is not an integer keeps the big layout and is left in the file unchanged.
    QTest::newRow("no integer") << "yes" << true << "yes";
}

void StartupTest::storedLayout() {
    QFETCH(QString, stored);
    QFETCH(bool, big);
    QFETCH(QString, afterwards);
    Installation in;
    in.Set({"General/BigSize=" + stored, "General/Width=900", "General/Height=500"});
    in.Start();
    QCOMPARE(in.form->BigSizeActive(), big);
    // The announcement of the small layout comes before the voice exists.
    QCOMPARE(Seen(in.dialogs), big ? QStringList{} : QStringList{"beep"});
    // No Speak call at all. The small layout is announced before the voice exists, so only the
    // beep remains.
    QCOMPARE(in.voiceCalls.filter("Speak"), QStringList{});
    QCOMPARE(in.Setting("General", "BigSize"), afterwards);
    QCOMPARE(in.form->edtEng->font().pointSize(), big ? 18 : 10);
    // The stored size, and the lower rows placed from it.
    in.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(in.form.get()));
    QCOMPARE(in.form->size(), QSize(900, 500));
    // Rows are placed from the bottom edge. With height 500, edtV1 stands at 410 in the big layout
    // and 415 in the small one, and mmoDeu at 250 and 300.
    QCOMPARE(in.form->edtV1->y(), 500 - (big ? 90 : 85));
    QCOMPARE(in.form->mmoDeu->y(), 500 - (big ? 250 : 200));
}

void StartupTest::storedLook_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("error");
    // An older file: the look as it always was (this machine's desktop asks for no contrast).
    QTest::newRow("no keys") << QStringList{} << false << 100 << 18 << "";
    QTest::newRow("contrast at 150%")
        << QStringList{"General/HighContrast=1", "General/Zoom=150"} << true << 150 << 27 << "";
    // An off-step zoom of 130 becomes 125, and 18 points become 23. At 150 they are 27.
    QTest::newRow("off step") << QStringList{"General/Zoom=130"} << false << 125 << 23 << "";
    // A zoom out of bounds falls back to 100 without an error.
    QTest::newRow("beyond the bounds")
        << QStringList{"General/Zoom=999"} << false << 100 << 18 << "";
    // The small layout uses 10 points but keeps zoom 200. Switching to the big layout then applies
    // it.
    QTest::newRow("small layout keeps the zoom")
        << QStringList{"General/BigSize=0", "General/Zoom=200", "General/HighContrast=0"} << false
        << 200 << 10 << "";
    // A word as zoom is reported, and 100 is used.
    QTest::newRow("no number") << QStringList{"General/Zoom=gross"} << false << 100 << 18
                               << "'gross' ist kein gültiger Integerwert";
}

void StartupTest::storedLook() {
    QFETCH(QStringList, stored);
    QFETCH(bool, high);
    QFETCH(int, zoom);
    QFETCH(int, points);
    QFETCH(QString, error);
    Installation in;
    in.Set(stored);
    in.Start();
    QCOMPARE(in.form->Scheme(), high ? TScheme::HighContrast : TScheme::Normal);
    QCOMPARE(in.form->Zoom(), zoom);
    QCOMPARE(in.form->edtEng->font().pointSize(), points);
    QCOMPARE(in.form->MainMenu1->font().pointSize(), points);
    // The error texts are compared exactly with the row's expected error, or with none.
    QCOMPARE(in.dialogs.Errors(), error.isEmpty() ? QStringList{} : QStringList{error});
    // Nothing stops the start: the dictionary and the voice are there.
    QVERIFY(in.form->Abfrage);
    QCOMPARE(in.voicesCreated, 1);
    // Read, never written at the start.
    if (stored.isEmpty()) {
        QCOMPARE(in.Setting("General", "HighContrast"), QStringLiteral("<none>"));
        QCOMPARE(in.Setting("General", "Zoom"), QStringLiteral("<none>"));
    }
    // In the small layout, switching to the big one must give the stored zoom applied to 18
    // points.
    if (!in.form->BigSizeActive()) {
        in.form->ToggleBigSize();
        QCOMPARE(in.form->edtEng->font().pointSize(), layout::Zoomed(18, zoom));
    }
}

void StartupTest::geometryWrittenAtClose_data() {
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("written");
    // 150 x 300 is written as 200 x 350, the smallest size kept at close.
    QTest::newRow("too small") << QRect(0, 0, 150, 300)
                               << "[General]\r\nWidth=200\r\nHeight=350\r\nTop=0\r\nLeft=0\r\n";
    // The installation's settings.ini has no General section, so closing appends one with CRLF
    // line ends after the existing text.
    QTest::newRow("moved") << QRect(30, 40, 800, 500)
                           << "[General]\r\nWidth=800\r\nHeight=500\r\nTop=40\r\nLeft=30\r\n";
    // Never stored off the screen: the next start would show the window where no one finds it.
    QTest::newRow("partly above") << QRect(30, -40, 800, 500)
                                  << "[General]\r\nWidth=800\r\nHeight=500\r\nTop=0\r\nLeft=30\r\n";
    // A window at 5000, 5000 is stored at left 1280 - 800 = 480 and top 1024 - 500 = 524, fully on
    // the screen.
    QTest::newRow("off the screen")
        << QRect(5000, 5000, 800, 500)
        << "[General]\r\nWidth=800\r\nHeight=500\r\nTop=524\r\nLeft=480\r\n";
}

void StartupTest::geometryWrittenAtClose() {
    QFETCH(QRect, geometry);
    QFETCH(QString, written);
    Installation in;
    in.Start();
    QVERIFY(in.form->Abfrage);
    // Resized and moved without being shown. The stored values come from the window's own
    // geometry.
    in.form->resize(geometry.size());
    in.form->move(geometry.topLeft());
    QFile settings(in.Path("settings.ini"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();
    // FormDestroy writes the geometry and releases the dictionary.
    in.form->FormDestroy();
    QVERIFY(!in.form->Abfrage);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), before + written.toLatin1());
}

void StartupTest::failedWriteAtClose() {
    Installation in;
    in.Start();
    // A folder replaces settings.ini after the start, so only the write at close fails.
    in.Remove("settings.ini");
    QVERIFY(QDir(in.dir.path()).mkdir("settings.ini"));
    Guarded(in.dialogs, [&] { in.form->FormDestroy(); });
    QVERIFY(!in.form->Abfrage);
    // The error names the file and comes as an error box, not a closing message. Abfrage is
    // released all the same.
    QCOMPARE(Seen(in.dialogs), QStringList{"error: In " + in.Path("settings.ini") +
                                           " kann nicht geschrieben werden"});
}

void StartupTest::runsUntilTheMainWindowCloses() {
    Installation in;
    QList<bool> othersAtVoice;
    // Records which of the global windows exist when the voice is made.
    in.onCreateVoice = [&] {
        othersAtVoice = {frmWort != nullptr, frmSet != nullptr, frmShort != nullptr,
                         frmInfo != nullptr, frmSetShort != nullptr};
    };
    QList<bool> shownAtLoop;
    std::unique_ptr<RunGuard> guard;
    // The callback runs when the loop starts. The guard is created there, so its timer only runs
    // once the loop does.
    const int code = RunWindows(in.environment, [&] {
        guard = std::make_unique<RunGuard>();
        shownAtLoop = {frmWort->isVisible(), frmSet->isVisible(), frmShort->isVisible(),
                       frmInfo->isVisible(), frmSetShort->isVisible()};
        // Zero delay with frmWort as context, so this runs on the first turn of the loop and only
        // while the main window exists.
        QTimer::singleShot(0, frmWort, [] {
            // Another window still open does not keep the program running.
            ShowWindow(frmShort);
            frmWort->resize(700, 400);
            frmWort->move(10, 20);
            frmWort->close();
        });
    });
    // Closing the main window ends the run with code 0, although frmShort is still open.
    QCOMPARE(code, 0);
    QVERIFY(!guard->fired);
    // The start-up runs inside the main window's creation, before any other window exists.
    QCOMPARE(othersAtVoice, (QList<bool>{true, false, false, false, false}));
    QCOMPARE(shownAtLoop, (QList<bool>{true, false, false, false, false}));
    // Every global window pointer is cleared after the run.
    QVERIFY(!frmWort && !frmSet && !frmShort && !frmInfo && !frmSetShort);
    QCOMPARE(Seen(in.dialogs), QStringList{});
    QCOMPARE(in.Setting("General", "Width"), "700");
    QCOMPARE(in.Setting("General", "Height"), "400");
    // move(10, 20) stores Left 10 and Top 20.
    QCOMPARE(in.Setting("General", "Top"), "20");
    QCOMPARE(in.Setting("General", "Left"), "10");
}

void StartupTest::terminateEndsTheRunAtOnce_data() {
    QTest::addColumn<bool>("filesMissing");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("both files missing")
        << true << QStringList{Closing("Datei nicht gefunden: intern.data"), "terminate"};
    QTest::newRow("password wrong twice")
        << false << QStringList{"prompt", "message: Wieder ungültiges Passwort!", "terminate"};
}

void StartupTest::terminateEndsTheRunAtOnce() {
    QFETCH(bool, filesMissing);
    QFETCH(QStringList, seen);
    Installation in;
    if (filesMissing) {
        in.Remove("intern.data");
        in.Remove("settings.ini");
    } else {
        // dict-pw.mdb under the default name needs a password, but the stored one is empty. With
        // no answers the prompt is cancelled, which ends in the second message and terminate.
        in.Copy("dict-pw.mdb", "dict.mdb");
    }
    // The real request: it must end the loop as soon as the loop runs.
    in.dialogs.onEvent = [](const DialogEvent& event) {
        if (event.kind == DialogEvent::Terminate)
            QtDialogs().RequestTerminate();
    };
    std::unique_ptr<RunGuard> guard;
    QSize size;
    RunWindows(in.environment, [&] {
        guard = std::make_unique<RunGuard>();
        // The size is taken when the loop starts, to compare it with what the shutdown writes.
        size = frmWort->size();
    });
    QVERIFY(!guard->fired);
    QCOMPARE(Seen(in.dialogs), seen);
    // The shutdown ran all the same and stored the window's geometry.
    QCOMPARE(in.Setting("General", "Width"), QString::number(size.width()));
    // Without the files, settings.ini is written fresh and holds only the General section, with
    // Top and Left 0.
    if (filesMissing) {
        QFile settings(in.Path("settings.ini"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(),
                 QStringLiteral("[General]\r\nWidth=%1\r\nHeight=%2\r\nTop=0\r\n"
                                "Left=0\r\n")
                     .arg(size.width())
                     .arg(size.height())
                     .toLatin1());
    }
}

void StartupTest::startupErrorStillShowsTheWindow() {
    Installation in;
    // A word as Rate causes a conversion error box but does not stop the start-up.
    in.Set("Text-To-Speech/Rate=schnell");
    bool shown = false;
    bool voice = false;
    std::unique_ptr<RunGuard> guard;
    RunWindows(in.environment, [&] {
        guard = std::make_unique<RunGuard>();
        shown = frmWort->isVisible();
        // The voice exists despite the error. 945 shows it received the default rate.
        voice = !frmWort->SpeechVoice.IsEmpty();
        // Closes the main window on the first turn of the loop, so the run ends without the guard.
        QTimer::singleShot(0, frmWort, [] { frmWort->close(); });
    });
    QCOMPARE(Seen(in.dialogs),
             QStringList{"error: " + in.Path("settings.ini") +
                         ", Abschnitt [Text-To-Speech], Schlüssel Rate: 'schnell' ist kein "
                         "gültiger Integerwert. Es gilt -5."});
    QVERIFY(!guard->fired);
    QVERIFY(shown);
    QVERIFY(voice);
    QCOMPARE(in.voiceCalls, QStringList{"SetRate -5"});
}

int main(int argc, char** argv) {
    // A known primary screen for the geometry rules; set before the application object exists.
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    // One primary screen at 0, 0 with the size of kScreenWidth and kScreenHeight, as JSON.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QStringLiteral(R"({"screens": [{"name": "primary", "x": 0, "y": 0, )"
                                  R"("width": %1, "height": %2}]})")
                       .arg(kScreenWidth)
                       .arg(kScreenHeight)
                       .toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(screens));
    file.close();
    // Selects the offscreen platform with that screen file. It must be set before TApplication is
    // constructed, which reads the platform.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    tarvesk::testing::ScriptedDialogs escaped;
    // The application object is given a ScriptedDialogs that lives until main returns.
    TApplication application(argc, argv, escaped);
    StartupTest test;
    // Runs every slot of StartupTest, taking QTest's options from the command line.
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
