// The settings window on the real window: real settings.ini, intern.data and cipher.key in a
// folder of the test's own, boxes answered through scripted dialogs, a recording voice, and keys
// pressed at the window as a user's keys arrive.
#include "app/U_Main.h"
#include "config/U_Set.h"
#include "core/Folders.h"
#include "core/SafeFile.h"
#include "core/Win1252.h"
#include "gui/Application.h"
#include "help/U_Info.h"
#include "help/U_Set_Shortcuts.h"
#include "help/U_Shortcuts.h"
#include "settings/IniFile.h"
#include "settings/PasswordStore.h"
#include "speech/Speech.h"
#include "speech/SpeechDispatcherEngine.h"
#include "tests/support/LockHolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SilentListener.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <future>
#include <memory>
#include <vector>

using namespace tarvesk;
using tarvesk::testing::ScriptedDialogs;

namespace {

// Enciphered with the key of the test's installation, in the working folder.
QByteArray EncodePassword(const QByteArray& password) {
    // Resolves the relative name cipher.key against the working directory, so it enciphers with
    // the right key only while a Fixture has made its own folder current. That is why password
    // searches run inside a Fixture, such as the one named keyed further down.
    return tarvesk::EncodePassword(password, QStringLiteral("cipher.key"));
}

// Also resolves cipher.key against the working directory. Used to work out what the window must
// show for a raw copy that was never produced by EncodePassword.
QByteArray DecodePassword(const QByteArray& stored) {
    return tarvesk::DecodePassword(stored, QStringLiteral("cipher.key"));
}

// What the voice was asked to do; the test decides what it answers and where it fails.
struct EngineLog {
    // Returned by VoiceDescriptions as it stands. Fixture fills it with two pairs that differ only
    // in case or repeat exactly, so lookups by description can be checked for case folding and for
    // taking the first or every match.
    QStringList voices;
    // Each rate the engine accepted, in call order. An empty list shows that a save stopped before
    // the rate, or that the rate was refused.
    std::vector<int> rates;
    // Each index passed to SelectVoice, in call order. Duplicates appear when one description
    // matches several entries.
    std::vector<int> selected;
    // Counts every call of VoiceDescriptions, refused ones included, because it is raised before
    // the refusal check. Tests compare it before and after a step to see whether the window
    // refilled its lists.
    int voiceListings = 0;
    // The three refuse flags each make their call throw ESpeechError with a fixed message. The
    // tests then expect exactly that text among the scripted dialogs' errors.
    bool refuseVoices = false;
    bool refuseRate = false;
    bool refuseSelection = false;
    // Whether the voices were listed while this folder's lock was held.
    QString lockFolder;
    // Set only while lockFolder is non-empty and the lock is reported held at the moment of
    // listing. Once true it stays true for the rest of the fixture.
    bool listedUnderLock = false;
};

// Reports everything into an EngineLog held by reference. Fixture declares engine before voice, so
// the log outlives the voice that received this engine through a unique_ptr.
class RecordingEngine final : public ISpeechEngine {
public:
    explicit RecordingEngine(EngineLog& log) : log_(log) {}
    void Speak(const QString&) override {}
    // The refusal throws before the push, so a refused rate never shows up in rates.
    void SetRate(std::int32_t rate) override {
        if (log_.refuseRate)
            throw ESpeechError(QStringLiteral("Rate abgelehnt"));
        log_.rates.push_back(rate);
    }
    // Counts first, then checks the lock, then may throw. So a refused listing still counts, and
    // still records whether it ran under the lock.
    QStringList VoiceDescriptions() override {
        ++log_.voiceListings;
        if (!log_.lockFolder.isEmpty() && tarvesk::testing::LockIsHeld(log_.lockFolder))
            log_.listedUnderLock = true;
        if (log_.refuseVoices)
            throw ESpeechError(QStringLiteral("Stimmen nicht lesbar"));
        return log_.voices;
    }
    // On refusal nothing is recorded. voiceSelectionFails relies on this to see that the rate was
    // applied before the failing selection.
    void SelectVoice(int index) override {
        if (log_.refuseSelection)
            throw ESpeechError(QStringLiteral("Stimme abgelehnt"));
        log_.selected.push_back(index);
    }
    void SelectLanguage(const QString&) override {}
    void Stop() override {}

private:
    EngineLog& log_;
};

// A service that lists its voices when the test lets it, asked from the voice's own thread.
class LateEngine final : public ISpeechEngine {
public:
    // The shared_future comes from a promise the test keeps. Copies of a shared_future may all
    // call get().
    explicit LateEngine(std::shared_future<QStringList> voices) : voices_(std::move(voices)) {}
    void Speak(const QString&) override {}
    void SetRate(std::int32_t) override {}
    // get() blocks until the test's promise is set. If the promise holds an exception, get()
    // rethrows it on every call; that is how a service failing to list its voices is played.
    QStringList VoiceDescriptions() override { return voices_.get(); }
    void SelectVoice(int) override {}
    void SelectLanguage(const QString&) override {}
    void Stop() override {}
    bool WaitsForService() const override { return true; }

private:
    std::shared_future<QStringList> voices_;
};

// Gives an empty array when the file cannot be opened. A missing file therefore compares equal to
// an empty one, so callers that mean existence use QFile::exists.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE inside a void helper return only from the helper. The failure is still
// recorded, but the calling test goes on. Truncate lets a shorter content replace a longer file.
void PutFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A password of 8 characters and the tail whose stored text has the property. The cipher works
// block by block, so blocks found this way put together give their stored blocks put together.
QByteArray PasswordWhere(const std::function<bool(const QByteArray&)>& wanted,
                         const QByteArray& tail = QByteArray()) {
    // Candidates run "p0000000", "p0000001", and so on. rightJustified pads the number to seven
    // digits, so each is one 8-character block; for example i = 42 gives "p0000042", and with tail
    // "x" that becomes the 9-character "p0000042x".
    for (int i = 0; i < 100000; ++i) {
        const QByteArray password = "p" + QByteArray::number(i).rightJustified(7, '0') + tail;
        // The wanted predicate sees the enciphered text under the current folder's key. The same
        // password can therefore match under one fixture and not under another with a different
        // key.
        if (wanted(EncodePassword(password)))
            return password;
    }
    // qFatal aborts the whole test run. No caller has to handle the case where no password was
    // found.
    qFatal("no password found");
}

// A stored text with none of the bytes that the settings file treats specially anywhere.
bool PlainStored(const QByteArray& stored) {
    // The length 9 is given explicitly because the literal begins with a zero byte. A view built
    // from the bare pointer would stop there and contain nothing.
    return std::none_of(
        stored.begin(), stored.end(),
        [](char c) { return QByteArrayView("\0\r\n \t\v\f\"'", 9).contains(c); });
}

// The bytes of the record the store keeps for a stored text, without its meaningless padding.
QByteArray RecordHead(const QByteArray& stored) {
    // A length byte followed by the stored text. For a 9-character password enciphered to 16 bytes
    // this is 17 bytes, and tests compare exactly that many at the start of a 256-byte record.
    return char(stored.size()) + stored;
}

// Sends one key click per byte. The passwords typed here come from PasswordWhere, which builds
// only from "p", digits and plain tails, so each byte maps to a single key.
void Type(QWindow* window, const QByteArray& text) {
    for (char c : text)
        QTest::keyClick(window, c);
}

// QTest key clicks go to a window handle, and focus and shortcut checks only hold in the active
// window. Callers therefore QVERIFY the result instead of pressing keys into a window that never
// became active.
bool ActivateAndWait(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.raise();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// One settings window over a folder of its own, which is both the executable's folder and the
// working directory, with a cipher key, the settings shortcut list and a recording voice.
class Fixture {
public:
    // Members are initialised before this body runs: the temporary folder, the dialogs, the
    // environment on that folder, the log, and the voice. The body then makes the folder current
    // before writing the key and building the windows, so every relative file name resolves there.
    // Without a voice engine, Show and save report "Keine Sprachausgabe vorhanden.".
    explicit Fixture(bool withVoice = true) {
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(dir.path());
        PutFileBytes(Path("cipher.key"), "Xq7-pL2!vR9#kT4$wZ1%\n");
        if (withVoice)
            voice.Assign(std::make_unique<RecordingEngine>(engine));
        // Set after Assign. This still takes effect, because the engine reads the log by reference
        // on each call and not at construction.
        engine.voices = {QStringLiteral("English"), QStringLiteral("German"),
                         QStringLiteral("german"), QStringLiteral("English")};
        // Points the globals frmSetShort and frmSet at this fixture's windows. The destructor
        // clears them before the windows go, so no global is left pointing at a destroyed window.
        list = std::make_unique<TfrmSetShort>();
        frmSetShort = list.get();
        form = std::make_unique<TfrmSet>(environment, voice);
        frmSet = form.get();
    }
    // Tears down in reverse: the settings window first, then the shortcut list, then the old
    // working directory. The QTemporaryDir member is removed only after this body, once the folder
    // is no longer current.
    ~Fixture() {
        frmSet = nullptr;
        form.reset();
        frmSetShort = nullptr;
        list.reset();
        QDir::setCurrent(previousDir_);
    }
    // Copying would duplicate the process-wide changes the fixture makes, namely the working
    // directory and the global window pointers.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray Settings() const { return FileBytes(Path("settings.ini")); }
    void PutSettings(const QByteArray& text) const { PutFileBytes(Path("settings.ini"), text); }
    QString Read(const char* section, const char* key) const {
        return TIniFile(Path("settings.ini"))
            .ReadValue(QString::fromLatin1(section), QString::fromLatin1(key),
                       QStringLiteral("<none>"));
    }
    bool Show() { return ActivateAndWait(*form); }
    QWindow* Window() const { return form->windowHandle(); }
    // Goes through the window handle, so the key passes the window's own shortcut and focus
    // handling, as a user's key would.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(Window(), key, modifiers);
    }

    // Removed with its contents when the fixture is destroyed. Declared first because environment
    // and Path depend on its path.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    // Initialised from dialogs and dir, which are declared above it and so are already
    // constructed.
    TEnvironment environment = dialogs.Environment(dir.path());
    EngineLog engine;
    TSpeechVoice voice = dialogs.Voice();
    std::unique_ptr<TfrmSetShort> list;
    std::unique_ptr<TfrmSet> form;

private:
    // Captured in the constructor before the folder change, and restored as the last step of the
    // destructor.
    QString previousDir_;
};

// Sections and keys as start-up spells them, with the access and MySQL passwords' copies.
QByteArray FullSettings(const QByteArray& accessCopy = QByteArray(),
                        const QByteArray& mysqlCopy = QByteArray()) {
    // Uses CRLF line ends and deliberately mixed spellings: [ACCESS] with DATABASE, Password, a
    // Rate padded with blanks, and Voice in capitals. Reading therefore has to ignore case and
    // trim. Empty copies leave the two password lines with nothing after "=".
    return "[Database]\r\nDatabase=mysql\r\n"
           "[ACCESS]\r\nDATABASE=dict.mdb\r\nTable=x\r\nPASSWORD=" +
           accessCopy +
           "\r\n"
           "[MySQL]\r\nDatabase=WordPair\r\nUser=root\r\nPassword=" +
           mysqlCopy +
           "\r\nHost=dict.host\r\n"
           "[Text-To-Speech]\r\nRate=  7 \r\nVoice=GERMAN\r\n";
}
// Built once at start-up. Byte-for-byte comparisons with it prove that a refused save left
// settings.ini untouched.
const QByteArray kFullSettings = FullSettings();

} // namespace

// QTest runs the private slots in the order they are declared.
class SettingsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void designedWindow();
    void tabOrderFollowsTheFields();

    void showFillsFieldsInAnySpelling();
    void showWithoutKeysGivesEmptyFieldsAndDefaultRate();
    void databaseTypeInAnyCase_data();
    void databaseTypeInAnyCase();
    void voiceListInEngineOrder();
    void showTypeCloseShowCycle();
    void hungServiceBlocksNothing();
    void voicesComeWhenTheServiceListsThem();

    void saveWritesBothFilesExactly();
    void saveUpdatesExistingKeysInPlace();
    void passwordsSurviveEveryCipherByte();
    void rawPasswordCopiesStillRead();
    void refusedPasswordsWriteNothing_data();
    void refusedPasswordsWriteNothing();
    void storeIsShownNotItsCopies();
    void fieldTextsTheFileCannotHoldWriteNothing_data();
    void fieldTextsTheFileCannotHoldWriteNothing();
    void saveCutShortNeverBringsAnOldPasswordBack();
    void twoProgramsSavingAtOnceNeverMix();

    void settingsFileNotWritable();
    void heldStoreStopsAfterDatabase();
    void storeReleasedWhenSaveStopsInside();
    void rateFailures_data();
    void rateFailures();
    void voiceSelectionFails();
    void voicesListedWithoutTheLock();
    void withoutVoiceObject();

    void keyTable_data();
    void keyTable();
    void enterSavesFromFieldsOnly_data();
    void enterSavesFromFieldsOnly();
    void listTextNamesTheSelectedEntry_data();
    void listTextNamesTheSelectedEntry();
    void withoutShortcutListNothingHappens();
    void shortcutsAcrossWindows();
    void everyControlIsNamedApartFromItsValue();
    void germanVoiceAndReadingTheAnswer();
};

void SettingsWindowTest::designedWindow() {
    Fixture fx;
    TfrmSet& form = *fx.form;
    // The window title, QuitOnClose and palette are checked before showing. Closing the settings
    // window must not end the application, and the window background takes the button colour.
    QCOMPARE(form.windowTitle(), QStringLiteral("Einstellungen"));
    QVERIFY(!form.testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
    QVERIFY(fx.Show());
    // Measured only after Show, since the layout gives the central widget its size when the window
    // first appears.
    QCOMPARE(form.centralWidget()->size(), QSize(756, 609));

    struct Place {
        QWidget* control;
        QRect rect;
        const char* shown;
    };
    // Expected place, and for labels the shown text, of every control. Labels are checked only for
    // position and for room for their whole text, since their widths depend on the font's metrics.
    const Place places[] = {
        {form.Label6, {174, 8, 199, 40}, "Datenbanktyp"},
        {form.Label2, {120, 64, 98, 40}, "MySQL"},
        {form.Label8, {20, 110, 66, 40}, "User"},
        {form.Label1, {20, 174, 131, 40}, "Passwort"},
        {form.Label3, {20, 238, 154, 40}, "Datenbank"},
        {form.Label5, {20, 292, 66, 40}, "Host"},
        {form.Label7, {519, 64, 97, 40}, "Access"},
        {form.Label9, {411, 110, 75, 40}, "Datei"},
        {form.Label10, {411, 174, 131, 40}, "Passwort"},
        {form.Label4, {411, 292, 110, 40}, "Stimme"},
        {form.Label11, {411, 356, 88, 40}, "Speed"},
        {form.Label12, {463, 238, 218, 40}, "Sprachausgabe"},
        {form.Label13, {280, 420, 250, 40}, "Deutsche Stimme"},
        {form.cmbTyp, {379, 8, 134, 48}, nullptr},
        {form.edtUser, {180, 107, 193, 48}, nullptr},
        {form.edtPWSQL, {180, 171, 193, 48}, nullptr},
        {form.edtDB, {180, 235, 193, 48}, nullptr},
        {form.edtHost, {180, 289, 193, 48}, nullptr},
        {form.edtFile, {551, 107, 193, 48}, nullptr},
        {form.edtPWACCESS, {551, 171, 193, 48}, nullptr},
        {form.cmbVoice, {551, 289, 197, 48}, nullptr},
        {form.cmbGermanVoice, {551, 417, 197, 48}, nullptr},
        {form.chkReadAnswer, {280, 481, 468, 48}, nullptr},
        {form.chkKeepHistory, {280, 545, 468, 48}, nullptr},
        {form.edtSpeed, {551, 353, 193, 48}, nullptr},
        {form.Button2, {20, 353, 153, 47}, "Shortcuts"},
        {form.Button1, {220, 353, 153, 47}, "Speichern"},
    };
    for (const Place& p : places) {
        const QByteArray name = p.control->objectName().toLatin1();
        // QFontInfo reports the family actually resolved, not the one requested. The check passes
        // only because main registers Tahoma before any test runs.
        QVERIFY2(QFontInfo(p.control->font()).family() == u"Tahoma", name);
        QVERIFY2(p.control->font().pixelSize() == 33, name);
        QVERIFY2(!p.control->font().bold(), name);
        // Controls that are not labels must match their rectangle exactly. Labels take the looser
        // checks below.
        auto* label = qobject_cast<QLabel*>(p.control);
        if (!label) {
            QVERIFY2(p.control->geometry() == p.rect, name);
            continue;
        }
        // A label keeps its place and shows its whole text, whatever the font's widths; one
        // that would run into the list beside it moves left, clear of it.
        if (label == form.Label6) {
            QVERIFY2(label->y() == p.rect.y() && label->x() <= p.rect.x(), name);
            QVERIFY2(label->geometry().right() < form.cmbTyp->x(), name);
        } else {
            QVERIFY2(label->pos() == p.rect.topLeft(), name);
        }
        // Label text is rich text, underlining the access letter, so it is compared as plain text
        // after rendering through a QTextDocument.
        QTextDocument shown;
        shown.setHtml(label->text());
        QVERIFY2(shown.toPlainText() == QString::fromLatin1(p.shown), name);
        const QFontMetrics metrics(label->font());
        // The label's content area must be at least as wide and tall as the text in its own font.
        // Otherwise part of the text would be cut off.
        QVERIFY2(label->contentsRect().width() >= metrics.horizontalAdvance(p.shown), name);
        QVERIFY2(label->contentsRect().height() >= metrics.height(), name);
    }
    // The access letter shows underlined.
    QVERIFY(form.Label8->text().contains(u"<u>U</u>ser"));
    QVERIFY(form.Label6->text().contains(u"Datenbank<u>t</u>yp"));
    QCOMPARE(form.Button1->text(), QStringLiteral("Speichern"));

    QCOMPARE(form.cmbTyp->count(), 2);
    QCOMPARE(form.cmbTyp->itemText(0), QStringLiteral("Access"));
    QCOMPARE(form.cmbTyp->itemText(1), QStringLiteral("MySQL"));
    for (QComboBox* list : {form.cmbTyp, form.cmbVoice, form.cmbGermanVoice}) {
        QVERIFY(list->isEditable());
        // The same row height applies to all three lists, whether they hold database types or
        // voices.
        QCOMPARE(list->view()->sizeHintForRow(0), 40);
    }

    // One "#" for each typed character.
    for (QLineEdit* field : {form.edtPWSQL, form.edtPWACCESS}) {
        // Six characters give six "#". The mask replaces characters one for one and does not hide
        // the length.
        field->setText(QStringLiteral("gEh31m"));
        QCOMPARE(field->displayText(), QStringLiteral("######"));
    }
    QCOMPARE(form.edtUser->echoMode(), QLineEdit::Normal);

    // The menu bar holds exactly two entries, and the first one's submenu holds the nine field
    // jumps.
    QCOMPARE(form.MainMenu1->actions(), (QList<QAction*>{form.itmShort2, form.itmsave}));
    QVERIFY(form.itmShort2->menu());
    const QList<QAction*> submenu = form.itmShort2->menu()->actions();
    const QList<QAction*> nine{form.itmuser,   form.itmpwsql,  form.itmdb,
                               form.itmtabsql, form.itmhost,   form.itmfile,
                               form.itmpwacc,  form.itmtabacc, form.itmDatabasetype};
    QCOMPARE(submenu, nine);
    QCOMPARE(form.itmShort2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    // Key_F2 + i steps through consecutive key codes. The first item (user) gets Ctrl+F2 and the
    // ninth (database type) gets Ctrl+F10.
    for (qsizetype i = 0; i < nine.size(); ++i)
        QCOMPARE(nine[i]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_F2 + i)));
    QCOMPARE(form.itmsave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Every action has empty text. Their names reach a screen reader by other means, as
    // everyControlIsNamedApartFromItsValue checks for the save entry.
    for (QAction* item : form.findChildren<QAction*>())
        QVERIFY(item->text().isEmpty());
}

void SettingsWindowTest::tabOrderFollowsTheFields() {
    Fixture fx;
    QVERIFY(fx.Show());
    fx.form->cmbTyp->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Thirteen presses starting at cmbTyp visit fourteen controls. Labels never take focus, so the
    // list holds only the fields, lists, check boxes and buttons.
    for (int i = 0; i < 13; ++i) {
        fx.Press(Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"cmbTyp", "edtUser", "edtPWSQL", "edtDB", "edtHost", "edtFile",
                                   "edtPWACCESS", "cmbVoice", "cmbGermanVoice", "edtSpeed",
                                   "chkReadAnswer", "chkKeepHistory", "Button2", "Button1"}));
}

void SettingsWindowTest::showFillsFieldsInAnySpelling() {
    Fixture fx;
    const QByteArray accessStored = EncodePassword("zugang");
    const QByteArray mysqlStored = EncodePassword("geheim");
    // The stored texts must hold no byte the settings file treats specially. Only then can they
    // stand in the file unescaped, as earlier saves wrote them.
    QVERIFY(PlainStored(accessStored) && PlainStored(mysqlStored));
    fx.PutSettings(FullSettings(accessStored, mysqlStored));
    // Moved before showing. Showing places the left edge at 0 and keeps the top, as the next check
    // expects.
    fx.form->move(300, 120);
    QVERIFY(fx.Show());
    TfrmSet& form = *fx.form;
    QCOMPARE(form.pos(), QPoint(0, 120));
    QCOMPARE(form.cmbTyp->currentText(), QStringLiteral("MySQL"));
    QCOMPARE(form.edtFile->text(), QStringLiteral("dict.mdb"));
    QCOMPARE(form.edtDB->text(), QStringLiteral("WordPair"));
    QCOMPARE(form.edtUser->text(), QStringLiteral("root"));
    QCOMPARE(form.edtHost->text(), QStringLiteral("dict.host"));
    QCOMPARE(form.edtPWACCESS->text(), QStringLiteral("zugang"));
    QCOMPARE(form.edtPWSQL->text(), QStringLiteral("geheim"));
    QCOMPARE(form.edtSpeed->text(), QStringLiteral("7"));
    // The first entry equal to the stored voice without regard to letter case.
    QCOMPARE(form.cmbVoice->currentIndex(), 1);
    QCOMPARE(form.cmbVoice->currentText(), QStringLiteral("German"));
    QVERIFY(fx.dialogs.Events().empty());

    fx.form->close();
    // The two copies are swapped between the sections, and every name is in lower case. Each field
    // still shows its own section's copy, so sections are matched without regard to case. No
    // intern.data exists in this test, so the copies are what the fields show.
    fx.PutSettings("[access]\r\npassword=" + mysqlStored + "\r\n[MYSQL]\r\npassword=" +
                   accessStored + "\r\n[text-to-speech]\r\nrate=eleven\r\n");
    QVERIFY(fx.Show());
    QCOMPARE(form.edtPWACCESS->text(), QStringLiteral("geheim"));
    QCOMPARE(form.edtPWSQL->text(), QStringLiteral("zugang"));
    // Shown as it stands; only a save converts it.
    QCOMPARE(form.edtSpeed->text(), QStringLiteral("eleven"));
    // The section has no Voice key, so no entry is selected and the list's text is empty.
    QCOMPARE(form.cmbVoice->currentIndex(), -1);
    QCOMPARE(form.cmbVoice->currentText(), QString());
    QVERIFY(fx.dialogs.Events().empty());
}

void SettingsWindowTest::showWithoutKeysGivesEmptyFieldsAndDefaultRate() {
    Fixture fx;
    // Keys that start-up reads under other names do not count here.
    fx.PutSettings("[General]\r\nBigSize=0\r\n[Access]\r\nTable=en\r\n");
    QVERIFY(fx.Show());
    TfrmSet& form = *fx.form;
    // With no [Database] key the type list falls back to Access. With no Rate key the speed field
    // gets -5.
    QCOMPARE(form.cmbTyp->currentText(), QStringLiteral("Access"));
    for (QLineEdit* field :
         {form.edtFile, form.edtPWACCESS, form.edtDB, form.edtUser, form.edtPWSQL, form.edtHost})
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    QCOMPARE(form.edtSpeed->text(), QStringLiteral("-5"));
    QCOMPARE(form.cmbVoice->currentText(), QString());
}

// Any spelling of "access", quotes included, shows Access; everything else, the empty value
// included, shows MySQL. After a save the canonical spelling is written under [Database].
void SettingsWindowTest::databaseTypeInAnyCase_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no key") << QByteArray() << "Access";
    QTest::newRow("Access") << QByteArray("Database=Access") << "Access";
    QTest::newRow("access") << QByteArray("database=access") << "Access";
    QTest::newRow("quoted ACCESS") << QByteArray("DATABASE=\"ACCESS\"") << "Access";
    QTest::newRow("mysql") << QByteArray("Database=mysql") << "MySQL";
    QTest::newRow("MYSQL") << QByteArray("Database=MYSQL") << "MySQL";
    QTest::newRow("empty") << QByteArray("Database=") << "MySQL";
    QTest::newRow("other") << QByteArray("Database=Oracle") << "MySQL";
}

void SettingsWindowTest::databaseTypeInAnyCase() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, shown);
    Fixture fx;
    // The section is written as [DATABASE] but read back through "Database". The lookup ignores
    // case and the save rewrites the value in place.
    fx.PutSettings("[DATABASE]\r\n" + settings + "\r\n");
    QVERIFY(fx.Show());
    QCOMPARE(fx.form->cmbTyp->currentText(), shown);
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList());
    QCOMPARE(fx.Read("Database", "Database"), shown);
}

void SettingsWindowTest::voiceListInEngineOrder() {
    Fixture fx;
    fx.PutSettings("[Text-To-Speech]\r\nVoice=english\r\n");
    QVERIFY(fx.Show());
    QComboBox& voices = *fx.form->cmbVoice;
    QCOMPARE(voices.count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(voices.itemText(i), fx.engine.voices[i]);
    // Stored "english" selects index 0, the first of the two "English" entries.
    QCOMPARE(voices.currentIndex(), 0);

    // A later showing refills the list; when the engine fails, the old entries stay but none is
    // selected.
    fx.form->close();
    fx.engine.voices = {QStringLiteral("Finnish"), QStringLiteral("English")};
    QVERIFY(fx.Show());
    QCOMPARE(voices.count(), 2);
    // The refilled list is "Finnish", "English", so the same stored voice now lands on index 1.
    QCOMPARE(voices.currentIndex(), 1);
    fx.form->close();
    fx.engine.refuseVoices = true;
    QVERIFY(fx.Show());
    QCOMPARE(fx.dialogs.Errors(), QStringList{"Stimmen nicht lesbar"});
    // The failed listing leaves the previous two entries in place but selects nothing, and the
    // engine's message reaches the error dialog.
    QCOMPARE(voices.count(), 2);
    QCOMPARE(voices.currentIndex(), -1);
    QCOMPARE(voices.currentText(), QString());
}

// The speech service takes the connection and then never answers: the window is there at once
// and its voice lists say that they wait; keys typed meanwhile reach their fields, and a save
// keeps the stored voices, since lists without entries chose none.
void SettingsWindowTest::hungServiceBlocksNothing() {
    // A listener that accepts the connection and then stays silent. It lives only for this test,
    // while the environment variables stay set.
    testing::SilentAfterGreeting service;
    // For the life of this process: the voice's thread may still ask the service once the test
    // is over, and must then find neither this one nor start a real one.
    qputenv("SPEECHD_ADDRESS", "inet_socket:" + service.HostAndPort().toLatin1());
    // SPEECHD_CMD points at a program that exits at once, so the client cannot start a speech
    // service of its own.
    qputenv("SPEECHD_CMD", "/bin/false");
    Fixture fx(false);
    fx.voice.Assign(SpeechDispatcherEngine::Connect());
    // The voice reports that it runs aside. Show must therefore return without waiting for the
    // silent service.
    QVERIFY(fx.voice.RunsAside());
    fx.PutSettings(kFullSettings);
    QVERIFY(fx.Show());
    for (const QComboBox* list : {fx.form->cmbVoice, fx.form->cmbGermanVoice}) {
        // The waiting state is both shown in the list's line edit and appended to its accessible
        // description, so a screen reader user hears it too.
        QCOMPARE(list->lineEdit()->placeholderText(), QStringLiteral("Stimmen werden geladen …"));
        QVERIFY(list->accessibleDescription().endsWith(QStringLiteral("Stimmen werden geladen …")));
    }
    // Alt+U jumps to the user field, Ctrl+A selects its text, typing replaces it, and Return
    // saves. All of this happens while the voice thread is still blocked on the service.
    fx.Press(Qt::Key_U, Qt::AltModifier);
    fx.Press(Qt::Key_A, Qt::ControlModifier);
    Type(fx.Window(), "anna");
    fx.Press(Qt::Key_Return);
    QCOMPARE(fx.dialogs.Errors(), QStringList());
    QCOMPARE(fx.Read("mysql", "user"), QStringLiteral("anna"));
    // The lists stayed empty, so the save keeps the stored voice instead of writing an empty one.
    // The padded rate "  7 " comes back as "7".
    QCOMPARE(fx.Read("Text-To-Speech", "Voice"), QStringLiteral("GERMAN"));
    QCOMPARE(fx.Read("Text-To-Speech", "Rate"), QStringLiteral("7"));
}

// The lists are filled when the service lists its voices, the stored voice selected; when it
// cannot, the lists say why, in place of a box that would take the keys typed meanwhile.
void SettingsWindowTest::voicesComeWhenTheServiceListsThem() {
    Fixture fx(false);
    fx.PutSettings(kFullSettings);
    std::promise<QStringList> listed;
    // The future is not ready yet, so the listing blocks until the promise is set below.
    fx.voice.Assign(std::make_unique<LateEngine>(listed.get_future().share()));
    QVERIFY(fx.Show());
    QComboBox& voices = *fx.form->cmbVoice;
    QCOMPARE(voices.count(), 0);
    listed.set_value({QStringLiteral("English"), QStringLiteral("German")});
    // QTRY_COMPARE keeps the event loop running and retries until its timeout. The entries arrive
    // from the voice's thread after Show has returned.
    QTRY_COMPARE(voices.count(), 2);
    // Index 1 is "German", the case-insensitive match for the stored "GERMAN".
    QCOMPARE(voices.currentIndex(), 1);
    QCOMPARE(voices.lineEdit()->placeholderText(), QString());

    fx.form->close();
    std::promise<QStringList> refused;
    // The exception is stored before the engine is assigned, so the listing fails as soon as it is
    // asked.
    refused.set_exception(std::make_exception_ptr(ESpeechError(QStringLiteral("nicht lesbar"))));
    fx.voice.Assign(std::make_unique<LateEngine>(refused.get_future().share()));
    QVERIFY(fx.Show());
    QTRY_COMPARE(voices.lineEdit()->placeholderText(),
                 QStringLiteral("Keine Stimmen: nicht lesbar"));
    QCOMPARE(voices.currentIndex(), -1);
    // A save with no voice chosen writes no voice, so the stored GERMAN stays.
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList());
    QCOMPARE(fx.Read("Text-To-Speech", "Voice"), QStringLiteral("GERMAN"));
}

void SettingsWindowTest::showTypeCloseShowCycle() {
    Fixture fx;
    fx.PutSettings("[mysql]\r\nuser=anna\r\n");
    QVERIFY(fx.Show());
    // Showing lists the voices once.
    QCOMPARE(fx.engine.voiceListings, 1);
    fx.Press(Qt::Key_U, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), fx.form->edtUser);
    // The jump selects the field's text, so typing replaces it.
    Type(fx.Window(), "bert");
    QCOMPARE(fx.form->edtUser->text(), QStringLiteral("bert"));
    // The jump leaves no "t" behind in the field it leaves. The list takes only what begins one
    // of its entries.
    fx.Press(Qt::Key_T, Qt::AltModifier);
    Type(fx.Window(), "my");
    // Only the first two letters are compared, because the list's completion may show the rest of
    // "MySQL" after what was typed.
    QCOMPARE(fx.form->cmbTyp->currentText().left(2), QStringLiteral("my"));

    // Shown again while visible, as the main window's command does: brought to the front only.
    fx.form->show();
    fx.form->raise();
    fx.form->activateWindow();
    QCOMPARE(fx.form->edtUser->text(), QStringLiteral("bert"));
    // Showing the window again while it is visible does not refill it. The count stays 1 and the
    // typed user stays.
    QCOMPARE(fx.engine.voiceListings, 1);

    // Closing saves nothing; the next showing shows the stored value again.
    fx.form->close();
    QVERIFY(!fx.form->isVisible());
    QCOMPARE(fx.Read("mysql", "user"), QStringLiteral("anna"));
    QVERIFY(fx.Show());
    QCOMPARE(fx.form->edtUser->text(), QStringLiteral("anna"));
    // The file has no [Database] key, so the type falls back to Access. The "my" typed earlier is
    // gone along with the other unsaved changes.
    QCOMPARE(fx.form->cmbTyp->currentText(), QStringLiteral("Access"));
    // The second real showing lists the voices a second time.
    QCOMPARE(fx.engine.voiceListings, 2);
}

void SettingsWindowTest::saveWritesBothFilesExactly() {
    Fixture fx;
    // An 8-character password, plus a 9-character one thanks to tail "x". Both are chosen so that
    // their stored text may stand raw in the file.
    const QByteArray accessPassword = PasswordWhere(PlainStored);
    const QByteArray mysqlPassword = PasswordWhere(PlainStored, "x");
    // An older, longer store is replaced by exactly two records.
    PutFileBytes(fx.Path("intern.data"), QByteArray(700, 'o'));
    QVERIFY(fx.Show());
    TfrmSet& form = *fx.form;
    // Index 1 is MySQL. Index 3 of the voice list is the second "English".
    form.cmbTyp->setCurrentIndex(1);
    form.edtFile->setText(QStringLiteral("wörter.mdb"));
    form.edtDB->setText(QStringLiteral("WordPair"));
    form.edtUser->setText(QStringLiteral("anna"));
    form.edtHost->setText(QStringLiteral("db.example"));
    form.cmbVoice->setCurrentIndex(3);
    form.edtSpeed->setText(QStringLiteral(" 3"));
    // The fields show what the old store deciphers to.
    form.edtPWACCESS->clear();
    form.edtPWSQL->clear();
    form.edtPWACCESS->setFocus();
    Type(fx.Window(), accessPassword);
    form.edtPWSQL->setFocus();
    Type(fx.Window(), mysqlPassword);
    fx.Press(Qt::Key_S, Qt::ControlModifier);

    QVERIFY(fx.dialogs.Events().empty());
    QVERIFY(form.isVisible());
    const QByteArray accessStored = EncodePassword(accessPassword);
    const QByteArray mysqlStored = EncodePassword(mysqlPassword);
    // Nine characters take two 8-byte blocks, so the stored text is 16 bytes.
    QCOMPARE(mysqlStored.size(), 16);
    const QByteArray store = FileBytes(fx.Path("intern.data"));
    // Two records of 256 bytes each: the Access one at offset 0 and the MySQL one at offset 256.
    QCOMPARE(store.size(), 512);
    QCOMPARE(store.first(1 + 8), RecordHead(accessStored));
    QCOMPARE(store.sliced(256, 1 + 16), RecordHead(mysqlStored));
    // With no settings file beforehand, the save creates sections and keys in this order and
    // spelling. "wörter" is written as its single Windows-1252 byte.
    QCOMPARE(fx.Settings(), "[Database]\r\nDatabase=MySQL\r\n"
                            "[access]\r\ndatabase=w\xf6rter.mdb\r\npassword=" +
                                accessStored +
                                "\r\n"
                                "[mysql]\r\ndatabase=WordPair\r\nuser=anna\r\npassword=" +
                                mysqlStored +
                                "\r\nhost=db.example\r\n"
                                "[Text-To-Speech]\r\nVoice=English\r\nGermanVoice=German\r\n"
                                "ReadAnswer=0\r\nRate=3\r\n[General]\r\nKeepHistory=0\r\n");
    // " 3" is applied as the integer 3. The field keeps its blank, as checked below.
    QCOMPARE(fx.engine.rates, std::vector<int>{3});
    // Every voice of that description in turn, so the last one stays.
    QCOMPARE(fx.engine.selected, (std::vector<int>{0, 3}));
    // The typed fields stay as they are.
    QCOMPARE(form.edtSpeed->text(), QStringLiteral(" 3"));
}

void SettingsWindowTest::saveUpdatesExistingKeysInPlace() {
    Fixture fx;
    fx.PutSettings(kFullSettings);
    QVERIFY(fx.Show());
    fx.form->edtUser->setText(QStringLiteral("bob"));
    fx.form->edtSpeed->setText(QStringLiteral("-10"));
    fx.Press(Qt::Key_I, Qt::AltModifier);
    QVERIFY(fx.dialogs.Events().empty());
    const QByteArray settings = fx.Settings();
    // Each key appears once, so existing keys are rewritten where they stand instead of being
    // appended again.
    QCOMPARE(settings.count("\r\nUser="), 1);
    QCOMPARE(settings.count("\r\nDATABASE="), 1);
    QCOMPARE(settings.count("\r\nRate="), 1);
    // The file still starts with its original sections, in their original spelling and order. Only
    // the value "mysql" has become "MySQL".
    QVERIFY(settings.startsWith("[Database]\r\nDatabase=MySQL\r\n"
                                "[ACCESS]\r\nDATABASE=dict.mdb\r\nTable=x\r\n"));
    QCOMPARE(fx.Read("mysql", "user"), QStringLiteral("bob"));
    QCOMPARE(fx.Read("Text-To-Speech", "Rate"), QStringLiteral("-10"));
    // The stored "GERMAN" was shown as the entry "German", and the save writes the entry's own
    // spelling.
    QCOMPARE(fx.Read("Text-To-Speech", "Voice"), QStringLiteral("German"));
}

void SettingsWindowTest::passwordsSurviveEveryCipherByte() {
    Fixture fx;
    // Blocks whose stored text begins with a blank and holds a CR, an LF and a zero byte; and one
    // that the file would take for a quoted value.
    const QByteArray accessPassword =
        PasswordWhere([](const QByteArray& s) { return s.startsWith(' '); }) +
        PasswordWhere([](const QByteArray& s) { return s.contains('\r'); }) +
        PasswordWhere([](const QByteArray& s) { return s.contains('\n'); }) +
        PasswordWhere([](const QByteArray& s) { return s.contains('\0'); });
    // Two blocks whose stored text begins and ends with a double quote. Unescaped, the file would
    // read it as a quoted value and strip the quotes.
    const QByteArray mysqlPassword =
        PasswordWhere([](const QByteArray& s) { return s.startsWith('"'); }) +
        PasswordWhere([](const QByteArray& s) { return s.endsWith('"'); });
    // Confirms that the first block's property survives the joining.
    QVERIFY(EncodePassword(accessPassword).startsWith(' '));
    QVERIFY(EncodePassword(mysqlPassword).startsWith('"'));

    QVERIFY(fx.Show());
    fx.form->edtPWACCESS->setFocus();
    Type(fx.Window(), accessPassword);
    fx.form->edtPWSQL->setFocus();
    Type(fx.Window(), mysqlPassword);
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(fx.dialogs.Events().empty());
    const QByteArray store = FileBytes(fx.Path("intern.data"));
    // 32 characters give 32 stored bytes, and 16 characters give 16.
    QCOMPARE(store.first(1 + 32), RecordHead(EncodePassword(accessPassword)));
    QCOMPARE(store.sliced(256, 1 + 16), RecordHead(EncodePassword(mysqlPassword)));

    fx.form->close();
    QVERIFY(fx.Show());
    QCOMPARE(fx.form->edtPWACCESS->text(), QString::fromLatin1(accessPassword));
    QCOMPARE(fx.form->edtPWSQL->text(), QString::fromLatin1(mysqlPassword));
    // A save of what is shown keeps the passwords.
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    // Saving the shown, deciphered passwords again reproduces the store byte for byte.
    QCOMPARE(FileBytes(fx.Path("intern.data")), store);
}

void SettingsWindowTest::rawPasswordCopiesStillRead() {
    Fixture fx;
    // Copies as earlier saves wrote them: the stored text itself.
    const QByteArray accessPassword = PasswordWhere(PlainStored);
    const QByteArray mysqlPassword = PasswordWhere(PlainStored, "x");
    // Raw copies, written as the stored text itself, are deciphered on showing just like the
    // store.
    fx.PutSettings("[access]\r\npassword=" + EncodePassword(accessPassword) +
                   "\r\n[mysql]\r\npassword=" + EncodePassword(mysqlPassword) + "\r\n");
    QVERIFY(fx.Show());
    QCOMPARE(fx.form->edtPWACCESS->text(), QString::fromLatin1(accessPassword));
    QCOMPARE(fx.form->edtPWSQL->text(), QString::fromLatin1(mysqlPassword));

    // A raw copy is whole cipher blocks, so one that happens to begin like the escaped form is
    // still taken as it stands.
    fx.form->close();
    // "hex:" plus four characters is 8 bytes, one whole block. It is deciphered as raw bytes and
    // not read as the escaped form it resembles.
    fx.PutSettings("[access]\r\npassword=hex:0123\r\n");
    QVERIFY(fx.Show());
    // The expected field text is the deciphered block, converted from Windows-1252 the same way
    // the window converts it.
    QCOMPARE(fx.form->edtPWACCESS->text(), DecodeWin1252(DecodePassword("hex:0123")));
}

void SettingsWindowTest::refusedPasswordsWriteNothing_data() {
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("mysql");
    QTest::addColumn<QString>("message");
    // 249 characters exceed the limit by one. The message counts characters and names the limit of
    // 248.
    QTest::newRow("249 bytes") << QString(249, u'a') << QString()
                               << "Das Access-Passwort ist zu lang: es hat 249 Zeichen, "
                                  "gespeichert werden können höchstens 248.\n"
                                  "Es wurde nichts gespeichert.";
    // The first character outside Windows-1252 is named, here the arrow.
    QTest::newRow("not Windows-1252") << QStringLiteral("ok") << QStringLiteral("Kraków→x")
                                      << "Das MySQL-Passwort enthält das Zeichen \"→\", das es "
                                         "im Zeichensatz Windows-1252 nicht gibt.\n"
                                         "Es wurde nichts gespeichert.";
    // A character outside the basic plane is named whole, not as half of a surrogate pair.
    QTest::newRow("outside the basic plane")
        << QStringLiteral("a\U0001F600") << QStringLiteral("ok")
        << "Das Access-Passwort enthält das Zeichen \"\U0001F600\", das es "
           "im Zeichensatz Windows-1252 nicht gibt.\n"
           "Es wurde nichts gespeichert.";
}

void SettingsWindowTest::refusedPasswordsWriteNothing() {
    QFETCH(QString, access);
    QFETCH(QString, mysql);
    QFETCH(QString, message);
    Fixture fx;
    fx.PutSettings(kFullSettings);
    // Both files are filled beforehand, so any write at all would show up in the comparisons
    // below.
    PutFileBytes(fx.Path("intern.data"), QByteArray(512, 'o'));
    QVERIFY(fx.Show());
    fx.form->edtPWACCESS->setText(access);
    fx.form->edtPWSQL->setText(mysql);
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList{message});
    QCOMPARE(fx.Settings(), kFullSettings);
    QCOMPARE(FileBytes(fx.Path("intern.data")), QByteArray(512, 'o'));
    // No rate was applied, so a refused save does not reach the voice either.
    QVERIFY(fx.engine.rates.empty());

    // The longest password that fits is kept whole, and €, which Windows-1252 has, is fine.
    fx.dialogs.Clear();
    // 247 characters plus € make 248. € exists in Windows-1252 as a single byte, so the password
    // fits exactly.
    const QString longest = QString(247, u'b') + u'€';
    fx.form->edtPWACCESS->setText(longest);
    fx.form->edtPWSQL->setText(QStringLiteral("ä€ß"));
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList());
    // The record's length byte is 248, so the longest password is stored whole and not cut.
    QCOMPARE(FileBytes(fx.Path("intern.data"))[0], char(248));
    fx.form->close();
    QVERIFY(fx.Show());
    QCOMPARE(fx.form->edtPWACCESS->text(), longest);
    QCOMPARE(fx.form->edtPWSQL->text(), QStringLiteral("ä€ß"));
}

void SettingsWindowTest::storeIsShownNotItsCopies() {
    Fixture fx;
    // A different key. The stored text below is checked against fixed bytes under it, so the
    // copy's line break lands where this test needs it.
    PutFileBytes(fx.Path("cipher.key"), "0123456789abcdefXYZ!?%");
    const QByteArray stored = EncodePassword("pw100008");
    // Pins the fourth stored byte as a line feed. The raw Access copy written after "password=" is
    // therefore cut at that point in settings.ini.
    QCOMPARE(stored.first(4), QByteArray("\xb0\xa9\x16\x0a"));
    // The store as the connection reads it; the copies as earlier saves wrote them, raw: the
    // Access copy is cut at its line end, the MySQL copy belongs to another password.
    const QByteArray store = RecordHead(stored).leftJustified(256, '\0') + QByteArray(256, '\0');
    PutFileBytes(fx.Path("intern.data"), store);
    fx.PutSettings("[access]\r\npassword=" + stored +
                   "\r\n[mysql]\r\npassword=" + EncodePassword("older") + "\r\n");
    QVERIFY(fx.Show());
    QCOMPARE(fx.form->edtPWACCESS->text(), QStringLiteral("pw100008"));
    // The store's empty MySQL password is shown, not the "older" copy in the file.
    QCOMPARE(fx.form->edtPWSQL->text(), QString());
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(fx.dialogs.Events().empty());
    // Saving what is shown leaves the store byte for byte as it was, zero padding included.
    QCOMPARE(FileBytes(fx.Path("intern.data")), store);

    // Held by another program, the store cannot be read: the copies, now the store's, stand in.
    fx.form->close();
    {
        // An open read handle keeps the store from being read while the window is shown. The
        // handle goes away at the end of the block.
        TPasswordStore held = TPasswordStore::OpenRead(QStringLiteral("intern.data"));
        QVERIFY(fx.Show());
    }
    QVERIFY(fx.dialogs.Events().empty());
    // The copies were rewritten by the save above, so they now match the store and the same
    // passwords appear.
    QCOMPARE(fx.form->edtPWACCESS->text(), QStringLiteral("pw100008"));
    QCOMPARE(fx.form->edtPWSQL->text(), QString());
}

void SettingsWindowTest::fieldTextsTheFileCannotHoldWriteNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Builds the expected message from the field's label and the reason. The label is Host, User,
    // Datenbank or Datei, not the widget's object name.
    const auto message = [](const char* label, const char* reason) {
        return QStringLiteral("Der Text im Feld %1 kann nicht gespeichert werden: %2.\n"
                              "Es wurde nichts gespeichert.")
            .arg(QLatin1String(label), QString::fromUtf8(reason));
    };
    // For "\r\n" the carriage return is reported, because it is the first character the file
    // cannot hold.
    const char* const lineEnd = "das Steuerzeichen U+000D kann in einem Wert nicht stehen";
    QTest::newRow("a section pasted into the host")
        << "edtHost"
        << "127.0.0.1\r\n[General]\r\nBigSize=0" << message("Host", lineEnd);
    QTest::newRow("tab in the user") << "edtUser"
                                     << "an\tna"
                                     << message("User", "das Steuerzeichen U+0009 kann in "
                                                        "einem Wert nicht stehen");
    QTest::newRow("line feed in the database")
        << "edtDB"
        << "Word\nPair"
        << message("Datenbank", "das Steuerzeichen U+000A kann in einem Wert nicht stehen");
    QTest::newRow("escape in the file") << "edtFile"
                                        << "dict\x1b.mdb"
                                        << message("Datei", "das Steuerzeichen U+001B kann in "
                                                            "einem Wert nicht stehen");
    QTest::newRow("not Windows-1252 in the host")
        << "edtHost"
        << "db→host"
        << message("Host", "das Zeichen \"→\" (U+2192) gibt es im Zeichensatz Windows-1252 nicht");
}

void SettingsWindowTest::fieldTextsTheFileCannotHoldWriteNothing() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Fixture fx;
    fx.PutSettings(kFullSettings);
    PutFileBytes(fx.Path("intern.data"), QByteArray(512, 'o'));
    QVERIFY(fx.Show());
    auto* edit = fx.form->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    // Pasted, as a user brings such a text in.
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    edit->selectAll();
    fx.Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), text);
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList{message});
    QCOMPARE(fx.Settings(), kFullSettings);
    QCOMPARE(FileBytes(fx.Path("intern.data")), QByteArray(512, 'o'));
    // No rate applied, so the refusal comes before anything touches the voice.
    QVERIFY(fx.engine.rates.empty());
}

namespace {

// One save in its own process, which strace kills at its n-th rename when n > 0; false when it
// was killed.
bool SaveInFolder(const QString& folder, const QByteArray& access, const QByteArray& mysql,
                  int cutAtRename = 0) {
    // Path of the helper program, given to the build as TARVESK_SAVE_IN_FOLDER.
    QString program = QStringLiteral(TARVESK_SAVE_IN_FOLDER);
    QStringList arguments;
    // Under strace, -f follows child processes and -e trace limits tracing to the three rename
    // calls. The output goes to /dev/null. The inject rule kills the process with SIGKILL at the
    // call numbered cutAtRename, for example the third with cutAtRename 3.
    if (cutAtRename > 0) {
        const QString renames = QStringLiteral("rename,renameat,renameat2");
        arguments = {
            "-f",
            "-qq",
            "-o",
            "/dev/null",
            "-e",
            "trace=" + renames,
            "-e",
            QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(renames).arg(cutAtRename),
            program};
        program = QStringLiteral("strace");
    }
    // The folder and both passwords follow the program path, so under strace they become the
    // helper's own arguments.
    arguments << folder << QString::fromLatin1(access) << QString::fromLatin1(mysql);
    QProcess save;
    // The helper's usage and error lines appear in the test's own error output.
    save.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    save.start(program, arguments);
    if (!save.waitForFinished(120000))
        qFatal("the save did not finish");
    // A kill by strace ends as a crash exit, which means the save was cut short. Any other
    // non-zero exit code aborts the whole run.
    if (save.exitStatus() == QProcess::CrashExit)
        return false;
    if (save.exitCode() != 0)
        qFatal("the save failed with %d", save.exitCode());
    return true;
}

} // namespace

void SettingsWindowTest::saveCutShortNeverBringsAnOldPasswordBack() {
    // Every fixture has the same key.
    QByteArray oldAccess, oldMysql, newAccess, newMysql;
    {
        // All fixtures write the same key file, so passwords found under this short-lived one
        // encipher the same in every later folder.
        Fixture keyed;
        QList<QByteArray> taken;
        for (QByteArray* password : {&oldAccess, &oldMysql, &newAccess, &newMysql}) {
            *password = PasswordWhere(
                [&](const QByteArray& s) { return PlainStored(s) && !taken.contains(s); });
            taken << EncodePassword(*password);
        }
    }
    int cuts = 0;
    // Each round starts from a fresh folder that holds a complete old save. The new save is killed
    // at the next rename along, and the loop ends with the first save that completes unkilled.
    for (int rename = 1;; ++rename) {
        QVERIFY2(rename < 40, "the save never ran to its end");
        Fixture fx;
        const QString folder = fx.dir.path();
        QVERIFY(SaveInFolder(folder, oldAccess, oldMysql));
        if (SaveInFolder(folder, newAccess, newMysql, rename))
            break;
        ++cuts;
        const QString at = QStringLiteral("cut at rename %1").arg(rename);

        // The store is one file, replaced whole: both records old or both new.
        const QByteArray store = FileBytes(fx.Path("intern.data"));
        // A store holds a pair only when it is exactly 512 bytes and each record starts with that
        // password's length byte and stored text.
        const auto holds = [&store](const QByteArray& access, const QByteArray& mysql) {
            const QByteArray first = RecordHead(EncodePassword(access));
            const QByteArray second = RecordHead(EncodePassword(mysql));
            return store.size() == 512 && store.startsWith(first) &&
                   store.sliced(256).startsWith(second);
        };
        const bool storeIsNew = holds(newAccess, newMysql);
        QVERIFY2(storeIsNew || holds(oldAccess, oldMysql), qPrintable(at));
        // A copy is the old or the new one, and never newer than the store.
        const TIniFile ini(fx.Path("settings.ini"));
        const struct {
            const char* section;
            QByteArray oldPassword, newPassword;
        } copies[] = {{"access", oldAccess, newAccess}, {"mysql", oldMysql, newMysql}};
        for (const auto& c : copies) {
            const QByteArray copy =
                ini.ReadBytes(QString::fromLatin1(c.section), "password", QByteArray());
            // Each copy is either the old one or, once the store is new, the new one. A new copy
            // beside an old store would fail here.
            QVERIFY2(copy == EncodePassword(c.oldPassword) ||
                         (storeIsNew && copy == EncodePassword(c.newPassword)),
                     qPrintable(at));
        }
        // What is left beside them has the form that start-up removes, no name a user chooses.
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot))
            QVERIFY2(QStringList({"cipher.key", "intern.data", "settings.ini", ".tarvesk.lock"})
                             .contains(name) ||
                         detail::IsTempName(QFile::encodeName(name)),
                     qPrintable(at + ": " + name));

        // The window shows the store, and a save of what it shows keeps it.
        QVERIFY(fx.Show());
        // Showing deciphers whichever pair the store holds.
        QCOMPARE(fx.form->edtPWACCESS->text().toLatin1(), storeIsNew ? newAccess : oldAccess);
        QCOMPARE(fx.form->edtPWSQL->text().toLatin1(), storeIsNew ? newMysql : oldMysql);
        fx.Press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(fx.dialogs.Events().empty());
        // Saving what is shown rewrites the store unchanged.
        QCOMPARE(FileBytes(fx.Path("intern.data")), store);
    }
    // The store and both copies are written by the seventh rename at the latest.
    QVERIFY2(cuts >= 7, qPrintable(QString::number(cuts)));
}

// Two programs of the user save into one folder at the same moment, again and again: each
// save is whole, so the store and both copies in settings.ini always come from one of them.
void SettingsWindowTest::twoProgramsSavingAtOnceNeverMix() {
    // Four distinct passwords with plain stored texts, found under the shared key, as in the
    // previous test.
    QByteArray passwords[4];
    {
        Fixture keyed;
        QList<QByteArray> taken;
        for (QByteArray& password : passwords) {
            password = PasswordWhere(
                [&](const QByteArray& s) { return PlainStored(s) && !taken.contains(s); });
            taken << EncodePassword(password);
        }
    }
    const struct {
        QByteArray access, mysql;
    } saves[] = {{passwords[0], passwords[1]}, {passwords[2], passwords[3]}};
    Fixture fx;
    const QString folder = fx.dir.path();
    for (int round = 0; round < 12; ++round) {
        const QString at = QStringLiteral("round %1").arg(round);
        QProcess programs[2];
        // Both helpers are started before either is waited on, so their saves overlap in time in
        // the same folder.
        for (int i = 0; i < 2; ++i) {
            programs[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            programs[i].start(QStringLiteral(TARVESK_SAVE_IN_FOLDER),
                              {folder, QString::fromLatin1(saves[i].access),
                               QString::fromLatin1(saves[i].mysql)});
        }
        for (QProcess& program : programs) {
            QVERIFY(program.waitForFinished(120000));
            QCOMPARE(program.exitCode(), 0);
        }
        const QByteArray store = FileBytes(fx.Path("intern.data"));
        const TIniFile ini(fx.Path("settings.ini"));
        const QByteArray accessCopy = ini.ReadBytes("access", "password", QByteArray());
        const QByteArray mysqlCopy = ini.ReadBytes("mysql", "password", QByteArray());
        bool whole = false;
        for (const auto& save : saves) {
            // A round passes when the store and both copies all belong to the same one of the two
            // saves.
            whole =
                whole ||
                (store.size() == 512 && store.startsWith(RecordHead(EncodePassword(save.access))) &&
                 store.sliced(256).startsWith(RecordHead(EncodePassword(save.mysql))) &&
                 accessCopy == EncodePassword(save.access) &&
                 mysqlCopy == EncodePassword(save.mysql));
        }
        QVERIFY2(whole, qPrintable(at));
    }
}

void SettingsWindowTest::settingsFileNotWritable() {
    Fixture fx;
    PutFileBytes(fx.Path("intern.data"), QByteArray(512, 'o'));
    QVERIFY(fx.Show());
    // Even root cannot make a folder below a regular file.
    PutFileBytes(fx.Path("plain"), "x");
    const QString folder = fx.Path("plain") + QStringLiteral("/sub");
    // The form sees the replaced environment, as the expected error names the new folder.
    fx.environment = fx.environment.WithSettingsFolder(folder);
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    // The folder cannot even be locked for the save.
    QCOMPARE(fx.dialogs.Errors(), QStringList{"Der Einstellungsordner " + folder +
                                              " kann nicht gesperrt werden. Ist kein Verzeichnis"});
    // The store in the original folder is untouched and no rate is applied.
    QCOMPARE(FileBytes(fx.Path("intern.data")), QByteArray(512, 'o'));
    QVERIFY(fx.engine.rates.empty());
}

void SettingsWindowTest::heldStoreStopsAfterDatabase() {
    Fixture fx;
    fx.PutSettings(kFullSettings);
    PutFileBytes(fx.Path("intern.data"), QByteArray(512, 'o'));
    QVERIFY(fx.Show());
    fx.form->cmbTyp->setCurrentIndex(0);
    fx.form->edtFile->setText(QStringLiteral("new.mdb"));
    {
        // The read handle blocks the store's replacement for the duration of the save.
        TPasswordStore held = TPasswordStore::OpenRead(QStringLiteral("intern.data"));
        fx.Press(Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(fx.dialogs.Errors().size(), 1);
    const QString error = fx.dialogs.Errors().at(0);
    QVERIFY2(
        error.startsWith("Datei \"" + fx.Path("intern.data") + "\" kann nicht erstellt werden."),
        qPrintable(error));
    // Only the database type reached the file. The file name and everything after the store were
    // not written.
    QCOMPARE(fx.Settings(), QByteArray(kFullSettings).replace("Database=mysql", "Database=Access"));
    QCOMPARE(FileBytes(fx.Path("intern.data")), QByteArray(512, 'o'));
    QVERIFY(fx.engine.rates.empty());
}

void SettingsWindowTest::storeReleasedWhenSaveStopsInside() {
    Fixture fx;
    PutFileBytes(fx.Path("intern.data"), QByteArray(512, 'o'));
    QVERIFY(fx.Show());
    fx.form->edtPWSQL->setText(QStringLiteral("geheim"));
    // The key is needed once the store is open, so its loss stops the save there.
    const QByteArray key = FileBytes(fx.Path("cipher.key"));
    QVERIFY(QFile::remove(fx.Path("cipher.key")));
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList{"Datei nicht gefunden: " + fx.Path("cipher.key")});
    // The save wrote the type and stopped when the key was missing. The user name never reached
    // the file.
    QCOMPARE(fx.Read("Database", "Database"), QStringLiteral("Access"));
    QCOMPARE(fx.Read("mysql", "user"), QStringLiteral("<none>"));
    QCOMPARE(FileBytes(fx.Path("intern.data")), QByteArray(512, 'o'));
    // Exactly these three files remain, the lock included, so the stopped save left no temporary
    // file behind.
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{".tarvesk.lock", "intern.data", "settings.ini"}));

    // Nothing holds the store any more: the next save creates it.
    fx.dialogs.Clear();
    PutFileBytes(fx.Path("cipher.key"), key);
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList());
    // "geheim" has six characters and enciphers to one 8-byte block. The MySQL record therefore
    // starts with nine bytes: the length byte and that block.
    QCOMPARE(FileBytes(fx.Path("intern.data")).sliced(256, 9),
             RecordHead(EncodePassword("geheim")));
}

void SettingsWindowTest::rateFailures_data() {
    QTest::addColumn<QString>("speed");
    QTest::addColumn<bool>("refuseRate");
    QTest::addColumn<QString>("error");
    QTest::addColumn<std::vector<int>>("rates");
    QTest::addColumn<QString>("storedRate");
    QTest::addColumn<std::vector<int>>("selected");
    const std::vector<int> none;
    // Empty and non-numeric speeds are refused with an error. Neither the rate nor the voice
    // selection happens, and the stored rate stays 7.
    QTest::newRow("empty") << QString() << false << "'' ist kein gültiger Integerwert" << none
                           << "7" << none;
    QTest::newRow("word") << "schnell" << false << "'schnell' ist kein gültiger Integerwert" << none
                          << "7" << none;
    // 25 is passed to the engine and no error appears, but the stored rate stays 7. The voice is
    // still selected.
    QTest::newRow("out of range") << "25" << false << QString() << std::vector<int>{25} << "7"
                                  << std::vector<int>{2};
    QTest::newRow("lowest") << "-10" << false << QString() << std::vector<int>{-10} << "-10"
                            << std::vector<int>{2};
    // "$A" is read as hexadecimal, so 10 reaches the engine and the file.
    QTest::newRow("hexadecimal") << "$A" << false << QString() << std::vector<int>{10} << "10"
                                 << std::vector<int>{2};
    // When the engine refuses the rate, neither the rate nor any voice selection is recorded.
    QTest::newRow("engine refuses") << "4" << true << "Rate abgelehnt" << none << "7" << none;
}

void SettingsWindowTest::rateFailures() {
    QFETCH(QString, speed);
    QFETCH(bool, refuseRate);
    QFETCH(QString, error);
    QFETCH(std::vector<int>, rates);
    QFETCH(QString, storedRate);
    QFETCH(std::vector<int>, selected);
    Fixture fx;
    fx.PutSettings(kFullSettings);
    QVERIFY(fx.Show());
    fx.form->edtHost->setText(QStringLiteral("neu.host"));
    // Index 2 is "german" in lower case. Selecting by that description matches only index 2, so
    // the selection here is case-sensitive, unlike the lookup on showing.
    fx.form->cmbVoice->setCurrentIndex(2);
    fx.form->edtSpeed->setText(speed);
    fx.engine.refuseRate = refuseRate;
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), error.isEmpty() ? QStringList() : QStringList{error});
    // Everything up to the voice is saved in any case.
    QCOMPARE(fx.Read("mysql", "host"), QStringLiteral("neu.host"));
    // The voice is written before the rate is parsed, so it is stored even when the rate is
    // refused.
    QCOMPARE(fx.Read("Text-To-Speech", "Voice"), QStringLiteral("german"));
    QCOMPARE(fx.engine.rates, rates);
    QCOMPARE(fx.Read("Text-To-Speech", "Rate"), storedRate);
    QCOMPARE(fx.engine.selected, selected);
}

void SettingsWindowTest::voiceSelectionFails() {
    Fixture fx;
    QVERIFY(fx.Show());
    // Index 1 is "German".
    fx.form->cmbVoice->setCurrentIndex(1);
    fx.engine.refuseSelection = true;
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList{"Stimme abgelehnt"});
    QCOMPARE(fx.Read("Text-To-Speech", "Voice"), QStringLiteral("German"));
    // The default rate -5 was applied and stored before the selection failed. The voice was
    // written first as well.
    QCOMPARE(fx.Read("Text-To-Speech", "Rate"), QStringLiteral("-5"));
    QCOMPARE(fx.engine.rates, std::vector<int>{-5});
}

// Listing the voices may take longer than another start waits for the folder's lock: a save
// holds it for its writes alone.
void SettingsWindowTest::voicesListedWithoutTheLock() {
    Fixture fx;
    fx.PutSettings(kFullSettings);
    QVERIFY(fx.Show());
    // Set only after Show, so only listings made during the save are checked against the lock.
    fx.engine.lockFolder = fx.dir.path();
    const int listedBefore = fx.engine.voiceListings;
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList());
    // The save lists the voices again to select them, and that listing happened outside the lock.
    QVERIFY(fx.engine.voiceListings > listedBefore);
    QVERIFY(!fx.engine.listedUnderLock);
    QCOMPARE(fx.Read("Text-To-Speech", "Rate"), QStringLiteral("7"));
}

void SettingsWindowTest::withoutVoiceObject() {
    Fixture fx(false);
    fx.PutSettings(kFullSettings);
    QVERIFY(fx.Show());
    // The error is reported and the window is shown, filled up to the rate.
    QCOMPARE(fx.dialogs.Errors(), QStringList{"Keine Sprachausgabe vorhanden."});
    QVERIFY(fx.form->isVisible());
    QCOMPARE(fx.form->edtHost->text(), QStringLiteral("dict.host"));
    QCOMPARE(fx.form->edtSpeed->text(), QStringLiteral("7"));
    QCOMPARE(fx.form->cmbVoice->count(), 0);

    fx.dialogs.Clear();
    fx.form->edtSpeed->setText(QStringLiteral("2"));
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList{"Keine Sprachausgabe vorhanden."});
    // The save writes an empty Voice. The missing engine stops it before the rate is stored, so
    // Rate stays 7.
    QCOMPARE(fx.Read("Text-To-Speech", "Voice"), QString());
    QCOMPARE(fx.Read("Text-To-Speech", "Rate"), QStringLiteral("7"));
}

namespace {

// What a key did: where the window's focus went, whether it saved, whether the list showed.
struct Outcome {
    // Object name of the focus widget after the key.
    QString focus;
    // Whether settings.ini exists, which starts out absent.
    bool saved;
    // Whether the shortcut list window is visible.
    bool listShown;
    // Defaulted comparison, so QCOMPARE can compare whole outcomes.
    bool operator==(const Outcome&) const = default;
};

} // namespace

// Registers the type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Outcome)

namespace QTest {
// Lets failure messages show the outcome. qstrdup gives a copy that QTest frees itself.
template <> inline char* toString(const Outcome& o) {
    return qstrdup(qPrintable(
        QStringLiteral("focus %1, saved %2, list %3").arg(o.focus).arg(o.saved).arg(o.listShown)));
}
} // namespace QTest

void SettingsWindowTest::keyTable_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Outcome>("outcome");
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const struct {
        const char* name;
        Qt::Key key;
        const char* field;
    } jumps[] = {
        {"Alt+B", Qt::Key_B, "edtDB"},       {"Alt+D", Qt::Key_D, "edtFile"},
        {"Alt+E", Qt::Key_E, "edtSpeed"},    {"Alt+H", Qt::Key_H, "edtHost"},
        {"Alt+M", Qt::Key_M, "cmbVoice"},    {"Alt+P", Qt::Key_P, "edtPWSQL"},
        {"Alt+T", Qt::Key_T, "cmbTyp"},      {"Alt+U", Qt::Key_U, "edtUser"},
        {"Alt+W", Qt::Key_W, "edtPWACCESS"},
    };
    // Each Alt letter moves focus to its field without saving or showing the list.
    for (const auto& j : jumps)
        QTest::newRow(j.name) << int(j.key) << alt << Outcome{j.field, false, false};
    QTest::newRow("Alt+C") << int(Qt::Key_C) << alt << Outcome{"Button1", false, true};
    QTest::newRow("Alt+I") << int(Qt::Key_I) << alt << Outcome{"Button1", true, false};
    QTest::newRow("Alt+A") << int(Qt::Key_A) << alt << Outcome{"Button1", false, false};
    QTest::newRow("Shift+Alt+U") << int(Qt::Key_U) << (alt | Qt::ShiftModifier)
                                 << Outcome{"Button1", false, false};
    QTest::newRow("Ctrl+Alt+U") << int(Qt::Key_U) << (alt | ctrl)
                                << Outcome{"Button1", false, false};
    // AltGr alone does not count as Alt.
    QTest::newRow("AltGr+U") << int(Qt::Key_U) << Qt::KeyboardModifiers(Qt::GroupSwitchModifier)
                             << Outcome{"Button1", false, false};
    QTest::newRow("Shift+Alt+I") << int(Qt::Key_I) << (alt | Qt::ShiftModifier)
                                 << Outcome{"Button1", false, false};
    QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << ctrl << Outcome{"Button1", false, true};
    const char* fields[] = {"edtUser",     "edtPWSQL", "edtDB",    "edtHost", "edtFile",
                            "edtPWACCESS", "cmbTyp",   "cmbVoice", "edtSpeed"};
    // Ctrl+F2 through Ctrl+F10 each jump to the field of the submenu entry at the same position
    // and show the list as well.
    for (int i = 0; i < 9; ++i)
        QTest::addRow("Ctrl+F%d", i + 2)
            << int(Qt::Key_F2 + i) << ctrl << Outcome{fields[i], false, true};
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << Outcome{"Button1", true, false};
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << (ctrl | Qt::ShiftModifier)
                                  << Outcome{"Button1", false, false};
}

void SettingsWindowTest::keyTable() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Outcome, outcome);
    Fixture fx;
    QVERIFY(fx.Show());
    // Focus starts on Button1, so an outcome naming Button1 means the key moved nothing.
    fx.form->Button1->setFocus();
    QVERIFY(!QFile::exists(fx.Path("settings.ini")));
    fx.Press(Qt::Key(key), modifiers);
    QVERIFY(fx.dialogs.Events().empty());
    const Outcome got{fx.form->focusWidget()->objectName(), QFile::exists(fx.Path("settings.ini")),
                      fx.list->isVisible()};
    QCOMPARE(got, outcome);
    // A jump leaves this window the active one, also after the list was shown.
    if (outcome.focus != u"Button1")
        QTRY_VERIFY(fx.form->isActiveWindow());
}

void SettingsWindowTest::enterSavesFromFieldsOnly_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("saved");
    // Return in any of these fields saves, whatever modifiers are held.
    for (const char* name : {"cmbTyp", "edtUser", "edtPWSQL", "edtDB", "edtHost", "edtFile",
                             "edtPWACCESS", "edtSpeed"})
        QTest::newRow(name) << name << Qt::KeyboardModifiers() << true;
    QTest::newRow("Shift+Enter") << "edtUser" << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+Alt+Enter")
        << "edtDB" << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << true;
    // Return in the voice list does not save.
    QTest::newRow("cmbVoice") << "cmbVoice" << Qt::KeyboardModifiers() << false;
    QTest::newRow("Button1") << "Button1" << Qt::KeyboardModifiers() << true;
}

void SettingsWindowTest::enterSavesFromFieldsOnly() {
    QFETCH(QString, control);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, saved);
    Fixture fx;
    QVERIFY(fx.Show());
    fx.form->findChild<QWidget*>(control)->setFocus();
    fx.Press(Qt::Key_Return, modifiers);
    QVERIFY(fx.dialogs.Events().empty());
    QCOMPARE(QFile::exists(fx.Path("settings.ini")), saved);
    // Once per key press.
    QCOMPARE(fx.engine.rates.size(), std::size_t(saved ? 1 : 0));
}

void SettingsWindowTest::listTextNamesTheSelectedEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("exact") << "MySQL"
                           << "MySQL"
                           << "MySQL";
    QTest::newRow("other case") << "mysql"
                                << "mysql"
                                << "MySQL";
    // Letters that would begin no entry are not taken.
    QTest::newRow("no entry") << "Oracle"
                              << "ac"
                              << "<none>";
    // What names no entry is not saved: the next start would find no dictionary.
    QTest::newRow("the beginning of one") << "mys"
                                          << "mys"
                                          << "<none>";
    QTest::newRow("nothing") << ""
                             << ""
                             << "<none>";
}

void SettingsWindowTest::listTextNamesTheSelectedEntry() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Fixture fx;
    QVERIFY(fx.Show());
    // Alt+T goes to the type list. Selecting all and pressing Backspace empties its text before
    // typing.
    fx.Press(Qt::Key_T, Qt::AltModifier);
    QLineEdit& text = *fx.form->cmbTyp->lineEdit();
    text.selectAll();
    fx.Press(Qt::Key_Backspace);
    for (const QChar c : typed) {
        // Each character is typed as a single Latin-1 byte through the same key-click path.
        Type(fx.Window(), QByteArray(1, c.toLatin1()));
        // The list's own completion shows the rest of an entry selected: the letters stand
        // where they would without it.
        if (text.hasSelectedText())
            fx.Press(Qt::Key_Delete);
    }
    QCOMPARE(text.text(), shown);
    // Return saves from the list. An empty or partial text gives the refusal message and no
    // Database key.
    fx.Press(Qt::Key_Return);
    QCOMPARE(fx.dialogs.Errors(),
             stored == u"<none>"
                 ? QStringList{"Als Datenbanktyp sind nur Access und MySQL möglich. Es wurde "
                               "nichts gespeichert."}
                 : QStringList());
    QCOMPARE(fx.Read("Database", "Database"), stored);
}

void SettingsWindowTest::withoutShortcutListNothingHappens() {
    Fixture fx;
    // Without the global shortcut list, the list keys do nothing. A jump key such as Ctrl+F3 still
    // moves focus, as the final check shows.
    frmSetShort = nullptr;
    QVERIFY(fx.Show());
    fx.Press(Qt::Key_C, Qt::AltModifier);
    fx.Press(Qt::Key_F3, Qt::ControlModifier);
    fx.form->Button2->click();
    QVERIFY(fx.dialogs.Events().empty());
    QVERIFY(!fx.list->isVisible());
    QCOMPARE(QApplication::focusWidget(), fx.form->edtPWSQL);
}

void SettingsWindowTest::shortcutsAcrossWindows() {
    // Any warning about an ambiguous shortcut fails the test, since both windows define key
    // sequences.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Aa]mbiguous")));
    Fixture fx;
    TfrmShort mainList;
    TfrmInfo info;
    frmShort = &mainList;
    frmInfo = &info;
    // Declared before main, so main is destroyed first and the globals are cleared afterwards,
    // even if a check returns early.
    auto restore = qScopeGuard([] {
        frmShort = nullptr;
        frmInfo = nullptr;
        frmWort = nullptr;
    });
    TfrmWort main(fx.environment);
    frmWort = &main;
    QSignalSpy settingsCommand(main.itmSet, &QAction::triggered);
    QVERIFY(ActivateAndWait(main));
    QVERIFY(fx.Show());
    fx.form->edtUser->setFocus();
    Type(fx.Window(), "typed");

    // This window's own menu first.
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(fx.Path("settings.ini")));
    QVERIFY(!mainList.isVisible());
    fx.Press(Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(fx.list->isVisible());
    // Voices are listed when the window is filled, and by the save's voice selection.
    const int listings = fx.engine.voiceListings;

    // The main window's menu for the keys this menu lacks.
    QVERIFY(fx.Show());
    fx.Press(Qt::Key_I, Qt::ControlModifier);
    QVERIFY(info.isVisible());
    QVERIFY(fx.Show());
    fx.Press(Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(main.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), main.edtDeu);
    QVERIFY(fx.Show());
    fx.Press(Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(main.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), main.edtEng);
    QVERIFY(fx.Show());
    // Ctrl+T triggers the main window's settings command once. Because the window is already
    // visible, it is neither refilled nor relisted.
    fx.Press(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(settingsCommand.count(), 1);
    QCOMPARE(fx.form->edtUser->text(), QStringLiteral("typed"));
    QCOMPARE(fx.engine.voiceListings, listings);

    // In the main window its own keys stay its own, and this window's keys do nothing there.
    QVERIFY(ActivateAndWait(main));
    fx.list->hide();
    // In the main window, Ctrl+F2 does not reach the settings list, while Ctrl+S opens the main
    // window's own list.
    QTest::keyClick(main.windowHandle(), Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(!fx.list->isVisible());
    QTest::keyClick(main.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(mainList.isVisible());
    QVERIFY(fx.dialogs.Errors().isEmpty());
}

// Every control that a screen reader lands on, found by walking the window's accessible tree, as
// "object: role name / value" where its name is missing or is only its value.
void CollectUnnamed(QAccessibleInterface* iface, QStringList& unnamed) {
    // An invisible node is skipped together with everything below it.
    if (!iface || iface->state().invisible)
        return;
    const QString name = iface->text(QAccessible::Name);
    const QString value = iface->text(QAccessible::Value);
    // A node counts as reached when it takes focus or is a menu item, the places a screen reader
    // stops.
    const bool reached = iface->state().focusable || iface->role() == QAccessible::MenuItem;
    if (reached && (name.isEmpty() || name == value))
        unnamed << QStringLiteral("%1: %2 '%3' / '%4'")
                       .arg(iface->object() ? iface->object()->objectName() : QString())
                       .arg(int(iface->role()))
                       .arg(name, value);
    // Walks every child, so controls nested in group boxes and menus are covered too.
    for (int i = 0; i < iface->childCount(); ++i)
        CollectUnnamed(iface->child(i), unnamed);
}

void SettingsWindowTest::everyControlIsNamedApartFromItsValue() {
    Fixture fx;
    TfrmWort main(fx.environment);
    QVERIFY(ActivateAndWait(main));
    QVERIFY(fx.Show());
    // Every field holds a value, so that a name that is only the value shows.
    fx.form->cmbTyp->setCurrentIndex(1);
    fx.form->cmbVoice->setCurrentIndex(1);
    for (QWidget* window : std::initializer_list<QWidget*>{&main, fx.form.get()}) {
        for (QLineEdit* field : window->findChildren<QLineEdit*>())
            if (field->text().isEmpty())
                field->setText(QStringLiteral("Wert"));
        for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>())
            memo->setPlainText(QStringLiteral("Wert"));
    }
    QStringList unnamed;
    // Both windows are checked, so the main window's controls must meet the same rule.
    CollectUnnamed(QAccessible::queryAccessibleInterface(&main), unnamed);
    CollectUnnamed(QAccessible::queryAccessibleInterface(fx.form.get()), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));

    // The lists are heard by their purpose, their value as the value.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(fx.form->cmbTyp);
    QCOMPARE(list->role(), QAccessible::ComboBox);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Datenbanktyp"));
    QCOMPARE(list->text(QAccessible::Value), QStringLiteral("MySQL"));
    QVERIFY(!list->text(QAccessible::Description).isEmpty());
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(fx.form->MainMenu1);
    QCOMPARE(bar->childCount(), 2);
    // The menu bar's second child is the save entry, named despite its empty action text, and
    // announcing Ctrl+S in the platform's notation.
    QCOMPARE(bar->child(1)->text(QAccessible::Name), QStringLiteral("Speichern"));
    QCOMPARE(bar->child(1)->text(QAccessible::Accelerator),
             QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
}

// The German voice: the engine's first German one until the user chooses, the stored one
// after; "Antwort vorlesen" off until ticked; both saved beside the English voice and applied at
// once. A list with nothing chosen says so, not its own name.
void SettingsWindowTest::germanVoiceAndReadingTheAnswer() {
    Fixture fx;
    fx.engine.voices = {QStringLiteral("English (en)"), QStringLiteral("Deutsch (de)"),
                        QStringLiteral("German (de-DE)")};
    // An older file: no key for either.
    fx.PutSettings("[Text-To-Speech]\r\nRate=0\r\n");
    QVERIFY(fx.Show());
    TfrmSet& form = *fx.form;
    QCOMPARE(form.cmbGermanVoice->count(), 3);
    // With no stored key, the German list takes "Deutsch (de)", the engine's first German voice.
    QCOMPARE(form.cmbGermanVoice->currentText(), QStringLiteral("Deutsch (de)"));
    QVERIFY(!form.chkReadAnswer->isChecked());
    QAccessibleInterface* english = QAccessible::queryAccessibleInterface(form.cmbVoice);
    // With nothing chosen, the list's accessible value says so, and its line edit carries the same
    // text as its name.
    QCOMPARE(english->text(QAccessible::Value), QStringLiteral("keine Stimme gewählt"));
    QCOMPARE(form.cmbVoice->lineEdit()->accessibleName(), QStringLiteral("keine Stimme gewählt"));
    QCOMPARE(english->text(QAccessible::Name), QStringLiteral("Stimme der Sprachausgabe"));

    // The keys of the two new controls.
    fx.Press(Qt::Key_S, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.cmbGermanVoice);
    fx.Press(Qt::Key_L, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.chkReadAnswer);
    QVERIFY(!form.chkReadAnswer->isChecked());
    fx.Press(Qt::Key_Space);
    QVERIFY(form.chkReadAnswer->isChecked());
    fx.Press(Qt::Key_V, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.chkKeepHistory);
    QVERIFY(!form.chkKeepHistory->isChecked());

    form.cmbVoice->setCurrentIndex(0);
    QCOMPARE(english->text(QAccessible::Value), QStringLiteral("English (en)"));
    // Once a voice is chosen, the line edit takes the list's purpose as its name again.
    QCOMPARE(form.cmbVoice->lineEdit()->accessibleName(),
             QStringLiteral("Stimme der Sprachausgabe"));
    form.cmbGermanVoice->setCurrentIndex(2);
    fx.Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.Errors(), QStringList());
    QCOMPARE(fx.Read("Text-To-Speech", "GermanVoice"), QStringLiteral("German (de-DE)"));
    // The ticked box is stored as 1.
    QCOMPARE(fx.Read("Text-To-Speech", "ReadAnswer"), QStringLiteral("1"));
    // German is read in the chosen voice from now on, English in the English one.
    fx.engine.selected.clear();
    Speak(fx.voice, QStringLiteral("Haus"), TLanguage::German);
    Speak(fx.voice, QStringLiteral("house"), TLanguage::English);
    // After the save, German speech selects the German list's index 2 and English speech index 0,
    // in the order spoken.
    QCOMPARE(fx.engine.selected, (std::vector<int>{2, 0}));

    form.close();
    QVERIFY(fx.Show());
    QCOMPARE(form.cmbGermanVoice->currentText(), QStringLiteral("German (de-DE)"));
    QVERIFY(form.chkReadAnswer->isChecked());
}

int main(int argc, char** argv) {
    // Dialogs raised outside any fixture are scripted through this object, which lives for the
    // whole run.
    tarvesk::testing::ScriptedDialogs escaped;
    TApplication app(argc, argv, escaped);
    // Registered before any test, so the font checks in designedWindow can resolve Tahoma.
    RegisterTahoma();
    SettingsWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SettingsWindowTest.moc"
