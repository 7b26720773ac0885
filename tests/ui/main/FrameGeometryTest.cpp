/*
 * Checks placeOnScreens, which turns a stored window position into the one to show, against a
 * table of cases. Each row gives a stored corner, a window size, the screens and the expected
 * corner, and the test slot runs once per row with a title bar 24 high. A window whose title bar
 * overlaps a screen stays put, however little of it shows. Otherwise it moves fully into the
 * second rectangle of the nearest screen, or to its top-left corner when it is too large.
 */
#include "ui/main/FrameGeometry.h"

#include <QTest>

#include <limits>

using namespace tavrolin;

Q_DECLARE_METATYPE(QList<ScreenArea>)

// Where a remembered window is shown: on a screen whenever some part of its
// title bar would be on none, else exactly where it was stored.
class FrameGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void placeOnScreens_data()
    {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<ScreenArea>>("screens");
        QTest::addColumn<QPoint>("shown");

        // A clamped corner is the screen's extent less this size: 1920 - 312 = 1608 across and
        // 1080 - 299 = 781 down.
        const QSize designed(312, 299);
        const ScreenArea fullHd{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)};
        // 1920 x 1080 at scale 2, as Qt sees it.
        const ScreenArea scaled{QRect(0, 0, 960, 540), QRect(0, 0, 960, 540)};
        // Only the second rectangle is shortened, so the clamped row becomes 1040 - 299 = 741
        // instead of 781.
        const ScreenArea withPanel{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
        // A second, shorter screen to the right of the first.
        const QList<ScreenArea> two{
            fullHd, {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
        const int most = std::numeric_limits<int>::max();
        const int least = std::numeric_limits<int>::min();

        QTest::addRow("on the screen")
            << QPoint(188, 178) << designed << QList<ScreenArea>{fullHd} << QPoint(188, 178);
        QTest::addRow("stored at scale 1, shown at scale 2")
            << QPoint(2992, 1347) << designed << QList<ScreenArea>{scaled} << QPoint(648, 241);
        QTest::addRow("far right")
            << QPoint(5000, 100) << designed << QList<ScreenArea>{fullHd} << QPoint(1608, 100);
        QTest::addRow("far below")
            << QPoint(100, 5000) << designed << QList<ScreenArea>{fullHd} << QPoint(100, 781);
        QTest::addRow("far below, above the panel")
            << QPoint(100, 5000) << designed << QList<ScreenArea>{withPanel} << QPoint(100, 741);
        QTest::addRow("negative") << QPoint(-2000, -3000) << designed << QList<ScreenArea>{fullHd}
                                  << QPoint(0, 0);
        // From y = -24 the 24 rows end at -1, just off the screen; from -23 the last one is row 0,
        // and nothing moves.
        QTest::addRow("title bar just above the top")
            << QPoint(100, -24) << designed << QList<ScreenArea>{fullHd} << QPoint(100, 0);
        QTest::addRow("title bar's last row on the top stays")
            << QPoint(100, -23) << designed << QList<ScreenArea>{fullHd} << QPoint(100, -23);
        QTest::addRow("partly visible title bar on the left stays")
            << QPoint(-300, 50) << designed << QList<ScreenArea>{fullHd} << QPoint(-300, 50);
        QTest::addRow("title bar at the bottom edge stays")
            << QPoint(1900, 1079) << designed << QList<ScreenArea>{fullHd} << QPoint(1900, 1079);
        QTest::addRow("body on the screen, title bar above it")
            << QPoint(100, -100) << designed << QList<ScreenArea>{fullHd} << QPoint(100, 0);
        QTest::addRow("on the second screen stays")
            << QPoint(2500, 100) << designed << two << QPoint(2500, 100);
        QTest::addRow("second screen unplugged")
            << QPoint(2500, 100) << designed << QList<ScreenArea>{fullHd} << QPoint(1608, 100);
        // The point is 27 rows below the second screen's last row, 1023, but 81 columns right of
        // the first one's last column, 1919. The second is nearer, so y = 1024 - 299 = 725.
        QTest::addRow("below the shorter screen: onto the nearer one")
            << QPoint(2000, 1050) << designed << two << QPoint(2000, 725);
        QTest::addRow("larger than the screen: its top-left corner")
            << QPoint(5000, 5000) << QSize(3000, 2000) << QList<ScreenArea>{fullHd} << QPoint(0, 0);
        // Adding the width to this x overflows an int, so the sum needs a wider type.
        QTest::addRow("ends of int")
            << QPoint(most, least) << designed << QList<ScreenArea>{fullHd} << QPoint(1608, 0);
        QTest::addRow("ends of int, far from a second screen")
            << QPoint(least, least) << designed
            << QList<ScreenArea>{fullHd,
                   {QRect(1920, 1080, 1280, 1024), QRect(1920, 1080, 1280, 1024)}}
            << QPoint(0, 0);
        QTest::addRow("no screens")
            << QPoint(5000, 5000) << designed << QList<ScreenArea>{} << QPoint(5000, 5000);
    }

    void placeOnScreens()
    {
        QFETCH(QPoint, stored);
        QFETCH(QSize, size);
        QFETCH(QList<ScreenArea>, screens);
        QFETCH(QPoint, shown);
        // The qualified name is needed because the slot of the same name hides the function here.
        QCOMPARE(tavrolin::placeOnScreens(stored, size, 24, screens), shown);
    }
};

QTEST_MAIN(FrameGeometryTest)
#include "FrameGeometryTest.moc"
