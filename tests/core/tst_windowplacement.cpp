/*
 * Checks two things. First, a table of screens and centred entry frames is run against the frames
 * expected when the entry window and the book view share the screen. Second, window geometries
 * written to one ini file read back separately for each window name.
 */
#include "windowplacement.h"

#include <QTemporaryDir>
#include <QTest>

class TestWindowPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bothWindowsFindTheirPlace_data();
    void bothWindowsFindTheirPlace();
    void geometriesAreKeptByWindow();
};

void TestWindowPlacement::bothWindowsFindTheirPlace_data()
{
    // Each row gives the available screen area, the entry frame before placement and the two
    // frames expected after it.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("entry");
    QTest::addColumn<QRect>("placedEntry");
    QTest::addColumn<QRect>("bookView");

    // A centred entry window of 756 x 590 with its borders.
    QTest::newRow("1366 x 768: side by side")
        << QRect(0, 0, 1366, 768) << QRect(305, 89, 756, 590) << QRect(0, 89, 756, 590) << QRect(756, 0, 610, 768);
    QTest::newRow("1920 x 1080: the book view takes the rest")
        << QRect(0, 0, 1920, 1080) << QRect(582, 245, 756, 590) << QRect(0, 245, 756, 590) << QRect(756, 0, 1164, 1080);
    // Here 1024 - 756 leaves only 268 pixels, so the book view keeps 480 and starts at 1024 - 480
    // = 544, over the entry's right part.
    QTest::newRow("1024 x 768: the book view keeps a usable width")
        << QRect(0, 0, 1024, 768) << QRect(134, 89, 756, 590) << QRect(0, 89, 756, 590) << QRect(544, 0, 480, 768);
    QTest::newRow("a panel above: the entry window stays below it")
        << QRect(0, 30, 1366, 738) << QRect(305, 0, 756, 590) << QRect(0, 30, 756, 590) << QRect(756, 30, 610, 738);
    // The screen is narrower than any book view, so the entry keeps its frame and the book view
    // covers the whole 400 x 300 screen.
    QTest::newRow("a screen narrower than the smallest book view")
        << QRect(0, 0, 400, 300) << QRect(0, 0, 756, 590) << QRect(0, 0, 756, 590) << QRect(0, 0, 400, 300);
}

void TestWindowPlacement::bothWindowsFindTheirPlace()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, entry);
    QFETCH(QRect, placedEntry);
    QFETCH(QRect, bookView);

    const WindowPlaces places = placeEntryAndBookView(screen, entry);
    QCOMPARE(places.entryFrame, placedEntry);
    QCOMPARE(places.bookViewFrame, bookView);
}

void TestWindowPlacement::geometriesAreKeptByWindow()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("prozori.ini");
    // A window name that was never written reads back as an empty byte array.
    QCOMPARE(readWindowGeometry(path, "fr_nk_00"), QByteArray());
    QVERIFY(writeWindowGeometry(path, "fr_nk_00", QByteArray("\x01\xd9\xd0\xcb", 4)));
    QVERIFY(writeWindowGeometry(path, "fr_nk_grid", "drugi"));
    QCOMPARE(readWindowGeometry(path, "fr_nk_00"), QByteArray("\x01\xd9\xd0\xcb", 4));
    QCOMPARE(readWindowGeometry(path, "fr_nk_grid"), "drugi");
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
