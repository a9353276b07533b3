// The main window: controls, designed layout, the two layouts and the resize rule, the keyboard
// and menu commands, and what assistive technology reads. Keys arrive at the window as a
// user's keys do.
#include "WindowDriver.h"
#include "config/U_Set.h"
#include "gui/Application.h"
#include "gui/Windows.h"
#include "help/U_Info.h"
#include "help/U_Shortcuts.h"
#include "settings/IniFile.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QDir>
#include <QFile>

using namespace tarvesk;
using namespace tarvesk::testing;

namespace {

// The results of the resize rule that the layout tables give.
struct Fitted {
    // Each field is one result of the resize rule for a given window size. At 1015 × 420, for
    // example, the memos get 1015 − 325 − 5 = 685 and the verb row's top is 420 − 90 = 330.
    int memoWidth, v4Width, verbTop, label4Top, germanTop, mmoEngHeight;
};

// Compares every control that the rule moves or sizes. The two memos share one width, the verb row
// and Label3 share one top, and the German row's four controls share another.
void CheckFitted(const TfrmWort& form, const Fitted& expected) {
    QCOMPARE(form.mmoEng->width(), expected.memoWidth);
    QCOMPARE(form.mmoDeu->width(), expected.memoWidth);
    QCOMPARE(form.edtV4->width(), expected.v4Width);
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             form.edtV1, form.edtV2, form.edtV3, form.edtV4, form.Edit1, form.Label3})
        QCOMPARE(control->y(), expected.verbTop);
    QCOMPARE(form.Label4->y(), expected.label4Top);
    for (const QWidget* control :
         std::initializer_list<const QWidget*>{form.lblDeu, form.Label2, form.edtDeu, form.mmoDeu})
        QCOMPARE(control->y(), expected.germanTop);
    QCOMPARE(form.mmoEng->height(), expected.mmoEngHeight);
}

// The widget that holds the application's keyboard focus, in whichever window.
QWidget* Focused() {
    return QApplication::focusWidget();
}

// The settings window of one main window, as the application entry makes it.
class SettingsWindow {
public:
    // Builds the shared settings window for one test. It takes the main window's voice, so the
    // fixture must already hold its form.
    explicit SettingsWindow(WindowFixture& fx) {
        frmSet = new TfrmSet(fx.environment, fx.form->SpeechVoice);
    }
    // Deletes the window and clears the shared pointer, so tests without this object see no
    // settings window. Every test declares it after the fixture, so it is destroyed first.
    ~SettingsWindow() {
        delete frmSet;
        frmSet = nullptr;
    }
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;
};

} // namespace

// The shortcuts and info windows exist for the whole run. The settings window exists only inside
// tests that build a SettingsWindow.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void controlsAsDesigned();
    void designedLayout_data();
    void designedLayout();
    void menuBar();
    void tabOrderSkipsEdit1AndMemosKeepNoTab();
    void memoEntryPutsCaretAtStart();

    void switchToSmallAndBack();
    void roundTripsKeepTheGermanMemoHeight();
    void everyCellOfBothLayouts_data();
    void everyCellOfBothLayouts();
    void editFieldWidthsOverRoundTrips();
    void handResizedWindow_data();
    void handResizedWindow();
    void handResizedSmallWindow();
    void announcementAndStoredFlag();
    void announcementWithoutVoiceBeeps();
    void failedSettingsWriteSkipsTheResize();

    void altCommands_data();
    void altCommands();
    void otherModifiersDoNothing_data();
    void otherModifiersDoNothing();
    void readEnglishWordAloud();
    void readVerbAloud();
    void readGermanWordAndAnswerAloud();
    void everyMessageInTheVoiceOfItsLanguage();
    void altNeverLeavesTheFocusInTheMenuBar();
    void menuShortcutsFromAnyControl();
    void menuShortcutsFromAnotherWindow();
    void menuKeysWinOverEveryControl();
    void shownWindowIsBroughtToFront();

    void accessibleNamesAndText();
    void fieldsAreReadToTheEnd();
};

// Created once for the whole run. A window shown by one test stays shown in the next, so tests
// that depend on its visibility hide it first.
void MainWindowTest::initTestCase() {
    frmShort = new TfrmShort;
    frmInfo = new TfrmInfo;
}

// Deleted after the last test, and the pointers cleared.
void MainWindowTest::cleanupTestCase() {
    delete frmShort;
    frmShort = nullptr;
    delete frmInfo;
    frmInfo = nullptr;
}

void MainWindowTest::controlsAsDesigned() {
    WindowFixture fx;
    // The properties are checked on the unshown window. The client size and the focus are checked
    // only after it is shown.
    TfrmWort& form = *fx.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarvesk v 1.0b"));
    QCOMPARE(form.objectName(), QStringLiteral("frmWort"));
    struct Edit {
        QLineEdit* control;
        const char* name;
        bool readOnly;
        bool enabled;
    };
    // Edit1 is the only field that is both read-only and disabled, and the only one that starts
    // with text. edtV2 to edtV4 are read-only but enabled, so they can still take the focus.
    for (const Edit& e :
         {Edit{form.edtEng, "edtEng", false, true}, Edit{form.edtDeu, "edtDeu", false, true},
          Edit{form.Edit1, "Edit1", true, false}, Edit{form.edtV1, "edtV1", false, true},
          Edit{form.edtV2, "edtV2", true, true}, Edit{form.edtV3, "edtV3", true, true},
          Edit{form.edtV4, "edtV4", true, true}}) {
        QCOMPARE(e.control->objectName(), QString::fromLatin1(e.name));
        QCOMPARE(e.control->isReadOnly(), e.readOnly);
        QCOMPARE(e.control->isEnabled(), e.enabled);
        QCOMPARE(e.control->text(), e.control == form.Edit1 ? QStringLiteral("to") : QString());
        // A lookup by name must find the same widget, since the data-driven tests search by name.
        QCOMPARE(form.findChild<QLineEdit*>(QString::fromLatin1(e.name)), e.control);
    }
    for (TMemo* memo : {form.mmoEng, form.mmoDeu}) {
        QVERIFY(memo->isReadOnly());
        QVERIFY(memo->toPlainText().isEmpty());
        // Neither memo shows a scroll bar in either direction.
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    QCOMPARE(form.findChild<TMemo*>(QStringLiteral("mmoEng")), form.mmoEng);
    QCOMPARE(form.findChild<TMemo*>(QStringLiteral("mmoDeu")), form.mmoDeu);
    // The captions keep the ampersand before the access letter.
    QCOMPARE(form.lblEng->Caption(), QStringLiteral("&EN:"));
    QCOMPARE(form.lblDeu->Caption(), QStringLiteral("&DE:"));
    QCOMPARE(form.Label3->Caption(), QStringLiteral("&UV:"));
    // The access letter shows underlined, not as an ampersand.
    QCOMPARE(form.lblEng->ShownText(), QStringLiteral("EN:"));
    QVERIFY(form.lblEng->text().contains(QStringLiteral("<u>E</u>")));
    // Without a buddy, the label's letter moves no focus. Alt+E reaches the English field through
    // the window's own commands, as altCommands checks.
    QVERIFY(!form.lblEng->buddy());
    for (QLabel* equals : {form.Label1, form.Label2, form.Label4})
        QCOMPARE(equals->text(), QStringLiteral("="));
    // The client area of the design, below the menu bar; typing starts in the English field.
    QVERIFY(fx.Show());
    // Measured after showing, once the menu bar has its height. The window's height is the client
    // area plus the bar.
    QCOMPARE(form.centralWidget()->size(), QSize(1006, 374));
    QCOMPARE(form.height(), 374 + form.MainMenu1->height());
    // Showing the window puts the focus in the English field.
    QCOMPARE(Focused(), form.edtEng);
}

void MainWindowTest::designedLayout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    // Each row holds a control's designed geometry, its point size and whether it is bold.
    auto row = [](const char* name, int l, int t, int w, int h, int points, bool bold) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(l, t, w, h) << points << bold;
    };
    // The labels are 20 points bold, the fields and memos 18, and the equals signs 30 bold.
    row("lblEng", 8, 8, 48, 33, 20, true);
    row("edtEng", 62, 8, 232, 37, 18, false);
    row("Label1", 295, 0, 33, 48, 30, true);
    row("mmoEng", 325, 8, 681, 157, 18, false);
    row("lblDeu", 8, 171, 47, 33, 20, true);
    row("edtDeu", 61, 171, 232, 37, 18, false);
    row("Label2", 295, 166, 33, 48, 30, true);
    row("mmoDeu", 325, 171, 681, 160, 18, false);
    row("Label3", 8, 341, 48, 33, 20, true);
    row("Edit1", 62, 337, 36, 37, 18, false);
    row("edtV1", 104, 337, 215, 37, 18, false);
    row("edtV2", 325, 337, 215, 37, 18, false);
    row("edtV3", 543, 337, 215, 37, 18, false);
    row("Label4", 753, 328, 33, 48, 30, true);
    row("edtV4", 792, 337, 214, 37, 18, false);
}

void MainWindowTest::designedLayout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, points);
    QFETCH(bool, bold);
    // The window is never shown, so the designed geometry is compared before any resize can move
    // it.
    WindowFixture fx;
    auto* control = fx.form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pointSize(), points);
    QCOMPARE(control->font().bold(), bold);
    // QFontInfo reports the family actually resolved, so a missing font fails here instead of
    // passing on the requested name.
    QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Tahoma"));
}

void MainWindowTest::menuBar() {
    WindowFixture fx;
    TfrmWort& form = *fx.form;
    // The window's menu bar is the designed one.
    QCOMPARE(form.menuBar(), form.MainMenu1);
    QCOMPARE(form.MainMenu1->objectName(), QStringLiteral("MainMenu1"));
    const QList<QAction*> items = form.MainMenu1->actions();
    // The five items sit directly on the bar, in this order.
    QCOMPARE(items, (QList<QAction*>{form.itmShort, form.itmSet, form.itmInfo, form.itmblind1,
                                     form.itmblind2}));
    struct Item {
        const char* name;
        const char* caption;
        Qt::Key letter;
    };
    // The last two items show no caption but still carry Ctrl+D and Ctrl+E.
    const Item expected[] = {{"itmShort", "Short&cuts", Qt::Key_S},
                             {"itmSet", "Eins&tellungen", Qt::Key_T},
                             {"itmInfo", "&Info", Qt::Key_I},
                             {"itmblind1", "", Qt::Key_D},
                             {"itmblind2", "", Qt::Key_E}};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(items[i]->objectName(), QString::fromLatin1(expected[i].name));
        QCOMPARE(items[i]->text(), QString::fromLatin1(expected[i].caption));
        QCOMPARE(items[i]->shortcut(),
                 QKeySequence(QKeyCombination(Qt::ControlModifier, expected[i].letter)));
        // The application-wide context lets the keys work while another window of the program is
        // active, as menuShortcutsFromAnotherWindow checks.
        QCOMPARE(items[i]->shortcutContext(), Qt::ApplicationShortcut);
        // No item opens a submenu; each one runs its command directly.
        QVERIFY(!items[i]->menu());
        QVERIFY(items[i]->isVisible());
    }
}

void MainWindowTest::tabOrderSkipsEdit1AndMemosKeepNoTab() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    // From the English field each Tab moves to the next control, and the last wraps back. Edit1 is
    // disabled, so it is never reached.
    form.edtEng->setFocus();
    const QList<QWidget*> expected{form.mmoEng, form.edtDeu, form.mmoDeu, form.edtV1,
                                   form.edtV2,  form.edtV3,  form.edtV4,  form.edtEng};
    for (QWidget* next : expected) {
        QTest::keyClick(fx.Window(), Qt::Key_Tab);
        QCOMPARE(Focused(), next);
    }
    // Tab moved the focus out of each memo instead of being typed into it.
    QVERIFY(!form.mmoEng->toPlainText().contains(u'\t'));
    QVERIFY(!form.mmoDeu->toPlainText().contains(u'\t'));
}

void MainWindowTest::memoEntryPutsCaretAtStart() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    // The second entry holds a line break, so the memo has more than one line.
    form.mmoDeu->SetEntries({QStringLiteral("house"), QStringLiteral("home\n building")});
    QTextCursor cursor = form.mmoDeu->textCursor();
    cursor.movePosition(QTextCursor::End);
    // A selection at the end of the text shows that entering the memo resets both the caret and
    // the selection.
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    form.mmoDeu->setTextCursor(cursor);
    form.edtDeu->setFocus();
    QTest::keyClick(fx.Window(), Qt::Key_Tab);
    QCOMPARE(Focused(), form.mmoDeu);
    QCOMPARE(form.mmoDeu->textCursor().position(), 0);
    QVERIFY(!form.mmoDeu->textCursor().hasSelection());
    // Backwards into the English memo as well.
    QTest::keyClick(fx.Window(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(fx.Window(), Qt::Key_Backtab, Qt::ShiftModifier);
    // From mmoDeu, the first Backtab reaches edtDeu and the second mmoEng.
    QCOMPARE(Focused(), form.mmoEng);
    QCOMPARE(form.mmoEng->textCursor().position(), 0);
}

void MainWindowTest::switchToSmallAndBack() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    QVERIFY(fx.form->BigSizeActive());
    // Alt+G switches between the two layouts.
    QTest::keyClick(fx.Window(), Qt::Key_G, Qt::AltModifier);
    QVERIFY(!fx.form->BigSizeActive());
    QCOMPARE(form.size(), QSize(650, 350));
    // At 650 × 350: memos 650 − 175 − 5 = 470, edtV4 650 − 501 − 5 = 144, rows at 350 − 85, 350 −
    // 81 and 350 − 200, and an English memo height of 350 − 209.
    CheckFitted(form, {470, 144, 265, 269, 150, 141});
    // Every cell of the small layout that the resize rule leaves alone.
    QCOMPARE(form.lblEng->pos(), QPoint(8, 4));
    QCOMPARE(form.edtEng->geometry().topLeft(), QPoint(30, 4));
    QCOMPARE(form.edtEng->width(), 116);
    QCOMPARE(form.Label1->pos(), QPoint(150, 8));
    QCOMPARE(form.mmoEng->pos(), QPoint(175, 4));
    QCOMPARE(form.lblDeu->x(), 8);
    QCOMPARE(form.edtDeu->x(), 30);
    QCOMPARE(form.edtDeu->width(), 116);
    QCOMPARE(form.Label2->x(), 150);
    QCOMPARE(form.mmoDeu->x(), 175);
    QCOMPARE(form.mmoDeu->height(), 100);
    QCOMPARE(form.Label3->x(), 8);
    QCOMPARE(form.Label4->x(), 477);
    QCOMPARE(form.Edit1->x(), 32);
    QCOMPARE(form.Edit1->width(), 36);
    const int lefts[] = {82, 212, 341, 501};
    const QLineEdit* verbs[] = {form.edtV1, form.edtV2, form.edtV3, form.edtV4};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(verbs[i]->x(), lefts[i]);
        if (i < 3)
            QCOMPARE(verbs[i]->width(), 127);
    }
    // Every direct child of the client area drops to 10 points.
    for (QWidget* control :
         form.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        QCOMPARE(control->font().pointSize(), 10);
    // Edits follow their font.
    QVERIFY(form.edtEng->height() < 37);

    // Back to the large layout.
    QTest::keyClick(fx.Window(), Qt::Key_G, Qt::AltModifier);
    QVERIFY(fx.form->BigSizeActive());
    QCOMPARE(form.size(), QSize(1015, 420));
    // At 1015 × 420: memos 1015 − 325 − 5 = 685, edtV4 1015 − 792 − 5 = 218, rows at 420 − 90, 420
    // − 96 and 420 − 250, and a memo height of 420 − 263.
    CheckFitted(form, {685, 218, 330, 324, 170, 157});
    QCOMPARE(form.lblEng->pos(), QPoint(8, 8));
    // The switch back gives 61 and 235, not the designed 62 and 232.
    QCOMPARE(form.edtEng->geometry(), QRect(61, 8, 235, 37));
    QCOMPARE(form.Label1->pos(), QPoint(295, 0));
    QCOMPARE(form.mmoEng->pos(), QPoint(325, 8));
    QCOMPARE(form.edtDeu->geometry(), QRect(61, 170, 235, 37));
    QCOMPARE(form.Label2->x(), 295);
    QCOMPARE(form.mmoDeu->x(), 325);
    // The German memo comes back 155 high, not the designed 160.
    QCOMPARE(form.mmoDeu->height(), 155);
    QCOMPARE(form.Label4->x(), 759);
    QCOMPARE(form.Edit1->geometry(), QRect(62, 330, 36, 37));
    const int bigLefts[] = {104, 325, 543, 792};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(verbs[i]->x(), bigLefts[i]);
        QCOMPARE(verbs[i]->font().pointSize(), 18);
        if (i < 3)
            QCOMPARE(verbs[i]->width(), 215);
    }
    // The fonts return to their designed sizes, bold included.
    QCOMPARE(form.lblEng->font().pointSize(), 20);
    QCOMPARE(form.Label4->font().pointSize(), 30);
    QVERIFY(form.Label4->font().bold());
    QCOMPARE(form.mmoEng->font().pointSize(), 18);
}

void MainWindowTest::roundTripsKeepTheGermanMemoHeight() {
    WindowFixture fx;
    TfrmWort& form = *fx.form;
    QList<int> heights{form.mmoDeu->height()};
    QList<int> englishWidths{form.edtEng->width()};
    // Six switches on an unshown window, making three round trips.
    for (int i = 0; i < 6; ++i) {
        form.ToggleBigSize();
        heights << form.mmoDeu->height();
        englishWidths << form.edtEng->width();
    }
    // The first switch as designed; from then on each round trip comes back to where it began.
    QCOMPARE(heights, (QList<int>{160, 100, 155, 97, 155, 97, 155}));
    // Only the first three widths are compared here. editFieldWidthsOverRoundTrips follows them
    // further.
    QCOMPARE(englishWidths.mid(0, 3), (QList<int>{232, 116, 235}));
}

void MainWindowTest::everyCellOfBothLayouts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("small");
    QTest::addColumn<int>("smallPoints");
    QTest::addColumn<QRect>("large");
    QTest::addColumn<int>("largePoints");
    QTest::addColumn<bool>("bold");
    // A width or height of -1: sized by the font, with no figure to hold it to. The large
    // column starts from the small one, so its memo sizes follow from the small memo sizes.
    auto row = [](const char* name, QRect small, int smallPoints, QRect large, int largePoints,
                  bool bold) {
        QTest::newRow(name) << QString::fromLatin1(name) << small << smallPoints << large
                            << largePoints << bold;
    };
    // In the small column every control is 10 points. The large memo width of 680 is twice the
    // small 340.
    row("lblEng", {8, 4, -1, -1}, 10, {8, 8, -1, -1}, 20, true);
    row("edtEng", {30, 4, 116, -1}, 10, {61, 8, 235, 37}, 18, false);
    row("Label1", {150, 8, -1, -1}, 10, {295, 0, -1, -1}, 30, true);
    row("mmoEng", {175, 4, 340, 98}, 10, {325, 8, 680, 156}, 18, false);
    row("lblDeu", {8, 140, -1, -1}, 10, {8, 171, -1, -1}, 20, true);
    row("edtDeu", {30, 140, 116, -1}, 10, {61, 171, 235, 37}, 18, false);
    row("Label2", {150, 143, -1, -1}, 10, {295, 166, -1, -1}, 30, true);
    row("mmoDeu", {175, 135, 340, 100}, 10, {325, 171, 680, 155}, 18, false);
    row("Label3", {8, 280, -1, -1}, 10, {8, 337, -1, -1}, 20, true);
    row("Label4", {477, 282, -1, -1}, 10, {759, 329, -1, -1}, 30, true);
    row("Edit1", {32, 277, 36, -1}, 10, {62, 337, 36, 37}, 18, false);
    row("edtV1", {82, 277, 127, -1}, 10, {104, 337, 215, 37}, 18, false);
    row("edtV2", {212, 277, 127, -1}, 10, {325, 337, 215, 37}, 18, false);
    row("edtV3", {341, 277, 127, -1}, 10, {543, 337, 215, 37}, 18, false);
    row("edtV4", {501, 277, 127, -1}, 10, {792, 337, 215, 37}, 18, false);
}

// With the settings file unwritable each switch stops before the resize rule, and a hidden
// window has no size change of its own to run it: what stays is what the switch assigned.
void MainWindowTest::everyCellOfBothLayouts() {
    QFETCH(QString, name);
    QFETCH(QRect, small);
    QFETCH(int, smallPoints);
    QFETCH(QRect, large);
    QFETCH(int, largePoints);
    QFETCH(bool, bold);
    WindowFixture fx;
    // A folder takes the settings file's place, so each switch throws after it has changed the
    // layout.
    QVERIFY(QDir(fx.dir.path()).mkdir(QStringLiteral("settings.ini")));
    auto* control = fx.form->findChild<QWidget*>(name);
    QVERIFY(control);
    auto check = [&](const QRect& expected, int points) {
        QCOMPARE(control->pos(), expected.topLeft());
        if (expected.width() >= 0)
            QCOMPARE(control->width(), expected.width());
        if (expected.height() >= 0)
            QCOMPARE(control->height(), expected.height());
        QCOMPARE(control->font().pointSize(), points);
        QCOMPARE(control->font().bold(), bold);
        QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Tahoma"));
    };

    // The switch still flips the flag and sets the small size before it throws.
    QVERIFY_THROWS_EXCEPTION(EIniFileException, fx.form->ToggleBigSize());
    QVERIFY(!fx.form->BigSizeActive());
    QCOMPARE(fx.form->size(), QSize(650, 350));
    check(small, smallPoints);
    // A failed comparison inside the check lambda returns only from the lambda, so the test has to
    // stop here itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY_THROWS_EXCEPTION(EIniFileException, fx.form->ToggleBigSize());
    QVERIFY(fx.form->BigSizeActive());
    QCOMPARE(fx.form->size(), QSize(1015, 420));
    check(large, largePoints);
}

// Half the current width on the way down, a fixed width on the way up.
void MainWindowTest::editFieldWidthsOverRoundTrips() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    QList<int> english{fx.form->edtEng->width()};
    QList<int> german{fx.form->edtDeu->width()};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(fx.Window(), Qt::Key_G, Qt::AltModifier);
        english << fx.form->edtEng->width();
        german << fx.form->edtDeu->width();
    }
    // 232 / 2 = 116 on the way down, 235 on the way up, then 235 / 2 = 117.5, cut to 117. The
    // German field goes through the same widths.
    QCOMPARE(english, (QList<int>{232, 116, 235, 117, 235, 117, 235}));
    QCOMPARE(german, english);
}

void MainWindowTest::handResizedWindow_data() {
    QTest::addColumn<bool>("large");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("memoWidth");
    QTest::addColumn<int>("v4Width");
    QTest::addColumn<int>("verbTop");
    QTest::addColumn<int>("label4Top");
    QTest::addColumn<int>("germanTop");
    QTest::addColumn<int>("mmoEngHeight");
    // W - left - 5 for the memos (left 325 or 175) and edtV4 (792 or 501); the rows from H.
    QTest::newRow("large 800x500")
        << true << QSize(800, 500) << 470 << 3 << 410 << 404 << 250 << 237;
    // For the first row: memos 800 − 325 − 5 = 470 and edtV4 800 − 792 − 5 = 3. The rows sit at
    // 500 − 90, 500 − 96 and 500 − 250, and the memo is 500 − 263 high.
    QTest::newRow("large 1200x600")
        << true << QSize(1200, 600) << 870 << 403 << 510 << 504 << 350 << 337;
    // The small layout has its own offsets: 400 − 85, 400 − 81, 400 − 200 and 400 − 209, with
    // memos 700 − 175 − 5 = 520.
    QTest::newRow("small 700x400")
        << false << QSize(700, 400) << 520 << 194 << 315 << 319 << 200 << 191;
}

void MainWindowTest::handResizedWindow() {
    QFETCH(bool, large);
    QFETCH(QSize, size);
    QFETCH(int, memoWidth);
    QFETCH(int, v4Width);
    QFETCH(int, verbTop);
    QFETCH(int, label4Top);
    QFETCH(int, germanTop);
    QFETCH(int, mmoEngHeight);
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    // The layout is switched before the resize, so the rule runs with the small offsets.
    if (!large)
        form.ToggleBigSize();
    form.resize(size);
    // A resize of a shown window takes effect through events, so the test waits for the size.
    QTRY_COMPARE(form.size(), size);
    CheckFitted(form, {memoWidth, v4Width, verbTop, label4Top, germanTop, mmoEngHeight});
    // The rule moves and widens; the lefts and the English row stay.
    QCOMPARE(form.edtV4->x(), large ? 792 : 501);
    QCOMPARE(form.lblDeu->x(), 8);
    QCOMPARE(form.mmoEng->y(), large ? 8 : 4);
    // The German memo keeps its height: 160 in the large layout as designed, 100 in the small one.
    QCOMPARE(form.mmoDeu->height(), large ? 160 : 100);
    // The English field keeps its width: 232 as designed, or 116 after halving.
    QCOMPARE(form.edtEng->width(), large ? 232 : 116);
}

void MainWindowTest::handResizedSmallWindow() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    form.ToggleBigSize();
    form.resize(800, 500);
    QTRY_COMPARE(form.size(), QSize(800, 500));
    // 800 − 175 − 5 = 620 and 800 − 501 − 5 = 294. The rows sit at 500 − 85, 500 − 81 and 500 −
    // 200, and the memo is 500 − 209 high.
    CheckFitted(form, {620, 294, 415, 419, 300, 291});
    // Narrower than a memo's left edge: the negative width is passed on unchanged.
    form.resize(150, 500);
    QTRY_COMPARE(form.width(), 150);
    // 150 − 175 − 5 = −30.
    QCOMPARE(form.mmoEng->width(), 150 - 175 - 5);
    // The height did not change, so the German row stays at 500 − 200.
    QCOMPARE(form.mmoDeu->y(), 300);
}

void MainWindowTest::announcementAndStoredFlag() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TIniFile settings(fx.SettingsFile());
    // The first press goes from large to small, and the flag is written as 0.
    QTest::keyClick(fx.Window(), Qt::Key_G, Qt::AltModifier);
    QCOMPARE(fx.Spoken(), QStringList{QStringLiteral("Smaller Size set")});
    QCOMPARE(settings.ReadValue(QStringLiteral("General"), QStringLiteral("BigSize"), {}),
             QStringLiteral("0"));
    QTest::keyClick(fx.Window(), Qt::Key_G, Qt::AltModifier);
    QCOMPARE(fx.Spoken(),
             (QStringList{QStringLiteral("Smaller Size set"), QStringLiteral("Bigger Size set")}));
    QCOMPARE(settings.ReadValue(QStringLiteral("General"), QStringLiteral("BigSize"), {}),
             QStringLiteral("1"));
    // Neither switch raised a box or a beep.
    QVERIFY(fx.dialogs.Events().empty());
}

void MainWindowTest::announcementWithoutVoiceBeeps() {
    WindowFixture fx;
    // With no voice assigned, the announcement becomes a beep. The layout switch still completes.
    fx.form->SpeechVoice.Assign(nullptr);
    fx.form->ToggleBigSize();
    // Exactly one beep for one switch.
    QCOMPARE(fx.dialogs.Beeps(), 1);
    QVERIFY(!fx.form->BigSizeActive());
    QCOMPARE(fx.form->size(), QSize(650, 350));
}

void MainWindowTest::failedSettingsWriteSkipsTheResize() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    // A folder where the settings file should be: it cannot be written.
    QVERIFY(QDir(fx.dir.path()).mkdir(QStringLiteral("settings.ini")));
    TfrmWort& form = *fx.form;
    QTest::keyClick(fx.Window(), Qt::Key_G, Qt::AltModifier);
    // The failed write is reported once.
    QCOMPARE(fx.dialogs.Errors().size(), 1);
    QVERIFY(!fx.form->BigSizeActive());
    QCOMPARE(form.size(), QSize(650, 350));
    // The new size was fitted while the large mode was still in force; the last fitting, with
    // the small mode, did not run.
    QCOMPARE(form.mmoDeu->y(), 350 - 250);
    // These are the large offsets taken from the small height: 350 − 250 = 100, where the small
    // rule would give 350 − 200 = 150, as in switchToSmallAndBack.
    QCOMPARE(form.edtDeu->y(), 350 - 250);
    QCOMPARE(form.edtV1->y(), 350 - 90);
    QCOMPARE(form.Label4->y(), 350 - 96);
    // The width already uses the small memo's left edge of 175.
    QCOMPARE(form.mmoDeu->width(), 650 - 175 - 5);
}

void MainWindowTest::altCommands_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus");  // control that has the focus afterwards
    QTest::addColumn<QString>("window"); // window that is shown afterwards
    const int alt = Qt::AltModifier;
    // An empty focus means no focus check. An empty window means every shared window must be
    // hidden.
    QTest::newRow("Alt+D") << int(Qt::Key_D) << alt << "edtDeu"
                           << "";
    QTest::newRow("Alt+E") << int(Qt::Key_E) << alt << "edtEng"
                           << "";
    QTest::newRow("Alt+U") << int(Qt::Key_U) << alt << "edtV1"
                           << "";
    QTest::newRow("Alt+C") << int(Qt::Key_C) << alt << ""
                           << "frmShort";
    QTest::newRow("Alt+I") << int(Qt::Key_I) << alt << ""
                           << "frmInfo";
}

void MainWindowTest::altCommands() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    QFETCH(QString, window);
    // The shared windows may still be visible from an earlier row.
    frmShort->hide();
    frmInfo->hide();
    WindowFixture fx;
    // Built hidden, so that a command which wrongly shows the settings window is caught.
    SettingsWindow settings(fx);
    QVERIFY(fx.Show());
    // The focus starts away from every target field, so each focus row shows a real move.
    fx.form->mmoDeu->setFocus();
    QTest::keyClick(fx.Window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (!focus.isEmpty())
        QCOMPARE(Focused(), fx.form->findChild<QWidget*>(focus));
    QCOMPARE(frmShort->isVisible(), window == QStringLiteral("frmShort"));
    QCOMPARE(frmInfo->isVisible(), window == QStringLiteral("frmInfo"));
    QCOMPARE(frmSet->isVisible(), window == QStringLiteral("frmSet"));
    if (!window.isEmpty()) {
        // Not modal: the main window still takes keys.
        QVERIFY(!QApplication::activeModalWidget());
        // The shown window took the activation, so the main window is activated again before its
        // key.
        fx.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
        QTest::keyClick(fx.Window(), Qt::Key_E, Qt::AltModifier);
        QCOMPARE(Focused(), fx.form->edtEng);
    }
    // Alt commands say nothing, and none of them toggles the layout.
    QVERIFY(fx.Spoken().isEmpty());
    QVERIFY(fx.form->BigSizeActive());
}

void MainWindowTest::otherModifiersDoNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each row pairs a command letter with the wrong modifiers, or is Alt+F or a bare E. All are
    // expected to do nothing.
    const int shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    QTest::newRow("Ctrl+Alt+E") << int(Qt::Key_E) << int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("AltGr+E") << int(Qt::Key_E) << int(Qt::GroupSwitchModifier);
    QTest::newRow("Ctrl+Alt+G") << int(Qt::Key_G) << int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("Shift+Alt+G") << int(Qt::Key_G) << shiftAlt;
    QTest::newRow("Shift+Alt+C") << int(Qt::Key_C) << shiftAlt;
    QTest::newRow("Shift+Alt+D") << int(Qt::Key_D) << shiftAlt;
    QTest::newRow("Shift+Alt+T") << int(Qt::Key_T) << shiftAlt;
    QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier);
    QTest::newRow("E") << int(Qt::Key_E) << int(Qt::NoModifier);
}

void MainWindowTest::otherModifiersDoNothing() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    frmShort->hide();
    frmInfo->hide();
    WindowFixture fx;
    SettingsWindow settings(fx);
    QVERIFY(fx.Show());
    // The English field has text, so a stray read-aloud of it would be heard. Shift+Alt+D, the
    // German read command, is silent here only because the German field is empty.
    fx.form->edtEng->setText(QStringLiteral("house"));
    fx.form->mmoDeu->setFocus();
    QTest::keyClick(fx.Window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The focus stays in the memo, and a bare E reaches only that read-only memo.
    QCOMPARE(Focused(), fx.form->mmoDeu);
    QVERIFY(fx.form->BigSizeActive());
    QVERIFY(fx.Spoken().isEmpty());
    QVERIFY(!frmShort->isVisible());
    QVERIFY(!frmInfo->isVisible());
    QVERIFY(!frmSet->isVisible());
    QVERIFY(fx.dialogs.Events().empty());
}

void MainWindowTest::readEnglishWordAloud() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    // Empty: no request, no sound.
    QTest::keyClick(fx.Window(), Qt::Key_E, Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(fx.Spoken().isEmpty());
    QVERIFY(fx.dialogs.Events().empty());
    fx.form->edtEng->setText(QStringLiteral("household"));
    // The focus is in a verb field, away from the word being read.
    fx.form->edtV1->setFocus();
    QTest::keyClick(fx.Window(), Qt::Key_E, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(fx.Spoken(), QStringList{QStringLiteral("household")});
    // Reading moves no focus.
    QCOMPARE(Focused(), fx.form->edtV1);
}

void MainWindowTest::readVerbAloud() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    // With the verb fields empty, the request is Edit1's "to" and a space.
    QTest::keyClick(fx.Window(), Qt::Key_U, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(fx.Spoken(), QStringList{QStringLiteral("to ")});
    fx.spoken.clear();

    form.edtV1->setText(QStringLiteral("begin"));
    form.edtV2->setText(QStringLiteral("began"));
    form.edtV3->setText(QStringLiteral("begun"));
    form.edtV4->setText(QStringLiteral("beginnen"));
    // The infinitive is joined to Edit1's word, and the two past forms follow as separate
    // requests. The German verb in edtV4 is not read.
    QTest::keyClick(fx.Window(), Qt::Key_U, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(fx.Spoken(), (QStringList{QStringLiteral("to begin"), QStringLiteral("began"),
                                       QStringLiteral("begun")}));
    // A wait of 100 ms before each of the later two.
    QVERIFY(fx.spoken[1].atMs - fx.spoken[0].atMs >= 100);
    QVERIFY(fx.spoken[2].atMs - fx.spoken[1].atMs >= 100);
}

// Shift+Alt+D reads the German word in the German voice; Shift+Alt+A the answer of the focused
// row, each part in the voice of its language.
void MainWindowTest::readGermanWordAndAnswerAloud() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    // Formats each recorded request as voice and text, then clears the record. Each call therefore
    // returns only what the last key caused.
    const auto said = [&fx] {
        QStringList texts;
        for (const auto& request : fx.spoken)
            texts << request.voice + u':' + request.text;
        fx.spoken.clear();
        return texts;
    };
    const auto chord = Qt::ShiftModifier | Qt::AltModifier;
    form.edtEng->setFocus();
    QTest::keyClick(fx.Window(), Qt::Key_D, chord);
    // The German field is empty, so nothing is requested.
    QCOMPARE(said(), QStringList());
    form.edtDeu->setText(QStringLiteral("Haus"));
    QTest::keyClick(fx.Window(), Qt::Key_D, chord);
    QCOMPARE(said(), QStringList{QStringLiteral("lang de:Haus")});
    QCOMPARE(Focused(), form.edtEng);
    // The English field is still empty, so Shift+Alt+E stays silent too.
    QTest::keyClick(fx.Window(), Qt::Key_E, chord);
    QCOMPARE(said(), QStringList());

    // "hous" is typed into the focused English field. The request below shows it completed to
    // house, with the German answer's entries joined by semicolons.
    Type(fx.Window(), QStringLiteral("hous"));
    form.mmoEng->setFocus();
    QTest::keyClick(fx.Window(), Qt::Key_A, chord);
    QCOMPARE(said(), (QStringList{QStringLiteral("lang en:house"),
                                  QStringLiteral("lang de:Haus; Gebäude; Bau")}));
    form.edtV1->setFocus();
    // The verb's forms are read as one English request, separated by commas, followed by its
    // German meaning.
    Type(fx.Window(), QStringLiteral("ari"));
    form.edtV4->setFocus();
    QTest::keyClick(fx.Window(), Qt::Key_A, chord);
    QCOMPARE(said(), (QStringList{QStringLiteral("lang en:arise, arose, arisen"),
                                  QStringLiteral("lang de:entstehen")}));
    // A row with nothing looked up yet: its word.
    form.edtDeu->setFocus();
    QTest::keyClick(fx.Window(), Qt::Key_A, chord);
    QCOMPARE(said(), QStringList{QStringLiteral("lang de:Haus")});
    QVERIFY(fx.dialogs.Events().empty());
}

// Every text the program's own voice says of a command is said in the voice of its language:
// the look's German messages in the German voice, the layout's and the words' English in the
// English one.
void MainWindowTest::everyMessageInTheVoiceOfItsLanguage() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    form.edtEng->setText(QStringLiteral("house"));
    form.edtDeu->setText(QStringLiteral("Haus"));
    form.edtV1->setText(QStringLiteral("go"));
    form.edtV2->setText(QStringLiteral("went"));
    form.edtV3->setText(QStringLiteral("gone"));
    const auto alt = Qt::AltModifier;
    const auto ctrl = Qt::ControlModifier;
    const auto shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    // Each step is a key and the requests expected from it alone, voice included. The zoom goes to
    // 125, is refused while the layout is small, and Ctrl+0 back in the large layout returns it to
    // 100.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList said;
    } steps[] = {
        {Qt::Key_K, alt, {"lang de:Hoher Kontrast an"}},
        {Qt::Key_E, shiftAlt, {"lang en:house"}},
        {Qt::Key_K, alt, {"lang de:Hoher Kontrast aus"}},
        {Qt::Key_U, shiftAlt, {"lang en:to go", "lang en:went", "lang en:gone"}},
        {Qt::Key_Plus, ctrl, {"lang de:Zoom 125 Prozent"}},
        {Qt::Key_G, alt, {"lang en:Smaller Size set"}},
        {Qt::Key_Plus, ctrl, {"lang de:Zoom nur in großer Schrift"}},
        {Qt::Key_G, alt, {"lang en:Bigger Size set"}},
        {Qt::Key_0, ctrl, {"lang de:Zoom 100 Prozent"}},
        {Qt::Key_D, shiftAlt, {"lang de:Haus"}},
    };
    // The record is cleared before each key, so each step sees only its own requests.
    for (const auto& step : steps) {
        fx.spoken.clear();
        QTest::keyClick(fx.Window(), step.key, step.modifiers);
        QStringList said;
        for (const auto& request : fx.spoken)
            said << request.voice + u':' + request.text;
        QCOMPARE(said, step.said);
    }
}

// Under a style whose menu bars take the focus on Alt let go alone (after an Alt command, or
// after Alt+F4 closed another window), the window's menu bar does not: the focus stays put.
void MainWindowTest::altNeverLeavesTheFocusInTheMenuBar() {
    // The current style's name is kept, so the scope guard can restore it even when a check fails
    // and returns early.
    const QString style = QApplication::style()->name();
    QApplication::setStyle(QStringLiteral("Windows"));
    const auto restore = qScopeGuard([&style] { QApplication::setStyle(style); });
    // An ordinary menu bar under this style takes the focus on a lone Alt. The check on the
    // window's bar below therefore has a real difference to show.
    QMenuBar plain;
    QVERIFY(plain.style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, &plain));
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    QVERIFY(!form.MainMenu1->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr,
                                                form.MainMenu1));
    form.edtEng->setFocus();
    // Two presses leave the layout as it was, with Alt pressed and released twice.
    QTest::keyClick(fx.Window(), Qt::Key_G, Qt::AltModifier);
    QTest::keyClick(fx.Window(), Qt::Key_G, Qt::AltModifier);
    QCOMPARE(Focused(), form.edtEng);
    // No menu item is highlighted, so the bar did not take keyboard navigation.
    QCOMPARE(form.MainMenu1->activeAction(), nullptr);
}

void MainWindowTest::menuShortcutsFromAnyControl() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    form.edtV2->setText(QStringLiteral("went"));
    // From every field and memo, Ctrl+D and Ctrl+E reach their fields. The start is set again
    // before the second key, because the first one moved the focus.
    for (QWidget* start :
         std::initializer_list<QWidget*>{form.edtEng, form.mmoEng, form.edtDeu, form.mmoDeu,
                                         form.edtV1, form.edtV2, form.edtV3, form.edtV4}) {
        start->setFocus();
        QTest::keyClick(fx.Window(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(Focused(), form.edtDeu);
        start->setFocus();
        QTest::keyClick(fx.Window(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(Focused(), form.edtEng);
    }
    frmShort->hide();
    // Ctrl+S shows the hidden shortcuts window.
    QTest::keyClick(fx.Window(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(frmShort->isVisible());
    frmShort->hide();
    frmInfo->hide();
    // The shortcuts window may have taken the activation, so the main window is activated before
    // the next key.
    fx.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    QTest::keyClick(fx.Window(), Qt::Key_I, Qt::ControlModifier);
    QVERIFY(frmInfo->isVisible());
    frmInfo->hide();

    // Ctrl+T needs the settings window, which exists only from here on.
    SettingsWindow settings(fx);
    fx.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    QTest::keyClick(fx.Window(), Qt::Key_T, Qt::ControlModifier);
    // The settings window is shown and becomes the active window.
    QVERIFY(QTest::qWaitForWindowActive(frmSet));
    frmSet->hide();
    // Triggering the action directly has the same result as the key.
    form.itmSet->trigger();
    QVERIFY(frmSet->isVisible());
}

void MainWindowTest::menuShortcutsFromAnotherWindow() {
    WindowFixture fx;
    SettingsWindow settings(fx);
    QVERIFY(fx.Show());
    frmInfo->hide();
    ShowWindow(frmSet);
    QVERIFY(QTest::qWaitForWindowActive(frmSet));
    // The key goes to the settings window, not the main one. The application-wide shortcut still
    // reaches the main window's command.
    QTest::keyClick(frmSet->windowHandle(), Qt::Key_I, Qt::ControlModifier);
    QVERIFY(frmInfo->isVisible());
    ShowWindow(frmSet);
    QVERIFY(QTest::qWaitForWindowActive(frmSet));
    // Ctrl+E from another window activates the main window and focuses its English field.
    QTest::keyClick(frmSet->windowHandle(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    QCOMPARE(Focused(), fx.form->edtEng);
    ShowWindow(frmShort);
    QVERIFY(QTest::qWaitForWindowActive(frmShort));
    QTest::keyClick(frmShort->windowHandle(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
    QCOMPARE(Focused(), fx.form->edtDeu);
    // Both windows outlive this test, so they are hidden again.
    frmShort->hide();
    frmInfo->hide();
}

namespace {

// Under the X11 key scheme a line edit keeps Ctrl+E (end of line) and Ctrl+D (delete) for
// itself; this gives every control such a claim on all the menu keys, whatever the platform's
// scheme, as the toolkit's own controls make it: by accepting the key's shortcut override.
class ControlsClaimKeys final : public QObject {
public:
    // Answers only ShortcutOverride events whose modifiers are exactly Ctrl, so Ctrl together with
    // Shift or Alt is left alone.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::ControlModifier)
            return false;
        // Accepting the override asks for the key as an ordinary key press. Returning true stops
        // the event at the filter.
        event->accept();
        return true;
    }
};

} // namespace

// Ctrl+E, Ctrl+D, Ctrl+I, Ctrl+T and Ctrl+S from every control of every window of the program,
// though the control claims the key; the settings window keeps its own Ctrl+S.
void MainWindowTest::menuKeysWinOverEveryControl() {
    WindowFixture fx;
    SettingsWindow settings(fx);
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    ControlsClaimKeys claims;
    // The main window first, then the three shared windows.
    QWidget* const windows[] = {&form, frmSet, frmShort, frmInfo};
    // Hides every shared window except the one kept. The main window is never hidden.
    auto hideOthers = [&](const QWidget* kept) {
        for (QWidget* window : {static_cast<QWidget*>(frmSet), static_cast<QWidget*>(frmShort),
                                static_cast<QWidget*>(frmInfo)})
            if (window != kept)
                window->hide();
    };
    for (QWidget* window : windows) {
        hideOthers(window);
        ShowWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QList<QWidget*> controls;
        // Only controls that can take the focus and belong to this window itself, not to a popup
        // or another top-level window.
        for (QWidget* control : window->findChildren<QWidget*>())
            if (control->focusPolicy() != Qt::NoFocus && control->isEnabled() &&
                control->isVisibleTo(window) && control->window() == window)
                controls << control;
        QVERIFY(!controls.isEmpty());
        for (QWidget* control : controls) {
            // The filter sits on one control at a time and is removed after that control's keys.
            control->installEventFilter(&claims);
            for (const auto key : {Qt::Key_E, Qt::Key_D, Qt::Key_I, Qt::Key_T, Qt::Key_S}) {
                // Showing the window that has the focus shows nothing new; the settings window's
                // Ctrl+S is its own save, below.
                if ((window == frmSet && (key == Qt::Key_S || key == Qt::Key_T)) ||
                    (window == frmInfo && key == Qt::Key_I) ||
                    (window == frmShort && key == Qt::Key_S))
                    continue;
                // The last key may have shown another window or activated the main one, so the
                // starting window is restored before each key.
                hideOthers(window);
                ShowWindow(window);
                QVERIFY(QTest::qWaitForWindowActive(window));
                control->setFocus();
                const QString where = window->objectName() + u' ' + control->objectName() + u' ' +
                                      QString::fromLatin1(control->metaObject()->className()) +
                                      u' ' + QKeySequence(key).toString();
                // An editable drop-down list and its edit share the focus.
                QVERIFY2(Focused() && (Focused() == control || control->isAncestorOf(Focused()) ||
                                       Focused()->isAncestorOf(control)),
                         qPrintable(where));
                // The key goes through the window's handle, as a user's key to that window would.
                QTest::keyClick(window->windowHandle(), key, Qt::ControlModifier);
                // Ctrl+E and Ctrl+D must end in the main window's fields. Ctrl+I, Ctrl+T and
                // Ctrl+S only have to show their window.
                switch (key) {
                case Qt::Key_E:
                case Qt::Key_D:
                    QVERIFY2(QTest::qWaitForWindowActive(&form), qPrintable(where));
                    QVERIFY2(Focused() == (key == Qt::Key_E ? form.edtEng : form.edtDeu),
                             qPrintable(where));
                    break;
                default: {
                    QWidget* shown = key == Qt::Key_I   ? static_cast<QWidget*>(frmInfo)
                                     : key == Qt::Key_T ? static_cast<QWidget*>(frmSet)
                                                        : static_cast<QWidget*>(frmShort);
                    QVERIFY2(shown->isVisible(), qPrintable(where));
                    break;
                }
                }
            }
            control->removeEventFilter(&claims);
        }
    }
    // The settings window's Ctrl+S is its own save, from its controls as from its menu.
    hideOthers(frmSet);
    ShowWindow(frmSet);
    QVERIFY(QTest::qWaitForWindowActive(frmSet));
    // No settings file exists until the settings window saves.
    QVERIFY(!QFile::exists(fx.SettingsFile()));
    QTest::keyClick(frmSet->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(fx.SettingsFile()));
    QVERIFY(!frmShort->isVisible());
    // All shared windows are hidden for the tests that follow.
    hideOthers(nullptr);
}

void MainWindowTest::shownWindowIsBroughtToFront() {
    WindowFixture fx;
    SettingsWindow settings(fx);
    QVERIFY(fx.Show());
    for (auto [letter, window] : {std::pair{Qt::Key_C, static_cast<QWidget*>(frmShort)},
                                  std::pair{Qt::Key_T, static_cast<QWidget*>(frmSet)}}) {
        // The first press of each pair shows the window from the main window.
        fx.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
        QTest::keyClick(fx.Window(), letter, Qt::AltModifier);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The number of top-level widgets after the first show. The second show must not add
        // another.
        const int windows = QApplication::topLevelWidgets().size();
        fx.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx.form.get()));
        QTest::keyClick(fx.Window(), letter, Qt::AltModifier);
        // Pressed again while its window is already visible but inactive, the letter brings that
        // same window forward.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
        // Hidden so that the next pair starts with only the main window visible.
        window->hide();
    }
}

void MainWindowTest::accessibleNamesAndText() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    for (QWidget* control : std::initializer_list<QWidget*>{
             form.edtEng, form.mmoEng, form.edtDeu, form.mmoDeu, form.Edit1, form.edtV1, form.edtV2,
             form.edtV3, form.edtV4, form.lblEng, form.lblDeu, form.Label3}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        // Every field, memo and letter label must give both a name and a description.
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(!iface->text(QAccessible::Description).isEmpty(),
                 qPrintable(control->objectName()));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(form.edtEng)->text(QAccessible::Name),
             QStringLiteral("Englisches Wort"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.mmoEng)->text(QAccessible::Name),
             QStringLiteral("Deutsche Übersetzungen"));

    // Every menu item has a name, also the two that show no text.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form.MainMenu1);
    QVERIFY(bar);
    // One child per menu item: the five items of the menuBar test.
    QCOMPARE(bar->childCount(), 5);
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* item = bar->child(i);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        QVERIFY2(!item->text(QAccessible::Name).isEmpty(), qPrintable(QString::number(i)));
        QVERIFY(!item->text(QAccessible::Accelerator).isEmpty());
        QCOMPARE(item->parent()->object(), form.MainMenu1);
    }
    // Pressing the item through the interface runs its command.
    form.edtV1->setFocus();
    // Child 3 is the fourth item, itmblind1, the Ctrl+D item, so the focus moves from edtV1 to
    // edtDeu.
    bar->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(Focused(), form.edtDeu);

    // The memos' text reads through the text interface.
    form.mmoEng->SetEntries({QStringLiteral("Haus"), QStringLiteral("Gebäude\nBau")});
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(form.mmoEng)->textInterface();
    QVERIFY(text);
    // The entries are joined with line breaks, and the second entry's own break is kept.
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Haus\nGebäude\nBau"));
}

// A screen reader that asks for the attributes of a field's text gets one run over the whole
// text, and so reads the field to its end; a masked field gives only its mask.
void MainWindowTest::fieldsAreReadToTheEnd() {
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    form.edtEng->setText(QStringLiteral("house"));
    // A field with text, an empty read-only field, and the disabled Edit1 with its "to".
    for (QLineEdit* field : {form.edtEng, form.edtV2, form.Edit1}) {
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(field);
        QVERIFY(seen);
        QAccessibleTextInterface* text = seen->textInterface();
        QVERIFY(text);
        const int count = text->characterCount();
        QCOMPARE(count, field->text().size());
        // The offsets run up to count inclusive, the position after the last character.
        for (int offset = 0; offset <= count; ++offset) {
            // -2 is not a valid offset, so a call that leaves the values unset fails the checks.
            int start = -2;
            int end = -2;
            text->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, count);
        }
        QCOMPARE(text->text(0, count), field->text());
        QCOMPARE(seen->state().readOnly, field->isReadOnly());
    }
    QAccessibleTextInterface* english =
        QAccessible::queryAccessibleInterface(form.edtEng)->textInterface();
    int start = 0;
    int end = 0;
    // A line edit has one line, so the line at offset 2 is the whole text.
    QCOMPARE(english->textAtOffset(2, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("house"));
    // setSelection(4, 1) selects one character from offset 4, reported as start 4 and end 5.
    form.edtEng->setSelection(4, 1);
    english->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(4, 5));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.edtEng)->text(QAccessible::Name),
             QStringLiteral("Englisches Wort"));

    // A plain line edit built here, not one of the window's, switched to password mode.
    QLineEdit masked;
    masked.setEchoMode(QLineEdit::Password);
    masked.setText(QStringLiteral("geheim"));
    QAccessibleInterface* password = QAccessible::queryAccessibleInterface(&masked);
    QVERIFY(password->state().passwordEdit);
    // The text interface of a password field must not give out the typed characters.
    QVERIFY(!password->textInterface()->text(0, 6).contains(QStringLiteral("geheim")));
}

// A main of its own, so that the application object is built with the scripted boxes before any
// test runs. QTest::qExec then runs every slot with the command-line arguments.
int main(int argc, char** argv) {
    tarvesk::testing::ScriptedDialogs escaped;
    TApplication app(argc, argv, escaped);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
