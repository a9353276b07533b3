// Large print everywhere, the zoom and the high-contrast scheme, on the real windows: keys
// arrive at the main window as a user's keys do, boxes are built as the program builds them and
// answered through the scripted boxes.
#include "WindowDriver.h"
#include "config/U_Set.h"
#include "help/U_Info.h"
#include "help/U_Set_Shortcuts.h"
#include "help/U_Shortcuts.h"
#include "settings/IniFile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QToolTip>

using namespace tarvesk;
using namespace tarvesk::testing;

namespace {

// The program's windows around one main window, as the application entry makes them.
class Program {
public:
    // Runs after the fixture member is built, so the settings window can take its environment and
    // voice. The four windows are stored in the shared window pointers, which the tests below read
    // directly rather than through this object.
    Program() {
        frmSet = new TfrmSet(fx.environment, fx.form->SpeechVoice);
        frmShort = new TfrmShort;
        frmInfo = new TfrmInfo;
        frmSetShort = new TfrmSetShort;
    }
    // The body runs before the fixture member is destroyed, so every extra window goes while the
    // main window still exists. The main window is skipped because its fixture owns it. The
    // pointers are reset so that no later test reads a deleted window.
    ~Program() {
        for (QWidget* window : Windows())
            if (window != fx.form.get())
                delete window;
        frmSet = nullptr;
        frmShort = nullptr;
        frmInfo = nullptr;
        frmSetShort = nullptr;
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The main window comes first. Tests that walk this list check every window of the program in
    // turn.
    QList<QWidget*> Windows() const {
        return {fx.form.get(), frmSet, frmShort, frmInfo, frmSetShort};
    }
    // QTest::keyClick sends press and release through the handle that Window() returns, as a real
    // key would. Shortcuts and the window's own key handling therefore both see it.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(fx.Window(), key, modifiers);
    }
    // Reads one key of the General section from the settings file as it is on disk. A key that was
    // never written comes back as "-", which matches no stored number or flag.
    QString Stored(const char* key) const {
        return TIniFile(fx.SettingsFile())
            .ReadValue(QStringLiteral("General"), QString::fromLatin1(key), QStringLiteral("-"));
    }

    // As the only data member it is built before the constructor body and destroyed after the
    // destructor body.
    WindowFixture fx;
};

// Every widget of the window that shows text, with the window's menus.
QList<QWidget*> TextWidgets(QWidget& window) {
    // findChildren searches recursively, so nested widgets and the window's menus are included.
    // Containers that draw no text of their own are left out.
    QList<QWidget*> shown;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
            qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QMenuBar*>(widget) ||
            qobject_cast<QMenu*>(widget))
            shown << widget;
    return shown;
}

// The size the widget asks for; a size in pixels at the screen's resolution.
double Points(const QWidget& widget) {
    // pointSizeF is positive only for a font set in points. A font set in pixels reports -1, so
    // its pixel size is turned into points at the widget's logical resolution: for example, 24 px
    // at 96 dpi gives 24 × 72 / 96 = 18 pt.
    const QFont& font = widget.font();
    return font.pointSizeF() > 0 ? font.pointSizeF()
                                 : font.pixelSize() * 72.0 / widget.logicalDpiY();
}

// The boxes of the program's own paths: the password prompt of a protected dictionary with its
// two messages, and the standard error report.
void AskForBoxes(WindowFixture& fx) {
    // Clears earlier recordings so that the caller's first box is the password prompt.
    fx.dialogs.Clear();
    // Both queued answers are wrong, so the prompt and its retry both fail and the second message
    // comes up.
    fx.dialogs.AnswerPasswords({QStringLiteral("falsch"), QStringLiteral("falsch")});
    // The open fails after the wrong passwords and throws. Swallowing that leaves only the boxes
    // that were shown on the way.
    try {
        TSQLAbfrage::CreateAccess(QString(), TestDataDir() + "dict-pw.mdb", fx.dialogs);
    } catch (const Exception&) {
    }
    // The thrown conversion error goes through Guarded, and the report shown for it is the third
    // recorded box.
    Guarded(fx.dialogs,
            [] { throw EConvertError(QStringLiteral("'x' ist kein gültiger Integerwert")); });
}

// Where a label's text is drawn: its glyphs, not the whole box it may be given.
QRect Ink(const QWidget& control) {
    // A widget that is not a label counts as filling its whole geometry.
    const auto* label = qobject_cast<const QLabel*>(&control);
    if (!label)
        return control.geometry();
    // Rich text is reduced to plain text first, so markup such as an underlined access letter is
    // not measured as characters.
    const QString text = label->textFormat() == Qt::RichText
                             ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                             : label->text();
    // tightBoundingRect is measured from the baseline at x 0, so its top is negative: the height
    // of the glyphs above the baseline.
    QRect ink = QFontMetrics(label->font()).tightBoundingRect(text);
    const QRect box = label->geometry();
    // Places the text as one vertically centred line. The box top, plus half the spare height,
    // plus the ascent is the baseline; the negative top then lifts it to the glyph tops. For
    // example, a 48-high box at top 0 with a line height of 36 and an ascent of 29 puts the
    // baseline at 6 + 29 = 35.
    ink.moveTop(box.top() + (box.height() - QFontMetrics(label->font()).height()) / 2 +
                QFontMetrics(label->font()).ascent() + ink.top());
    // The text is taken to start at the label's left edge.
    ink.moveLeft(box.left() + ink.left());
    return ink;
}

} // namespace

// Each slot builds its own Program or fixture, so its windows and settings file are its own.
class LookTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextAtLeastTheFieldSize_data();
    void everyTextAtLeastTheFieldSize();
    void zoomKeys();
    void zoomInTheSmallLayoutChangesNothing();
    void zoomedLayout_data();
    void zoomedLayout();
    void highContrastKey();
    void highContrastEverywhere();
};

void LookTest::everyTextAtLeastTheFieldSize_data() {
    QTest::addColumn<int>("zoomSteps"); // Ctrl+Plus presses; -1: the small layout (Alt+G)
    QTest::addColumn<double>("points");
    // The expected sizes are the 18-point field font at 100%, 150% and 200%. Each press adds 25%,
    // so two presses give 150% and 27 pt, and four give 200% and 36 pt.
    QTest::newRow("large 100%") << 0 << 18.0;
    QTest::newRow("large 150%") << 2 << 27.0;
    QTest::newRow("large 200%") << 4 << 36.0;
    // The small layout sets every text to 10 points, whatever the zoom.
    QTest::newRow("small") << -1 << 10.0;
}

void LookTest::everyTextAtLeastTheFieldSize() {
    QFETCH(int, zoomSteps);
    QFETCH(double, points);
    Program program;
    QVERIFY(program.fx.Show());
    // A negative step count switches to the small layout instead of zooming. No row does both.
    if (zoomSteps < 0)
        program.Press(Qt::Key_G, Qt::AltModifier);
    for (int i = 0; i < zoomSteps; ++i)
        program.Press(Qt::Key_Plus, Qt::ControlModifier);
    TfrmWort& form = *program.fx.form;
    // Confirms that the keys took effect before the walk, so a failure here points at the keys
    // rather than at some widget.
    QCOMPARE(form.edtEng->font().pointSize(), int(points));

    for (QWidget* window : program.Windows()) {
        const QList<QWidget*> texts = TextWidgets(*window);
        // A window without text widgets would pass the loop below vacuously, so it is refused.
        QVERIFY(!texts.isEmpty());
        for (QWidget* widget : texts) {
            // The 0.01 margin absorbs the rounding of a pixel size converted back to points.
            QVERIFY2(Points(*widget) >= points - 0.01,
                     qPrintable(QStringLiteral("%1 in %2: %3 pt")
                                    .arg(widget->metaObject()->className(), window->objectName())
                                    .arg(Points(*widget))));
        }
    }
    // Menus, tool tips and boxes take the fields' size, in the small layout as well.
    QCOMPARE(Points(*form.MainMenu1), points);
    // The settings window's submenu is a separate popup that the menu-bar check does not reach.
    QCOMPARE(Points(*frmSet->itmShort2->menu()), points);
    // The tool tip font is application-wide, so one check covers every tool tip.
    QCOMPARE(QToolTip::font().pointSizeF(), points);

    // The boxes are raised after the zoom or layout change, so they must follow the current size
    // too.
    AskForBoxes(program.fx);
    const std::vector<ShownBox>& boxes = program.fx.dialogs.Boxes();
    // The prompt, the message after the second wrong password, the error report.
    QCOMPARE(boxes.size(), std::size_t(3));
    QCOMPARE(boxes[0].title, QStringLiteral("Ungültiges Passwort!"));
    QCOMPARE(boxes[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Abbrechen")}));
    QCOMPARE(boxes[1].text, QStringLiteral("Wieder ungültiges Passwort!"));
    QCOMPARE(boxes[2].text, QStringLiteral("'x' ist kein gültiger Integerwert"));
    // Every box, whichever path raised it, reports its smallest text at the field size.
    for (const ShownBox& box : boxes)
        QCOMPARE(box.smallestPoints, points);
    // The retry message and the error report share the program's title and a single OK button,
    // unlike the prompt with its two buttons.
    for (const ShownBox& box : {boxes[1], boxes[2]}) {
        QCOMPARE(box.title, QStringLiteral("Tarvesk"));
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    }
}

void LookTest::zoomKeys() {
    Program program;
    WindowFixture& fx = program.fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    // In the memo too: the memo would zoom its own text on Ctrl+Plus.
    form.mmoEng->setFocus();
    // One key press, and the zoom in percent expected after it.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int zoom;
    };
    // The steps run in order from 100%. Each Ctrl+Plus form adds 25, up to 200, and a press at 200
    // stays there. Each Ctrl+Minus takes 25 off, and Ctrl+0 in either form returns to 100.
    const Step steps[] = {
        {Qt::Key_Plus, Qt::ControlModifier, 125},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 150},
        // "+" of a US keyboard: Shift and the "=" key; Ctrl and "=" alone as well.
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 175},
        {Qt::Key_Equal, Qt::ControlModifier, 200},
        {Qt::Key_Plus, Qt::ControlModifier, 200},
        {Qt::Key_Minus, Qt::ControlModifier, 175},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 150},
        // Not zoom keys: Alt, AltGr, Ctrl+Alt.
        {Qt::Key_Plus, Qt::AltModifier, 150},
        {Qt::Key_Plus, Qt::GroupSwitchModifier, 150},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier, 150},
        {Qt::Key_0, Qt::ControlModifier, 100},
        {Qt::Key_Plus, Qt::ControlModifier, 125},
        {Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, 100},
    };
    QStringList said;
    for (const Step& step : steps) {
        const int before = form.Zoom();
        program.Press(step.key, step.modifiers);
        QCOMPARE(form.Zoom(), step.zoom);
        // Every change is announced, and so is a press at the 200% ceiling; the keys that are not
        // zoom keys, pressed at 150, say nothing. The expected list therefore holds "Zoom 200
        // Prozent" twice: once for reaching 200 from 175, once for the refused press.
        if (step.zoom != before || step.zoom == 200)
            said << QStringLiteral("Zoom %1 Prozent").arg(step.zoom);
        // The zoom is written to the settings file on every step, whether it changed or not.
        QCOMPARE(program.Stored("Zoom"), QString::number(form.Zoom()));
        // The memo's font follows the zoom from its 18 points at 100%, even though the memo holds
        // the focus.
        QCOMPARE(form.mmoEng->font().pointSize(), layout::Zoomed(18, step.zoom));
        QCOMPARE(form.size(), layout::WindowSize(layout::TLayout::Large, step.zoom));
    }
    // Compared once at the end, so the order of the announcements counts as well.
    QCOMPARE(fx.Spoken(), said);
    // The scripted dialogs recorded nothing for any of the keys.
    QVERIFY(fx.dialogs.Events().empty());
    // The settings and help windows grow with the zoom.
    program.Press(Qt::Key_Plus, Qt::ControlModifier);
    // The steps ended at 100%, so the extra press put the zoom at 125% for these two checks.
    QCOMPARE(frmSet->centralWidget()->font().pixelSize(), 41);
    QCOMPARE(frmInfo->size(), QSize(1180, 765));
}

void LookTest::zoomInTheSmallLayoutChangesNothing() {
    Program program;
    WindowFixture& fx = program.fx;
    QVERIFY(fx.Show());
    // The first press sets 125% in the large layout. The small layout is then entered with that
    // zoom kept.
    program.Press(Qt::Key_Plus, Qt::ControlModifier);
    program.Press(Qt::Key_G, Qt::AltModifier);
    // Taken in the small layout, so that the zoom keys pressed there can be shown to leave the
    // size alone.
    const QSize small = fx.form->size();
    program.Press(Qt::Key_Plus, Qt::ControlModifier);
    program.Press(Qt::Key_0, Qt::ControlModifier);
    // Neither Ctrl+Plus nor Ctrl+0 changed the zoom while the small layout was active.
    QCOMPARE(fx.form->Zoom(), 125);
    QCOMPARE(fx.form->size(), small);
    QCOMPARE(fx.form->edtEng->font().pointSize(), 10);
    // The zoom and layout announcements come first. Each refused key then says the same message.
    QCOMPARE(fx.Spoken(),
             (QStringList{"Zoom 125 Prozent", "Smaller Size set", "Zoom nur in großer Schrift",
                          "Zoom nur in großer Schrift"}));
    // Back in the large layout, at the zoom it had.
    program.Press(Qt::Key_G, Qt::AltModifier);
    // The kept 125% is applied again: 18 × 1.25 = 22.5 gives 23 points, and the 1015 × 420 window
    // becomes 1269 × 525.
    QCOMPARE(fx.form->edtEng->font().pointSize(), 23);
    QCOMPARE(fx.form->size(), QSize(1269, 525));
    // The verb row sits 90 pixels above the bottom at 100%. 90 × 1.25 = 112.5 gives 113, and the
    // left edge 104 × 1.25 gives 130.
    QCOMPARE(fx.form->edtV1->geometry().topLeft(), QPoint(130, 525 - 113));
}

void LookTest::zoomedLayout_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // -1: sized by the font
    QTest::addColumn<int>("points");
    // A control's geometry at 100%, 150% and 200%, and its point size at 100%.
    struct Row {
        const char* name;
        QRect at100, at150, at200;
        int points;
    };
    // The window at 1015 x 420, 1523 x 630 and 2030 x 840; the lower rows from its height.
    const Row rows[] = {
        {"lblEng", {8, 8, -1, -1}, {12, 12, -1, -1}, {16, 16, -1, -1}, 20},
        {"edtEng", {61, 8, 235, -1}, {92, 12, 353, -1}, {122, 16, 470, -1}, 18},
        {"Label1", {295, 0, -1, -1}, {443, 0, -1, -1}, {590, 0, -1, -1}, 30},
        {"mmoEng", {325, 8, 685, 157}, {488, 12, 1027, 235}, {650, 16, 1370, 314}, 18},
        {"lblDeu", {8, 170, -1, -1}, {12, 255, -1, -1}, {16, 340, -1, -1}, 20},
        {"edtDeu", {61, 170, 235, -1}, {92, 255, 353, -1}, {122, 340, 470, -1}, 18},
        {"Label2", {295, 170, -1, -1}, {443, 255, -1, -1}, {590, 340, -1, -1}, 30},
        {"mmoDeu", {325, 170, 685, 160}, {488, 255, 1027, 240}, {650, 340, 1370, 320}, 18},
        {"Label3", {8, 330, -1, -1}, {12, 495, -1, -1}, {16, 660, -1, -1}, 20},
        {"Label4", {759, 324, -1, -1}, {1139, 486, -1, -1}, {1518, 648, -1, -1}, 30},
        {"Edit1", {62, 330, 36, -1}, {93, 495, 54, -1}, {124, 660, 72, -1}, 18},
        {"edtV1", {104, 330, 215, -1}, {156, 495, 323, -1}, {208, 660, 430, -1}, 18},
        {"edtV2", {325, 330, 215, -1}, {488, 495, 323, -1}, {650, 660, 430, -1}, 18},
        {"edtV3", {543, 330, 215, -1}, {815, 495, 323, -1}, {1086, 660, 430, -1}, 18},
        {"edtV4", {792, 330, 218, -1}, {1188, 495, 327, -1}, {1584, 660, 436, -1}, 18},
    };
    // The figures at 150% and 200% are the 100% ones scaled and rounded. For example, edtEng's
    // left edge of 61 becomes 91.5, listed as 92, and then 122.
    for (const Row& row : rows) {
        for (const auto& [zoom, geometry] :
             {std::pair{100, row.at100}, std::pair{150, row.at150}, std::pair{200, row.at200}}) {
            // One data row per control and zoom. The expected points come from layout::Zoomed
            // applied to the 100% size.
            QTest::addRow("%s at %d%%", row.name, zoom)
                << zoom << QString::fromLatin1(row.name) << geometry
                << layout::Zoomed(row.points, zoom);
        }
    }
}

// Zoomed from 150% (so that 100% is a zoom as well), the window at the zoom's own size.
void LookTest::zoomedLayout() {
    QFETCH(int, zoom);
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, points);
    WindowFixture fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    // Two calls, so the requested zoom is always reached by a change.
    form.SetZoom(150);
    form.SetZoom(zoom);
    // The window takes the large layout's size for this zoom, not the size it had at 150%.
    QCOMPARE(form.size(), layout::WindowSize(layout::TLayout::Large, zoom));
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->pos(), geometry.topLeft());
    // A negative width or height in the data means that side follows the font and is not compared.
    if (geometry.width() >= 0)
        QCOMPARE(control->width(), geometry.width());
    if (geometry.height() >= 0)
        QCOMPARE(control->height(), geometry.height());
    QCOMPARE(control->font().pointSize(), points);

    // Nothing that shows text runs into another control, and everything stays in the client.
    const QList<QWidget*> controls =
        form.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Only the central widget's direct children are compared, so the inner parts of a control
    // never count as running into it.
    for (QWidget* other : controls) {
        if (other == control)
            continue;
        // Labels are compared by their glyphs and other controls by their whole geometry. A label
        // box that overlaps a neighbour without drawing into it therefore passes.
        QVERIFY2(!Ink(*control).intersects(Ink(*other)),
                 qPrintable(name + QStringLiteral(" runs into ") + other->objectName() +
                            QStringLiteral(" %1,%2 %3x%4 / %5,%6 %7x%8")
                                .arg(Ink(*control).x())
                                .arg(Ink(*control).y())
                                .arg(Ink(*control).width())
                                .arg(Ink(*control).height())
                                .arg(Ink(*other).x())
                                .arg(Ink(*other).y())
                                .arg(Ink(*other).width())
                                .arg(Ink(*other).height())));
    }
    // The control's full geometry, not its glyphs, must lie inside the client area.
    QVERIFY(form.centralWidget()->rect().contains(control->geometry()));
}

void LookTest::highContrastKey() {
    Program program;
    WindowFixture& fx = program.fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    // A fresh fixture starts in the normal scheme.
    QCOMPARE(form.Scheme(), TScheme::Normal);
    program.Press(Qt::Key_K, Qt::AltModifier);
    QCOMPARE(form.Scheme(), TScheme::HighContrast);
    // Read back from the file: 1 when the scheme is on, 0 when it is off.
    QCOMPARE(program.Stored("HighContrast"), QStringLiteral("1"));
    // Not with Shift, Ctrl or AltGr.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::ShiftModifier | Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier,
          Qt::KeyboardModifiers(Qt::GroupSwitchModifier)})
        program.Press(Qt::Key_K, modifiers);
    // None of the three modified presses toggled the scheme.
    QCOMPARE(form.Scheme(), TScheme::HighContrast);
    program.Press(Qt::Key_K, Qt::AltModifier);
    QCOMPARE(form.Scheme(), TScheme::Normal);
    QCOMPARE(program.Stored("HighContrast"), QStringLiteral("0"));
    // Each toggle is announced once, in order.
    QCOMPARE(fx.Spoken(), (QStringList{"Hoher Kontrast an", "Hoher Kontrast aus"}));
    // The focus stayed where it was.
    QCOMPARE(QApplication::focusWidget(), form.edtEng);

    // Unwritable settings: the scheme changes all the same, the report says why it is not kept.
    QVERIFY(QDir(fx.dir.path()).mkdir(QStringLiteral("settings.ini.dir")));
    QFile::remove(fx.SettingsFile());
    QVERIFY(QDir(fx.dir.path())
                .rename(QStringLiteral("settings.ini.dir"), QStringLiteral("settings.ini")));
    program.Press(Qt::Key_K, Qt::AltModifier);
    QCOMPARE(form.Scheme(), TScheme::HighContrast);
    // The failed write is reported in exactly one error box.
    QCOMPARE(fx.dialogs.Errors().size(), 1);
}

void LookTest::highContrastEverywhere() {
    Program program;
    WindowFixture& fx = program.fx;
    QVERIFY(fx.Show());
    TfrmWort& form = *fx.form;
    // Typing a prefix leaves a completed tail selected in the English field, so the selection
    // colours are in use when they are checked below.
    Type(fx.Window(), QStringLiteral("hou"));
    QVERIFY(form.edtEng->hasSelectedText());
    // The scheme is switched on with that selection still in place.
    program.Press(Qt::Key_K, Qt::AltModifier);

    for (QWidget* window : program.Windows()) {
        QList<QWidget*> widgets = TextWidgets(*window);
        // The window itself is added, since its palette colours the space between its controls.
        widgets << window;
        for (QWidget* widget : widgets) {
            // Polishing applies the style's palette now. Windows that were never shown are
            // measured with the palette the scheme gives them, not the one they had before.
            widget->ensurePolished();
            const QPalette& p = widget->palette();
            for (const auto& [text, background] :
                 {std::pair{QPalette::WindowText, QPalette::Window},
                  std::pair{QPalette::Text, QPalette::Base},
                  std::pair{QPalette::ButtonText, QPalette::Button},
                  std::pair{QPalette::HighlightedText, QPalette::Highlight}}) {
                // Each text role is measured against the background it is drawn on. Every pair
                // must reach a ratio of 7 to 1.
                const double ratio = ContrastRatio(p.color(text), p.color(background));
                QVERIFY2(ratio >= 7.0,
                         qPrintable(QStringLiteral("%1 %2 in %3: %4")
                                        .arg(widget->metaObject()->className(),
                                             widget->objectName(), window->objectName())
                                        .arg(ratio)));
            }
        }
    }
    AskForBoxes(fx);
    // The boxes of the two paths must reach the same ratio.
    for (const ShownBox& box : fx.dialogs.Boxes())
        QVERIFY2(box.lowestContrast >= 7.0, qPrintable(box.text));

    // The focused field: a yellow frame 3 pixels wide, light text on black, the completed tail
    // inverted, a caret 3 pixels wide.
    const QImage field = form.edtEng->grab().toImage();
    // Taken from the scheme's own colour table, so the check follows any change to that colour.
    const QColor yellow = HighContrastColours().focusFrame;
    // Samples the left and right columns at mid-height and the top rows at mid-width, each up to
    // the frame width.
    for (int x = 0; x < kFocusFrameWidth; ++x) {
        QCOMPARE(field.pixelColor(x, field.height() / 2), yellow);
        QCOMPARE(field.pixelColor(field.width() - 1 - x, field.height() / 2), yellow);
        QCOMPARE(field.pixelColor(field.width() / 2, x), yellow);
    }
    // Six pixels in from the right edge lies inside the frame, where the field's background shows
    // black.
    QCOMPARE(field.pixelColor(field.width() - 6, field.height() / 2), QColor(Qt::black));
    const QPalette& palette = form.edtEng->palette();
    // The selection colours are the normal ones swapped, so the completed tail shows inverted.
    QCOMPARE(palette.color(QPalette::Highlight), palette.color(QPalette::Text));
    QCOMPARE(palette.color(QPalette::HighlightedText), palette.color(QPalette::Base));
    // A line edit takes its caret width from the style's pixel metric, so the metric is read for
    // this field.
    QCOMPARE(form.edtEng->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, form.edtEng),
             kHighContrastCaretWidth);
    // The memos carry their caret width themselves, so each one is checked on the widget.
    for (QPlainTextEdit* memo :
         {static_cast<QPlainTextEdit*>(form.mmoEng), frmInfo->Memo1, frmShort->Memo1})
        QCOMPARE(memo->cursorWidth(), kHighContrastCaretWidth);
    // An unfocused field has a frame too, but not the focus colour.
    const QImage other = form.edtDeu->grab().toImage();
    // The unfocused field's frame uses a different colour from the focus frame.
    QVERIFY(other.pixelColor(0, other.height() / 2) != yellow);

    // Zoomed in the scheme and out of it, the controls keep the zoom's fonts.
    for (int i = 0; i < 4; ++i)
        program.Press(Qt::Key_Plus, Qt::ControlModifier);
    // Four presses reach 200%: 18 × 2 = 36, and the 30-point Label4 doubles to 60.
    QCOMPARE(form.edtEng->font().pointSize(), 36);
    QCOMPARE(form.Label4->font().pointSize(), 60);
    // Leaving the scheme keeps the zoomed fonts.
    program.Press(Qt::Key_K, Qt::AltModifier);
    QCOMPARE(form.edtEng->font().pointSize(), 36);
    // In the small layout the 200% zoom is kept but not applied, so entering the scheme there
    // gives the small layout's 10 points.
    program.Press(Qt::Key_G, Qt::AltModifier);
    program.Press(Qt::Key_K, Qt::AltModifier);
    QCOMPARE(form.edtEng->font().pointSize(), 10);
    // The settings window follows the small layout as well.
    QCOMPARE(frmSet->centralWidget()->font().pixelSize(), 18);
}

QTEST_MAIN(LookTest)
#include "LookTest.moc"
