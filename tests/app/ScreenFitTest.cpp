// Every window of the program at 200% on a laptop's screen of 1024 × 768 pixels, beside a large
// screen to the right: each lies on its screen, and each control that takes the focus is wholly
// visible when it has it; the text keeps the zoom's size. The main window follows its screen.
#include "WindowDriver.h"
#include "config/U_Set.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "gui/Windows.h"
#include "help/U_Info.h"
#include "help/U_Set_Shortcuts.h"
#include "help/U_Shortcuts.h"
#include "tests/support/LongMessages.h"
#include "tests/support/Visible.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace tarvesk;
using namespace tarvesk::testing;

namespace {

const QRect kLaptop(0, 0, 1024, 768);
const QRect kDesktop(1024, 0, 2560, 1600);

// The controls that take the focus, each given it in turn, that are not then wholly visible
// (their focus frame with them).
QStringList HiddenWhenFocused(QWidget& window, const QRect& screen) {
    QStringList hidden;
    int focusable = 0;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->window() != &window || !control->isVisibleTo(&window) ||
            !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
            continue;
        ++focusable;
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (Visible(*control, screen) != Global(*control))
            hidden << control->objectName() + QLatin1Char('/') +
                          QString::fromLatin1(control->metaObject()->className());
    }
    if (focusable == 0)
        hidden << QStringLiteral("no control takes the focus");
    return hidden;
}

bool Shown(QWidget& window) {
    ShowWindow(&window);
    return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
}

// The program's windows around one main window, as the application entry makes them.
class Windows {
public:
    Windows() {
        frmSet = new TfrmSet(fx.environment, fx.form->SpeechVoice);
        frmShort = new TfrmShort;
        frmInfo = new TfrmInfo;
        frmSetShort = new TfrmSetShort;
    }
    ~Windows() {
        for (QWidget* window :
             std::initializer_list<QWidget*>{frmSet, frmShort, frmInfo, frmSetShort})
            delete window;
        frmSet = nullptr;
        frmShort = nullptr;
        frmInfo = nullptr;
        frmSetShort = nullptr;
    }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    WindowFixture fx;
};

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWindowAt200_data();
    void everyWindowAt200();
    void mainWindowReflowsAndFollowsItsScreen();
    void settingsViewFollowsTheFocus();
};

void ScreenFitTest::initTestCase() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), kLaptop);
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void ScreenFitTest::everyWindowAt200_data() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"main", "settings", "shortcuts", "settings shortcuts", "info",
                               "message", "long message", "password prompt"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void ScreenFitTest::everyWindowAt200() {
    QFETCH(QString, window);
    Windows program;
    TfrmWort& main = *program.fx.form;
    main.SetZoom(200);
    // The longest message of the start-up, a server's error of many lines, and the password
    // prompt as the dictionary shows it, built as the program builds them.
    const auto message = MessageBox(QMessageBox::NoIcon, LongestStartupMessage());
    const auto longMessage = MessageBox(QMessageBox::Critical, ServerErrorOfManyLines());
    const auto prompt =
        PasswordPrompt(QStringLiteral("Ungültiges Passwort!"),
                       QStringLiteral("Bitte geben Sie hier ein neues Passwort ein:"));
    struct Kind {
        const char* name;
        QWidget* window;
        // A text of the window, and the size it has at 200%, in points or, negative, pixels.
        QWidget* text;
        int size;
    };
    const Kind kinds[] = {
        {"main", &main, main.mmoEng, 36},
        {"settings", frmSet, frmSet->edtUser, -66},
        {"shortcuts", frmShort, frmShort->Memo1, 48},
        {"settings shortcuts", frmSetShort, frmSetShort->Memo1, 56},
        {"info", frmInfo, frmInfo->Memo1, -54},
        {"message", message.get(), message.get(), 36},
        {"long message", longMessage.get(), longMessage.get(), 36},
        {"password prompt", prompt.get(), prompt.get(), 36},
    };
    const Kind& kind = *std::find_if(std::begin(kinds), std::end(kinds),
                                     [&](const Kind& k) { return window == k.name; });
    QVERIFY(Shown(*kind.window));
    QTRY_VERIFY2(kLaptop.contains(kind.window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(kind.window->x())
                                .arg(kind.window->y())
                                .arg(kind.window->width())
                                .arg(kind.window->height())));
    QCOMPARE(HiddenWhenFocused(*kind.window, kLaptop), QStringList());
    // The text keeps the size of the zoom.
    const QFont& font = kind.text->font();
    QCOMPARE(kind.size > 0 ? font.pointSize() : -font.pixelSize(), kind.size);
    // A text wraps where the window ends, and its view follows the caret to its last line.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(kind.text)) {
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(Visible(*memo->viewport(), kLaptop), Global(*memo->viewport()));
        memo->setFocus();
        QTest::keyClick(kind.window->windowHandle(), Qt::Key_End, Qt::ControlModifier);
        QVERIFY(memo->textCursor().atEnd());
        QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
    }
    // A message wraps where the screen ends; one taller than the screen scrolls in its own view,
    // which takes the focus, to its last line.
    if (auto* box = qobject_cast<QMessageBox*>(kind.window)) {
        auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(text->wordWrap());
        auto* view = box->findChild<QScrollArea*>();
        QCOMPARE(view != nullptr, window == u"long message");
        if (view) {
            QCOMPARE(QApplication::focusWidget(), view);
            QScrollBar& bar = *view->verticalScrollBar();
            QVERIFY(bar.maximum() > 0);
            for (int page = 0; page < 20 && bar.value() < bar.maximum(); ++page)
                QTest::keyClick(box->windowHandle(), Qt::Key_PageDown);
            QCOMPARE(bar.value(), bar.maximum());
        }
    }
}

void ScreenFitTest::mainWindowReflowsAndFollowsItsScreen() {
    WindowFixture fx;
    TfrmWort& form = *fx.form;
    QVERIFY(fx.Show());
    // Reflowed at 150% and back: as designed at 100%.
    form.SetZoom(150);
    form.SetZoom(100);
    QCOMPARE(form.size(), layout::WindowSize(layout::TLayout::Large, 100));
    const QList<QRect> asDesigned = {form.edtV1->geometry(), form.edtV4->geometry(),
                                     form.mmoDeu->geometry()};
    QCOMPARE(asDesigned,
             (QList<QRect>{{104, 330, 215, 37}, {792, 330, 218, 37}, {325, 170, 685, 160}}));

    // The zoom asks for 2030 × 840: the laptop's screen cuts it, and the verb row wraps.
    form.SetZoom(200);
    QCOMPARE(form.frameGeometry(), kLaptop);
    QVERIFY(form.edtV4->y() > form.edtV1->y());
    QCOMPARE(form.edtV4->geometry().right() + 1, form.centralWidget()->width() - 10);
    QCOMPARE(HiddenWhenFocused(form, kLaptop), QStringList());

    // On the large screen there is room for the design at 200%, and back on the laptop not.
    form.move(kDesktop.topLeft() + QPoint(100, 100));
    QTRY_COMPARE(form.size(), layout::WindowSize(layout::TLayout::Large, 200));
    QCOMPARE(form.edtV4->y(), form.edtV1->y());
    QVERIFY(kDesktop.contains(form.frameGeometry()));
    // Dragged back until most of it is over the laptop's screen.
    form.move(QPoint(-600, 100));
    QTRY_COMPARE(form.frameGeometry(), kLaptop);
    QCOMPARE(HiddenWhenFocused(form, kLaptop), QStringList());

    // At 100% the design is back as it was.
    form.SetZoom(100);
    QCOMPARE(form.size(), layout::WindowSize(layout::TLayout::Large, 100));
    QCOMPARE(
        (QList<QRect>{form.edtV1->geometry(), form.edtV4->geometry(), form.mmoDeu->geometry()}),
        asDesigned);
}

void ScreenFitTest::settingsViewFollowsTheFocus() {
    Windows program;
    program.fx.form->SetZoom(200);
    TfrmSet& form = *frmSet;
    QVERIFY(Shown(form));
    auto* view = qobject_cast<QScrollArea*>(form.centralWidget());
    QVERIFY(view);
    // One column, and still taller than the screen.
    QCOMPARE(form.edtFile->x(), form.edtUser->x());
    QVERIFY(form.edtFile->y() > form.edtHost->y());
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    // A user's keys: Alt+L to the check box far down, Alt+T back to the list at the top.
    QTest::keyClick(form.windowHandle(), Qt::Key_L, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.chkReadAnswer);
    QCOMPARE(Visible(*form.chkReadAnswer, kLaptop), Global(*form.chkReadAnswer));
    QVERIFY(view->verticalScrollBar()->value() > 0);
    QTest::keyClick(form.windowHandle(), Qt::Key_T, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.cmbTyp);
    QCOMPARE(Visible(*form.cmbTyp, kLaptop), Global(*form.cmbTyp));
    // Its caption with it.
    QCOMPARE(Visible(*form.Label6, kLaptop), Global(*form.Label6));
}

int main(int argc, char** argv) {
    // A laptop's screen, the primary one (the platform adds its screens in the order of their
    // names), and a large screen to its right; no made-up frames.
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    const QString json =
        QStringLiteral(R"({"windowFrameMargins": false, "screens": [)"
                       R"({"name": "laptop", "x": %1, "y": %2, "width": %3, "height": %4},)"
                       R"({"name": "wide", "x": %5, "y": %6, "width": %7, "height": %8}]})")
            .arg(kLaptop.x())
            .arg(kLaptop.y())
            .arg(kLaptop.width())
            .arg(kLaptop.height())
            .arg(kDesktop.x())
            .arg(kDesktop.y())
            .arg(kDesktop.width())
            .arg(kDesktop.height());
    if (!file.open(QIODevice::WriteOnly) || file.write(json.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(screens));
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    ScriptedDialogs escaped;
    TApplication application(argc, argv, escaped);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenFitTest.moc"
