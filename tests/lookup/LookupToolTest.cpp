// tarvesk-lookup as a user or a script runs it: each mode's output on the fixture dictionary,
// the dictionary of the settings, and the exits for bad options and a missing dictionary.
#include "settings/Installation.h"
#include "tests/lookup/FixtureDictionary.h"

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

private:
    struct Run {
        int exitCode;
        QString out;
        QString err;
    };
    Run Lookup(const QStringList& arguments, const QByteArray& input = {},
               const QString& folder = {}) const;

    QTemporaryDir data_;
    QString mdb_;
};

LookupToolTest::Run LookupToolTest::Lookup(const QStringList& arguments, const QByteArray& input,
                                           const QString& folder) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No user folder to fall back on.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), data_.filePath(QStringLiteral("none")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.isEmpty() ? data_.path() : folder);
    process.start(QStringLiteral(TARVESK_LOOKUP_EXE), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        qFatal("tarvesk-lookup did not end");
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void LookupToolTest::initTestCase() {
    QVERIFY(data_.isValid());
    mdb_ = TestDataDir() + "dict.mdb";
    // An installation in a folder of its own, naming the fixture.
    const QString installed = data_.filePath(QStringLiteral("installed"));
    QVERIFY(QDir().mkpath(installed));
    CreateSettings(installed + QStringLiteral("/settings.ini"), mdb_);
    CreateEmptyPasswordStore(installed + QStringLiteral("/intern.data"));
    CreateCipherKey(installed + QStringLiteral("/cipher.key"));
}

void LookupToolTest::modes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    // Empty: the test's own folder, which has no settings.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("out");

    const QString house = QStringLiteral("house\nHaus\nGebäude ; Bau\nHausen\n");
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
    QTest::newRow("the dictionary of settings.ini in the working folder")
        << QStringList{QStringLiteral("hous")} << QByteArray()
        << data_.filePath(QStringLiteral("installed")) << house;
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
    QTest::newRow("no settings and no --dictionary")
        << QStringList{QStringLiteral("x")} << QByteArray() << 1 << QString()
        << QStringLiteral("keine settings.ini");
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
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(LookupToolTest)
#include "LookupToolTest.moc"
