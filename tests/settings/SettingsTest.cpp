// The rules that decide what settings.ini and intern.data hold, without a window: settings files
// as an early installation and as the program now write them, read by both readers; the
// defaults and ranges, the save's order cut short at each step, the copies of the stored
// passwords, and the folder's lock around every save.
#include "settings/Settings.h"
#include "core/Errors.h"
#include "settings/IniFile.h"
#include "settings/PasswordStore.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

namespace tarvesk {
namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void PutFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A settings folder with its key, and the password store beside it.
class Folder {
public:
    Folder() : files(dir.path(), dir.filePath("intern.data")) {
        PutFileBytes(files.CipherKeyFile(), "Q7#pL2!vR9@tX4$wZ6&yB1\n");
    }

    QString Settings() const { return files.SettingsFile(); }
    QString Store() const { return files.PasswordStoreFile(); }

    QTemporaryDir dir;
    TSettingsFiles files;
};

settings::TWindowSave Values(const QString& tag, const QString& access, const QString& mysql) {
    return {QStringLiteral("MySQL"),
            tag + QStringLiteral(".mdb"),
            access,
            tag + QStringLiteral("db"),
            tag + QStringLiteral("user"),
            mysql,
            tag + QStringLiteral("host"),
            QStringLiteral("German"),
            QStringLiteral("German+Anna"),
            true};
}

} // namespace
} // namespace tarvesk

Q_DECLARE_METATYPE(tarvesk::settings::TWindowSave)

namespace tarvesk {

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void earlyFileReadByBothReaders();
    void currentFileReadByBothReaders();
    void defaultsDifferOnPurpose();
    void ranges_data();
    void ranges();
    void rateSavedOnlyInRange_data();
    void rateSavedOnlyInRange();
    void geometrySavedAtLeast();
    void savesWaitForTheLock_data();
    void savesWaitForTheLock();
    void passwordsShownWaitForTheLock();
    void saveOrderCutAtEachStep();
    void refusedSaveWritesNothing_data();
    void refusedSaveWritesNothing();
    void passwordCopies_data();
    void passwordCopies();
    void copiesStandInForAMissingStore();
};

namespace {

// Everything start-up makes of a file, one "name=value" a line, on a screen of 1280 x 1024.
QStringList StartupReads(const TIniFile& file) {
    const settings::TStartupSettings s = settings::LoadStartup(file);
    const std::optional<bool> high = s.HighContrast();
    return {QStringLiteral("back end=") + s.Backend(),
            QStringLiteral("Access file=") + s.accessDatabase,
            QStringLiteral("MySQL database=") + s.mysqlDatabase,
            QStringLiteral("MySQL user=") + s.mysqlUser,
            QStringLiteral("MySQL host=") + s.mysqlHost,
            QStringLiteral("rate=%1").arg(s.Rate()),
            QStringLiteral("voice=") + s.voice,
            QStringLiteral("German voice=") + s.germanVoice,
            QStringLiteral("read answer=%1").arg(s.readAnswer),
            QStringLiteral("keep history=%1").arg(s.keepHistory),
            QStringLiteral("large print=%1").arg(s.bigSize),
            QStringLiteral("width=%1").arg(s.Width(1280)),
            QStringLiteral("height=%1").arg(s.Height(1024)),
            QStringLiteral("top=%1").arg(s.Top()),
            QStringLiteral("left=%1").arg(s.Left()),
            QStringLiteral("high contrast=") +
                (high ? QString::number(*high) : QStringLiteral("the desktop's")),
            QStringLiteral("zoom=%1").arg(s.Zoom())};
}

// Everything the settings window shows of a file, the passwords from the copies in it when the
// store is lost.
QStringList WindowReads(const TIniFile& file, const QString& cipherKey) {
    const settings::TWindowSettings s = settings::LoadForWindow(file);
    // A folder of its own, with the key but no store, so that nothing is written beside the data.
    QTemporaryDir noStore;
    QFile::copy(cipherKey, noStore.filePath("cipher.key"));
    const settings::TPasswords passwords = settings::PasswordsToShow(
        file, TSettingsFiles(noStore.path(), noStore.filePath("intern.data")));
    return {QStringLiteral("list=") +
                (s.Access() ? QStringLiteral("Access") : QStringLiteral("MySQL")),
            QStringLiteral("Access file=") + s.accessDatabase,
            QStringLiteral("Access password=") + passwords.access,
            QStringLiteral("MySQL database=") + s.mysqlDatabase,
            QStringLiteral("MySQL user=") + s.mysqlUser,
            QStringLiteral("MySQL password=") + passwords.mysql,
            QStringLiteral("MySQL host=") + s.mysqlHost,
            QStringLiteral("rate=") + s.rate,
            QStringLiteral("voice=") + s.voice,
            QStringLiteral("German voice=") + s.germanVoice,
            QStringLiteral("read answer=%1").arg(s.readAnswer),
            QStringLiteral("keep history=%1").arg(s.keepHistory)};
}

// Each save that writes to the settings folder, and a line it writes.
struct LockedSave {
    const char* name;
    std::function<void(const TSettingsFiles&)> save;
    QByteArray written;
};

const std::vector<LockedSave>& LockedSaves() {
    static const std::vector<LockedSave> saves{
        {"layout flag", [](const TSettingsFiles& f) { settings::SaveBigSize(f, false); },
         "BigSize=0"},
        {"zoom", [](const TSettingsFiles& f) { settings::SaveZoom(f, 150); }, "Zoom=150"},
        {"colour scheme", [](const TSettingsFiles& f) { settings::SaveHighContrast(f, true); },
         "HighContrast=1"},
        {"geometry at shutdown",
         [](const TSettingsFiles& f) { settings::SaveGeometry(f, 800, 600, 10, 40); }, "Left=40"},
        {"speech rate", [](const TSettingsFiles& f) { settings::SaveSpeechRate(f, -3); },
         "Rate=-3"},
        {"settings window",
         [](const TSettingsFiles& f) { settings::SaveFromWindow(Values("neu", "a", "b"), f); },
         "host=neuhost"},
    };
    return saves;
}

} // namespace

// As an early installation left it: its sections with the Table keys no one reads, the keys a
// save of the settings window added in that window's spelling, Windows-1252, CR LF, and none of
// the keys that came later (German voice, answer read aloud, zoom, colour scheme).
void SettingsTest::earlyFileReadByBothReaders() {
    const QString folder = testing::TestDataDir() + QStringLiteral("settings/old/");
    const TIniFile file(folder + QStringLiteral("settings.ini"));
    QCOMPARE(StartupReads(file),
             (QStringList{
                 "back end=MYSQL", "Access file=C:\\Programme\\Tarvesk\\Wörterbuch.mdb",
                 "MySQL database=WordPair", "MySQL user=leser", "MySQL host=db.example.org",
                 "rate=7", "voice=Microsoft Hedda Desktop - German",
                 "German voice=", "read answer=0", "keep history=0", "large print=0", "width=1024",
                 "height=700", "top=12", "left=-4", "high contrast=the desktop's", "zoom=100"}));
    QCOMPARE(WindowReads(file, folder + QStringLiteral("cipher.key")),
             (QStringList{"list=MySQL", "Access file=C:\\Programme\\Tarvesk\\Wörterbuch.mdb",
                          "Access password=Kennwort", "MySQL database=WordPair", "MySQL user=leser",
                          "MySQL password=dbpass", "MySQL host=db.example.org", "rate=7",
                          "voice=Microsoft Hedda Desktop - German",
                          "German voice=", "read answer=0", "keep history=0"}));
}

// As the program writes it now: a first start's file, a save of the settings window, the
// rate, the layout switched twice, the zoom, the colour scheme and the shutdown's geometry.
void SettingsTest::currentFileReadByBothReaders() {
    const QString folder = testing::TestDataDir() + QStringLiteral("settings/current/");
    const TIniFile file(folder + QStringLiteral("settings.ini"));
    QCOMPARE(StartupReads(file),
             (QStringList{"back end=MYSQL", "Access file=/home/leser/Wörterbücher/dict.sqlite",
                          "MySQL database=WordPair", "MySQL user=leser",
                          "MySQL host=db.example.org:3307", "rate=3",
                          "voice=English (America) (en-us)", "German voice=German (de)",
                          "read answer=1", "keep history=0", "large print=1", "width=1280",
                          "height=700", "top=24", "left=-8", "high contrast=1", "zoom=150"}));
    QCOMPARE(
        WindowReads(file, folder + QStringLiteral("cipher.key")),
        (QStringList{"list=MySQL", "Access file=/home/leser/Wörterbücher/dict.sqlite",
                     "Access password=Schlüssel", "MySQL database=WordPair", "MySQL user=leser",
                     "MySQL password=geheim", "MySQL host=db.example.org:3307", "rate=3",
                     "voice=English (America) (en-us)", "German voice=German (de)", "read answer=1",
                     "keep history=0"}));
}

// Start-up needs values it can connect with; the window shows what the file holds.
void SettingsTest::defaultsDifferOnPurpose() {
    QTemporaryDir dir;
    const TIniFile missing(dir.filePath("settings.ini"));
    const settings::TStartupSettings startup = settings::LoadStartup(missing);
    QCOMPARE(startup.Backend(), QStringLiteral("ACCESS"));
    QCOMPARE(startup.accessDatabase, QStringLiteral("dict.mdb"));
    QCOMPARE(startup.mysqlHost, QStringLiteral("dict.mdb"));
    QCOMPARE(startup.mysqlUser, QStringLiteral("root"));
    QCOMPARE(startup.mysqlDatabase, QStringLiteral("WordPair"));
    QVERIFY(startup.bigSize);
    QCOMPARE(startup.Rate(), -5);
    const settings::TWindowSettings window = settings::LoadForWindow(missing);
    QVERIFY(window.Access());
    QCOMPARE(window.accessDatabase, QString());
    QCOMPARE(window.mysqlHost, QString());
    QCOMPARE(window.mysqlUser, QString());
    QCOMPARE(window.rate, QStringLiteral("-5"));
}

void SettingsTest::ranges_data() {
    QTest::addColumn<QByteArray>("general");
    QTest::addColumn<QByteArray>("speech");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("top");
    // The screen is 1024 x 400; a missing height is 420, higher than the screen.
    QTest::newRow("missing") << QByteArray() << QByteArray() << -5 << 1024 << 400 << 0;
    QTest::newRow("ends") << QByteArray("Width=200\r\nHeight=400\r\nTop=-7")
                          << QByteArray("Rate=-10") << -10 << 200 << 400 << -7;
    QTest::newRow("other end") << QByteArray("Width=1024\r\nHeight=200") << QByteArray("Rate=10")
                               << 10 << 1024 << 200 << 0;
    QTest::newRow("beyond") << QByteArray("Width=1025\r\nHeight=199") << QByteArray("Rate=11") << -5
                            << 1024 << 400 << 0;
    QTest::newRow("below") << QByteArray("Width=199\r\nHeight=401") << QByteArray("Rate=-11") << -5
                           << 1024 << 400 << 0;
    QTest::newRow("hexadecimal") << QByteArray("Width=$100") << QByteArray("Rate=0xA") << 10 << 256
                                 << 400 << 0;
}

void SettingsTest::ranges() {
    QFETCH(QByteArray, general);
    QFETCH(QByteArray, speech);
    QTemporaryDir dir;
    const TIniFile file(dir.filePath("settings.ini"));
    PutFileBytes(file.FileName(),
                 "[General]\r\n" + general + "\r\n[Text-To-Speech]\r\n" + speech + "\r\n");
    const settings::TStartupSettings s = settings::LoadStartup(file);
    QTEST(s.Rate(), "rate");
    QTEST(s.Width(1024), "width");
    QTEST(s.Height(400), "height");
    QTEST(s.Top(), "top");
}

void SettingsTest::rateSavedOnlyInRange_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("low end") << -10 << QByteArray("[Text-To-Speech]\r\nRate=-10\r\n");
    QTest::newRow("high end") << 10 << QByteArray("[Text-To-Speech]\r\nRate=10\r\n");
    QTest::newRow("beyond") << 11 << QByteArray("<missing>");
    QTest::newRow("below") << -11 << QByteArray("<missing>");
}

void SettingsTest::rateSavedOnlyInRange() {
    QFETCH(int, rate);
    QTemporaryDir dir;
    const TSettingsFiles files(dir.path());
    settings::SaveSpeechRate(files, rate);
    QTEST(FileBytes(files.SettingsFile()), "written");
}

void SettingsTest::geometrySavedAtLeast() {
    QTemporaryDir dir;
    const TSettingsFiles files(dir.path());
    settings::SaveGeometry(files, 150, 300, -20, 40);
    QCOMPARE(FileBytes(files.SettingsFile()),
             QByteArray("[General]\r\nWidth=200\r\nHeight=350\r\nTop=-20\r\nLeft=40\r\n"));
    settings::SaveGeometry(files, 1000, 600, 0, 0);
    QCOMPARE(FileBytes(files.SettingsFile()),
             QByteArray("[General]\r\nWidth=1000\r\nHeight=600\r\nTop=0\r\nLeft=0\r\n"));
}

// Each save takes the folder's lock itself: while another Tarvesk holds it, the save waits and
// writes nothing; once it is free, the save is written and lets go.
void SettingsTest::savesWaitForTheLock_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < LockedSaves().size(); ++i)
        QTest::newRow(LockedSaves()[i].name) << int(i);
}

void SettingsTest::savesWaitForTheLock() {
    QFETCH(int, index);
    const LockedSave& save = LockedSaves()[std::size_t(index)];
    Folder folder;
    std::optional<QString> failure;
    QByteArray meanwhile;
    const bool waited = testing::WaitsForOtherHolder(
        folder.dir.path(),
        [&] {
            try {
                save.save(folder.files);
            } catch (const Exception& error) {
                failure = error.Message();
            }
        },
        [&] { meanwhile = FileBytes(folder.Settings()); });
    QVERIFY2(waited, "saved while another process held the lock");
    QCOMPARE(meanwhile, QByteArray("<missing>"));
    QCOMPARE(failure, std::nullopt);
    QVERIFY2(FileBytes(folder.Settings()).contains(save.written + "\r\n"),
             FileBytes(folder.Settings()).constData());
    QVERIFY(!testing::LockIsHeld(folder.dir.path()));
}

// The settings window holds the store while it reads the passwords: it waits for another
// Tarvesk's save to end, so that neither finds the store held by the other.
void SettingsTest::passwordsShownWaitForTheLock() {
    Folder folder;
    settings::SaveFromWindow(Values("alt", "alt-access", "alt-mysql"), folder.files);
    settings::TPasswords shown;
    std::optional<QString> failure;
    const bool waited = testing::WaitsForOtherHolder(folder.dir.path(), [&] {
        try {
            shown = settings::PasswordsToShow(TIniFile(folder.Settings()), folder.files);
        } catch (const Exception& error) {
            failure = error.Message();
        }
    });
    QVERIFY2(waited, "read the store while another process held the lock");
    QCOMPARE(failure, std::nullopt);
    QCOMPARE(shown.access, QStringLiteral("alt-access"));
    QCOMPARE(shown.mysql, QStringLiteral("alt-mysql"));
    QVERIFY(!testing::LockIsHeld(folder.dir.path()));
}

// A save cut short after any of its writes leaves the store at least as new as the copies, and
// what the window shows (the store) is the old or the new passwords, never a mix of the two.
void SettingsTest::saveOrderCutAtEachStep() {
    const settings::TWindowSave oldValues = Values("old", "alt-access", "alt-mysql");
    const settings::TWindowSave newValues = Values("new", "neu-access", "neu mysql ");
    const std::vector<settings::TSaveStep> steps = settings::PlanWindowSave(newValues);
    QCOMPARE(steps.size(), std::size_t(12));
    for (std::size_t cut = 0; cut <= steps.size(); ++cut) {
        Folder folder;
        TIniFile file(folder.Settings());
        settings::SaveFromWindow(oldValues, folder.files);
        settings::TStoredPasswords stored;
        for (std::size_t i = 0; i < cut; ++i)
            settings::Apply(steps[i], file, folder.files, stored);

        const bool storeIsNew = cut >= 2;
        const settings::TPasswords shown = settings::PasswordsToShow(file, folder.files);
        QCOMPARE(shown.access, storeIsNew ? newValues.accessPassword : oldValues.accessPassword);
        QCOMPARE(shown.mysql, storeIsNew ? newValues.mysqlPassword : oldValues.mysqlPassword);
        // Without the store the copies show what was saved last; neither is newer than it.
        QVERIFY(QFile::remove(folder.Store()));
        const settings::TPasswords copies = settings::PasswordsToShow(file, folder.files);
        QCOMPARE(copies.access, cut >= 4 ? newValues.accessPassword : oldValues.accessPassword);
        QCOMPARE(copies.mysql, cut >= 7 ? newValues.mysqlPassword : oldValues.mysqlPassword);
        QCOMPARE(settings::LoadForWindow(file).mysqlHost,
                 QString::fromLatin1(cut >= 8 ? "newhost" : "oldhost"));
    }
}

void SettingsTest::refusedSaveWritesNothing_data() {
    QTest::addColumn<settings::TWindowSave>("values");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("message");
    QTest::newRow("Windows-1252") << Values("x", QStringLiteral("€uro"), QString()) << QString()
                                  << QString();
    settings::TWindowSave outside = Values("x", QString(), QStringLiteral("a\u0100b"));
    QTest::newRow("outside Windows-1252")
        << outside << "EPasswordError"
        << QStringLiteral("Das MySQL-Passwort enthält das Zeichen \"\u0100\", das es im "
                          "Zeichensatz Windows-1252 nicht gibt.\nEs wurde nichts gespeichert.");
    QTest::newRow("longest") << Values("x", QString(248, u'a'), QString()) << QString()
                             << QString();
    QTest::newRow("too long")
        << Values("x", QString(249, u'a'), QString()) << "EPasswordError"
        << QStringLiteral("Das Access-Passwort ist zu lang: es hat 249 Zeichen, gespeichert "
                          "werden können höchstens 248.\nEs wurde nichts gespeichert.");
    settings::TWindowSave lineEnd = Values("x", QString(), QString());
    lineEnd.mysqlHost = QStringLiteral("host\n[Database]");
    QTest::newRow("line end") << lineEnd << "EFieldTextError" << QString();
    // Without one of the two the next start would open no dictionary.
    for (const QString& type : {QString(), QStringLiteral("Oracle"), QStringLiteral("mysql")}) {
        settings::TWindowSave other = Values("x", QString(), QString());
        other.databaseType = type;
        QTest::addRow("database type \"%s\"", qPrintable(type))
            << other << "EFieldTextError"
            << QStringLiteral("Als Datenbanktyp sind nur Access und MySQL möglich. Es wurde "
                              "nichts gespeichert.");
    }
}

void SettingsTest::refusedSaveWritesNothing() {
    QFETCH(settings::TWindowSave, values);
    QFETCH(QString, className);
    QFETCH(QString, message);
    Folder folder;
    TIniFile file(folder.Settings());
    try {
        settings::SaveFromWindow(values, folder.files);
        QVERIFY2(className.isEmpty(), "saved");
        QCOMPARE(settings::PasswordsToShow(file, folder.files).access, values.accessPassword);
    } catch (const Exception& error) {
        QCOMPARE(error.ClassName(), className);
        if (!message.isEmpty())
            QCOMPARE(error.Message(), message);
        QCOMPARE(FileBytes(folder.Settings()), QByteArray("<missing>"));
        QCOMPARE(FileBytes(folder.Store()), QByteArray("<missing>"));
    }
}

// Each stored text reads back from the file as it was written: raw where the file keeps it, as
// "hex:" and its digits where the file would change it.
void SettingsTest::passwordCopies_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("raw");
    QTest::newRow("plain") << QByteArray("abcdefgh") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("inner blank") << QByteArray("abc defg") << true;
    QTest::newRow("high bytes") << QByteArray("\xe4\xf6\xfc\xdf\x80\x9f\xff\x01") << true;
    QTest::newRow("zero byte") << QByteArray("abc\0defg", 8) << false;
    QTest::newRow("line feed") << QByteArray("abc\ndefg") << false;
    QTest::newRow("carriage return") << QByteArray("abcdefg\r") << false;
    QTest::newRow("leading blank") << QByteArray(" bcdefgh") << false;
    QTest::newRow("trailing tab") << QByteArray("abcdefg\t") << false;
    QTest::newRow("quoted") << QByteArray("\"bcdefg\"") << false;
    QTest::newRow("looks escaped") << QByteArray("hex:0123") << true;
}

void SettingsTest::passwordCopies() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, raw);
    const QByteArray copy = settings::PasswordCopy(stored);
    QCOMPARE(copy, raw ? stored : "hex:" + stored.toHex());
    QTemporaryDir dir;
    TIniFile file(dir.filePath("settings.ini"));
    file.WriteBytes(QStringLiteral("access"), QStringLiteral("password"), copy);
    const QByteArray read =
        file.ReadBytes(QStringLiteral("access"), QStringLiteral("password"), {});
    QCOMPARE(settings::StoredFromCopy(read), stored);
}

// A missing store shows the copies, a damaged "hex:" copy as it stands.
void SettingsTest::copiesStandInForAMissingStore() {
    Folder folder;
    TIniFile file(folder.Settings());
    const QByteArray access = EncodePassword("geheim", folder.files.CipherKeyFile());
    file.WriteBytes(QStringLiteral("access"), QStringLiteral("password"), "hex:" + access.toHex());
    file.WriteBytes(QStringLiteral("mysql"), QStringLiteral("password"), "hex:0g");
    const settings::TPasswords shown = settings::PasswordsToShow(file, folder.files);
    QCOMPARE(shown.access, QStringLiteral("geheim"));
    QCOMPARE(settings::StoredFromCopy("hex:0g"), QByteArray("hex:0g"));
    QCOMPARE(settings::StoredFromCopy("hex:" + access.toHex().toUpper()),
             "hex:" + access.toHex().toUpper());
}

} // namespace tarvesk

QTEST_GUILESS_MAIN(tarvesk::SettingsTest)
#include "SettingsTest.moc"
