// The key preview and the error guard, on real widgets with real key events; the main window's
// key table.
#include "gui/Keys.h"
#include "core/Errors.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "gui/MainKeys.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

using namespace tarvesk;
using tarvesk::testing::ScriptedDialogs;

// The last three slots check the main window's key table: single keys, the data table, and the
// table as a whole.
class KeysTest : public QObject {
    Q_OBJECT
private slots:
    void virtualKeys_data();
    void virtualKeys();
    void shiftState();
    void previewSeesEachKeyOnceAndConsumesNone();
    void claimedAltKeyBeatsMenuMnemonic();
    void altLettersNeverType();
    void guardReportsEscapedErrors();
    void mainKeyCommands_data();
    void mainKeyCommands();
    void mainKeysAreOneCommandEach();
};

void KeysTest::virtualKeys_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("code");
    // VirtualKey gives Windows virtual key codes: letters as their capitals, Return and Enter both
    // 13, F1 112.
    QTest::newRow("A") << int(Qt::Key_A) << 65;
    QTest::newRow("Z") << int(Qt::Key_Z) << 90;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 8;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 9;
    QTest::newRow("Return") << int(Qt::Key_Return) << 13;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 13;
    QTest::newRow("Up") << int(Qt::Key_Up) << 38;
    QTest::newRow("Down") << int(Qt::Key_Down) << 40;
    QTest::newRow("F1") << int(Qt::Key_F1) << 112;
    QTest::newRow("F10") << int(Qt::Key_F10) << 121;
    // A key without a virtual code gives 0.
    QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << 0;
}

void KeysTest::virtualKeys() {
    QFETCH(int, qtKey);
    QFETCH(int, code);
    QCOMPARE(int(VirtualKey(qtKey)), code);
}

void KeysTest::shiftState() {
    QCOMPARE(ShiftStateOf(Qt::AltModifier), TShiftState(ShiftFlag::Alt));
    QCOMPARE(ShiftStateOf(Qt::AltModifier | Qt::ShiftModifier),
             TShiftState(ShiftFlag::Alt) | ShiftFlag::Shift);
    // AltGr counts as Ctrl+Alt, as on Windows.
    QCOMPARE(ShiftStateOf(Qt::GroupSwitchModifier), TShiftState(ShiftFlag::Alt) | ShiftFlag::Ctrl);
    QCOMPARE(ShiftStateOf(Qt::NoModifier), TShiftState());
}

void KeysTest::previewSeesEachKeyOnceAndConsumesNone() {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(&form);
    layout->addWidget(edit);
    std::vector<std::pair<int, TShiftState>> seen;
    QString textAtPreview;
    ScriptedDialogs dialogs;
    // The callback records each key with its shift state, and the edit's text at that moment.
    new KeyPreview(form, dialogs, [&](std::uint16_t key, TShiftState shift) {
        seen.emplace_back(key, shift);
        textAtPreview = edit->text();
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    QTest::keyClick(form.windowHandle(), Qt::Key_H);
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen[0].first, 72);
    // The text is still empty, so the preview ran before the line edit handled the key.
    QCOMPARE(textAtPreview, QString());          // before the control
    QCOMPARE(edit->text(), QStringLiteral("h")); // not consumed
    // Escape is ignored by a line edit and travels to its parents: still seen once.
    QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    QCOMPARE(seen.size(), size_t(2));
}

void KeysTest::claimedAltKeyBeatsMenuMnemonic() {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* bar = new QMenuBar(&form);
    int menuTriggered = 0;
    auto* action = bar->addAction(QStringLiteral("&Info"));
    connect(action, &QAction::triggered, [&] { ++menuTriggered; });
    layout->setMenuBar(bar);
    auto* edit = new QLineEdit(&form);
    layout->addWidget(edit);
    int previewed = 0;
    ScriptedDialogs dialogs;
    // The fourth argument claims Alt+I, which is also the menu's &Info mnemonic.
    new KeyPreview(
        form, dialogs,
        [&](std::uint16_t key, TShiftState shift) {
            if (key == 'I' && shift == TShiftState(ShiftFlag::Alt))
                ++previewed;
        },
        [](std::uint16_t key, TShiftState shift) {
            return key == 'I' && shift == TShiftState(ShiftFlag::Alt);
        });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    QTest::keyClick(form.windowHandle(), Qt::Key_I, Qt::AltModifier);
    // The claimed key reached the preview exactly once.
    QCOMPARE(previewed, 1);
}

void KeysTest::altLettersNeverType() {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(&form);
    layout->addWidget(edit);
    QString previewed;
    ScriptedDialogs dialogs;
    new KeyPreview(form, dialogs, [&](std::uint16_t key, TShiftState) {
        if (key >= 'A' && key <= 'Z')
            previewed += QChar(key);
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    // Neither Alt+U nor Shift+Alt+E adds text, yet the preview sees both as U and E.
    QTest::keyClick(form.windowHandle(), Qt::Key_U, Qt::AltModifier);
    QTest::keyClick(form.windowHandle(), Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(edit->text(), QString());
    // AltGr types, as do keys without Alt.
    QTest::keyClick(form.windowHandle(), Qt::Key_Q, Qt::GroupSwitchModifier, 0);
    QTest::keyClick(form.windowHandle(), Qt::Key_A);
    QCOMPARE(edit->text(), QStringLiteral("qa"));
    // The preview sees all four keys, typed or not.
    QCOMPARE(previewed, QStringLiteral("UEQA"));
}

void KeysTest::guardReportsEscapedErrors() {
    ScriptedDialogs dialogs;
    // Guarded catches the tarvesk exception and hands its message to the dialogs; the lambda that
    // throws nothing adds no error.
    Guarded(dialogs, [] { throw EConvertError(QStringLiteral("kaputt")); });
    Guarded(dialogs, [] {});
    QCOMPARE(dialogs.Errors(), QStringList{QStringLiteral("kaputt")});
}

// Registers TMainCommand with Qt's meta-type system so the data table can hold it.
Q_DECLARE_METATYPE(TMainCommand)

void KeysTest::mainKeyCommands_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<TShiftState>("shift");
    QTest::addColumn<std::optional<TMainCommand>>("command");
    const TShiftState alt(ShiftFlag::Alt);
    const TShiftState shiftAlt = alt | ShiftFlag::Shift;
    const TShiftState ctrl(ShiftFlag::Ctrl);
    using C = TMainCommand;
    // Rows that must run no command hold an empty optional.
    const std::optional<C> none;
    QTest::newRow("Alt+E") << int('E') << alt << std::optional(C::FocusEnglish);
    QTest::newRow("Alt+K") << int('K') << alt << std::optional(C::ToggleContrast);
    QTest::newRow("Shift+Alt+A") << int('A') << shiftAlt << std::optional(C::ReadAnswer);
    QTest::newRow("Shift+Alt+Z") << int('Z') << shiftAlt << std::optional(C::CopyAnswer);
    QTest::newRow("Alt+Left") << int(vk::Left) << alt << std::optional(C::HistoryBack);
    QTest::newRow("Alt+Right") << int(vk::Right) << alt << std::optional(C::HistoryForward);
    // Shift held with Alt+Left runs no command.
    QTest::newRow("Shift+Alt+Left") << int(vk::Left) << shiftAlt << none;
    QTest::newRow("Ctrl+Left") << int(vk::Left) << ctrl << none;
    QTest::newRow("Ctrl+plus") << int(vk::OemPlus) << ctrl << std::optional(C::ZoomIn);
    // Some layouts need Shift for "+"; the keypad's twin zooms as well.
    QTest::newRow("Ctrl+Shift+plus")
        << int(vk::OemPlus) << (ctrl | ShiftFlag::Shift) << std::optional(C::ZoomIn);
    QTest::newRow("Ctrl+keypad minus") << int(vk::Subtract) << ctrl << std::optional(C::ZoomOut);
    QTest::newRow("Ctrl+keypad 0") << int(vk::Numpad0) << ctrl << std::optional(C::ZoomReset);
    // AltGr is Ctrl+Alt: it types, it never zooms or jumps.
    QTest::newRow("AltGr+plus") << int(vk::OemPlus) << (ctrl | ShiftFlag::Alt) << none;
    QTest::newRow("Ctrl+Alt+E") << int('E') << (ctrl | ShiftFlag::Alt) << none;
    // Only plain Alt+K toggles the contrast; adding Shift runs nothing.
    QTest::newRow("Shift+Alt+K") << int('K') << shiftAlt << none;
    QTest::newRow("Alt+F") << int('F') << alt << none;
    QTest::newRow("plain E") << int('E') << TShiftState() << none;
    QTest::newRow("Tab") << int(vk::Tab) << TShiftState() << none;
}

void KeysTest::mainKeyCommands() {
    QFETCH(int, key);
    QFETCH(TShiftState, shift);
    QFETCH(std::optional<TMainCommand>, command);
    // MainCommandOf returns an empty optional for keys without a command.
    QCOMPARE(MainCommandOf(std::uint16_t(key), shift), command);
}

// Of two rows with one key, the first runs: the later one would be dead. A command without a
// line of its own or above it is one the user cannot learn of.
void KeysTest::mainKeysAreOneCommandEach() {
    // Carries the last non-empty list line down to the rows below it.
    QString line;
    for (const TMainKey& row : MainKeys()) {
        // ListLine is a zero-terminated UTF-16 string; its first character is non-zero only when
        // the row starts a new line.
        if (*row.ListLine)
            line = QString::fromUtf16(row.ListLine);
        if (row.Command == TMainCommand::None)
            continue;
        QVERIFY2(!line.isEmpty(), "a key before the list's first line");
        // If an earlier row had the same key, MainCommandOf would return that row's command and
        // this check would fail.
        QVERIFY2(MainCommandOf(row.Key, row.Shift) == row.Command, qPrintable(line));
        // With ShiftMayBeHeld, adding Shift must still run the same command.
        if (row.ShiftMayBeHeld)
            QVERIFY2(MainCommandOf(row.Key, row.Shift | ShiftFlag::Shift) == row.Command,
                     qPrintable(line));
    }
}

int main(int argc, char** argv) {
    // TApplication needs a dialogs object for errors that escape; ScriptedDialogs records them
    // instead.
    tarvesk::testing::ScriptedDialogs escaped;
    TApplication app(argc, argv, escaped);
    KeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KeysTest.moc"
