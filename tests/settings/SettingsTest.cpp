// The rules that decide what settings.ini and intern.data hold, without a window: each reader's
// spelling and default, the ranges, the save's order cut short at each step, and the copies of
// the stored passwords.
#include "settings/Settings.h"
#include "core/Errors.h"
#include "settings/IniFile.h"
#include "settings/PasswordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tarvesk {
namespace {

using settings::TKey;
using settings::TReader;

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
    void spellingAndDefault_data();
    void spellingAndDefault();
    void defaultsDifferOnPurpose();
    void ranges_data();
    void ranges();
    void rateSavedOnlyInRange_data();
    void rateSavedOnlyInRange();
    void geometrySavedAtLeast();
    void saveOrderCutAtEachStep();
    void refusedSaveWritesNothing_data();
    void refusedSaveWritesNothing();
    void passwordCopies_data();
    void passwordCopies();
    void copiesStandInForAMissingStore();
};

// Each reader's spelling of each key it uses, and its default on an empty file. A key written
// anew keeps the writer's spelling, which the recorded files show.
void SettingsTest::spellingAndDefault_data() {
    QTest::addColumn<TKey>("key");
    QTest::addColumn<TReader>("reader");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fallback");
    const struct {
        const char* row;
        TKey key;
        TReader reader;
        const char* section;
        const char* name;
        const char* fallback;
    } rows[] = {
        {"start-up type", TKey::DatabaseType, TReader::Startup, "Database", "Database", "ACCESS"},
        {"window type", TKey::DatabaseType, TReader::Window, "Database", "Database", "ACCESS"},
        {"start-up file", TKey::AccessDatabase, TReader::Startup, "Access", "Database", "dict.mdb"},
        {"window file", TKey::AccessDatabase, TReader::Window, "access", "database", ""},
        {"window access copy", TKey::AccessPassword, TReader::Window, "access", "password", ""},
        {"start-up database", TKey::MySqlDatabase, TReader::Startup, "MySQL", "Database",
         "WordPair"},
        {"window database", TKey::MySqlDatabase, TReader::Window, "mysql", "database", ""},
        {"start-up user", TKey::MySqlUser, TReader::Startup, "MySQL", "User", "root"},
        {"window user", TKey::MySqlUser, TReader::Window, "mysql", "user", ""},
        {"window mysql copy", TKey::MySqlPassword, TReader::Window, "mysql", "password", ""},
        {"start-up host", TKey::MySqlHost, TReader::Startup, "MySQL", "Host", "dict.mdb"},
        {"window host", TKey::MySqlHost, TReader::Window, "mysql", "host", ""},
        {"start-up rate", TKey::SpeechRate, TReader::Startup, "Text-To-Speech", "Rate", "-5"},
        {"window rate", TKey::SpeechRate, TReader::Window, "text-to-speech", "rate", "-5"},
        {"start-up voice", TKey::SpeechVoice, TReader::Startup, "Text-To-Speech", "Voice", ""},
        {"window voice", TKey::SpeechVoice, TReader::Window, "Text-To-Speech", "Voice", ""},
        {"start-up German voice", TKey::GermanVoice, TReader::Startup, "Text-To-Speech",
         "GermanVoice", ""},
        {"window German voice", TKey::GermanVoice, TReader::Window, "Text-To-Speech", "GermanVoice",
         ""},
        {"start-up read answer", TKey::ReadAnswer, TReader::Startup, "Text-To-Speech", "ReadAnswer",
         "0"},
        {"window read answer", TKey::ReadAnswer, TReader::Window, "Text-To-Speech", "ReadAnswer",
         "0"},
        {"start-up keep history", TKey::KeepHistory, TReader::Startup, "General", "KeepHistory",
         "0"},
        {"window keep history", TKey::KeepHistory, TReader::Window, "General", "KeepHistory", "0"},
        {"big size", TKey::BigSize, TReader::Startup, "General", "BigSize", "1"},
        {"height", TKey::Height, TReader::Startup, "General", "Height", "420"},
        {"top", TKey::Top, TReader::Startup, "General", "Top", "0"},
        {"left", TKey::Left, TReader::Startup, "General", "Left", "0"},
        {"high contrast", TKey::HighContrast, TReader::Startup, "General", "HighContrast", ""},
        {"zoom", TKey::Zoom, TReader::Startup, "General", "Zoom", "100"},
    };
    for (const auto& r : rows) {
        QTest::newRow(r.row) << r.key << r.reader << QString::fromLatin1(r.section)
                             << QString::fromLatin1(r.name) << QString::fromLatin1(r.fallback);
    }
}

void SettingsTest::spellingAndDefault() {
    QFETCH(TKey, key);
    QFETCH(TReader, reader);
    QFETCH(QString, section);
    QFETCH(QString, name);
    QFETCH(QString, fallback);
    const settings::TName spelled = settings::NameFor(key, reader);
    QCOMPARE(settings::SectionOf(spelled), section);
    QCOMPARE(settings::KeyOf(spelled), name);

    QTemporaryDir dir;
    TIniFile file(dir.filePath("settings.ini"));
    QCOMPARE(settings::Read(file, key, reader), fallback);
    // Found whatever the letter case of the file.
    PutFileBytes(file.FileName(), "[" + section.toUpper().toLatin1() + "]\r\n" +
                                      name.toLower().toLatin1() + "=set\r\n");
    QCOMPARE(settings::Read(file, key, reader), QStringLiteral("set"));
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
    TIniFile file(dir.filePath("settings.ini"));
    settings::SaveSpeechRate(file, rate);
    QTEST(FileBytes(file.FileName()), "written");
}

void SettingsTest::geometrySavedAtLeast() {
    QTemporaryDir dir;
    TIniFile file(dir.filePath("settings.ini"));
    settings::SaveGeometry(file, 150, 300, -20, 40);
    QCOMPARE(FileBytes(file.FileName()),
             QByteArray("[General]\r\nWidth=200\r\nHeight=350\r\nTop=-20\r\nLeft=40\r\n"));
    settings::SaveGeometry(file, 1000, 600, 0, 0);
    QCOMPARE(FileBytes(file.FileName()),
             QByteArray("[General]\r\nWidth=1000\r\nHeight=600\r\nTop=0\r\nLeft=0\r\n"));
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
