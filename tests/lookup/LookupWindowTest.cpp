// The three lookups on the real main window, typed key by key, on the Access fixture and on a
// SQLite copy of it; and the lookup error message on a dictionary that fails.
#include "gui/Application.h"
#include "tests/app/WindowDriver.h"
#include "tools/DictionaryWriter.h"

#include <QFile>
#include <QProcess>
#include <QSet>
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

import::DictionaryRows FixtureRows(){import::DictionaryRows rows;
for (const QStringList& r : ExportTable(QStringLiteral("en-de")))
    rows.enDe.emplace_back(r.value(0), r.value(1));
for (const QStringList& r : ExportTable(QStringLiteral("de-en")))
    rows.deEn.emplace_back(r.value(0), r.value(1));
for (const QStringList& r : ExportTable(QStringLiteral("irr_verbs")))
    rows.irrVerbs.push_back({r.value(0), r.value(1), r.value(2), r.value(3)});
if (rows.enDe.size() != 21 || rows.deEn.size() != 14 || rows.irrVerbs.size() != 11)
    qFatal("unexpected fixture size");
return rows;
} // namespace

// A SQLite file with the rows of dict.mdb, in their order.
void WriteSqliteCopy(const QString& fileName) {
    import::WriteSqlite(FixtureRows(), fileName);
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

// Characters typed with Shift held, as on a German keyboard, where the apostrophe needs it too.
bool Shifted(QChar c) {
    return c.isUpper() || QStringLiteral("~!@#$%^&*()_+{}|:\"<>?'").contains(c);
}

void KeyEvent(QWindow* window, bool press, int key, const QString& text, bool shift) {
    QTest::simulateEvent(window, press, key, shift ? Qt::ShiftModifier : Qt::NoModifier, text,
                         false);
}

void CharEvent(QWindow* window, bool press, QChar c, bool shift) {
    KeyEvent(window, press, c.toUpper().unicode(), QString(c), shift);
}

// How a user's fingers may type a word.
enum class Typing {
    // Each key down and up before the next; Shift around each character that needs it.
    OneAtATime,
    // Each key down before the last one is up; Shift let go once the character is down, even
    // before the key is up, or held over the next characters that need it.
    Overlapping,
    // Every key down, then every key up.
    AllDownThenUp,
};

void TypeAs(QWindow* window, const QString& word, Typing typing) {
    if (typing == Typing::OneAtATime) {
        for (QChar c : word) {
            const bool shift = Shifted(c);
            if (shift)
                KeyEvent(window, true, Qt::Key_Shift, QString(), true);
            CharEvent(window, true, c, shift);
            CharEvent(window, false, c, shift);
            if (shift)
                KeyEvent(window, false, Qt::Key_Shift, QString(), false);
        }
        return;
    }
    bool shiftDown = false;
    auto shift = [&](bool down) {
        if (down != shiftDown)
            KeyEvent(window, down, Qt::Key_Shift, QString(), down);
        shiftDown = down;
    };
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (Shifted(c))
            shift(true);
        CharEvent(window, true, c, shiftDown);
        if (typing == Typing::Overlapping && i > 0)
            CharEvent(window, false, word.at(i - 1), shiftDown);
        if (i + 1 == word.size() || !Shifted(word.at(i + 1)))
            shift(false);
    }
    if (typing == Typing::Overlapping) {
        CharEvent(window, false, word.back(), false);
        return;
    }
    for (QChar c : word)
        CharEvent(window, false, c, false);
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
    void typingStyles_data();
    void typingStyles();
    void aKeyDownBeforeDownIsUpGoesToTheNextField();
    void memoShowsAFixedNumberOfEntries_data();
    void memoShowsAFixedNumberOfEntries();

    void noDictionaryFailsEveryQuery();
    void failedCompletionEndsTheHandler();
    void failedTranslationKeepsTheCompletedWord();
    void failedVerbDetailsLeaveTheFieldsEmpty();
    void noLookupForAReleaseWhosePressWentElsewhere_data();
    void noLookupForAReleaseWhosePressWentElsewhere();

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
    return TSQLAbfrage::CreateAccess(QString(), DictionaryFile(backend), fx_->dialogs);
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
    form_->Abfrage = TSQLAbfrage::CreateAccess(QString(), file, fx_->dialogs);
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
    form_->mmoEng->SetEntries({QStringLiteral("alt")});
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
    form_->mmoEng->SetEntries({QStringLiteral("alt")});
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

void LookupWindowTest::typingStyles_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("word");
    const std::pair<const char*, QString> tables[] = {
        {"edtEng", QStringLiteral("en-de")},
        {"edtDeu", QStringLiteral("de-en")},
        {"edtV1", QStringLiteral("irr_verbs")},
    };
    for (const auto& [field, table] : tables) {
        QStringList words;
        for (const QStringList& row : ExportTable(table)) {
            if (!row.value(0).isEmpty() && !words.contains(row.value(0)))
                words << row.value(0);
        }
        for (const QString& word : words)
            QTest::addRow("%s %s", field, qPrintable(word)) << QString::fromLatin1(field) << word;
    }
}

// Every headword, capitals and punctuation included, ends in the same field text, selection
// and results whether its keys come one at a time, overlapping or all down at once, with real
// Shift keys; and the same as its characters typed with no modifier key at all.
void LookupWindowTest::typingStyles() {
    QFETCH(QString, field);
    QFETCH(QString, word);
    auto* edit = form_->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    auto state = [&] {
        QStringList shown{edit->text(), QString::number(edit->selectionStart()),
                          edit->selectedText(), QString::number(edit->cursorPosition())};
        if (edit == form_->edtEng)
            shown << form_->mmoEng->Lines();
        else if (edit == form_->edtDeu)
            shown << form_->mmoDeu->Lines();
        else
            shown << form_->edtV2->text() << form_->edtV3->text() << form_->edtV4->text();
        return shown;
    };
    auto typed = [&](auto type) {
        for (QLineEdit* e :
             {form_->edtEng, form_->edtDeu, form_->edtV1, form_->edtV2, form_->edtV3, form_->edtV4})
            e->clear();
        form_->mmoEng->Clear();
        form_->mmoDeu->Clear();
        edit->setFocus();
        type();
        return state();
    };
    const QStringList plain = typed([&] { Type(fx_->Window(), word); });
    QVERIFY(plain.first().startsWith(word, Qt::CaseInsensitive));
    for (const auto& [name, typing] : {std::pair{"one at a time", Typing::OneAtATime},
                                       std::pair{"overlapping", Typing::Overlapping},
                                       std::pair{"all down, then up", Typing::AllDownThenUp}}) {
        const QStringList shown = typed([&] { TypeAs(fx_->Window(), word, typing); });
        QVERIFY2(shown == plain, qPrintable(QStringLiteral("%1: %2, not %3")
                                                .arg(QString::fromLatin1(name), shown.join(u'|'),
                                                     plain.join(u'|'))));
    }
}

// Down, and the next letter down before Down is up: the letter goes where Down moved the focus,
// as it does with the keys one at a time.
void LookupWindowTest::aKeyDownBeforeDownIsUpGoesToTheNextField() {
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("Zeb"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("Zebra"));
    QTest::simulateEvent(fx_->Window(), true, Qt::Key_Down, Qt::NoModifier, QString(), false);
    CharEvent(fx_->Window(), true, u'S', true);
    QTest::simulateEvent(fx_->Window(), false, Qt::Key_Down, Qt::NoModifier, QString(), false);
    CharEvent(fx_->Window(), false, u'S', true);
    Type(fx_->Window(), QStringLiteral("t"));
    QCOMPARE(QApplication::focusWidget(), form_->edtDeu);
    QCOMPARE(form_->edtEng->text(), QStringLiteral("Zebra"));
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Straße"));
    QCOMPARE(form_->mmoDeu->Lines(),
             (QStringList{QStringLiteral("street"), QStringLiteral(" road")}));
}

void LookupWindowTest::memoShowsAFixedNumberOfEntries_data() {
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("more");
    // "z%" finds "Zebra" and the added rows.
    QTest::newRow("just the memo's entries") << 199 << 200 << false;
    QTest::newRow("one more") << 200 << 200 << true;
    QTest::newRow("thousands more") << 5000 << 200 << true;
}

void LookupWindowTest::memoShowsAFixedNumberOfEntries() {
    QFETCH_GLOBAL(QString, backend);
    if (backend != QStringLiteral("sqlite"))
        QSKIP("the dictionary is written for the case");
    QFETCH(int, added);
    QFETCH(int, shown);
    QFETCH(bool, more);
    import::DictionaryRows rows = FixtureRows();
    QSet<QString> translations{QStringLiteral("Zebra")};
    for (int i = 0; i < added; ++i) {
        const QString german = QStringLiteral("Zahl;%1").arg(i);
        rows.enDe.emplace_back(QStringLiteral("z%1").arg(i, 4, 10, QChar(u'0')), german);
        translations << QStringLiteral("Zahl\n%1").arg(i);
    }
    const QString file = data_.filePath(QStringLiteral("many.sqlite"));
    QFile::remove(file);
    import::WriteSqlite(rows, file);
    form_->Abfrage = TSQLAbfrage::CreateAccess(QString(), file, fx_->dialogs);
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("z%"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("z%"));
    // Whole entries only, each of them a match, none twice.
    QStringList lines = form_->mmoEng->toPlainText().split(u'\n');
    QCOMPARE(lines.last() == QStringLiteral("… und weitere Einträge"), more);
    if (more)
        lines.removeLast();
    QStringList entries;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(u"Zahl") && i + 1 < lines.size()) {
            entries << lines[i] + u'\n' + lines[i + 1];
            ++i;
        } else {
            entries << lines[i];
        }
    }
    QCOMPARE(entries.size(), shown);
    QCOMPARE(QSet<QString>(entries.begin(), entries.end()).size(), shown);
    for (const QString& entry : entries)
        QVERIFY2(translations.contains(entry), qPrintable(entry));
}

void LookupWindowTest::noLookupForAReleaseWhosePressWentElsewhere_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("pressedInField");
    QTest::addColumn<int>("boxes");
    for (const auto& [field, typed] :
         {std::pair{"edtEng", "h"}, std::pair{"edtDeu", "Ha"}, std::pair{"edtV1", "b"}}) {
        for (const auto& [name, key] :
             {std::pair{"Enter", Qt::Key_Return}, std::pair{"Escape", Qt::Key_Escape}}) {
            QTest::addRow("%s, %s closes the box", field, name)
                << QString::fromLatin1(field) << QString::fromLatin1(typed) << int(key) << false
                << 1;
            // The same key pressed in the field is an ordinary key there and looks up again.
            QTest::addRow("%s, %s typed in the field", field, name)
                << QString::fromLatin1(field) << QString::fromLatin1(typed) << int(key) << true
                << 2;
        }
    }
}

// A lookup that fails opens a box; the key that closes it goes down in the box and comes up in
// the field, where it must not open the next box.
void LookupWindowTest::noLookupForAReleaseWhosePressWentElsewhere() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, pressedInField);
    QFETCH(int, boxes);
    form_->Abfrage.reset();
    auto* edit = form_->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setFocus();
    Type(fx_->Window(), typed);
    QCOMPARE(fx_->dialogs.Messages().size(), 1);
    if (pressedInField)
        QTest::simulateEvent(fx_->Window(), true, key, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(fx_->Window(), false, key, Qt::NoModifier, QString(), false);
    QCOMPARE(fx_->dialogs.Messages().size(), boxes);
    QCOMPARE(QApplication::focusWidget(), edit);
}

int main(int argc, char** argv) {
    tarvesk::testing::ScriptedDialogs escaped;
    TApplication app(argc, argv, escaped);
    LookupWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LookupWindowTest.moc"
