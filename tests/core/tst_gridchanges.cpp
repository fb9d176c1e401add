/*
 * Checks that the changes a TextGridModel reports, gathered into one GridChanges step, take the
 * grid back to what it was and forward again. StepRecorder attaches itself to the model when built
 * and detaches when destroyed, moving each reported change into its step and counting whole-grid
 * replacements apart. All tests but the one on replacements load the grid with edit before the
 * recorder exists; those that play the step back detach the recorder first.
 */
#include "cellfile.h"
#include "gridchanges.h"
#include "gridsupport.h"
#include "textgridmodel.h"

#include <QTest>

#include <functional>

namespace {

using Change = std::function<void(TextGridModel &)>;

// Notes every change into one step, as the book's history does.
class StepRecorder : public GridChangeRecorder {
public:
    // Holds the model by reference, so the model must outlive the recorder.
    explicit StepRecorder(TextGridModel &model) : m_model(model) { model.setChangeRecorder(this); }
    ~StepRecorder() { m_model.setChangeRecorder(nullptr); }

    void recordChange(GridChange change) override { step.add(std::move(change)); }
    // Replacements are only counted and never enter the step.
    void recordReplacement() override { ++replacements; }

    GridChanges step;
    int replacements = 0;

private:
    TextGridModel &m_model;
};

// A header row and three entries; entry 3 has an empty date.
TextGrid threeEntries()
{
    return gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                  {"1", "01.02.2012", "100,00 EUR"},
                                  {"2", "03.02.2012", "7,50 USD"},
                                  {"3", "", "1,00 EUR"}});
}

// Each pass adds one row at the end, with its row index in column 0 and an amount in column 2: on
// threeEntries the first added row is 4, holding "4" and "0,00 EUR".
void appendEntries(TextGridModel &m, int count)
{
    for (int n = 0; n < count; ++n) {
        const int row = m.rowCount();
        m.insertRows(row, 1);
        m.setCell(0, row, QString::number(row));
        m.setCell(2, row, QStringLiteral("%1,00 EUR").arg(n));
    }
}

} // namespace

// Needed so that a std::function can be a test column.
Q_DECLARE_METATYPE(Change)

class TestGridChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void undoGivesTheGridBeforeAndRedoTheGridAfter_data();
    void undoGivesTheGridBeforeAndRedoTheGridAfter();
    void appendedRowsAreKeptAsOneBlock();
    void aStepKnowsTheRowItWasAbout_data();
    void aStepKnowsTheRowItWasAbout();
    void readingAWholeGridIsAReplacement();
    void undoingEveryChangeSavesTheBytesRead();
};

void TestGridChanges::undoGivesTheGridBeforeAndRedoTheGridAfter_data()
{
    QTest::addColumn<Change>("change");

    QTest::newRow("one cell") << Change([](TextGridModel &m) { m.setCell(1, 2, "04.02.2012"); });
    QTest::newRow("a cell twice") << Change([](TextGridModel &m) {
        m.setCell(1, 2, "x");
        m.setCell(1, 2, "y");
    });
    QTest::newRow("a cell emptied") << Change([](TextGridModel &m) { m.setCell(2, 1, ""); });
    QTest::newRow("a row appended and filled") << Change([](TextGridModel &m) { appendEntries(m, 1); });
    QTest::newRow("rows inserted in the middle, filled, one changed again") << Change([](TextGridModel &m) {
        m.insertRows(2, 2);
        m.setCell(1, 2, "a");
        m.setCell(1, 3, "b");
        m.setCell(1, 2, "c");
    });
    QTest::newRow("a row removed") << Change([](TextGridModel &m) { m.removeRows(2, 1); });
    QTest::newRow("a row emptied then removed") << Change([](TextGridModel &m) {
        m.setCell(0, 1, "");
        m.removeRows(1, 1);
    });
    QTest::newRow("cells below inserted rows, then the rows filled") << Change([](TextGridModel &m) {
        m.insertRows(1, 1);
        m.setCell(2, 3, "changed below");
        m.setCell(2, 1, "in the new row");
    });
    // Two new columns and two new rows, then rows 2 to 5 in columns 1 to 4 filled, over old cells
    // and new ones alike.
    QTest::newRow("a paste adding columns and rows") << Change([](TextGridModel &m) {
        m.insertColumns(3, 2);
        m.setRowCount(6);
        for (int row = 2; row < 6; ++row)
            for (int column = 1; column < 5; ++column)
                m.setCell(column, row, QStringLiteral("%1/%2").arg(row).arg(column));
    });
    // Rows 4 and 5 go at the end of the four-row grid, row 5 is changed, row 6 follows, and row 2
    // is then inserted in the middle, moving them all down by one.
    QTest::newRow("imported rows twice, a cell changed between") << Change([](TextGridModel &m) {
        m.insertFilledRows(4, CellRows({{"4", "04.02.2012", "2,00 EUR"}, {"5", "", "Čakovec"}}));
        m.setCell(1, 5, "05.02.2012");
        m.insertFilledRows(6, CellRows(QList<QStringList>{{"6", "06.02.2012"}}));
        m.insertFilledRows(2, CellRows(QList<QStringList>{{"2a"}}));
    });
    QTest::newRow("rows removed after rows appended") << Change([](TextGridModel &m) {
        appendEntries(m, 3);
        m.removeRows(1, 2);
        m.setCell(1, 1, "first now");
    });
}

void TestGridChanges::undoGivesTheGridBeforeAndRedoTheGridAfter()
{
    QFETCH(Change, change);
    TextGridModel model(64);
    model.edit([](TextGrid &grid) { grid = threeEntries(); });
    TextGrid after;
    StepRecorder recorder(model);
    change(model);
    // The grid after is taken while the recorder still listens; with it let go, playing the step
    // back cannot add to the step.
    after = model.grid();
    model.setChangeRecorder(nullptr);

    recorder.step.undo(model);
    QCOMPARE(model.grid(), threeEntries());
    recorder.step.redo(model);
    QCOMPARE(model.grid(), after);
    // Undoing again after the redo shows the step can be played more than once.
    recorder.step.undo(model);
    QCOMPARE(model.grid(), threeEntries());
}

// An import or a paste of many rows is held as the rows, not as a record per cell.
void TestGridChanges::appendedRowsAreKeptAsOneBlock()
{
    TextGridModel model(64);
    model.edit([](TextGrid &grid) { grid = threeEntries(); });
    StepRecorder recorder(model);
    // A thousand appended rows, with two cells set in each, stay one change.
    appendEntries(model, 1000);
    QCOMPARE(recorder.step.size(), 1);
    const TextGrid after = model.grid();
    model.setChangeRecorder(nullptr);
    recorder.step.undo(model);
    QCOMPARE(model.grid(), threeEntries());
    recorder.step.redo(model);
    QCOMPARE(model.grid(), after);
}

// The row a step is about: 3 for a cell there, 4 for rows appended to the four-row grid, 2 for a
// removed row, and 1 for an inserted column.
void TestGridChanges::aStepKnowsTheRowItWasAbout_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("row");

    QTest::newRow("cell") << Change([](TextGridModel &m) { m.setCell(1, 3, "x"); }) << 3;
    QTest::newRow("appended row") << Change([](TextGridModel &m) { appendEntries(m, 2); }) << 4;
    QTest::newRow("removed row") << Change([](TextGridModel &m) { m.removeRows(2, 1); }) << 2;
    QTest::newRow("columns first") << Change([](TextGridModel &m) { m.insertColumns(3, 1); }) << 1;
}

void TestGridChanges::aStepKnowsTheRowItWasAbout()
{
    QFETCH(Change, change);
    QFETCH(int, row);
    TextGridModel model(64);
    model.edit([](TextGrid &grid) { grid = threeEntries(); });
    StepRecorder recorder(model);
    change(model);
    QCOMPARE(recorder.step.firstRow(), row);
}

// The recorder is attached before the load; the load and the column width together give one
// replacement and leave the step empty.
void TestGridChanges::readingAWholeGridIsAReplacement()
{
    TextGridModel model(64);
    StepRecorder recorder(model);
    model.edit([](TextGrid &grid) { grid = threeEntries(); });
    model.setColumnWidth(1, 99);
    QCOMPARE(recorder.replacements, 1);
    QVERIFY(recorder.step.isEmpty());
}

// A book of several thousand rows read from its bytes: edits, inserts and
// removals across its blocks, all taken back, save the bytes that were read.
void TestGridChanges::undoingEveryChangeSavesTheBytesRead()
{
    // Column widths and a header, then 6,000 entries, each a number in column 0 and an amount with
    // control bytes in column 2; the final comparison needs all of it back unchanged.
    QByteArray read("3,6001\r\ncw 0,40\r\ncw 1,80\r\ncw 2,150\r\n0,0,R. br.\r\n1,0,Datum\r\n2,0,Iznos\r\n");
    for (int r = 1; r <= 6000; ++r)
        read += "0," + QByteArray::number(r) + "," + QByteArray::number(r) + "\r\n2," + QByteArray::number(r)
                + ",1.000,00 EUR\t\b" + QByteArray::number(r) + ",00 USD\r\n";
    TextGridModel model(64);
    model.edit([&](TextGrid &grid) { QVERIFY(readKeptCellBytes(read, grid)); });
    StepRecorder recorder(model);
    // Edits reach rows far apart, then 3,000 rows are inserted and 4,500 removed, the removal
    // taking inserted and original rows together.
    model.setCell(2, 3000, "5,00 EUR");
    model.setCell(1, 2048, "01.02.2012");
    model.insertRows(2047, 3000);
    model.setCell(2, 2047, "7,00 EUR");
    model.removeRows(1000, 4500);
    model.setCell(0, 1, "");
    appendEntries(model, 10);
    // Without a real difference here, the final comparison would prove nothing.
    QVERIFY(cellFileBytes(model.grid()) != read);
    model.setChangeRecorder(nullptr);

    recorder.step.undo(model);
    // One undo of the whole step gives back the bytes read, byte for byte.
    QCOMPARE(cellFileBytes(model.grid()), read);
}

QTEST_MAIN(TestGridChanges)
#include "tst_gridchanges.moc"
