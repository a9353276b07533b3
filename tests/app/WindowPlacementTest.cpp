// Where the main window goes on the screens there are: rows of screens' usable areas, the
// stored window rectangle and where the window must end up.
#include "app/WindowPlacement.h"

#include <QTest>

using namespace tarvesk;

class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void placed_data();
    void placed();
};

void WindowPlacementTest::placed_data() {
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("placed");
    const QList<QRect> one{QRect(0, 0, 1280, 1024)};
    // A second screen to the right, smaller and lower, and a panel-less left one.
    const QList<QRect> two{QRect(0, 0, 1280, 1024), QRect(1280, 200, 1024, 768)};

    QTest::newRow("wholly on the screen")
        << one << QRect(40, 300, 800, 420) << QRect(40, 300, 800, 420);
    QTest::newRow("filling the screen")
        << one << QRect(0, 0, 1280, 1024) << QRect(0, 0, 1280, 1024);
    QTest::newRow("one pixel too far right")
        << one << QRect(481, 0, 800, 420) << QRect(480, 0, 800, 420);
    QTest::newRow("bottom right corner")
        << one << QRect(1275, 1020, 1280, 420) << QRect(0, 604, 1280, 420);
    QTest::newRow("far off above left")
        << one << QRect(-5000, -5000, 1280, 420) << QRect(0, 0, 1280, 420);
    QTest::newRow("above only") << one << QRect(40, -3000, 800, 420) << QRect(40, 0, 800, 420);
    QTest::newRow("larger than the screen")
        << one << QRect(-10, -10, 1400, 1100) << QRect(0, 0, 1280, 1024);
    QTest::newRow("wholly on the second screen")
        << two << QRect(1300, 300, 800, 420) << QRect(1300, 300, 800, 420);
    // Across both: onto the one it overlaps most, not merely back onto the first.
    QTest::newRow("mostly on the second")
        << two << QRect(1180, 300, 800, 420) << QRect(1280, 300, 800, 420);
    QTest::newRow("mostly on the first")
        << two << QRect(700, 300, 800, 420) << QRect(480, 300, 800, 420);
    // Above the lower second screen, in no screen's area at all: the first screen takes it.
    QTest::newRow("in the gap above the second")
        << two << QRect(1400, 0, 800, 150) << QRect(480, 0, 800, 150);
    QTest::newRow("right of everything")
        << two << QRect(9000, 400, 800, 420) << QRect(480, 400, 800, 420);
    QTest::newRow("no screens") << QList<QRect>{} << QRect(-5000, 0, 800, 420)
                                << QRect(-5000, 0, 800, 420);
}

void WindowPlacementTest::placed() {
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, window);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceOnScreens(window, screens), placed);
}

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
