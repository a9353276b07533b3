// The shortcut lists and the info window, on the real windows.
#include "gui/Application.h"
#include "help/U_Info.h"
#include "help/U_Set_Shortcuts.h"
#include "help/U_Shortcuts.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <memory>

using namespace tarvesk;

namespace {

// Each text block becomes one string, so an empty last line is counted as an empty string.
QStringList MemoLines(const QPlainTextEdit& memo) {
    QStringList lines;
    for (auto block = memo.document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// Typed as a user types: each character pressed and released at the window.
void Type(QWidget& window, const char* text) {
    // The loop stops at the terminating null; keys go to the window handle, so they reach
    // whichever child has the focus.
    for (const char* c = text; *c; ++c)
        QTest::keyClick(window.windowHandle(), *c);
}

// Waiting for the window to be active makes the key clicks that follow land in it. A failed
// QVERIFY here marks the test as failed but returns only from this helper.
void ShowAndWait(QWidget& window) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class HelpWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void shortcutWindowDesign_data();
    void shortcutWindowDesign();
    void shortcutListTexts();
    void mainListIsEditableAndKeepsEditsWhileRunning();
    void settingsListIsReadOnly();
    void infoWindowDesign();
    void infoTextLineStructure();
    void infoTextIsTrueAboutSourceAndLicence();
    void infoTextNotAppendedAgainAndReadOnly();
    void accessibleNamesAndReadableText();
    void eachShowingStartsAtTheTopAndEscapeCloses();
};

// "which" picks the window (0 for the main list, 1 for the settings list); "client" is the
// design's client size and "points" is the memo's font size.
void HelpWindowsTest::shortcutWindowDesign_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("frmShort") << 0 << QSize(881, 601) << 24 << false;
    QTest::newRow("frmSetShort") << 1 << QSize(731, 519) << 28 << true;
}

void HelpWindowsTest::shortcutWindowDesign() {
    QFETCH(int, which);
    QFETCH(QSize, client);
    QFETCH(int, points);
    QFETCH(bool, readOnly);
    // The unique pointer deletes the window at the end of the test, whichever branch made it; the
    // memo is a child and goes with it.
    std::unique_ptr<QWidget> window;
    QPlainTextEdit* memo = nullptr;
    if (which == 0) {
        auto* w = new TfrmShort;
        memo = w->Memo1;
        window.reset(w);
    } else {
        auto* w = new TfrmSetShort;
        memo = w->Memo1;
        window.reset(w);
    }
    QCOMPARE(window->windowTitle(), QStringLiteral("Shortcuts"));
    // The design's size, taller where the list needs more room for its lines.
    QCOMPARE(window->width(), client.width());
    // The height may be more than the design's, but never less, and every line must fit at the
    // font's line spacing: 22 lines times the spacing must not exceed the height.
    QVERIFY(window->height() >= client.height());
    QVERIFY(memo->document()->blockCount() * QFontMetrics(memo->font()).lineSpacing() <=
            window->height());
    QCOMPARE(window->pos(), QPoint(0, 0));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    // The memo is the only direct child, and it covers exactly the window as it was created.
    QCOMPARE(window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    QCOMPARE(memo->objectName(), QStringLiteral("Memo1"));
    QCOMPARE(QFontInfo(memo->font()).family(), QStringLiteral("Tahoma"));
    QCOMPARE(memo->font().pointSize(), points);
    QVERIFY(memo->font().bold());
    QCOMPARE(memo->isReadOnly(), readOnly);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QRect created(QPoint(0, 0), window->size());
    QCOMPARE(memo->geometry(), created);

    // Sizeable, and the memo stays where creation put it.
    ShowAndWait(*window);
    // QTRY_COMPARE polls because the window system applies a resize asynchronously. Because the
    // memo keeps its geometry, no layout is resizing it.
    window->resize(400, 300);
    QTRY_COMPARE(window->size(), QSize(400, 300));
    QCOMPARE(memo->geometry(), created);
    window->resize(1200, 900);
    QTRY_COMPARE(window->size(), QSize(1200, 900));
    QCOMPARE(memo->geometry(), created);
}

// The text shown is compared with the fixed list and checked line by line; indexes start at 0.
void HelpWindowsTest::shortcutListTexts() {
    TfrmShort shortWindow;
    TfrmSetShort setShortWindow;
    const QStringList mainLines = MemoLines(*shortWindow.Memo1);
    const QStringList setLines = MemoLines(*setShortWindow.Memo1);
    QCOMPARE(mainLines, TfrmShort::ListLines());
    QCOMPARE(setLines, TfrmSetShort::ListLines());
    // The counts pin both lists, so a line added to or dropped from either list fails here before
    // any text compare.
    QCOMPARE(mainLines.size(), 22);
    QCOMPARE(setLines.size(), 14);
    QCOMPARE(mainLines.at(2), QStringLiteral("ALT+U = Unregelmäßige Verben"));
    QCOMPARE(mainLines.at(6), QStringLiteral("ALT+G = Größe ändern"));
    QCOMPARE(mainLines.at(7), QStringLiteral("ALT+K = Hoher Kontrast an/aus"));
    QCOMPARE(mainLines.at(8), QStringLiteral("STRG+Plus/Minus = Zoom größer/kleiner"));
    QCOMPARE(mainLines.at(9), QStringLiteral("STRG+0 = Zoom 100 %"));
    QCOMPARE(mainLines.at(12), QStringLiteral("ALT+Umschalt+D = Deutsches Feld vorlesen"));
    QCOMPARE(mainLines.at(13), QStringLiteral("ALT+Umschalt+A = Antwort der Zeile vorlesen"));
    QCOMPARE(mainLines.at(14),
             QStringLiteral("ALT+Umschalt+Z = Antwort der Zeile in die Zwischenablage kopieren"));
    QCOMPARE(mainLines.at(15), QStringLiteral("ALT+Cursor links/rechts = Zurück/Vor im Verlauf"));
    QCOMPARE(mainLines.at(21), QStringLiteral("ALT+F4 = Fenster schließen"));
    // A memo shows the ampersand as it is.
    QCOMPARE(setLines.at(3), QStringLiteral("ALT+B = MySQL Daten&bank"));
    QCOMPARE(setLines.at(10), QStringLiteral("STRG+S = Speichern"));
    // No line break after the last line.
    QVERIFY(!shortWindow.Memo1->toPlainText().endsWith(u'\n'));
    QVERIFY(!setShortWindow.Memo1->toPlainText().endsWith(u'\n'));
}

void HelpWindowsTest::mainListIsEditableAndKeepsEditsWhileRunning() {
    TfrmShort window;
    ShowAndWait(window);
    window.Memo1->setFocus();
    // The caret is moved to the end first, because each showing puts it at position 0.
    window.Memo1->moveCursor(QTextCursor::End);
    Type(window, " !");
    QVERIFY(window.Memo1->toPlainText().endsWith(QStringLiteral("schließen !")));
    // Closing only hides the window, so showing it again must keep the typed text.
    window.close();
    QVERIFY(window.isHidden());
    ShowAndWait(window);
    QVERIFY(window.Memo1->toPlainText().endsWith(QStringLiteral("schließen !")));
    // A new window, as in a new run, shows the fixed list again.
    TfrmShort fresh;
    QCOMPARE(MemoLines(*fresh.Memo1), TfrmShort::ListLines());
}

void HelpWindowsTest::settingsListIsReadOnly() {
    TfrmSetShort window;
    ShowAndWait(window);
    window.Memo1->setFocus();
    // Letters, Backspace and Delete are all tried, and none of them may change a line.
    Type(window, "xyz");
    QTest::keyClick(window.windowHandle(), Qt::Key_Backspace);
    QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
    QCOMPARE(MemoLines(*window.Memo1), TfrmSetShort::ListLines());
}

void HelpWindowsTest::infoWindowDesign() {
    TfrmInfo window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Information"));
    // Equal minimum and maximum sizes make the information window fixed in size.
    QCOMPARE(window.size(), QSize(944, 612));
    QCOMPARE(window.minimumSize(), QSize(944, 612));
    QCOMPARE(window.maximumSize(), QSize(944, 612));
    QCOMPARE(window.pos(), QPoint(0, 0));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(window.Label1->text(), QStringLiteral("Tarvesk v 1.0"));
    QCOMPARE(QFontInfo(window.Label1->font()).family(), QStringLiteral("Tahoma"));
    QCOMPARE(window.Label1->font().pixelSize(), 40);
    QVERIFY(!window.Label1->font().bold());
    QCOMPARE(window.Label1->width(), 944);
    QVERIFY(window.Label1->alignment() & Qt::AlignHCenter);
    QCOMPARE(window.Memo1->font().pixelSize(), 27);
    QVERIFY(window.Memo1->font().bold());
    QVERIFY(window.Memo1->isReadOnly());
    QCOMPARE(window.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(window.Memo1->geometry(), QRect(0, 0, 944, 612));

    ShowAndWait(window);
    // The memo takes the focus on showing, so the cursor keys sent to the window scroll it.
    QVERIFY(window.Memo1->hasFocus());
    // The heading stands behind the memo: what is under it is the memo.
    QWidget* top = window.childAt(window.Label1->geometry().center());
    QVERIFY(top && (top == window.Memo1 || window.Memo1->isAncestorOf(top)));
    // The reader scrolls with the cursor keys: the text is longer than the window.
    QVERIFY(window.Memo1->verticalScrollBar()->maximum() > 0);
    // Ctrl+End moves the caret to the end, which must bring the scroll bar to its maximum.
    QTest::keyClick(window.windowHandle(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(window.Memo1->verticalScrollBar()->value(),
             window.Memo1->verticalScrollBar()->maximum());
}

void HelpWindowsTest::infoTextLineStructure() {
    TfrmInfo window;
    const QStringList lines = MemoLines(*window.Memo1);
    // The numbers in the loops below count lines from 1, so each is read at number - 1.
    QCOMPARE(lines.size(), 36);
    QCOMPARE(lines, TfrmInfo::InfoLines());
    for (int number : {6, 8, 13, 14, 17, 20, 22, 25, 30, 33, 36})
        QVERIFY2(lines.at(number - 1).isEmpty(), qPrintable(QString::number(number)));
    // Every line not in the list of empty lines must carry text.
    for (int number = 1; number <= 36; ++number)
        if (!QList<int>{6, 8, 13, 14, 17, 20, 22, 25, 30, 33, 36}.contains(number))
            QVERIFY2(!lines.at(number - 1).isEmpty(), qPrintable(QString::number(number)));
    QCOMPARE(lines.at(0), QStringLiteral("Tarvesk"));
    QVERIFY(
        lines.at(1).startsWith(QStringLiteral("Konzeption, Gestaltung und Access-Datenbank: ")));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("E-Mail: ")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Programmierung: ")));
    QVERIFY(lines.at(4).startsWith(QStringLiteral("E-Mail: ")));
    // The publication line must be a day, a German month name and a four-digit year, with nothing
    // after them.
    QVERIFY(QRegularExpression(QStringLiteral("^Veröffentlichung: \\d{1,2}\\. (Januar|Februar|März|"
                                              "April|Mai|Juni|Juli|August|September|Oktober|"
                                              "November|Dezember) \\d{4}$"))
                .match(lines.at(6))
                .hasMatch());
    QVERIFY(lines.at(8).endsWith(u'.'));
    QVERIFY(lines.at(9).endsWith(u'!'));
    QVERIFY(lines.at(11).contains(QStringLiteral("NICHT")));
    QVERIFY(lines.at(11).endsWith(u'.'));
    QVERIFY(lines.at(15).startsWith(u'(') && lines.at(15).endsWith(QStringLiteral(").")));
    QCOMPARE(lines.at(17), QStringLiteral("Eine Kurzfassung dieser finden Sie unter:"));
    QCOMPARE(lines.at(20), QStringLiteral("Diese sagt im Wesentlichen aus:"));
    QCOMPARE(lines.at(22), QStringLiteral("SIE DÜRFEN:"));
    QCOMPARE(lines.at(25), QStringLiteral("ZU DEN FOLGENDEN BEDINGUNGEN:"));
    QCOMPARE(lines.at(30), QStringLiteral("WOBEI GILT:"));
    QCOMPARE(lines.at(33), QStringLiteral("Den vollständigen Text finden Sie unter:"));
    // A bullet is four spaces, an asterisk, a space and then text; a term line also has a term
    // without a colon, then " : " and text after it.
    const QRegularExpression bullet(QStringLiteral("^    \\* \\S"));
    const QRegularExpression termLine(QStringLiteral("^    \\* [^:]*\\S : \\S.*$"));
    for (int number : {24, 27, 28, 29, 32})
        QVERIFY2(bullet.match(lines.at(number - 1)).hasMatch(), qPrintable(lines.at(number - 1)));
    for (int number : {27, 28, 29})
        QVERIFY2(termLine.match(lines.at(number - 1)).hasMatch(), qPrintable(lines.at(number - 1)));
    QVERIFY(
        QRegularExpression(QStringLiteral("^    \\* \\S+: \\S")).match(lines.at(31)).hasMatch());
    for (int number : {19, 35})
        QVERIFY(lines.at(number - 1).startsWith(QStringLiteral("https://")));
}

void HelpWindowsTest::infoTextIsTrueAboutSourceAndLicence() {
    const QStringList lines = TfrmInfo::InfoLines();
    // The data source, its author and its address.
    QVERIFY(lines.at(8).contains(QStringLiteral("Ding")));
    QVERIFY(lines.at(8).contains(QStringLiteral("https://dict.tu-chemnitz.de/")));
    QVERIFY(lines.at(9).contains(QStringLiteral("Frank Richter")));
    QVERIFY(lines.at(10).contains(QStringLiteral("GNU General Public License")));
    // The program's own licence, as the repository's LICENSE file has it.
    QVERIFY(lines.at(15).contains(QStringLiteral("GPL-3.0-or-later")));
    QCOMPARE(lines.at(34), QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html"));
    QVERIFY(lines.at(18).startsWith(QStringLiteral("https://www.gnu.org/licenses/")));
    // No invented persons or addresses: the team, and no e-mail address at all.
    for (int index : {1, 3})
        QVERIFY(lines.at(index).endsWith(QStringLiteral("das Tarvesk-Projektteam")));
    for (int index : {2, 4})
        QVERIFY(!lines.at(index).contains(u'@'));
}

void HelpWindowsTest::infoTextNotAppendedAgainAndReadOnly() {
    TfrmInfo window;
    ShowAndWait(window);
    window.close();
    // The window is shown twice, so a showing that added the text again would make the comparison
    // below fail.
    ShowAndWait(window);
    Type(window, "abc");
    // Letters and Return are typed into the read-only memo, and the text must stay as it was.
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    QCOMPARE(MemoLines(*window.Memo1), TfrmInfo::InfoLines());
    // The last line is empty, so the caret goes below the final address.
    QTest::keyClick(window.windowHandle(), Qt::Key_End, Qt::ControlModifier);
    const QTextCursor cursor = window.Memo1->textCursor();
    // Block 35 is the 36th and empty last line, so the block before it must be the final address,
    // index 34.
    QCOMPARE(cursor.blockNumber(), 35);
    QCOMPARE(cursor.block().previous().text(), TfrmInfo::InfoLines().at(34));
}

void HelpWindowsTest::accessibleNamesAndReadableText() {
    TfrmShort shortWindow;
    TfrmSetShort setShortWindow;
    TfrmInfo infoWindow;
    // Each memo must have a name and a description, and its text interface must hand over the
    // whole text from 0 to characterCount.
    for (QPlainTextEdit* memo : {shortWindow.Memo1, setShortWindow.Memo1, infoWindow.Memo1}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(memo);
        QVERIFY(iface);
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
        QVERIFY(!iface->text(QAccessible::Description).isEmpty());
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), memo->toPlainText());
    }
    // The information window's heading must also have a name.
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(infoWindow.Label1);
    QVERIFY(!heading->text(QAccessible::Name).isEmpty());
}

// The screen reader reads from the first line on opening, and Down goes on from there, however
// the window was left; Escape closes it, from wherever the focus is in it.
void HelpWindowsTest::eachShowingStartsAtTheTopAndEscapeCloses() {
    TfrmShort shortWindow;
    TfrmSetShort setShortWindow;
    TfrmInfo infoWindow;
    const std::pair<QWidget*, QPlainTextEdit*> windows[] = {
        {&shortWindow, shortWindow.Memo1},
        {&setShortWindow, setShortWindow.Memo1},
        {&infoWindow, infoWindow.Memo1},
    };
    for (const auto& [window, memo] : windows) {
        // Each window is shown twice: the first showing leaves the caret at the end, so the second
        // proves that a new showing starts at position 0 again.
        for (int showing = 0; showing < 2; ++showing) {
            ShowAndWait(*window);
            QCOMPARE(memo->textCursor().position(), 0);
            QTest::keyClick(window->windowHandle(), Qt::Key_Down);
            // Down from position 0 must reach block 1, the second line.
            QCOMPARE(memo->textCursor().blockNumber(), 1);
            QTest::keyClick(window->windowHandle(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            QVERIFY(!window->isVisible());
        }
    }
}

// A custom main is needed because the application takes a dialogs object. That object is declared
// first, so it is destroyed after the application.
int main(int argc, char** argv) {
    tarvesk::testing::ScriptedDialogs escaped;
    TApplication app(argc, argv, escaped);
    HelpWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HelpWindowsTest.moc"
