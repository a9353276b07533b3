// The rule that fits a window to its screen, without a window: which arrangement it shows, the
// size it takes, and where it goes.
#include "gui/WindowFit.h"

#include <QTest>
#include <stdexcept>
#include <vector>

using namespace tarvesk::fit;

// Registering the vector of sizes lets QTest carry it in a data column; addColumn with this type
// needs the declaration.
Q_DECLARE_METATYPE(std::vector<QSize>)

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void fitWindow_data();
    void fitWindow();
    void noArrangementIsAnError();
    void within_data();
    void within();
};

// Each row gives the wanted size of each arrangement in order of preference, the room on the
// screen and the width of a scroll bar, then the expected size, the index of the chosen
// arrangement and whether the window was cut below its wanted size.
void WindowFitTest::fitWindow_data() {
    QTest::addColumn<std::vector<QSize>>("wanted");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("scrollBar");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("arrangement");
    QTest::addColumn<bool>("reduced");
    const QSize laptop(1366, 768);
    // The main window at 100% and 200%; its one arrangement reflows when cut.
    QTest::newRow("designed size fits")
        << std::vector{QSize(1015, 420)} << laptop << 0 << QSize(1015, 420) << 0 << false;
    QTest::newRow("exactly the room") << std::vector{laptop} << laptop << 0 << laptop << 0 << false;
    QTest::newRow("200% on a laptop")
        << std::vector{QSize(2030, 840)} << laptop << 0 << laptop << 0 << true;
    QTest::newRow("only too tall")
        << std::vector{QSize(1015, 840)} << laptop << 0 << QSize(1015, 768) << 0 << true;
    QTest::newRow("only too wide")
        << std::vector{QSize(2030, 420)} << laptop << 0 << QSize(1366, 420) << 0 << true;
    // The settings window: two columns, one column; a scroll bar beside a view that scrolls.
    const std::vector settings200{QSize(1514, 1150), QSize(1002, 1830)};
    // 758x574 fits inside 1366x768, so the first arrangement is kept as it is; the scroll bar
    // width plays no part.
    QTest::newRow("two columns fit") << std::vector{QSize(758, 574), QSize(502, 915)} << laptop
                                     << 16 << QSize(758, 574) << 0 << false;
    // 1514 is wider than 1366, so the second arrangement is taken, and 1002x700 fits whole, so
    // nothing is cut.
    QTest::newRow("one column fits wholly") << std::vector{QSize(1514, 1150), QSize(1002, 700)}
                                            << laptop << 16 << QSize(1002, 700) << 1 << false;
    // 1514 plus the scroll bar's 16 is 1530, which fits in 1920, while 1150 is cut to 1080, so the
    // first arrangement scrolls.
    QTest::newRow("two columns scroll on a large screen")
        << settings200 << QSize(1920, 1080) << 16 << QSize(1530, 1080) << 0 << true;
    // 1514 is wider than 1366, so the second arrangement is used: 1002 plus 16 is 1018 wide, and
    // 1830 is cut to 768.
    QTest::newRow("one column scrolls on a laptop")
        << settings200 << laptop << 16 << QSize(1018, 768) << 1 << true;
    QTest::newRow("one column scrolls on 1024x768")
        << settings200 << QSize(1024, 768) << 16 << QSize(1018, 768) << 1 << true;
    // Neither 1514 nor 1002 fits in 800, so the last arrangement is expected, cut to the whole
    // room.
    QTest::newRow("no column fits across")
        << settings200 << QSize(800, 600) << 16 << QSize(800, 600) << 1 << true;
    // 1010 plus 16 is 1026, which is wider than 1024, so the expected width stays 1010 and only
    // the height is cut.
    QTest::newRow("the scroll bar would not fit beside")
        << std::vector{QSize(1010, 900)} << QSize(1024, 768) << 16 << QSize(1010, 768) << 0 << true;
}

void WindowFitTest::fitWindow() {
    QFETCH(std::vector<QSize>, wanted);
    QFETCH(QSize, room);
    QFETCH(int, scrollBar);
    QFETCH(QSize, size);
    QFETCH(int, arrangement);
    QFETCH(bool, reduced);
    const TFit fit = FitWindow(wanted, room, scrollBar);
    QCOMPARE(fit.size, size);
    QCOMPARE(fit.arrangement, arrangement);
    QCOMPARE(fit.reduced, reduced);
    // Never larger than the room.
    QVERIFY(Fits(fit.size, room));
    // The first arrangement fits the room exactly in the rows that keep arrangement 0 uncut.
    QCOMPARE(Fits(wanted.front(), room), !reduced && arrangement == 0);
}

void WindowFitTest::noArrangementIsAnError() {
    // With no arrangement there is nothing to pick, so the call must throw; this call leaves the
    // scroll bar width to its default.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FitWindow({}, QSize(1366, 768)));
}

// Each row gives the window's rectangle, the area it must stay in and where it is expected to end
// up.
void WindowFitTest::within_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    const QRect laptop(0, 0, 1366, 768);
    const QRect right(1366, 0, 1920, 1080);
    QTest::newRow("inside") << QRect(10, 20, 800, 500) << laptop << QRect(10, 20, 800, 500);
    QTest::newRow("title bar above the top")
        << QRect(-1, -20, 800, 500) << laptop << QRect(0, 0, 800, 500);
    // The right edge 1800 is past 1366, so x becomes 1366 - 800 = 566; the bottom edge 1100 is
    // past 768, so y becomes 768 - 500 = 268.
    QTest::newRow("over the bottom right")
        << QRect(1000, 600, 800, 500) << laptop << QRect(566, 268, 800, 500);
    // A window larger than the area is expected to take the whole area, at the area's corner.
    QTest::newRow("larger than the area")
        << QRect(-5, 10, 2030, 840) << laptop << QRect(0, 0, 1366, 768);
    // The area starts at x = 1366, so a window starting at 1300 is moved to the area's left edge,
    // and its y of 100 is kept.
    QTest::newRow("onto a screen to the right")
        << QRect(1300, 100, 800, 500) << right << QRect(1366, 100, 800, 500);
    QTest::newRow("panel at the top")
        << QRect(0, 0, 800, 500) << QRect(0, 32, 1366, 736) << QRect(0, 32, 800, 500);
}

void WindowFitTest::within() {
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    QCOMPARE(Within(window, area), placed);
}

QTEST_GUILESS_MAIN(WindowFitTest)
#include "WindowFitTest.moc"
