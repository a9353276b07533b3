// The start-up's rules without a window: which files a start needs, which back end the settings
// choose, the password from the store, and what stops the opening, in the words the user reads.
// On real files in a temporary folder that is the working folder and the settings folder.
#include "dictionary/Configured.h"
#include "settings/FilesLayout.h"
#include "settings/IniFile.h"
#include "settings/Installation.h"
#include "settings/PasswordStore.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <utility>

using namespace tarvesk;
using namespace tarvesk::testing;

namespace {

// Answers the password prompt from a list, notes what the user would see, and checks that no
// one waits on the folder's lock meanwhile.
class RecordingPrompt final : public IPasswordPrompt {
public:
    RecordingPrompt(QStringList answers, QString folder)
        : answers_(std::move(answers)), folder_(std::move(folder)) {}

    QString InputPassword(const QString&, const QString&) override {
        seen << QStringLiteral("prompt");
        lockHeldAtPrompt = lockHeldAtPrompt || LockIsHeld(folder_);
        return answers_.isEmpty() ? QString() : answers_.takeFirst();
    }
    void ShowMessage(const QString& text) override { seen << QStringLiteral("message: ") + text; }
    void RequestTerminate() override { seen << QStringLiteral("terminate"); }

    QStringList seen;
    bool lockHeldAtPrompt = false;

private:
    QStringList answers_;
    QString folder_;
};

// An installation as a first start makes it, in a folder that is also the working folder, with
// the dictionaries of the test data beside it.
class Installation {
public:
    Installation() {
        QDir::setCurrent(dir.path());
        CreateCipherKey(files.CipherKeyFile());
        StorePasswords(QString(), QString());
        CreateSettings(files.SettingsFile(), QStringLiteral("dict.mdb"));
        // dict.MDB: the fixture under an extension that names no provider.
        for (const auto& [from, to] :
             {std::pair{"dict.mdb", "dict.mdb"}, std::pair{"dict-pw.mdb", "dict-pw.mdb"},
              std::pair{"dict.mdb", "dict.MDB"}})
            if (!QFile::copy(TestDataDir() + QLatin1String(from), dir.filePath(QLatin1String(to))))
                qFatal("cannot copy %s", from);
    }
    ~Installation() { QDir::setCurrent(previous_); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    void StorePasswords(const QString& access, const QString& mysql) {
        TPasswordStore store = TPasswordStore::Create(files.PasswordStoreFile());
        WritePasswordRecord(store, EncodePassword(access.toLatin1(), files.CipherKeyFile()));
        WritePasswordRecord(store, EncodePassword(mysql.toLatin1(), files.CipherKeyFile()));
        store.Close();
    }
    // "Section/Key=Value" lines into settings.ini, as a user's earlier saves left them.
    void Set(const QStringList& entries) {
        TIniFile file(files.SettingsFile());
        for (const QString& entry : entries) {
            const qsizetype slash = entry.indexOf(u'/');
            const qsizetype equals = entry.indexOf(u'=');
            file.WriteValue(entry.left(slash), entry.mid(slash + 1, equals - slash - 1),
                            entry.mid(equals + 1));
        }
    }
    settings::TStartupSettings Stored() const {
        return settings::LoadStartup(TIniFile(files.SettingsFile()));
    }
    // What the start makes of it: "opened Access", "opened MySQL", "none", or the refusal's
    // class name and message.
    QString Open(IPasswordPrompt& prompt) const {
        try {
            const std::unique_ptr<TSQLAbfrage> dictionary =
                OpenConfiguredDictionary(files, Stored(), prompt);
            if (!dictionary)
                return QStringLiteral("none");
            return dictionary->DBType() == TDBType::dbAccess ? QStringLiteral("opened Access")
                                                             : QStringLiteral("opened MySQL");
        } catch (const Exception& error) {
            return error.ClassName() + QStringLiteral(": ") + error.Message();
        }
    }
    bool StoreIsClosed() const {
        try {
            TPasswordStore::OpenRead(files.PasswordStoreFile());
            return true;
        } catch (const EFOpenError&) {
            return false;
        }
    }

    QTemporaryDir dir;
    TSettingsFiles files{dir.path()};

private:
    QString previous_ = QDir::currentPath();
};

const QString kToDatabase =
    QStringLiteral("Fehler beim Herstellen einer Verbindung zur Datenbank: ");

} // namespace

class ConfiguredTest : public QObject {
    Q_OBJECT
private slots:
    void requiredFiles_data();
    void requiredFiles();
    void backendChosen_data();
    void backendChosen();
    void passwordPrompt_data();
    void passwordPrompt();
    void storeReadUnderTheLock();
};

// intern.data and settings.ini by their bare names where the program was started, cipher.key
// beside the settings; the first missing one is the one named.
void ConfiguredTest::requiredFiles_data() {
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<bool>("elsewhere"); // the settings folder is another one than the working
    QTest::addColumn<QString>("named");  // empty: nothing missing
    QTest::newRow("all there") << QStringList{} << false << "";
    QTest::newRow("all missing") << QStringList{"intern.data", "settings.ini", "cipher.key"}
                                 << false << "intern.data";
    QTest::newRow("settings.ini") << QStringList{"settings.ini"} << false << "settings.ini";
    QTest::newRow("cipher.key") << QStringList{"cipher.key"} << false << "cipher.key";
    QTest::newRow("a folder named intern.data")
        << QStringList{"intern.data/"} << false << "intern.data";
    // Beside the program but not where it was started.
    QTest::newRow("settings.ini only in the settings folder")
        << QStringList{"settings.ini"} << true << "settings.ini";
}

void ConfiguredTest::requiredFiles() {
    QFETCH(QStringList, missing);
    QFETCH(bool, elsewhere);
    QFETCH(QString, named);
    Installation in;
    QTemporaryDir program;
    TSettingsFiles files = in.files;
    if (elsewhere) {
        QVERIFY(QFile::copy(in.files.SettingsFile(), program.filePath("settings.ini")));
        QVERIFY(QFile::copy(in.files.CipherKeyFile(), program.filePath("cipher.key")));
        files = TSettingsFiles(program.path());
    }
    for (QString name : missing) {
        const bool folder = name.endsWith(u'/');
        name.remove(u'/');
        QVERIFY(QFile::remove(in.dir.filePath(name)));
        if (folder)
            QVERIFY(QDir(in.dir.path()).mkdir(name));
    }
    try {
        RequireDataFiles(files);
        QCOMPARE(QString(), named);
    } catch (const EDataFileMissing& error) {
        QCOMPARE(error.ClassName(), QStringLiteral("EDataFileMissing"));
        QCOMPARE(error.Message(), QStringLiteral("Datei nicht gefunden: ") + named);
        QCOMPARE(error.FullName(), in.dir.filePath(named));
    }
}

// The back end the settings name, in any letter case, and each refusal in the words the window
// shows. A back end of another name opens nothing and says nothing.
void ConfiguredTest::backendChosen_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("Access") << QStringList{} << "opened Access";
    QTest::newRow("Access in lower case")
        << QStringList{"Database/Database=access"} << "opened Access";
    QTest::newRow("a file named by its full path")
        << QStringList{"Access/Database=" + TestDataDir() + "dict.mdb"} << "opened Access";
    QTest::newRow("another name") << QStringList{"Database/Database=Oracle"} << "none";
    QTest::newRow("an empty name") << QStringList{"Database/Database="} << "none";
    QTest::newRow("file missing") << QStringList{"Access/Database=woerter.mdb"}
                                  << "EDatabaseMissing: Datenbank nicht gefunden: woerter.mdb";
    QTest::newRow("a folder in the file's place")
        << QStringList{"Access/Database=" + QDir::tempPath()}
        << "EDatabaseMissing: Datenbank nicht gefunden: " + QDir::tempPath();
    QTest::newRow("the system dictionary missing: the package that builds it")
        << QStringList{"Access/Database=" + SystemDictionary()}
        << "EDatabaseMissing: Datenbank nicht gefunden: " + SystemDictionary() +
               ". Das Wörterbuch des Systems wird aus der Wortliste des Pakets trans-de-en "
               "gebaut; installieren Sie es (apt-get install --reinstall trans-de-en)";
    QTest::newRow("unknown extension")
        << QStringList{"Access/Database=dict.MDB"}
        << "EConnectionFailed: " + kToDatabase + "Exception  Unbekannter Databanktyp!";
    // Nothing listens on port 1: the connection is refused at once.
    QTest::newRow("MySQL server not reachable")
        << QStringList{"Database/Database=mysql", "MySQL/Host=127.0.0.1:1"}
        << "EConnectionFailed: Fehler beim Herstellen einer Verbindung zum Server: "
           "EDatabaseError  ";
}

void ConfiguredTest::backendChosen() {
    QFETCH(QStringList, settings);
    QFETCH(QString, outcome);
    Installation in;
    in.Set(settings);
    RecordingPrompt prompt({}, in.dir.path());
    const QString result = in.Open(prompt);
    QVERIFY2(outcome.endsWith(u' ') ? result.startsWith(outcome) : result == outcome,
             qPrintable(result));
    QCOMPARE(prompt.seen, QStringList());
    QVERIFY(in.StoreIsClosed());
}

// The Access password comes from the store's first record, the MySQL one from the second; a
// wrong one is asked for once, and the answer decides, without the lock held while the user
// types.
void ConfiguredTest::passwordPrompt_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("attended"); // false: nobody to ask, as in a terminal
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("seen");
    const QString wrongAgain = QStringLiteral("message: Wieder ungültiges Passwort!");
    QTest::newRow("stored password")
        << "geheim" << true << QStringList{} << "opened Access" << QStringList{};
    QTest::newRow("wrong, right answer")
        << "falsch" << true << QStringList{"geheim"} << "opened Access"
        << QStringList{"prompt", "message: Speichern Sie das Passwort unter Einstellungen ab!"};
    QTest::newRow("wrong, wrong answer") << "falsch" << true << QStringList{"nein"}
                                         << "EPasswordRefused: Wieder ungültiges Passwort!"
                                         << QStringList{"prompt", wrongAgain, "terminate"};
    QTest::newRow("wrong, prompt cancelled")
        << "falsch" << true << QStringList{} << "EPasswordRefused: Wieder ungültiges Passwort!"
        << QStringList{"prompt", wrongAgain, "terminate"};
    QTest::newRow("wrong, nobody to ask")
        << "falsch" << false << QStringList{}
        << "EConnectionFailed: " + kToDatabase + "EOleException  Kein zulässiges Kennwort"
        << QStringList{};
}

void ConfiguredTest::passwordPrompt() {
    QFETCH(QString, stored);
    QFETCH(bool, attended);
    QFETCH(QStringList, answers);
    QFETCH(QString, outcome);
    QFETCH(QStringList, seen);
    Installation in;
    // The other record holds another password: the Access one must be the one read.
    in.StorePasswords(stored, QStringLiteral("geheim-mysql"));
    in.Set({"Access/Database=dict-pw.mdb"});
    RecordingPrompt prompt(answers, in.dir.path());
    TUnattendedPasswordPrompt unattended;
    QCOMPARE(in.Open(attended ? static_cast<IPasswordPrompt&>(prompt) : unattended), outcome);
    QCOMPARE(prompt.seen, seen);
    QVERIFY(!prompt.lockHeldAtPrompt);
    QVERIFY(in.StoreIsClosed());
}

// A save of another Tarvesk holds the lock: the start waits for it before it reads the store,
// and lets go before the dictionary opens.
void ConfiguredTest::storeReadUnderTheLock() {
    Installation in;
    const settings::TStartupSettings stored = in.Stored();
    std::optional<OtherLockHolder> other(std::in_place, in.dir.path());
    std::atomic<bool> done = false;
    QString result;
    std::thread start([&] {
        TUnattendedPasswordPrompt unattended;
        try {
            result = OpenConfiguredDictionary(in.files, stored, unattended)
                         ? QStringLiteral("opened")
                         : QStringLiteral("none");
        } catch (const Exception& error) {
            result = error.Message();
        }
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool waited = !done;
    other.reset();
    start.join();
    QVERIFY2(waited, "read the store while another process held the lock");
    QCOMPARE(result, QStringLiteral("opened"));
    QVERIFY(!LockIsHeld(in.dir.path()));
}

QTEST_GUILESS_MAIN(ConfiguredTest)
#include "ConfiguredTest.moc"
