// The three lookups on the real main window, typed key by key, on the Access fixture and on a
// SQLite copy of it; and the lookup error message on a dictionary that fails.
#include "gui/Application.h"
#include "lookup/Announcing.h"
#include "tests/app/WindowDriver.h"
#include "tests/lookup/FixtureDictionary.h"

#include <QAccessible>
#include <QFile>

using namespace tarvesk;
using namespace tarvesk::testing;

namespace {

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

// Every text handed to the screen reader; and, where Qt has no announcement of its own, what
// Orca 43 makes of the notification as it turns showing, which is when Qt tells the screen reader
// of it (the offscreen platform has no accessibility bridge to catch Qt's events at). Orca says a
// notification's role word unless it stands in a status bar, then its name and the labels inside
// it, leaving out a label whose text its name already holds; its braille display and its list of
// notifications get those labels alone.
class HeardAnswers final : public QObject {
public:
    explicit HeardAnswers(TAnnouncement& announcement) {
        connect(&announcement, &TAnnouncement::Announced, this,
                [this](const QString& text) { texts_ << text; });
        QAccessibleInterface* holder = QAccessible::queryAccessibleInterface(&announcement);
        for (int i = 0; holder && i < holder->childCount(); ++i)
            holder->child(i)->object()->installEventFilter(this);
    }
    const QStringList& Texts() const { return texts_; }
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // What Orca says of each.
    const QStringList& Read() const {
        return read_;
    }
    // What its braille display shows of each.
    const QStringList& Braille() const {
        return braille_;
    }
#endif

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
        if (event->type() != QEvent::Show || !shown || shown->role() != QAccessible::Notification)
            return false;
        const QString name = shown->text(QAccessible::Name);
        QStringList labels;
        for (int i = 0; i < shown->childCount(); ++i) {
            QAccessibleInterface* child = shown->child(i);
            const QString text = child->text(QAccessible::Name);
            if (child->role() == QAccessible::StaticText && child->relations().isEmpty() &&
                !text.isEmpty() && !name.contains(text))
                labels << text;
        }
        const QAccessibleInterface* holder = shown->parent();
        QStringList said;
        if (!holder || holder->role() != QAccessible::StatusBar)
            said << QStringLiteral("notification");
        said << name << labels;
        said.removeAll(QString());
        read_ << said.join(u' ');
        braille_ << labels.join(QString());
        return false;
    }

private:
    QStringList texts_;
    QStringList read_;
    QStringList braille_;
};

} // namespace

class LookupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void englishLookupReachesTheWidgets();
    void englishArrowKeys();
    void germanNeedsTwoLetters();
    void germanArrowsAndKeysInTheVerbResults();
    void verbFormsAtEveryLength();
    void verbArrowKeys();
    void typingStyles_data();
    void typingStyles();
    void aKeyDownBeforeDownIsUpGoesToTheNextField();
    void answerSaidOncePerPause();
    void typingTheShownLetterDeletesNothing();
    void shownLettersSayTheAnswerOnce();
    void answerReadAloudInEachLanguage();

    void noDictionaryFailsEveryQuery();
    void failedTranslationKeepsTheCompletedWord();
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

// What the English lookup finds reaches the field and the memo: the completed tail selected, so
// that the next letter typed replaces it and Backspace takes it away, and an entry of several
// lines shown as several lines.
void LookupWindowTest::englishLookupReachesTheWidgets() {
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("st"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("st"));
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("Kein Eintrag für „st“")});
    Type(fx_->Window(), QStringLiteral("r"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("street"));
    QCOMPARE(Selected(form_->edtEng), QStringLiteral("eet"));
    QCOMPARE(form_->edtEng->cursorPosition(), 6);
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("Straße")});
    QCOMPARE(QApplication::focusWidget(), form_->edtEng);
    QTest::keyClick(fx_->Window(), Qt::Key_Backspace);
    QCOMPARE(form_->edtEng->text(), QStringLiteral("str"));
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("Kein Eintrag für „str“")});

    form_->edtEng->clear();
    Type(fx_->Window(), QStringLiteral("hous"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("house"));
    QCOMPARE(Selected(form_->edtEng), QStringLiteral("e"));
    Type(fx_->Window(), QStringLiteral("e"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("house"));
    QVERIFY(!form_->edtEng->hasSelectedText());
    QCOMPARE(form_->edtEng->cursorPosition(), 5);
    QCOMPARE(form_->mmoEng->Lines(),
             (QStringList{QStringLiteral("Haus"), QStringLiteral("Gebäude"), QStringLiteral("Bau"),
                          QStringLiteral("Hausen")}));
    Type(fx_->Window(), QStringLiteral("h"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("household"));
    QCOMPARE(Selected(form_->edtEng), QStringLiteral("old"));
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("Haushalt")});
}

void LookupWindowTest::englishArrowKeys() {
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("Zeb"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("Zebra"));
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
}

void LookupWindowTest::verbArrowKeys() {
    form_->edtV1->setFocus();
    Type(fx_->Window(), QStringLiteral("ari"));
    QCOMPARE(form_->edtV1->text(), QStringLiteral("arise"));
    form_->edtV3->clear();
    // Down is an ordinary key here: the lookup runs again, the focus stays.
    QTest::keyClick(fx_->Window(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form_->edtV1);
    QCOMPARE(form_->edtV1->text(), QStringLiteral("arise"));
    QCOMPARE(form_->edtV3->text(), QStringLiteral("arisen"));
    QTest::keyClick(fx_->Window(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), form_->edtDeu);
    QCOMPARE(form_->edtV3->text(), QStringLiteral("arisen"));
}

// The answer is said once the user pauses, once per answer: not while typing on, not again for
// a key that changes nothing, not for an empty field; a word that finds nothing is said too.
void LookupWindowTest::answerSaidOncePerPause() {
    const HeardAnswers heard(*form_->Announcement);
    const int pause = TfrmWort::AnswerPauseMs;
    form_->edtEng->setFocus();
    for (const QChar letter : QStringLiteral("hous")) {
        Type(fx_->Window(), QString(letter));
        QTest::qWait(pause / 8);
    }
    QCOMPARE(heard.Texts(), QStringList());
    const QString house = QStringLiteral("house: Haus; Gebäude; Bau");
    QTRY_COMPARE(heard.Texts(), QStringList{house});
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QCOMPARE(heard.Read(), QStringList{house});
    QCOMPARE(heard.Braille(), QStringList{house});
#endif
    QCOMPARE(form_->Announcement->Text(), house);
    QCOMPARE(form_->Announcement->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QApplication::focusWidget(), form_->edtEng);
    QTest::keyClick(fx_->Window(), Qt::Key_Right);
    QTest::qWait(2 * pause);
    QCOMPARE(heard.Texts(), QStringList{house});

    form_->edtEng->clear();
    Type(fx_->Window(), QStringLiteral("xqz"));
    QCOMPARE(form_->mmoEng->Lines(), QStringList{QStringLiteral("Kein Eintrag für „xqz“")});
    QTRY_COMPARE(heard.Texts(), (QStringList{house, QStringLiteral("Kein Eintrag für „xqz“")}));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(fx_->Window(), Qt::Key_Backspace);
    QCOMPARE(form_->edtEng->text(), QString());
    QTest::qWait(2 * pause);
    QCOMPARE(heard.Texts().size(), 2);

    // The verb row and the German row, each from its own field.
    form_->edtV1->setFocus();
    Type(fx_->Window(), QStringLiteral("ari"));
    QTRY_COMPARE(heard.Texts().size(), 3);
    QCOMPARE(heard.Texts().last(), QStringLiteral("arise, arose, arisen: entstehen"));
    form_->edtDeu->setFocus();
    Type(fx_->Window(), QStringLiteral("Ha"));
    QTRY_COMPARE(heard.Texts().size(), 4);
    QCOMPARE(heard.Texts().last(), QStringLiteral("Haus: house; home; building"));
    // Leaving the field before the pause ends says nothing there.
    form_->edtDeu->clear();
    Type(fx_->Window(), QStringLiteral("Ze"));
    form_->edtEng->setFocus();
    QTest::qWait(2 * pause);
    QCOMPARE(heard.Texts().size(), 4);
    QVERIFY(fx_->Spoken().isEmpty());
}

// The letter the selected completion already shows moves the selection on: the text is never
// taken away and typed again (which a reader hears as "Selection deleted."); what it shows is
// what typing it would have shown.
void LookupWindowTest::typingTheShownLetterDeletesNothing() {
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("hous"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("house"));
    QCOMPARE(Selected(form_->edtEng), QStringLiteral("e"));
    QStringList changes;
    connect(form_->edtEng, &QLineEdit::textChanged, this,
            [&changes](const QString& text) { changes << text; });
    Type(fx_->Window(), QStringLiteral("e"));
    QCOMPARE(form_->edtEng->text(), QStringLiteral("house"));
    QVERIFY(!form_->edtEng->hasSelectedText());
    QCOMPARE(form_->edtEng->cursorPosition(), 5);
    QCOMPARE(changes, QStringList());
    QCOMPARE(form_->mmoEng->Lines(),
             (QStringList{QStringLiteral("Haus"), QStringLiteral("Gebäude"), QStringLiteral("Bau"),
                          QStringLiteral("Hausen")}));
    // A longer rest moves on letter by letter.
    form_->edtDeu->setFocus();
    Type(fx_->Window(), QStringLiteral("Ha"));
    QCOMPARE(Selected(form_->edtDeu), QStringLiteral("us"));
    Type(fx_->Window(), QStringLiteral("u"));
    QCOMPARE(form_->edtDeu->text(), QStringLiteral("Haus"));
    QCOMPARE(Selected(form_->edtDeu), QStringLiteral("s"));
}

// Typing the letters the completion already shows changes no answer: nothing more is said once
// the answer was heard to its end. A letter typed while it is still being said cuts it off (the
// reader echoes the letter): it is said once more, after the pause that follows the typing.
void LookupWindowTest::shownLettersSayTheAnswerOnce() {
    const HeardAnswers heard(*form_->Announcement);
    const int pause = TfrmWort::AnswerPauseMs;
    const QString house = QStringLiteral("house: Haus; Gebäude; Bau");
    form_->edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("hous"));
    QTRY_COMPARE(heard.Texts(), QStringList{house});
    QTest::qWait(SayingMs(house));
    Type(fx_->Window(), QStringLiteral("e"));
    QTest::qWait(2 * pause);
    QCOMPARE(heard.Texts(), QStringList{house});

    const QString haus = QStringLiteral("Haus: house; home; building");
    form_->edtDeu->setFocus();
    Type(fx_->Window(), QStringLiteral("Ha"));
    QTRY_COMPARE(heard.Texts(), (QStringList{house, haus}));
    Type(fx_->Window(), QStringLiteral("u"));
    QTest::qWait(pause / 2);
    Type(fx_->Window(), QStringLiteral("s"));
    QTest::qWait(pause / 2);
    QCOMPARE(heard.Texts(), (QStringList{house, haus}));
    QTRY_COMPARE(heard.Texts(), (QStringList{house, haus, haus}));
    QTest::qWait(2 * pause);
    QCOMPARE(heard.Texts().size(), 3);
    // A caret move while it is said is the user's choice to hear something else.
    QTest::keyClick(fx_->Window(), Qt::Key_Left);
    QTest::qWait(2 * pause);
    QCOMPARE(heard.Texts().size(), 3);
}

// With "Antwort vorlesen" the program's own voice reads the answer too, the word in the voice of
// its field's language and the translations in the other; a new answer stops the one before.
void LookupWindowTest::answerReadAloudInEachLanguage() {
    QFile settings(fx_->SettingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Text-To-Speech]\r\nReadAnswer=1\r\n");
    settings.close();
    form_->edtDeu->setFocus();
    Type(fx_->Window(), QStringLiteral("Ha"));
    QTRY_COMPARE(fx_->spoken.size(), std::size_t{3});
    QCOMPARE(fx_->spoken[0].voice, QStringLiteral("stop"));
    QCOMPARE(fx_->spoken[1].text, QStringLiteral("Haus"));
    QCOMPARE(fx_->spoken[1].voice, QStringLiteral("lang de"));
    QCOMPARE(fx_->spoken[2].text, QStringLiteral("house; home; building"));
    QCOMPARE(fx_->spoken[2].voice, QStringLiteral("lang en"));

    // A German voice of the user's choice reads German from now on.
    SelectGermanVoice(form_->SpeechVoice, QStringLiteral("German (de)"));
    fx_->spoken.clear();
    form_->edtV1->setFocus();
    Type(fx_->Window(), QStringLiteral("ari"));
    QTRY_COMPARE(fx_->spoken.size(), std::size_t{3});
    QCOMPARE(fx_->spoken[0].voice, QStringLiteral("stop"));
    QCOMPARE(fx_->spoken[1].text, QStringLiteral("arise, arose, arisen"));
    QCOMPARE(fx_->spoken[1].voice, QStringLiteral("lang en"));
    QCOMPARE(fx_->spoken[2].text, QStringLiteral("entstehen"));
    QCOMPARE(fx_->spoken[2].voice, QStringLiteral("voice 1"));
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

    form_->edtV2->setText(QStringLiteral("old"));
    form_->edtV1->setFocus();
    Type(fx_->Window(), QStringLiteral("beg"));
    QCOMPARE(fx_->dialogs.Messages(), QStringList(3, message));
    QCOMPARE(form_->edtV1->text(), QStringLiteral("beg"));
    QCOMPARE(form_->edtV2->text(), QString());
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
        for (const QStringList& row : ExportTable(table))
            if (!row.value(0).isEmpty() && !words.contains(row.value(0)))
                words << row.value(0);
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
