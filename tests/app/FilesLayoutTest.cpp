// The choice between the portable layout and the user's own folder, and the first start in
// that folder, on real files in temporary folders.
#include "app/FilesLayout.h"
#include "core/Errors.h"
#include "core/Folders.h"
#include "settings/IniFile.h"
#include "settings/Installation.h"
#include "settings/PasswordStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvesk;

namespace {

// Tests UserFolder, PrepareUserFolder and ChooseFilesLayout, the last two handed kDictionary as
// the dictionary path, which a newly made settings.ini must then hold. The small helpers read and
// write fixture files, keep only the permission bits that matter, and set environment variables
// for one scope. Data rows drive the folder name and the first start; the portable case runs once,
// with XDG_CONFIG_HOME and the working folder pointed at temporary folders.
const QString kDictionary = QStringLiteral("/var/lib/tarvesk/dict.sqlite");

// A missing file reads as a marker rather than as empty bytes, so it fails every comparison and
// shows up plainly in the failure output.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A fixture that cannot be written ends the whole run, since every check built on it would be
// meaningless.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Qt's permissions also carry the current user's bits; masking to the nine owner, group and other
// bits lets the result match the owner-only constants.
int Mode(const QString& path) {
    return int(QFileInfo(path).permissions() &
               (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                QFile::ExeOther));
}

// The Qt counterparts of modes 0600 and 0700.
constexpr int kOwnerOnlyFile = int(QFile::ReadOwner | QFile::WriteOwner);
constexpr int kOwnerOnlyFolder = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

// Sets an environment variable for the life of the scope; a null value unsets it.
class EnvScope {
public:
    // qgetenv gives empty bytes both for an unset variable and for one set to empty, so had_
    // records which it was, and the destructor restores exactly that state.
    EnvScope(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvScope() { had_ ? qputenv(name_, previous_) : qunsetenv(name_); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the scope; every caller passes a literal.
    const char* name_;
    bool had_;
    QByteArray previous_;
};

} // namespace

class FilesLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void userFolderName_data();
    void userFolderName();
    void firstStart_data();
    void firstStart();
    void portableLayoutStaysAsItIs();
};

void FilesLayoutTest::userFolderName_data() {
    QTest::addColumn<QByteArray>("config"); // XDG_CONFIG_HOME; null: unset
    QTest::addColumn<QString>("expected");  // "~" stands for HOME
    QTest::newRow("set") << QByteArray("/srv/conf/") << "/srv/conf/tarvesk";
    QTest::newRow("unset") << QByteArray() << "~/.config/tarvesk";
    // QByteArray("") is empty but not null, so EnvScope sets the variable to an empty value
    // instead of unsetting it.
    QTest::newRow("empty") << QByteArray("") << "~/.config/tarvesk";
    // A relative value is to be ignored: it would depend on the working folder.
    QTest::newRow("relative") << QByteArray("conf") << "~/.config/tarvesk";
}

void FilesLayoutTest::userFolderName() {
    QFETCH(QByteArray, config);
    QFETCH(QString, expected);
    // HOME is fixed so that the expected name can be built by replacing the tilde.
    const EnvScope home("HOME", "/home/leser");
    const EnvScope xdg("XDG_CONFIG_HOME", config);
    // The fetched copy is changed in place: "~/.config/tarvesk" becomes
    // "/home/leser/.config/tarvesk".
    QCOMPARE(UserFolder(), expected.replace(u'~', QStringLiteral("/home/leser")));
}

// Files in the user's folder before the start: "name=content", and what the start leaves.
void FilesLayoutTest::firstStart_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("made");    // settings.ini made, the line on standard error
    QTest::addColumn<bool>("refused"); // EInstallationError, nothing made
    QTest::newRow("nothing there") << QStringList() << true << false;
    QTest::newRow("complete: left alone")
        << QStringList{"settings.ini=[Access]\r\nDatabase=mine.sqlite\r\n", "cipher.key=alt",
                       "intern.data=gespeichert"}
        << false << false;
    QTest::newRow("settings.ini lost: key and store kept")
        << QStringList{"cipher.key=alt", "intern.data=gespeichert"} << true << false;
    QTest::newRow("key without store") << QStringList{"cipher.key=alt"} << true << false;
    // A new key would make the stored passwords undecipherable for good.
    QTest::newRow("store without key") << QStringList{"intern.data=gespeichert"} << false << true;
}

void FilesLayoutTest::firstStart() {
    QFETCH(QStringList, before);
    QFETCH(bool, made);
    QFETCH(bool, refused);
    QTemporaryDir config;
    // With no files given, neither this folder nor its parent exists, so the call has to make
    // both.
    const QString folder = config.filePath(QStringLiteral("deep/tarvesk"));
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(folder));
        for (const QString& entry : before) {
            // Split at the first '=' only: "settings.ini=[Access]\r\nDatabase=mine.sqlite\r\n"
            // names settings.ini, and its content keeps its own '='.
            const qsizetype equals = entry.indexOf(u'=');
            Write(folder + u'/' + entry.left(equals), entry.mid(equals + 1).toLatin1());
        }
    }
    const auto path = [&](const char* name) { return folder + u'/' + QLatin1String(name); };

    if (refused) {
        // A refusal must leave no key and no settings behind, and the existing store untouched.
        QVERIFY_THROWS_EXCEPTION(EInstallationError, PrepareUserFolder(folder, kDictionary));
        QVERIFY(!QFileInfo::exists(path("cipher.key")));
        QVERIFY(!QFileInfo::exists(path("settings.ini")));
        QCOMPARE(Read(path("intern.data")), QByteArray("gespeichert"));
        return;
    }
    // The result tells whether settings.ini was made in this call.
    QCOMPARE(PrepareUserFolder(folder, kDictionary), made);
    // The owner-only mode is checked only on a folder the call made itself.
    if (before.isEmpty())
        QCOMPARE(Mode(folder), kOwnerOnlyFolder);
    // What was there stays byte for byte.
    for (const QString& entry : before) {
        const qsizetype equals = entry.indexOf(u'=');
        QCOMPARE(Read(folder + u'/' + entry.left(equals)), entry.mid(equals + 1).toLatin1());
    }
    for (const char* name : {"settings.ini", "cipher.key", "intern.data"}) {
        QVERIFY2(QFileInfo::exists(path(name)), name);
        // A substring test over names and contents alike: "cipher.key=alt" contains "cipher.key",
        // so a file that was already there is not held to the new mode.
        if (made && !before.join(u' ').contains(QLatin1String(name)))
            QCOMPARE(Mode(path(name)), kOwnerOnlyFile);
    }
    if (made) {
        // A new settings.ini points Access at the dictionary and selects ACCESS as the database.
        QCOMPARE(TIniFile(path("settings.ini"))
                     .ReadValue(QStringLiteral("Access"), QStringLiteral("Database"), QString()),
                 kDictionary);
        QCOMPARE(TIniFile(path("settings.ini"))
                     .ReadValue(QStringLiteral("Database"), QStringLiteral("Database"), QString()),
                 QStringLiteral("ACCESS"));
    }
    // Only a store made in this run is opened; an existing one holds "gespeichert", which is no
    // store.
    if (!before.join(u' ').contains(QLatin1String("intern.data"))) {
        // The new store holds two empty passwords that any key deciphers.
        const QString key = TSettingsFiles(folder).CipherKeyFile();
        TPasswordStore store = TPasswordStore::OpenRead(path("intern.data"));
        QCOMPARE(ReadStoredPassword(store, TBackend::Access, key), QByteArray());
        QCOMPARE(ReadStoredPassword(store, TBackend::MySQL, key), QByteArray());
    }
}

// settings.ini beside the executable: no user's folder, the settings folder and the working
// folder as they were.
void FilesLayoutTest::portableLayoutStaysAsItIs() {
    QTemporaryDir program;
    QTemporaryDir config;
    QTemporaryDir working;
    Write(program.filePath(QStringLiteral("settings.ini")), "[Database]\r\nDatabase=ACCESS\r\n");
    // The settings folder is an empty temporary one, so anything written into a user's folder
    // would show at the end.
    const EnvScope xdg("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString previous = QDir::currentPath();
    // Restores the working folder even when a failed check returns early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(working.path()));
    const TSettingsFiles files(ChooseFilesLayout(program.path(), kDictionary));
    // Compared canonically, so a temporary path reached through a link still matches.
    QCOMPARE(QDir::currentPath(), QDir(working.path()).canonicalPath());
    QCOMPARE(files.SettingsFile(), program.filePath(QStringLiteral("settings.ini")));
    QVERIFY(QDir(config.path()).isEmpty());
}

QTEST_GUILESS_MAIN(FilesLayoutTest)
#include "FilesLayoutTest.moc"
