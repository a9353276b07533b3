// The look of the program without its windows: the contrast of the high-contrast scheme, the
// text size that every menu, box and tool tip takes, and a window scaled from its design.
#include "gui/Appearance.h"
#include "gui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolTip>
#include <memory>

using namespace tarvesk;

// QtTest runs the slots in declaration order and calls cleanup after each one.
class AppearanceTest : public QObject {
    Q_OBJECT
private slots:
    void aBoxBeforeAnyLookTakesTheProgramsPrint();
    void contrastRatio_data();
    void contrastRatio();
    void highContrastPairsReachAAA();
    void focusFrameStandsOut();
    void textSizeOfMenusBoxesAndToolTips();
    void schemeReachesNewAndOldWidgets();
    void windowScaledFromItsDesign();
    void listArrowAndCheckBoxInTheTextColour();
    void cleanup();
};

void AppearanceTest::cleanup() {
    // Restores the default look so one test's size, zoom or scheme does not carry into the next.
    ApplyLook(TLook{});
}

// Before the main window decides the look (first here), a box about the start is in the large
// print and the desktop's scheme all the same.
void AppearanceTest::aBoxBeforeAnyLookTakesTheProgramsPrint() {
    // Only the first slot runs before any ApplyLook, which is why this test must stay first.
    QVERIFY(!LookApplied());
    // Before any look is applied, the message box font is smaller than the program's print.
    QVERIFY(QApplication::font("QMessageBox").pointSize() < TLook{}.textPoints);
    // MessageBox applies the look itself, as LookApplied turning true shows.
    const auto box = MessageBox(QMessageBox::Critical, QStringLiteral("Keine Berechtigung"));
    QVERIFY(LookApplied());
    QCOMPARE(QFontInfo(box->font()).pointSize(), TLook{}.textPoints);
    // The scheme chosen follows the desktop's high-contrast setting.
    QCOMPARE(CurrentLook().scheme,
             DesktopAsksForHighContrast() ? TScheme::HighContrast : TScheme::Normal);
}

void AppearanceTest::contrastRatio_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // Figures of WCAG's own examples and of well-known pairs.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor(0x77, 0x77, 0x77) << QColor(0x77, 0x77, 0x77) << 1.0;
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    // 7:1 is WCAG's AAA level for normal text.
    QTest::newRow("#595959 on white") << QColor(0x59, 0x59, 0x59) << QColor(Qt::white) << 7.0;
    QTest::newRow("yellow on black") << QColor(Qt::yellow) << QColor(Qt::black) << 19.56;
    QTest::newRow("grey #efefef behind black")
        << QColor(Qt::black) << QColor(0xEF, 0xEF, 0xEF) << 18.26;
}

void AppearanceTest::contrastRatio() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The 0.05 tolerance lets figures rounded to two decimals match; on failure the computed ratio
    // is printed.
    QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.05,
             qPrintable(QString::number(ContrastRatio(a, b))));
}

void AppearanceTest::highContrastPairsReachAAA() {
    const QPalette palette = HighContrastPalette();
    // At least twenty pairs, so an empty or shortened table cannot pass trivially.
    QVERIFY(TextColourPairs().size() >= 20);
    for (const TColourPair& pair : TextColourPairs()) {
        const QColor text = palette.color(pair.group, pair.text);
        const QColor background = palette.color(pair.group, pair.background);
        const double ratio = ContrastRatio(text, background);
        // Every text and background role pair must reach 7:1, the AAA level; the message names the
        // group, the roles and the colours.
        QVERIFY2(ratio >= 7.0, qPrintable(QStringLiteral("group %1, roles %2 on %3: %4 on %5, %6")
                                              .arg(pair.group)
                                              .arg(pair.text)
                                              .arg(pair.background)
                                              .arg(text.name(), background.name())
                                              .arg(ratio)));
    }
    // Selected text is inverted.
    QCOMPARE(palette.color(QPalette::HighlightedText), palette.color(QPalette::Base));
    // Highlight equals Text and HighlightedText equals Base, so a selection swaps the two colours.
    QCOMPARE(palette.color(QPalette::Highlight), palette.color(QPalette::Text));
}

void AppearanceTest::focusFrameStandsOut() {
    const THighContrastColours& c = HighContrastColours();
    // The focus frame differs from every other scheme colour, so it can never blend into one of
    // them.
    for (const QColor& other :
         {c.text, c.background, c.disabledText, c.selectedText, c.selectedBackground})
        QVERIFY(c.focusFrame != other);
    QVERIFY(ContrastRatio(c.focusFrame, c.background) >= 7.0);
    // The frame and the high-contrast caret must each be at least 3 pixels wide.
    QVERIFY(kFocusFrameWidth >= 3);
    QVERIFY(kHighContrastCaretWidth >= 3);
}

void AppearanceTest::textSizeOfMenusBoxesAndToolTips() {
    // Sizes below and above the default; each ApplyLook must replace the fonts the last one set.
    for (const int points : {18, 10, 36}) {
        ApplyLook({points, 1.0, TScheme::Normal});
        QCOMPARE(QApplication::font().pointSize(), points);
        // Per-class fonts are set too, or those widgets would keep their own size.
        for (const char* className : {"QMenu", "QMenuBar", "QMessageBox", "QPushButton", "QLabel"})
            QCOMPARE(QApplication::font(className).pointSize(), points);
        QCOMPARE(QToolTip::font().pointSize(), points);
        // QFontInfo resolves the font the label actually gets, not only the one requested.
        QLabel label(QStringLiteral("Ungültiges Passwort!"));
        QCOMPARE(QFontInfo(label.font()).pointSize(), points);
    }
}

void AppearanceTest::schemeReachesNewAndOldWidgets() {
    // Created before ApplyLook, to show that the scheme reaches widgets that already exist; after
    // is created later.
    QLineEdit before;
    QPlainTextEdit memo;
    ApplyLook({18, 1.0, TScheme::HighContrast});
    QLineEdit after;
    for (QWidget* widget : std::initializer_list<QWidget*>{&before, &after, &memo}) {
        // ensurePolished makes the style apply its palette now instead of at first show.
        widget->ensurePolished();
        const QPalette& palette = widget->palette();
        QVERIFY(ContrastRatio(palette.color(QPalette::Text), palette.color(QPalette::Base)) >= 7);
        QVERIFY2(ContrastRatio(palette.color(QPalette::HighlightedText),
                               palette.color(QPalette::Highlight)) >= 7,
                 qPrintable(palette.color(QPalette::HighlightedText).name() +
                            palette.color(QPalette::Highlight).name() +
                            widget->metaObject()->className()));
    }
    // The line edit takes its caret width from the style metric; the memo has its own cursorWidth,
    // and both must follow the scheme.
    QCOMPARE(before.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &before),
             kHighContrastCaretWidth);
    QCOMPARE(memo.cursorWidth(), kHighContrastCaretWidth);

    ApplyLook({18, 1.0, TScheme::Normal});
    // Back in the normal scheme, both carets return to 1 pixel.
    QCOMPARE(before.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &before), 1);
    QCOMPARE(memo.cursorWidth(), 1);
}

// A window that keeps its design grows and shrinks from it, fonts and places together; a
// caption sized to its text that would run into the field beside it moves left.
void AppearanceTest::windowScaledFromItsDesign() {
    QWidget window;
    QFont font(QStringLiteral("Tahoma"));
    // The design: a 33-pixel font, the caption at (20, 8), the field 7 pixels to its right, and
    // the window 400×100.
    font.setPixelSize(33);
    window.setFont(font);
    auto* caption = new QLabel(QStringLiteral("Datenbanktyp"), &window);
    caption->move(20, 8);
    caption->adjustSize();
    auto* field = new QLineEdit(&window);
    field->setGeometry(caption->geometry().right() + 7, 8, 134, 48);
    window.resize(400, 100);
    // The geometry recorded here is the design every later zoom starts from.
    KeepDesign(window);
    const QRect designField = field->geometry();

    // At zoom 2.0, 400×100 becomes 800×200, 33 px becomes 66 px, and the field's position and size
    // double.
    ApplyLook({36, 2.0, TScheme::Normal});
    QCOMPARE(window.size(), QSize(800, 200));
    QCOMPARE(window.font().pixelSize(), 66);
    QCOMPARE(field->geometry(), QRect(designField.topLeft() * 2, designField.size() * 2));
    // The caption is sized to its text, not scaled, and must still end left of the field.
    QCOMPARE(caption->size(), caption->sizeHint());
    QVERIFY(caption->geometry().right() < field->x());

    // Returning to 1.0 restores the exact design numbers, so zooms do not pile up.
    ApplyLook({18, 1.0, TScheme::Normal});
    QCOMPARE(window.size(), QSize(400, 100));
    QCOMPARE(field->geometry(), designField);
    QCOMPARE(window.font().pixelSize(), 33);
}

namespace {

// QRect's right and bottom are inclusive, hence the <= bounds. Counts pixels exactly equal to
// colour.
int PixelsOf(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace

// A list's arrow and a check box grow with the zoom: Qt's own are as small at 200% as at 100%.
// In high contrast they stand in the text's colour: Qt drew them grey, and black on black.
void AppearanceTest::listArrowAndCheckBoxInTheTextColour() {
    QComboBox plain;
    plain.setEditable(true);
    plain.resize(268, 96);
    QCheckBox plainBox(QStringLiteral("Antwort vorlesen"));
    QStyleOptionComboBox plainOption;
    plainOption.initFrom(&plain);
    plainOption.editable = true;
    auto plainButton = [&] {
        return plain.style()->subControlRect(QStyle::CC_ComboBox, &plainOption,
                                             QStyle::SC_ComboBoxArrow, &plain);
    };
    auto plainIndicator = [&] {
        return plain.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &plainBox);
    };
    // Measured under the look cleanup left; at zoom 2.0 both must be exactly twice these.
    const int designedButton = plainButton().width();
    const int designedIndicator = plainIndicator();
    ApplyLook({36, 2.0, TScheme::Normal});
    QCOMPARE(plainButton().width(), 2 * designedButton);
    QCOMPARE(plainIndicator(), 2 * designedIndicator);

    ApplyLook({36, 2.0, TScheme::HighContrast});
    const QColor text = HighContrastColours().text;
    QComboBox list;
    list.setEditable(true);
    list.resize(268, 96);
    QStyleOptionComboBox listOption;
    listOption.initFrom(&list);
    listOption.editable = true;
    const QRect button = list.style()->subControlRect(QStyle::CC_ComboBox, &listOption,
                                                      QStyle::SC_ComboBoxArrow, &list);
    // The arrow button must be at least half the list's height.
    QVERIFY(button.width() >= list.height() / 2);
    // Inside the list's frame, the arrow alone is light.
    const QRect arrowArea = button.adjusted(0, 4, -4, -4);
    // At least four light pixels per column: a 40-pixel-wide area needs 160.
    QVERIFY(PixelsOf(list.grab().toImage(), arrowArea, text) >= arrowArea.width() * 4);

    QCheckBox box(QStringLiteral("Antwort vorlesen"));
    box.resize(600, 96);
    for (const bool ticked : {false, true}) {
        box.setChecked(ticked);
        QStyleOptionButton boxOption;
        boxOption.initFrom(&box);
        boxOption.state |= ticked ? QStyle::State_On : QStyle::State_Off;
        const QRect indicator =
            box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &boxOption, &box);
        // The indicator must be at least two thirds of a text line high.
        QVERIFY(indicator.height() >= box.fontMetrics().height() * 2 / 3);
        const int light = PixelsOf(box.grab().toImage(), indicator, text);
        // A light outline; filled when ticked.
        QVERIFY(light >= indicator.width() * 4);
        // More than half the indicator is light only when ticked: a 30×30 indicator needs over 450
        // light pixels ticked, and fewer unticked.
        QCOMPARE(light > indicator.width() * indicator.height() / 2, ticked);
    }
}

QTEST_MAIN(AppearanceTest)
#include "AppearanceTest.moc"
