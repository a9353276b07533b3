// tarvesk-lookup as a user or a script runs it: each mode's output on the fixture dictionary,
// the dictionary of the settings found as the window finds them, and the exits for bad options
// and a missing dictionary.
#include "settings/FilesLayout.h"
#include "settings/IniFile.h"
#include "settings/Installation.h"
#include "tests/lookup/FixtureDictionary.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvesk;
using namespace tarvesk::testing;

class LookupToolTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modes_data();
    void modes();
    void failures_data();
    void failures();
    void settingsFoundAsTheWindowFindsThem_data();
    void settingsFoundAsTheWindowFindsThem();
    void firstStartMakesTheUsersFolder();

private:
    struct Run {
        int exitCode;
        QString out;
        QString err;
    };
    // The program as built, or its copy in `program`; run in `folder`, by default the test's own
    // folder, which has no settings, with the user's folder in `config`.
    Run Lookup(const QStringList& arguments, const QByteArray& input = {},
               const QString& folder = {}, const QString& program = {},
               const QString& config = {}) const;
    // A folder holding a copy of the program, and the files of an installation naming the
    // fixture when `installed`.
    QString ProgramFolder(const QString& name, bool installed) const;

    // Temporary root for every run: its path is the default working folder, its missing "none"
    // child is the default user's folder, and each ProgramFolder copy is made under it.
    QTemporaryDir data_;
    // Path of the fixture dictionary, set in initTestCase before any row runs; ProgramFolder
    // writes it into installed settings, so it must be set first.
    QString mdb_;
};

LookupToolTest::Run LookupToolTest::Lookup(const QStringList& arguments, const QByteArray& input,
                                           const QString& folder, const QString& program,
                                           const QString& config) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_CONFIG_HOME at a child of data_ that is never created leaves the program no
    // user's folder, so only settings beside it or in its working folder can be found.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       config.isEmpty() ? data_.filePath(QStringLiteral("none")) : config);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.isEmpty() ? data_.path() : folder);
    // TARVESK_LOOKUP_EXE is the built program; with `program` given, the copy in that folder runs
    // instead, so settings beside the copy take part in the search.
    process.start(program.isEmpty() ? QStringLiteral(TARVESK_LOOKUP_EXE)
                                    : program + QStringLiteral("/tarvesk-lookup"),
                  arguments);
    // Closing stdin after the input lets --batch see the end of its lines; modes that read no
    // input just get an empty, closed stream.
    process.write(input);
    process.closeWriteChannel();
    // A hung program aborts the whole test run after sixty seconds, rather than leaving later rows
    // waiting on it.
    if (!process.waitForFinished(60000))
        qFatal("tarvesk-lookup did not end");
    // A crash gives exit code -1, which no row expects, so it fails every exitCode comparison.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Each call needs a fresh `name`: QFile::copy does not overwrite, so copying into a folder that
// already holds the program fails and ends the run.
QString LookupToolTest::ProgramFolder(const QString& name, bool installed) const {
    const QString folder = data_.filePath(name);
    if (!QDir().mkpath(folder) || !QFile::copy(QStringLiteral(TARVESK_LOOKUP_EXE),
                                               folder + QStringLiteral("/tarvesk-lookup")))
        qFatal("cannot copy the program to %s", qPrintable(folder));
    // The three files written here make the folder a portable installation that names mdb_;
    // without them the copy has to look in the user's folder.
    if (installed) {
        CreateSettings(folder + QStringLiteral("/settings.ini"), mdb_);
        CreateEmptyPasswordStore(folder + QStringLiteral("/intern.data"));
        CreateCipherKey(folder + QStringLiteral("/cipher.key"));
    }
    return folder;
}

void LookupToolTest::initTestCase() {
    QVERIFY(data_.isValid());
    mdb_ = TestDataDir() + "dict.mdb";
}

void LookupToolTest::modes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    // Empty: the test's own folder, which has no settings.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("out");

    const QString house = QStringLiteral("house\nHaus\nGebäude ; Bau\nHausen\n");
    // One query of the English field prints four lines: the completed word "house", then one line
    // for each field of its entry.
    QTest::newRow("WORD: the English field, completed, one entry a line")
        << QStringList{QStringLiteral("--dictionary"), mdb_, QStringLiteral("hous")} << QByteArray()
        << QString() << house;
    QTest::newRow("--german") << QStringList{QStringLiteral("--german"),
                                             QStringLiteral("--dictionary"), mdb_,
                                             QStringLiteral("Ha")}
                              << QByteArray() << QString()
                              << QStringLiteral("Haus\nhouse\nhome ; building\n");
    QTest::newRow("--verb: the three forms")
        << QStringList{QStringLiteral("--verb"), QStringLiteral("--dictionary"), mdb_,
                       QStringLiteral("beg")}
        << QByteArray() << QString() << QStringLiteral("begin\nbegan\nbegun\nbeginnen; anfangen\n");
    QTest::newRow("a miss says so")
        << QStringList{QStringLiteral("--dictionary"), mdb_, QStringLiteral("xqz")} << QByteArray()
        << QString() << QStringLiteral("xqz\nKein Eintrag für „xqz“\n");
    // Each output line repeats the field and the query, then the completed word, a count and that
    // many fields: "verb\tb" finds no entry, giving "b\t0". The "\r\n" after "Ha" is expected back
    // as plain "Ha", so a trailing carriage return is dropped from input lines.
    QTest::newRow("--batch: one line for each, nothing else")
        << QStringList{QStringLiteral("--batch"), QStringLiteral("--dictionary"), mdb_}
        << QByteArray("en\thous\nde\tHa\r\nverb\tbeg\nen\txqz\nverb\tb\n") << QString()
        << QStringLiteral("en\thous\thouse\t3\tHaus\tGebäude ; Bau\tHausen\n"
                          "de\tHa\tHaus\t2\thouse\thome ; building\n"
                          "verb\tbeg\tbegin\t3\tbegan\tbegun\tbeginnen; anfangen\n"
                          "en\txqz\txqz\t1\tKein Eintrag für „xqz“\n"
                          "verb\tb\tb\t0\n");
}

void LookupToolTest::modes() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, folder);
    QFETCH(QString, out);
    const Run run = Lookup(arguments, input, folder);
    // stderr is compared first, so a failing row shows the program's own message.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, 0);
}

void LookupToolTest::failures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("message");

    // Option errors are expected to exit with 2 and dictionary errors with 1, each with empty
    // stdout.
    QTest::newRow("an unknown option")
        << QStringList{QStringLiteral("--bogus"), QStringLiteral("x")} << QByteArray() << 2
        << QString() << QStringLiteral("bogus");
    QTest::newRow("no word") << QStringList{} << QByteArray() << 2 << QString()
                             << QStringLiteral("genau ein WORT");
    QTest::newRow("two fields") << QStringList{QStringLiteral("--german"), QStringLiteral("--verb"),
                                               QStringLiteral("x")}
                                << QByteArray() << 2 << QString()
                                << QStringLiteral("schließen einander aus");
    QTest::newRow("a word beside --batch")
        << QStringList{QStringLiteral("--batch"), QStringLiteral("x")} << QByteArray() << 2
        << QString() << QStringLiteral("--batch");
    QTest::newRow("a missing dictionary")
        << QStringList{QStringLiteral("--dictionary"), QStringLiteral("missing.sqlite"),
                       QStringLiteral("x")}
        << QByteArray() << 1 << QString()
        << QStringLiteral("Datenbank nicht gefunden: missing.sqlite");
    QTest::newRow("a file that is no dictionary")
        << QStringList{QStringLiteral("--dictionary"), TestDataDir() + "ding-extract.txt",
                       QStringLiteral("x")}
        << QByteArray() << 1 << QString() << QStringLiteral("Unbekannter Databanktyp!");
    QTest::newRow("--batch: a bad line is reported, the others answered")
        << QStringList{QStringLiteral("--batch"), QStringLiteral("--dictionary"),
                       TestDataDir() + "dict.mdb"}
        << QByteArray("fr\tmaison\nen\tgo\n") << 1 << QStringLiteral("en\tgo\tgo\t1\tgehen\n")
        << QStringLiteral("Zeile 1");
}

void LookupToolTest::failures() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, message);
    const Run run = Lookup(arguments, input);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // The message is only looked for within stderr, and all of stderr is printed when it is
    // absent.
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

// The window's rule: settings.ini beside the program (the portable layout, intern.data where the
// program is started), else the user's own folder, from any working folder.
void LookupToolTest::settingsFoundAsTheWindowFindsThem_data() {
    // True gives the program folder its own settings, intern.data and cipher key naming the
    // fixture; false leaves it bare.
    QTest::addColumn<bool>("portable");
    // False runs the program from an empty temporary folder instead of its own.
    QTest::addColumn<bool>("startedInItsFolder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("message");
    const QString house = QStringLiteral("house\nHaus\nGebäude ; Bau\nHausen\n");
    QTest::newRow("portable, started in its folder") << true << true << 0 << house << QString();
    // %1 stands for that empty folder's path and is filled in by the test, since intern.data is
    // looked for in the working folder.
    QTest::newRow("portable, started elsewhere: no intern.data there")
        << true << false << 1 << QString()
        << QStringLiteral("tarvesk-lookup: Datei nicht gefunden: intern.data (%1/intern.data)\n");
    QTest::newRow("installed: the user's folder") << false << false << 0 << house << QString();
}

void LookupToolTest::settingsFoundAsTheWindowFindsThem() {
    QFETCH(bool, portable);
    QFETCH(bool, startedInItsFolder);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, message);
    // The row's data tag names the program's folder, so each row gets its own copy and the copy in
    // ProgramFolder never meets an existing file.
    const QString program = ProgramFolder(QString::fromLatin1(QTest::currentDataTag()), portable);
    QTemporaryDir config;
    const QString user = config.filePath(QStringLiteral("tarvesk"));
    // The user's folder names another dictionary: the portable installation must not reach it.
    QVERIFY(QDir().mkpath(user));
    // For a portable row the user's settings name a dictionary that does not exist, so reaching
    // them instead of the files beside the program changes the output.
    CreateSettings(user + QStringLiteral("/settings.ini"),
                   portable ? QStringLiteral("elsewhere.mdb") : mdb_);
    CreateEmptyPasswordStore(user + QStringLiteral("/intern.data"));
    CreateCipherKey(user + QStringLiteral("/cipher.key"));
    QTemporaryDir elsewhere;
    const Run run = Lookup({QStringLiteral("hous")}, {},
                           startedInItsFolder ? program : elsewhere.path(), program, config.path());
    // Only the row whose message holds a placeholder gets the working folder's path filled in; the
    // others are compared as they stand, empty included.
    QCOMPARE(run.err, message.contains(u'%') ? message.arg(elsewhere.path()) : message);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
}

// Started first by this program, the user's folder is made as the window makes it, naming the
// system's dictionary, and said so.
void LookupToolTest::firstStartMakesTheUsersFolder() {
    // A bare program folder and an empty XDG_CONFIG_HOME leave no settings anywhere, so this run
    // has to make the user's folder.
    const QString program = ProgramFolder(QStringLiteral("first start"), false);
    QTemporaryDir config;
    const Run run = Lookup({QStringLiteral("hous")}, {}, {}, program, config.path());
    const QString user = config.filePath(QStringLiteral("tarvesk"));
    QVERIFY2(run.err.startsWith(QStringLiteral("tarvesk: made %1 for your settings").arg(user)),
             qPrintable(run.err));
    // The settings.ini just made must name SystemDictionary() under Access/Database.
    QCOMPARE(TIniFile(user + QStringLiteral("/settings.ini"))
                 .ReadValue(QStringLiteral("Access"), QStringLiteral("Database"), QString()),
             SystemDictionary());
    for (const char* name : {"cipher.key", "intern.data"})
        QVERIFY2(QFileInfo::exists(user + u'/' + QLatin1String(name)), name);
    // Where the system's dictionary is missing the lookup itself must fail with exit 1 and name
    // it; where it exists, the exit code and output are not checked, as they depend on that
    // dictionary.
    if (!QFileInfo::exists(SystemDictionary())) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Datenbank nicht gefunden: ") +
                                  SystemDictionary() +
                                  QStringLiteral(". Das Wörterbuch des Systems")),
                 qPrintable(run.err));
    }
}

QTEST_GUILESS_MAIN(LookupToolTest)
#include "LookupToolTest.moc"
