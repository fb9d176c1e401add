/*
 * Tests TextGridModel, an item model over a TextGrid whose row 0 holds the titles. Each test loads
 * a grid into the model through edit(), built by gridOf from column widths and rows or read from
 * cell file bytes. It then changes the model through its calls and compares model.grid() with an
 * expected grid, or counts the signals sent. QAbstractItemModelTester watches the model during the
 * changes and reports any break of the item model rules as a test failure. Model indexes are (row,
 * column), while cell() and setCell() take (column, row).
 */
#include "cellfile.h"
#include "gridsupport.h"
#include "textgridmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// Width given to columns the model creates; the "insert a column" row expects a new column 64
// wide.
constexpr int kDefaultWidth = 64;

using Change = std::function<void(TextGridModel &)>;

// Three columns 40, 80 and 150 wide, a title row and two entries: three rows in all.
TextGrid smallBook()
{
    return gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                  {"1", "01.02.2012", "100,00 EUR"},
                                  {"2", "03.02.2012", "7,50 USD"}});
}

void fill(TextGridModel &model, const TextGrid &grid)
{
    // The whole grid is replaced inside edit(), so the model handles it as a single change.
    model.edit([&](TextGrid &held) { held = grid; });
}

} // namespace

// Lets Change be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Change)


class TestTextGridModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changes_data();
    void changes();
    void refusedChangesLeaveTheModel_data();
    void refusedChangesLeaveTheModel();
    void enteringTextReducesItToTheCodePage_data();
    void enteringTextReducesItToTheCodePage();
    void anUnchangedCellSignalsNothing();
    void theTitleRowIsTheHorizontalHeader();
    void aChangedWidthIsSignalled();
    void theModelTesterFollowsABookOf300000Entries();
};

void TestTextGridModel::changes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<TextGrid>("expected");

    // Two empty rows go before row 2, so the entry "2" moves from row 2 to row 4.
    QTest::newRow("insert rows") << Change([](TextGridModel &m) { QVERIFY(m.insertRows(2, 2)); })
                                 << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                                           {"1", "01.02.2012", "100,00 EUR"},
                                                           {},
                                                           {},
                                                           {"2", "03.02.2012", "7,50 USD"}});
    // Growing from three rows to four appends one empty row.
    QTest::newRow("append rows") << Change([](TextGridModel &m) { m.setRowCount(4); })
                                 << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                                           {"1", "01.02.2012", "100,00 EUR"},
                                                           {"2", "03.02.2012", "7,50 USD"},
                                                           {}});
    QTest::newRow("remove a row") << Change([](TextGridModel &m) { QVERIFY(m.removeRows(1, 1)); })
                                  << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                                            {"2", "03.02.2012", "7,50 USD"}});
    // Shrinking to one row keeps only the titles.
    QTest::newRow("cut rows") << Change([](TextGridModel &m) { m.setRowCount(1); })
                              << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"}});
    // The new column is 64 wide and empty in every row, its title included.
    QTest::newRow("insert a column") << Change([](TextGridModel &m) { QVERIFY(m.insertColumns(1, 1)); })
                                     << gridOf({40, 64, 80, 150}, {{"R. br.", "", "Datum", "Iznos"},
                                                                   {"1", "", "01.02.2012", "100,00 EUR"},
                                                                   {"2", "", "03.02.2012", "7,50 USD"}});
    // Removing columns 0 and 1 leaves only Iznos, which keeps its width of 150.
    QTest::newRow("remove columns") << Change([](TextGridModel &m) { QVERIFY(m.removeColumns(0, 2)); })
                                    << gridOf({150}, {{"Iznos"}, {"100,00 EUR"}, {"7,50 USD"}});
    // index(2, 1) is row 2, column 1: the second entry's date.
    QTest::newRow("set data") << Change([](TextGridModel &m) { QVERIFY(m.setData(m.index(2, 1), "04.02.2012", Qt::EditRole)); })
                              << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                                        {"1", "01.02.2012", "100,00 EUR"},
                                                        {"2", "04.02.2012", "7,50 USD"}});
    // setCell takes the column first, so (2, 0) is the third title.
    QTest::newRow("set a title") << Change([](TextGridModel &m) { m.setCell(2, 0, "Iznos u valuti"); })
                                 << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos u valuti"},
                                                           {"1", "01.02.2012", "100,00 EUR"},
                                                           {"2", "03.02.2012", "7,50 USD"}});
    QTest::newRow("reset by clearing the entries") << Change([](TextGridModel &m) {
        // Rows 1 to rowCount - 1 are emptied, but the number of rows stays three.
        m.edit([](TextGrid &grid) { grid.clearRows(1, grid.rowCount() - 1); });
    }) << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"}, {}, {}});
    QTest::newRow("reset by loading") << Change([](TextGridModel &m) {
        // The bytes call for two columns and four rows, give column 1 a width of 90 and put "x" at
        // column 1, row 3. The cells already in the grid that fit are kept, and the third column
        // is dropped.
        m.edit([](TextGrid &grid) { QVERIFY(readCellBytes("2,4\r\ncw 1,90\r\n1,3,x\r\n", grid)); });
    }) << gridOf({40, 90}, {{"R. br.", "Datum"}, {"1", "01.02.2012"}, {"2", "03.02.2012"}, {"", "x"}});
}

void TestTextGridModel::changes()
{
    QFETCH(Change, change);
    QFETCH(TextGrid, expected);
    TextGridModel model(kDefaultWidth);
    fill(model, smallBook());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    change(model);
    QCOMPARE(model.grid(), expected);
}

void TestTextGridModel::refusedChangesLeaveTheModel_data()
{
    QTest::addColumn<Change>("change");
    // Row 4 lies beyond the three rows, so the insert is refused.
    QTest::newRow("insert past the end") << Change([](TextGridModel &m) { QVERIFY(!m.insertRows(4, 1)); });
    // Removing two rows from row 2 would need a row 3, which does not exist.
    QTest::newRow("remove past the end") << Change([](TextGridModel &m) { QVERIFY(!m.removeRows(2, 2)); });
    // A count of zero is refused.
    QTest::newRow("remove no columns") << Change([](TextGridModel &m) { QVERIFY(!m.removeColumns(0, 0)); });
    QTest::newRow("insert under a cell") << Change([](TextGridModel &m) {
        // A valid parent is refused: the model has no child rows.
        QVERIFY(!m.insertColumns(0, 1, m.index(1, 1)));
    });
    // Row 3 is outside the three rows, so the index is not valid.
    QTest::newRow("set data outside") << Change([](TextGridModel &m) { QVERIFY(!m.setData(m.index(3, 0), "x", Qt::EditRole)); });
    // Only the edit role is accepted.
    QTest::newRow("set data in another role") << Change([](TextGridModel &m) {
        QVERIFY(!m.setData(m.index(1, 1), "x", Qt::ToolTipRole));
    });
}

void TestTextGridModel::refusedChangesLeaveTheModel()
{
    QFETCH(Change, change);
    TextGridModel model(kDefaultWidth);
    fill(model, smallBook());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    change(model);
    // A refused call leaves the grid equal to a freshly built book.
    QCOMPARE(model.grid(), smallBook());
}

void TestTextGridModel::enteringTextReducesItToTheCodePage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("Croatian letters stay") << "Čakovec, Đakovo, Šibenik" << "Čakovec, Đakovo, Šibenik";
    QTest::newRow("accent the code page lacks") << "Crème à la carte" << "Creme a la carte";
    // Each of the six letters becomes a '?', and the rest of the text is kept.
    QTest::newRow("Cyrillic") << "Москва d.o.o." << "?????? d.o.o.";
    QTest::newRow("line breaks stay") << "1,00 EUR\r\n2,00 USD" << "1,00 EUR\r\n2,00 USD";
}

void TestTextGridModel::enteringTextReducesItToTheCodePage()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    TextGridModel model(kDefaultWidth);
    fill(model, smallBook());
    // Both ways of entering text reduce it: setData at row 1, column 2, and setCell at column 2,
    // row 2.
    QVERIFY(model.setData(model.index(1, 2), typed, Qt::EditRole));
    model.setCell(2, 2, typed);
    QCOMPARE(model.cell(2, 1), kept);
    QCOMPARE(model.data(model.index(2, 2), Qt::DisplayRole).toString(), kept);
}

void TestTextGridModel::anUnchangedCellSignalsNothing()
{
    TextGridModel model(kDefaultWidth);
    fill(model, gridOf({40, 80}, {{"R. br.", "Partner"}, {"1", "Creme d.o.o."}}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // "Crème" reduces to "Creme", which the cell already holds, so nothing is signalled.
    model.setCell(1, 1, "Crème d.o.o.");
    QCOMPARE(changed.count(), 0);
    model.setCell(1, 1, "Čokolada d.o.o.");
    // A real change is signalled once, with the cell itself as both the top-left and bottom-right
    // index.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toModelIndex(), model.index(1, 1));
    QCOMPARE(changed[0][1].toModelIndex(), model.index(1, 1));
}

void TestTextGridModel::theTitleRowIsTheHorizontalHeader()
{
    TextGridModel model(kDefaultWidth);
    fill(model, smallBook());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QStringList titles{"R. br.", "Datum", "Iznos"};
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);

    QSignalSpy headerChanged(&model, &QAbstractItemModel::headerDataChanged);
    model.setCell(1, 0, "Datum unosa");
    QCOMPARE(headerChanged.count(), 1);
    QCOMPARE(headerChanged[0][0].value<Qt::Orientation>(), Qt::Horizontal);
    // Sections 1 to 1: only the changed title is reported.
    QCOMPARE(headerChanged[0][1].toInt(), 1);
    QCOMPARE(headerChanged[0][2].toInt(), 1);
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Datum unosa");

    model.setCell(1, 1, "05.02.2012");
    // A change below the title row sends no header signal.
    QCOMPARE(headerChanged.count(), 1);
}

void TestTextGridModel::aChangedWidthIsSignalled()
{
    TextGridModel model(kDefaultWidth);
    fill(model, smallBook());
    QSignalSpy widthChanged(&model, &TextGridModel::columnWidthChanged);
    model.setColumnWidth(2, 150);
    // Setting a column to the width it already has sends no signal.
    QCOMPARE(widthChanged.count(), 0);
    model.setColumnWidth(1, 95);
    QCOMPARE(widthChanged.count(), 1);
    QCOMPARE(widthChanged[0][0].toInt(), 1);
    // The signal carries the column and then the new width.
    QCOMPARE(widthChanged[0][1].toInt(), 95);
    QCOMPARE(model.grid().columnWidth(1), 95);
}

// Read from its file, so that rows are kept as bytes in many blocks; the
// tester walks every cell after each change.
void TestTextGridModel::theModelTesterFollowsABookOf300000Entries()
{
    constexpr int kEntries = 300'000;
    // A cell file of two columns and 300001 rows: the titles, then in each row r the number r in
    // column 0 and the same partner bytes in column 1.
    QByteArray bytes = "2," + QByteArray::number(kEntries + 1) + "\r\ncw 0,40\r\ncw 1,200\r\n0,0,R. br.\r\n1,0,Partner\r\n";
    for (int r = 1; r <= kEntries; ++r)
        bytes += "0," + QByteArray::number(r) + "," + QByteArray::number(r) + "\r\n1," + QByteArray::number(r)
                 + ",\x8Aimuni\xE6 GmbH\r\n";
    TextGridModel model(kDefaultWidth);
    // The tester is attached before loading, so the reset through edit() is checked as well.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.edit([&](TextGrid &grid) { QVERIFY(readKeptCellBytes(bytes, grid)); });
    QCOMPARE(model.rowCount(), kEntries + 1);

    // Two empty rows are inserted at 150000, and the new text goes into the second of them.
    QVERIFY(model.insertRows(150'000, 2));
    model.setCell(1, 150'001, "Đurđević S.r.l.");
    // This removes rows 4000 to 8999, so row 4000 now holds entry 9000. The rows below move up by
    // 5000: the set cell moves from 150001 to 145001, and entry 150000 moves from 150002 to
    // 145002.
    QVERIFY(model.removeRows(4000, 5000));
    QVERIFY(model.insertColumns(1, 1));
    // A column inserted and then removed leaves the cells as they were.
    QVERIFY(model.removeColumns(1, 1));

    // 300001 rows plus 2 inserted, minus 5000 removed, gives 295003, which equals kEntries - 4997.
    QCOMPARE(model.rowCount(), kEntries - 4997);
    QCOMPARE(model.cell(0, 3999), QString("3999"));
    QCOMPARE(model.cell(0, 4000), QString("9000"));
    QCOMPARE(model.cell(1, 145'001), QString("Đurđević S.r.l."));
    QCOMPARE(model.cell(0, 145'002), QString("150000"));
    // The last row, 295002, still holds the partner read from the file, now shown as text.
    QCOMPARE(model.data(model.index(kEntries - 4998, 1), Qt::DisplayRole).toString(), QString("Šimunić GmbH"));
}

QTEST_APPLESS_MAIN(TestTextGridModel)
#include "tst_textgridmodel.moc"
