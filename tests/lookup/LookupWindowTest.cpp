// The three lookups on the real main window, typed key by key, on the Access fixture and on a
// SQLite copy of it; and the lookup error message on a dictionary that fails.
#include "tests/app/WindowDriver.h"
#include "tools/DictionaryWriter.h"

#include <QFile>
#include <QProcess>
#include <sqlite3.h>

using namespace tarvesk;
using namespace tarvesk::testing;

namespace {

// One table of the Access fixture as mdb-export reads it, one row a list of its columns.
std::vector<QStringList> ExportTable(const QString& table) {
    QProcess exporter;
    exporter.start(QStringLiteral("mdb-export"),
                   {QStringLiteral("-H"), QStringLiteral("-d"), QStringLiteral("\t"),
                    QStringLiteral("-q"), QString(), TestDataDir() + "dict.mdb", table});
    if (!exporter.waitForFinished() || exporter.exitCode() != 0)
        qFatal("mdb-export failed: %s", exporter.readAllStandardError().constData());
    std::vector<QStringList> rows;
    const QString out = QString::fromUtf8(exporter.readAllStandardOutput());
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        rows.push_back(line.split(u'\t'));
    return rows;
}

// A SQLite file with the rows of dict.mdb, in their order.
void WriteSqliteCopy(const QString& fileName) {
    import::DictionaryRows rows;
    for (const QStringList& r : ExportTable(QStringLiteral("en-de")))
        rows.enDe.emplace_back(r.value(0), r.value(1));
    for (const QStringList& r : ExportTable(QStringLiteral("de-en")))
        rows.deEn.emplace_back(r.value(0), r.value(1));
    for (const QStringList& r : ExportTable(QStringLiteral("irr_verbs")))
        rows.irrVerbs.push_back({r.value(0), r.value(1), r.value(2), r.value(3)});
    if (rows.enDe.size() != 21 || rows.deEn.size() != 14 || rows.irrVerbs.size() != 11)
        qFatal("unexpected fixture size");
    import::WriteSqlite(rows, fileName);
}

void ExecSql(const QString& fileName, const char* sql) {
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open(fileName.toUtf8().constData(), &db) == SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

QString Selected(const QLineEdit* edit) {
    return edit->selectedText();
}

} // namespace

class LookupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void englishCompletesFromTheThirdLetter();
    void englishTypingOnReplacesTheSelectedTail();
    void englishBackspaceAndKeysThatChangeNothing();
    void englishStoredCaseAndArrowKeys();
    void translationsSplitAtSemicolonsAndTrimmed();
    void germanNeedsTwoLetters();
    void germanArrowsAndKeysInTheVerbResults();
    void germanUmlautsAndBackspace();
    void verbFormsAtEveryLength();
    void verbCompletionBackspaceAndArrows();

    void noDictionaryFailsEveryQuery();
    void failedCompletionEndsTheHandler();
    void failedTranslationKeepsTheCompletedWord();
    void failedVerbDetailsLeaveTheFieldsEmpty();

private:
    std::unique_ptr<TSQLAbfrage> Open(const QString& backend);
    bool BreakSqliteCopy(const char* sql);
    QString DictionaryFile(const QString& backend) const;

    QTemporaryDir data_;
    std::unique_ptr<WindowFixture> fx_;
    TfrmWort* form_ = nullptr;
};

void LookupWindowTest::initTestCase_data() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("access") << QStringLiteral("access");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
}

void LookupWindowTest::initTestCase() {
    QVERIFY(data_.isValid());
    WriteSqliteCopy(data_.filePath(QStringLiteral("dict.sqlite")));
}

QString LookupWindowTest::DictionaryFile(const QString& backend) const {
    return backend == QStringLiteral("access") ? TestDataDir() + "dict.mdb"
                                               : data_.filePath(QStringLiteral("dict.sqlite"));
}

std::unique_ptr<TSQLAbfrage> LookupWindowTest::Open(const QString& backend) {
    return TSQLAbfrage::CreateAccess(QString(), DictionaryFile(backend));
}

// The window's dictionary becomes a SQLite copy that the statement then damages behind its back;
// false where the test does not apply.
bool LookupWindowTest::BreakSqliteCopy(const char* sql) {
    QFETCH_GLOBAL(QString, backend);
    if (backend != QStringLiteral("sqlite")) {
        QTest::qSkip("a SQLite copy is damaged", __FILE__, __LINE__);
        return false;
    }
    const QString file = data_.filePath(QStringLiteral("broken.sqlite"));
    QFile::remove(file);
    if (!QFile::copy(DictionaryFile(backend), file))
        qFatal("cannot copy the dictionary");
    form_->Abfrage = TSQLAbfrage::CreateAccess(QString(), file);
    ExecSql(file, sql);
    return !QTest::currentTestFailed();
}

void LookupWindowTest::init() {
    QFETCH_GLOBAL(QString, backend);
    fx_ = std::make_unique<WindowFixture>();
    form_ = fx_->form.get();
    form_->Abfrage = Open(backend);
    QVERIFY(fx_->Show());
}

void LookupWindowTest::cleanup() {
    // No lookup of these tests reports an error unless the test looks for one.
    if (!QTest::currentTestFailed() &&
        !QString::fromLatin1(QTest::currentTestFunction()).startsWith(u"no") &&
        !QString::fromLatin1(QTest::currentTestFunction()).startsWith(u"failed"))
        QCOMPARE(fx_->dialogs.Messages(), QStringList());
    form_ = nullptr;
    fx_.reset();
}

void LookupWindowTest::englishCompletesFromTheThirdLetter() {
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("st"));
    // Two letters: the translations of exactly "st" (none), no completion.
    QCOMPARE(form_->edtEng->text(), QStringLiteral("st"));
    QCOMPARE(form_->mmoEng->toPlainText(), QString());
    Type(fx_->Window(), QStringLiteral("r"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("street"));
    QCOMPARE(Selected(form_->edtEng), QStringLiteral("eet"));
    QCOMPARE(form_->edtEng->cursorPosition(), 6);
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("Straße")});
    QCOMPARE(QApplication::focusWidget(), form_->edtEng);
    // A headword in three rows: each row one entry, a trailing ";" leaving no empty line.
    form_->edtEng->clear();
    Type(fx_->Window(), QStringLiteral("house"));
    QCOMPARE(form_->mmoEng->Lines(),
             (QStringList{QStringLiteral("Haus"), QStringLiteral("Gebäude"), QStringLiteral("Bau"),
                          QStringLiteral("Hausen")}));
    // Two letters that are a whole headword list its translations without completing.
    form_->edtEng->clear();
    Type(fx_->Window(), QStringLiteral("go"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("go"));
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("gehen")});
}

void LookupWindowTest::englishTypingOnReplacesTheSelectedTail() {
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("hous"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("house"));
    QCOMPARE(Selected(form_->edtEng), QStringLiteral("e"));
    Type(fx_->Window(), QStringLiteral("e"));
    // The completion is no longer than the typed text: nothing selected, caret at the end.
    QCOMPARE(form_->edtEng->text(), QStringLiteral("house"));
    QVERIFY(!form_->edtEng->hasSelectedText());
    QCOMPARE(form_->edtEng->cursorPosition(), 5);
    Type(fx_->Window(), QStringLiteral("h"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("household"));
    QCOMPARE(Selected(form_->edtEng), QStringLiteral("old"));
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("Haushalt")});
    // A word that nothing begins with: no completion, no translations, no message.
    Type(fx_->Window(), QStringLiteral("x"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("househx"));
    QCOMPARE(form_->mmoEng->toPlainText(), QString());
}

void LookupWindowTest::englishBackspaceAndKeysThatChangeNothing() {
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("hous"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("house"));
    QTest::keyClick(fx_->Window(), Qt::Key_Backspace);
    // The tail is gone and not completed again; "hous" has no translations.
    QCOMPARE(form_->edtEng->text(), QStringLiteral("hous"));
    QCOMPARE(form_->mmoEng->toPlainText(), QString());
    // A key that changes nothing runs the whole lookup again.
    QTest::keyClick(fx_->Window(), Qt::Key_Right);
    QCOMPARE(form_->edtEng->text(), QStringLiteral("house"));
    QCOMPARE(Selected(form_->edtEng), QStringLiteral("e"));
    QCOMPARE(form_->mmoEng->Lines().first(), QStringLiteral("Haus"));
    // Replacing the word by one letter clears the memo and lists that letter's (no) translations.
    form_->edtEng->selectAll();
    Type(fx_->Window(), QStringLiteral("z"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("z"));
    QCOMPARE(form_->mmoEng->toPlainText(), QString());
}

void LookupWindowTest::englishStoredCaseAndArrowKeys() {
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("ZEB"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("Zebra"));
    QCOMPARE(Selected(form_->edtEng), QStringLiteral("ra"));
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("Zebra")});
    // Up is an ordinary key here: the lookup runs again on the whole word.
    QTest::keyClick(fx_->Window(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), form_->edtEng);
    QCOMPARE(form_->edtEng->text(), QStringLiteral("Zebra"));
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("Zebra")});
    // Down moves on and touches neither field nor memo.
    form_->mmoEng->Clear();
    QTest::keyClick(fx_->Window(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form_->edtDeu);
    QCOMPARE(form_->edtEng->text(), QStringLiteral("Zebra"));
    QCOMPARE(form_->mmoEng->toPlainText(), QString());
}

void LookupWindowTest::translationsSplitAtSemicolonsAndTrimmed() {
    struct Case {
        const char* typed;
        QStringList lines;
    };
    QStringList longLines{QStringLiteral("lang")};
    for (int i = 1; i < 50; ++i)
        longLines << QStringLiteral(" lang");
    const Case cases[] = {
        {"apple", {QStringLiteral("Apfel"), QStringLiteral(" Äpfel")}},
        {"housing", {QStringLiteral("Wohnung"), QStringLiteral(" Gehäuse")}},
        // "lang; " fifty times: the last ";" and blank leave no empty line.
        {"long", longLines},
        {"street", {QStringLiteral("Straße")}},
    };
    for (const Case& c : cases) {
        form_->edtEng->clear();
        form_->edtEng->setFocus();
        Type(fx_->Window(), QString::fromUtf8(c.typed));
        QCOMPARE(form_->mmoEng->Lines(), c.lines);
    }
}

void LookupWindowTest::germanNeedsTwoLetters() {
    form_->edtDeu->setFocus();
    Type(fx_->Window(), QStringLiteral("H"));
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("H"));
    QCOMPARE(form_->mmoDeu->toPlainText(), QString());
    Type(fx_->Window(), QStringLiteral("a"));
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Haus"));
    QCOMPARE(Selected(form_->edtDeu), QStringLiteral("us"));
    QCOMPARE(form_->mmoDeu->Lines(), (QStringList{QStringLiteral("house"), QStringLiteral("home"),
                                                  QStringLiteral(" building")}));
    // One letter in place of the word: nothing at all, the memo keeps the previous word's list.
    form_->edtDeu->selectAll();
    Type(fx_->Window(), QStringLiteral("Z"));
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Z"));
    QCOMPARE(form_->mmoDeu->Lines(), (QStringList{QStringLiteral("house"), QStringLiteral("home"),
                                                  QStringLiteral(" building")}));
    Type(fx_->Window(), QStringLiteral("e"));
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Zebra"));
    QCOMPARE(form_->mmoDeu->Lines(), QStringList{QStringLiteral("zebra")});
}

void LookupWindowTest::germanArrowsAndKeysInTheVerbResults() {
    form_->edtDeu->setFocus();
    Type(fx_->Window(), QStringLiteral("Str"));
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Straße"));
    QTest::keyClick(fx_->Window(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), form_->edtEng);
    form_->edtDeu->setFocus();
    QTest::keyClick(fx_->Window(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form_->edtV1);

    // Keys released in the verb results work on the German row.
    form_->edtV2->setFocus();
    QTest::keyClick(fx_->Window(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), form_->edtEng);
    form_->edtV4->setFocus();
    QTest::keyClick(fx_->Window(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form_->edtV1);
    form_->edtDeu->setText(QStringLiteral("Hausb"));
    form_->mmoDeu->Clear();
    form_->edtV3->setFocus();
    QTest::keyClick(fx_->Window(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), form_->edtV3);
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Hausboot"));
    QCOMPARE(form_->mmoDeu->Lines(), QStringList{QStringLiteral("houseboat")});
}

void LookupWindowTest::germanUmlautsAndBackspace() {
    form_->edtDeu->setFocus();
    Type(fx_->Window(), QStringLiteral("är"));
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Ärger"));
    QCOMPARE(Selected(form_->edtDeu), QStringLiteral("ger"));
    QCOMPARE(form_->mmoDeu->Lines(),
             (QStringList{QStringLiteral("trouble"), QStringLiteral(" anger")}));
    // The completion brought the stored letter case, Backspace takes only the tail.
    QTest::keyClick(fx_->Window(), Qt::Key_Backspace);
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Är"));
    QCOMPARE(form_->mmoDeu->toPlainText(), QString());
    form_->edtDeu->clear();
    Type(fx_->Window(), QStringLiteral("Üb"));
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Übung"));
    QCOMPARE(form_->mmoDeu->Lines(),
             (QStringList{QStringLiteral("exercise"), QStringLiteral(" practice")}));
}

void LookupWindowTest::verbFormsAtEveryLength() {
    form_->edtV1->setFocus();
    Type(fx_->Window(), QStringLiteral("b"));
    for (QLineEdit* result : {form_->edtV2, form_->edtV3, form_->edtV4})
        QCOMPARE(result->text(), QString());
    // A whole two-letter infinitive shows its forms at once; ";" stays as stored.
    Type(fx_->Window(), QStringLiteral("e"));
    QCOMPARE(form_->edtV1->text(), QStringLiteral("be"));
    QCOMPARE(form_->edtV2->text(), QStringLiteral("was; were"));
    QCOMPARE(form_->edtV3->text(), QStringLiteral("been"));
    QCOMPARE(form_->edtV4->text(), QStringLiteral("sein"));
    Type(fx_->Window(), QStringLiteral("g"));
    QCOMPARE(form_->edtV1->text(), QStringLiteral("begin"));
    QCOMPARE(Selected(form_->edtV1), QStringLiteral("in"));
    QCOMPARE(form_->edtV2->text(), QStringLiteral("began"));
    QCOMPARE(form_->edtV3->text(), QStringLiteral("begun"));
    QCOMPARE(form_->edtV4->text(), QStringLiteral("beginnen; anfangen"));
    // An infinitive stored twice shows the first row; a NULL column shows empty.
    struct Case {
        const char* typed;
        const char* forms[3];
    };
    for (const Case& c : {Case{"lie", {"lay", "lain", "liegen"}}, Case{"nul", {"x", "", ""}}}) {
        form_->edtV1->clear();
        Type(fx_->Window(), QString::fromLatin1(c.typed));
        QCOMPARE(form_->edtV2->text(), QString::fromLatin1(c.forms[0]));
        QCOMPARE(form_->edtV3->text(), QString::fromLatin1(c.forms[1]));
        QCOMPARE(form_->edtV4->text(), QString::fromLatin1(c.forms[2]));
    }
}

void LookupWindowTest::verbCompletionBackspaceAndArrows() {
    form_->edtV1->setFocus();
    Type(fx_->Window(), QStringLiteral("ari"));
    QCOMPARE(form_->edtV1->text(), QStringLiteral("arise"));
    QCOMPARE(form_->edtV2->text(), QStringLiteral("arose"));
    QTest::keyClick(fx_->Window(), Qt::Key_Backspace);
    QCOMPARE(form_->edtV1->text(), QStringLiteral("ari"));
    for (QLineEdit* result : {form_->edtV2, form_->edtV3, form_->edtV4})
        QCOMPARE(result->text(), QString());
    // Down is an ordinary key here: the lookup runs again, the focus stays.
    QTest::keyClick(fx_->Window(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form_->edtV1);
    QCOMPARE(form_->edtV1->text(), QStringLiteral("arise"));
    QCOMPARE(form_->edtV3->text(), QStringLiteral("arisen"));
    QTest::keyClick(fx_->Window(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), form_->edtDeu);
    QCOMPARE(form_->edtV3->text(), QStringLiteral("arisen"));
}

void LookupWindowTest::noDictionaryFailsEveryQuery() {
    form_->Abfrage.reset();
    const QString message = QStringLiteral(
        "Fehler bei Datenbankzugriff!\nEs ist keine Datenbank geöffnet.\nENoDictionary");
    form_->mmoEng->Add(QStringLiteral("alt"));
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("h"));
    QCOMPARE(fx_->dialogs.Messages(), QStringList{message});
    QCOMPARE(form_->mmoEng->toPlainText(), QString());
    fx_->dialogs.Clear();

    // One letter in the German field asks nothing; two letters fail once.
    form_->edtDeu->setFocus();
    Type(fx_->Window(), QStringLiteral("H"));
    QCOMPARE(fx_->dialogs.Messages(), QStringList());
    Type(fx_->Window(), QStringLiteral("a"));
    QCOMPARE(fx_->dialogs.Messages(), QStringList{message});
    fx_->dialogs.Clear();

    form_->edtV2->setText(QStringLiteral("old"));
    form_->edtV1->setFocus();
    Type(fx_->Window(), QStringLiteral("beg"));
    QCOMPARE(fx_->dialogs.Messages(), QStringList(3, message));
    QCOMPARE(form_->edtV1->text(), QStringLiteral("beg"));
    QCOMPARE(form_->edtV2->text(), QString());
}

void LookupWindowTest::failedCompletionEndsTheHandler() {
    if (!BreakSqliteCopy("DROP TABLE \"en-de\""))
        return;
    // The error the dictionary raises for it, to compare with what the user sees.
    TWordPairList list;
    QString expected;
    try {
        form_->Abfrage->GetEnglish(QStringLiteral("hou"), list, true);
    } catch (const Exception& error) {
        expected = QStringLiteral("Fehler bei Datenbankzugriff!\n") + error.Message() + u'\n' +
                   error.ClassName();
    }
    QVERIFY(!expected.isEmpty());
    form_->mmoEng->Add(QStringLiteral("alt"));
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("hou"));
    // The two short texts fail in the translation query, the third in the completion; after
    // that failure the translation query is not run.
    QCOMPARE(fx_->dialogs.Messages().size(), 3);
    QCOMPARE(fx_->dialogs.Messages().last(), expected);
    QCOMPARE(form_->edtEng->text(), QStringLiteral("hou"));
    QCOMPARE(form_->mmoEng->toPlainText(), QString());
}

void LookupWindowTest::failedTranslationKeepsTheCompletedWord() {
    if (!BreakSqliteCopy("ALTER TABLE \"en-de\" DROP COLUMN DE_TRANS"))
        return;
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("hous"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("house"));
    QCOMPARE(fx_->dialogs.Messages().size(), 4);
    const QStringList lines = fx_->dialogs.Messages().last().split(u'\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Fehler bei Datenbankzugriff!"));
    QVERIFY(!lines[1].isEmpty());
    QVERIFY(lines[2].startsWith(u'E'));
    QVERIFY(!fx_->dialogs.Messages().last().contains(u'\r'));
    QCOMPARE(form_->mmoEng->toPlainText(), QString());
}

void LookupWindowTest::failedVerbDetailsLeaveTheFieldsEmpty() {
    if (!BreakSqliteCopy("ALTER TABLE irr_verbs DROP COLUMN SP"))
        return;
    form_->edtV2->setText(QStringLiteral("old"));
    form_->edtV1->setFocus();
    Type(fx_->Window(), QStringLiteral("beg"));
    QCOMPARE(form_->edtV1->text(), QStringLiteral("begin"));
    QCOMPARE(fx_->dialogs.Messages().size(), 3);
    for (QLineEdit* result : {form_->edtV2, form_->edtV3, form_->edtV4})
        QCOMPARE(result->text(), QString());
}

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    LookupWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LookupWindowTest.moc"
