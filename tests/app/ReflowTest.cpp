// The main window's rows in the room the screen leaves it, without a window: the designed
// geometry as it is where the design fits, the rows reflowed where it does not.
#include "app/Reflow.h"

#include <QTest>
#include <algorithm>

using namespace tarvesk::layout;
using enum TMainControl;

namespace {

// The controls of the large layout at the zoom, as the layouts and the resize rule place them
// in a window of that outer size; labels and edit fields as high and wide as their fonts make
// them at the zoom (the designed cells: 37 for an edit, 33 or 48 for a label).
TGeometry Designed(int zoom, QSize window) {
    TGeometry g;
    for (const TLayoutRow& row : kLayoutTable) {
        const TPlacement& p = row.large;
        const bool equals = row.control == Label1 || row.control == Label2 || row.control == Label4;
        const bool label =
            equals || row.control == lblEng || row.control == lblDeu || row.control == Label3;
        const int width = p.width.fixed ? *p.width.fixed : (equals ? 33 : label ? 48 : 681);
        const int height = label                   ? (equals ? 48 : 33)
                           : row.control == mmoEng ? 157
                           : row.control == mmoDeu ? 160
                                                   : 37;
        const QRect design(*p.left.fixed, *p.top.fixed, width, height);
        At(g, row.control) = QRect(Zoomed(design.x(), zoom), Zoomed(design.y(), zoom),
                                   Zoomed(design.width(), zoom), Zoomed(design.height(), zoom));
        At(g, row.control) = Fitted(row.control, TLayout::Large, At(g, row.control), window, zoom);
    }
    return g;
}

// The verb row's controls in reading order, line by line.
bool InReadingOrder(const TGeometry& g) {
    const TMainControl order[] = {Edit1, edtV1, edtV2, edtV3, Label4, edtV4};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        const QRect& a = At(g, order[i]);
        const QRect& b = At(g, order[i + 1]);
        const bool sameLine = a.top() < b.bottom() && b.top() < a.bottom();
        if (sameLine ? a.right() >= b.left() : a.top() >= b.top())
            return false;
    }
    return true;
}

int Lines(const TGeometry& g) {
    std::vector<int> tops;
    for (const TMainControl box : {edtV1, edtV2, edtV3, edtV4})
        tops.push_back(At(g, box).top());
    std::sort(tops.begin(), tops.end());
    return static_cast<int>(std::unique(tops.begin(), tops.end()) - tops.begin());
}

} // namespace

class ReflowTest : public QObject {
    Q_OBJECT
private slots:
    void flowFor_data();
    void flowFor();
    void asDesignedWhereItFits();
    void clearOfTheBottomEdge();
    void reflowed_data();
    void reflowed();
};

void ReflowTest::flowFor_data() {
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<bool>("reflowed");
    QTest::newRow("100% on 1024x768") << true << 100 << QSize(1024, 768) << false;
    QTest::newRow("100% on a narrower screen") << true << 100 << QSize(1000, 768) << true;
    QTest::newRow("150% on 1366x768") << true << 150 << QSize(1366, 768) << true;
    QTest::newRow("150% on 1920x1080") << true << 150 << QSize(1920, 1080) << false;
    QTest::newRow("200% on 1920x1080") << true << 200 << QSize(1920, 1080) << true;
    QTest::newRow("200% on 2560x1440") << true << 200 << QSize(2560, 1440) << false;
    // The small layout has no zoom.
    QTest::newRow("small at 200% on 1024x768") << false << 200 << QSize(1024, 768) << false;
}

void ReflowTest::flowFor() {
    QFETCH(bool, large);
    QFETCH(int, zoom);
    QFETCH(QSize, room);
    QFETCH(bool, reflowed);
    QCOMPARE(FlowFor(large ? TLayout::Large : TLayout::Small, zoom, room),
             reflowed ? TRowFlow::Reflowed : TRowFlow::AsDesigned);
}

void ReflowTest::asDesignedWhereItFits() {
    for (const int zoom : {100, 150, 200}) {
        const QSize window = WindowSize(TLayout::Large, zoom);
        const TGeometry designed = Designed(zoom, window);
        const QSize client(window.width(), window.height() - Zoomed(30, zoom));
        QCOMPARE(Arranged(designed, TLayout::Large, zoom, TRowFlow::AsDesigned, client), designed);
    }
}

// A menu bar and a frame 1 pixel taller than the design leaves room for.
void ReflowTest::clearOfTheBottomEdge() {
    const QSize window(1015, 420);
    const TGeometry designed = Designed(100, window);
    int bottom = 0;
    for (const TMainControl control : {Label3, Edit1, edtV1, Label4, edtV4})
        bottom = std::max(bottom, At(designed, control).bottom() + 1);
    const TGeometry shown =
        Arranged(designed, TLayout::Large, 100, TRowFlow::AsDesigned, QSize(1013, bottom - 1));
    for (const TMainControl control :
         {lblDeu, edtDeu, Label2, mmoDeu, Label3, Label4, Edit1, edtV1, edtV2, edtV3, edtV4})
        QCOMPARE(At(shown, control), At(designed, control).translated(0, -1));
    QCOMPARE(At(shown, mmoEng).height(), At(designed, mmoEng).height() - 1);
    QCOMPARE(At(shown, edtEng), At(designed, edtEng));
}

void ReflowTest::reflowed_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("boxWidth"); // edtV1's
    // The outer size as the screen cuts it; the client less openbox's frame and the menu bar.
    QTest::newRow("200% on 1366x768") << 200 << QSize(1366, 768) << QSize(1364, 685) << 2 << 374;
    QTest::newRow("200% on 1024x768") << 200 << QSize(1024, 768) << QSize(1022, 685) << 3 << 396;
    QTest::newRow("200% on 1920x1080") << 200 << QSize(1920, 840) << QSize(1918, 757) << 1 << 369;
    QTest::newRow("150% on 1366x768") << 150 << QSize(1366, 630) << QSize(1364, 560) << 1 << 257;
    QTest::newRow("150% on 1024x768") << 150 << QSize(1024, 630) << QSize(1022, 560) << 2 << 280;
    // Only too tall: the rows as designed across.
    QTest::newRow("100% on a short screen")
        << 100 << QSize(1015, 380) << QSize(1013, 326) << 1 << 215;
}

void ReflowTest::reflowed() {
    QFETCH(int, zoom);
    QFETCH(QSize, window);
    QFETCH(QSize, client);
    QFETCH(int, lines);
    QFETCH(int, boxWidth);
    const TGeometry designed = Designed(zoom, window);
    const TGeometry g = Arranged(designed, TLayout::Large, zoom, TRowFlow::Reflowed, client);
    QCOMPARE(Lines(g), lines);
    QCOMPARE(At(g, edtV1).width(), boxWidth);

    // Everything in the client area, nothing on top of another field or list.
    const QRect area(QPoint(0, 0), client);
    for (const TLayoutRow& row : kLayoutTable)
        QVERIFY2(area.contains(At(g, row.control)),
                 qPrintable(QStringLiteral("control %1").arg(int(row.control))));
    const TMainControl fields[] = {edtEng, mmoEng, edtDeu, mmoDeu, Edit1,
                                   edtV1,  edtV2,  edtV3,  edtV4};
    for (const TMainControl a : fields)
        for (const TMainControl b : fields)
            QVERIFY(a == b || !At(g, a).intersects(At(g, b)));
    QVERIFY(InReadingOrder(g));
    // The rows keep their order and their left edges; the lists and edtV4 end at the margin.
    QVERIFY(At(g, mmoEng).bottom() < At(g, mmoDeu).top());
    QVERIFY(At(g, mmoDeu).bottom() + Zoomed(kVerbGap, zoom) < At(g, edtV1).top());
    const int right = client.width() - Zoomed(5, zoom);
    for (const TMainControl control : {mmoEng, mmoDeu, edtV4})
        QCOMPARE(At(g, control).right() + 1, right);
    for (const TMainControl control :
         {lblEng, edtEng, Label1, mmoEng, lblDeu, edtDeu, Label2, mmoDeu, Label3, Edit1, edtV1})
        QCOMPARE(At(g, control).left(), At(designed, control).left());
    // No box narrower than the least width the text of its kind needs, no list lower than a line.
    for (const TMainControl box : {edtV1, edtV2, edtV3})
        QVERIFY(At(g, box).width() >= Zoomed(kVerbMinWidth, zoom));
    QVERIFY(At(g, edtV4).width() >= Zoomed(kVerbWidth, zoom));
    for (const TMainControl list : {mmoEng, mmoDeu})
        QVERIFY(At(g, list).height() >= At(g, edtEng).height());
    // The last line where the verb row stands, or above it where the client is shorter.
    QVERIFY(At(g, edtV4).top() <= At(designed, edtV4).top());
}

QTEST_GUILESS_MAIN(ReflowTest)
#include "ReflowTest.moc"
