// The choice between the portable layout and the user's own folder, and the first start in
// that folder, on real files in temporary folders.
#include "settings/FilesLayout.h"
#include "core/Errors.h"
#include "core/FolderCheck.h"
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
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvesk;

namespace {

const QString kDictionary = QStringLiteral("/var/lib/tarvesk/dict.sqlite");

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

int Mode(const QString& path) {
    return int(QFileInfo(path).permissions() &
               (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                QFile::ExeOther));
}

constexpr int kOwnerOnlyFile = int(QFile::ReadOwner | QFile::WriteOwner);
constexpr int kOwnerOnlyFolder = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

// Sets an environment variable for the life of the scope; a null value unsets it.
class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvScope() { had_ ? qputenv(name_, previous_) : qunsetenv(name_); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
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
    void foreignControl_data();
    void foreignControl();
    void folderOfAnotherUserRefused_data();
    void folderOfAnotherUserRefused();
    void ownFolderTightened();
    void portableFileOthersCanWriteRefused();
    void noWriteThroughALinkToAnotherUsersFile();
};

void FilesLayoutTest::userFolderName_data() {
    QTest::addColumn<QByteArray>("config"); // XDG_CONFIG_HOME; null: unset
    QTest::addColumn<QString>("expected");  // "~" stands for HOME
    QTest::newRow("set") << QByteArray("/srv/conf/") << "/srv/conf/tarvesk";
    QTest::newRow("unset") << QByteArray() << "~/.config/tarvesk";
    QTest::newRow("empty") << QByteArray("") << "~/.config/tarvesk";
    // A relative value is to be ignored: it would depend on the working folder.
    QTest::newRow("relative") << QByteArray("conf") << "~/.config/tarvesk";
}

void FilesLayoutTest::userFolderName() {
    QFETCH(QByteArray, config);
    QFETCH(QString, expected);
    const EnvScope home("HOME", "/home/leser");
    const EnvScope xdg("XDG_CONFIG_HOME", config);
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
    const QString folder = config.filePath(QStringLiteral("deep/tarvesk"));
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(folder));
        for (const QString& entry : before) {
            const qsizetype equals = entry.indexOf(u'=');
            Write(folder + u'/' + entry.left(equals), entry.mid(equals + 1).toLatin1());
        }
    }
    const auto path = [&](const char* name) { return folder + u'/' + QLatin1String(name); };

    if (refused) {
        QVERIFY_THROWS_EXCEPTION(EInstallationError, PrepareUserFolder(folder, kDictionary));
        QVERIFY(!QFileInfo::exists(path("cipher.key")));
        QVERIFY(!QFileInfo::exists(path("settings.ini")));
        QCOMPARE(Read(path("intern.data")), QByteArray("gespeichert"));
        return;
    }
    QCOMPARE(PrepareUserFolder(folder, kDictionary), made);
    if (before.isEmpty())
        QCOMPARE(Mode(folder), kOwnerOnlyFolder);
    // What was there stays byte for byte.
    for (const QString& entry : before) {
        const qsizetype equals = entry.indexOf(u'=');
        QCOMPARE(Read(folder + u'/' + entry.left(equals)), entry.mid(equals + 1).toLatin1());
    }
    for (const char* name : {"settings.ini", "cipher.key", "intern.data"}) {
        QVERIFY2(QFileInfo::exists(path(name)), name);
        if (made && !before.join(u' ').contains(QLatin1String(name)))
            QCOMPARE(Mode(path(name)), kOwnerOnlyFile);
    }
    if (made) {
        QCOMPARE(TIniFile(path("settings.ini"))
                     .ReadValue(QStringLiteral("Access"), QStringLiteral("Database"), QString()),
                 kDictionary);
        QCOMPARE(TIniFile(path("settings.ini"))
                     .ReadValue(QStringLiteral("Database"), QStringLiteral("Database"), QString()),
                 QStringLiteral("ACCESS"));
    }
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
    const EnvScope xdg("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString previous = QDir::currentPath();
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(working.path()));
    const TSettingsFiles files(ChooseFilesLayout(program.path(), kDictionary));
    QCOMPARE(QDir::currentPath(), QDir(working.path()).canonicalPath());
    QCOMPARE(files.SettingsFile(), program.filePath(QStringLiteral("settings.ini")));
    QVERIFY(QDir(config.path()).isEmpty());
}

// The rule on its own: owner and mode against the user.
void FilesLayoutTest::foreignControl_data() {
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("what"); // the start of the reason; empty: nothing wrong
    QTest::newRow("own, 0700") << 1000u << 0700u << "";
    QTest::newRow("own file, 0644") << 1000u << 0644u << "";
    QTest::newRow("own, group may write") << 1000u << 0660u << "kann auch von anderen";
    QTest::newRow("own, anyone may write") << 1000u << 0777u << "kann auch von anderen";
    QTest::newRow("another user's, 0700") << 1001u << 0700u << "gehört dem Benutzer";
    QTest::newRow("root's") << 0u << 0755u << "gehört dem Benutzer root";
}

void FilesLayoutTest::foreignControl() {
    QFETCH(uint, owner);
    QFETCH(uint, mode);
    QFETCH(QString, what);
    const QString reason = ForeignControl(owner, mode, 1000);
    QVERIFY2(what.isEmpty() ? reason.isEmpty() : reason.startsWith(what), qPrintable(reason));
}

namespace {

// Files and folders of another user need root to be made; the test user is "nobody".
constexpr uid_t kOther = 65534;

bool GiveAway(const QString& path, mode_t mode) {
    return ::lchown(QFile::encodeName(path).constData(), kOther, kOther) == 0 &&
           (QFileInfo(path).isSymLink() || ::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

} // namespace

// The user's folder, or a file in it, controlled by another user: the start stops, names the
// path and what is wrong, and makes nothing there.
void FilesLayoutTest::folderOfAnotherUserRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder of another user, mode 0777") << "folder";
    QTest::newRow("a link to another user's folder") << "link";
    QTest::newRow("settings.ini of another user") << "file";
    QTest::newRow("settings.ini others can write") << "writable";
    QTest::newRow("settings.ini a link to another user's file") << "file link";
}

void FilesLayoutTest::folderOfAnotherUserRefused() {
    QFETCH(QString, kind);
    if (::geteuid() != 0)
        QSKIP("making a file of another user needs root");
    QTemporaryDir config;
    QTemporaryDir elsewhere;
    QVERIFY(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755) == 0);
    const QString folder = config.filePath(QStringLiteral("tarvesk"));
    const QString settings = folder + QStringLiteral("/settings.ini");
    const QString foreign = elsewhere.filePath(QStringLiteral("tarvesk"));
    QString named = folder;
    QString reason = QStringLiteral("gehört dem Benutzer");
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(GiveAway(folder, 0777));
    } else if (kind == u"link") {
        QVERIFY(QDir().mkpath(foreign));
        QVERIFY(GiveAway(foreign, 0777));
        QVERIFY(QFile::link(foreign, folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        named = settings;
        if (kind == u"file link") {
            Write(elsewhere.filePath("settings.ini"), "[Database]\r\n");
            QVERIFY(GiveAway(elsewhere.filePath("settings.ini"), 0666));
            QVERIFY(QFile::link(elsewhere.filePath("settings.ini"), settings));
        } else {
            Write(settings, "[Database]\r\n");
            QVERIFY(kind == u"file" ? GiveAway(settings, 0644)
                                    : ::chmod(qPrintable(settings), 0666) == 0);
            if (kind == u"writable")
                reason =
                    QStringLiteral("kann auch von anderen Benutzern geändert werden (Modus 0666)");
        }
    }
    try {
        PrepareUserFolder(folder, kDictionary);
        QFAIL("a folder that another user controls was used");
    } catch (const EFolderRefused& error) {
        QVERIFY2(error.Message().startsWith(named + u' ' + reason), qPrintable(error.Message()));
    }
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/cipher.key")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/intern.data")));
}

// An existing folder of the user's that others may enter is closed to them.
void FilesLayoutTest::ownFolderTightened() {
    QTemporaryDir config;
    const QString folder = config.filePath(QStringLiteral("tarvesk"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY(PrepareUserFolder(folder, kDictionary));
    QCOMPARE(Mode(folder), kOwnerOnlyFolder);
}

// The portable layout's files: one that another user can write is refused.
void FilesLayoutTest::portableFileOthersCanWriteRefused() {
    QTemporaryDir program;
    QTemporaryDir working;
    const QString settings = program.filePath(QStringLiteral("settings.ini"));
    Write(settings, "[Database]\r\nDatabase=ACCESS\r\n");
    QVERIFY(::chmod(QFile::encodeName(settings).constData(), 0666) == 0);
    const QString previous = QDir::currentPath();
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(working.path()));
    QVERIFY_THROWS_EXCEPTION(EFolderRefused, ChooseFilesLayout(program.path(), kDictionary));
    QVERIFY(::chmod(QFile::encodeName(settings).constData(), 0600) == 0);
    QCOMPARE(ChooseFilesLayout(program.path(), kDictionary), program.path());
}

// settings.ini a link into a file that another user can write: a save never writes through it,
// not even the password copies.
void FilesLayoutTest::noWriteThroughALinkToAnotherUsersFile() {
    QTemporaryDir mine;
    QTemporaryDir theirs;
    const QString target = theirs.filePath(QStringLiteral("settings.ini"));
    Write(target, "[Database]\r\n");
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0666) == 0);
    const QString link = mine.filePath(QStringLiteral("settings.ini"));
    QVERIFY(QFile::link(target, link));
    TIniFile settings(link);
    QVERIFY_THROWS_EXCEPTION(
        EIniFileException,
        settings.WriteBytes(QStringLiteral("Access"), QStringLiteral("password"), "geheim"));
    QCOMPARE(Read(target), QByteArray("[Database]\r\n"));
    // A link to a file of the user's own that no one else can write is followed as before.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);
    settings.WriteValue(QStringLiteral("Database"), QStringLiteral("Database"),
                        QStringLiteral("ACCESS"));
    QCOMPARE(Read(target), QByteArray("[Database]\r\nDatabase=ACCESS\r\n"));
    QVERIFY(QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(FilesLayoutTest)
#include "FilesLayoutTest.moc"
