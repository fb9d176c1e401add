/*
 * Qt Test cases that drive the book window through the BookWindow fixture, which builds a window
 * from a list of running numbers. Each test acts as a user would, by clicking the tool buttons,
 * pressing keys, editing cells or pasting. It then checks the grid's current index and selection,
 * the book model's cells, and the rowToFields and runningNumberSelected records. Tests clear those
 * records just before the action so that only that action's emissions are counted. Rows are
 * 1-based entries under a title row 0, and cells are addressed as cell(column, row).
 */
#include "bookfixture.h"

#include "booklimit.h"
#include "commandgroup.h"
#include "windowsupport.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Clicks the centre of the cell at (row, column) in the grid's viewport, as a mouse user would.
void clickCell(BookGrid *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    // Scrolling first puts the cell inside the viewport, so visualRect gives a point that the
    // click can reach in a long book.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Selects the rectangle from (top, left) to (bottom, right), replacing any earlier selection; the
// current index is left as it was.
void selectCells(BookGrid *grid, int top, int left, int bottom, int right)
{
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(top, left), grid->model()->index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
}

} // namespace

class TestBookView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowAndButtons();
    void navigation_data();
    void navigation();
    void selectingACellFillsTheFieldsAndTheStatus();
    void deleting_data();
    void deleting();
    void deleteKeyEmptiesTheSelectedRectangle();
    void deleteKeyInAnEditorLeavesTheOtherCells();
    void runningNumbersTakeOnlyDigits_data();
    void runningNumbersTakeOnlyDigits();
    void pastedRunningNumbersMustBeWhole();
    void pastingPastTheMostEntriesAddsNothing();
    void trazi_data();
    void trazi();
    void traziFindsEveryNumberOfAGaplessBook();
    void traziWithoutAFindMovesOnlyTheColumn();
    void noEntryRowNoMove();
};

// Checks the window's title and size, the top panel, and the five tool buttons' tooltips, icon
// sizes and icons.
void TestBookView::windowAndButtons()
{
    BookWindow book({"1"});
    QCOMPARE(book.window.windowTitle(), "Nadzorna knjiga");
    QCOMPARE(book.window.size(), QSize(800, 600));
    auto *top = book.find<QWidget>("pn_top");
    QVERIFY(top);
    QCOMPARE(top->height(), 31);

    const QStringList names{"bt_sljedeci", "bt_prethodni", "bt_kraj", "bt_pocetak", "bt_brisi"};
    const QStringList hints{"Idi na sljedećeg", "Idi na prethodnog", "Idi na zadnjega", "Idi na prvoga",
                            "Obriši odabranoga"};
    int previousX = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto *button = book.find<QToolButton>(names[i]);
        QVERIFY2(button, qPrintable(names[i]));
        QCOMPARE(button->toolTip(), hints[i]);
        QCOMPARE(button->iconSize(), QSize(24, 24));
        QVERIFY(!button->icon().isNull());
        QVERIFY(top->isAncestorOf(button));
        // Each button must lie to the right of the previous one, so the names list also fixes
        // their left-to-right order.
        QVERIFY(button->x() > previousX);
        previousX = button->x();
    }
    // The command group holds exactly these five buttons and no others.
    QCOMPARE(book.find<CommandGroup>("fcButtonGroup1")->buttons().size(), names.size());
    QVERIFY(book.find<QWidget>("pn_sg")->isAncestorOf(book.grid()));
}

void TestBookView::navigation_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("targetRow");

    // Columns are entries, start row, button pressed and expected row; next and previous wrap
    // around at the ends, and with a single entry they stay on it.
    QTest::newRow("next") << 3 << 1 << "bt_sljedeci" << 2;
    QTest::newRow("next on the last wraps to the first") << 3 << 3 << "bt_sljedeci" << 1;
    QTest::newRow("previous") << 3 << 3 << "bt_prethodni" << 2;
    QTest::newRow("previous on the first wraps to the last") << 3 << 1 << "bt_prethodni" << 3;
    QTest::newRow("last") << 3 << 1 << "bt_kraj" << 3;
    QTest::newRow("first") << 3 << 2 << "bt_pocetak" << 1;
    QTest::newRow("single entry: next stays") << 1 << 1 << "bt_sljedeci" << 1;
    QTest::newRow("single entry: previous stays") << 1 << 1 << "bt_prethodni" << 1;
    // With 5000 entries the last row starts far outside the viewport, which the visibility check
    // below depends on.
    QTest::newRow("last of a long book") << 5000 << 1 << "bt_kraj" << 5000;
}

void TestBookView::navigation()
{
    QFETCH(int, entries);
    QFETCH(int, startRow);
    QFETCH(QString, button);
    QFETCH(int, targetRow);

    BookWindow book(numbersFrom(1, entries));
    BookGrid *grid = book.grid();
    // The test starts in column 4 so it can show that every button lands in column 1 rather than
    // keeping the column.
    grid->setCurrentIndex(book.cellIndex(startRow, 4));
    book.rowToFields.clear();
    book.runningNumberSelected.clear();

    auto *pressed = book.find<QToolButton>(button);
    QTest::mouseClick(pressed, Qt::LeftButton);

    QCOMPARE(grid->currentIndex(), book.cellIndex(targetRow, 1));
    QCOMPARE(grid->selectionModel()->selectedIndexes(), QModelIndexList{book.cellIndex(targetRow, 1)});
    // The target cell must be scrolled into view, not just made current.
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(book.cellIndex(targetRow, 1))));
    QCOMPARE(book.rowToFields.size(), 1);
    QCOMPARE(book.rowToFields.first().first().toInt(), targetRow);
    // Moving by a button emits no runningNumberSelected, which matches the status behaviour
    // checked in the next test.
    QCOMPARE(book.runningNumberSelected.size(), 0);
    // One radio group: the last pressed stays down.
    for (QAbstractButton *other : book.find<CommandGroup>("fcButtonGroup1")->buttons())
        QCOMPARE(other->isChecked(), other == pressed);
}

void TestBookView::selectingACellFillsTheFieldsAndTheStatus()
{
    // Rows 1 to 3 hold running numbers 5, 7 and 9, so row 2 shows "R. br.: 7".
    BookWindow book({"5", "7", "9"});
    BookGrid *grid = book.grid();
    book.rowToFields.clear();

    clickCell(grid, 2, 3);
    QCOMPARE(book.rowToFields.size(), 1);
    QCOMPARE(book.rowToFields.takeFirst().first().toInt(), 2);
    QCOMPARE(book.runningNumberSelected.takeFirst().first().toString(), "R. br.: 7");

    // Down arrow moves from row 2 to row 3, and both records follow it.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(book.rowToFields.takeFirst().first().toInt(), 3);
    QCOMPARE(book.runningNumberSelected.takeFirst().first().toString(), "R. br.: 9");

    // The status keeps the row selected in the grid while the buttons move.
    QTest::mouseClick(book.find<QToolButton>("bt_pocetak"), Qt::LeftButton);
    // The first-entry button reports row 1 to the fields but leaves the status alone, so
    // runningNumberSelected gets nothing.
    QCOMPARE(book.rowToFields.takeFirst().first().toInt(), 1);
    QVERIFY(book.runningNumberSelected.isEmpty());

    // Tab moves from cell to cell in the row.
    QTest::keyClick(grid, Qt::Key_Tab);
    // Starting from (1, 1), where the first-entry button put the current cell, Tab goes to column
    // 2 of the same row.
    QCOMPARE(grid->currentIndex(), book.cellIndex(1, 2));
    QCOMPARE(book.runningNumberSelected.takeFirst().first().toString(), "R. br.: 5");
}

void TestBookView::deleting_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QStringList>("numbersLeft");
    QTest::addColumn<int>("rowShown");

    // Columns are the numbers, the row deleted, what remains and the row then current; deleting
    // the last entry shows the new last row.
    QTest::newRow("the second of 1, 2, 3") << QStringList{"1", "2", "3"} << 2 << QStringList{"1", "3"} << 2;
    QTest::newRow("the last of 1, 2, 3") << QStringList{"1", "2", "3"} << 3 << QStringList{"1", "2"} << 2;
    QTest::newRow("the first of 1, 2") << QStringList{"1", "2"} << 1 << QStringList{"2"} << 1;
    // A book never loses its only entry: the row is emptied and kept.
    QTest::newRow("the only entry is emptied and kept") << QStringList{"1"} << 1 << QStringList{""} << 1;
}

void TestBookView::deleting()
{
    QFETCH(QStringList, numbers);
    QFETCH(int, currentRow);
    QFETCH(QStringList, numbersLeft);
    QFETCH(int, rowShown);

    BookWindow book(numbers);
    // Column 3 is current, and after the delete the same column stays current on rowShown.
    book.grid()->setCurrentIndex(book.cellIndex(currentRow, 3));
    book.rowToFields.clear();
    book.runningNumberSelected.clear();

    QTest::mouseClick(book.find<QToolButton>("bt_brisi"), Qt::LeftButton);

    QCOMPARE(book.runningNumbers(), numbersLeft);
    // Deleting removes an entry row only; the column count stays at 14.
    QCOMPARE(book.book.columnCount(), 14);
    QCOMPARE(book.grid()->currentIndex(), book.cellIndex(rowShown, 3));
    // The fields follow the entry now in the deleted one's place.
    QCOMPARE(book.rowToFields.size(), 1);
    QCOMPARE(book.rowToFields.first().first().toInt(), rowShown);
    QCOMPARE(book.runningNumberSelected.size(), 1);
    // Row r shows numbersLeft[r - 1], because row 0 is the title.
    QCOMPARE(book.runningNumberSelected.first().first().toString(), "R. br.: " + numbersLeft[rowShown - 1]);
    // For a one-entry book, every column of row 1 must now be empty.
    if (numbers.size() == 1) {
        for (int column = 0; column < book.book.columnCount(); ++column)
            QCOMPARE(book.book.cell(column, 1), QString());
    }
}

void TestBookView::deleteKeyEmptiesTheSelectedRectangle()
{
    BookWindow book(numbersFrom(1, 4));
    // Snapshot taken before Delete, so each cell can be compared with its old text.
    const TextGrid before = book.book.grid();
    // Selects rows 2 to 3 and columns 0 to 2.
    selectCells(book.grid(), 2, 0, 3, 2);

    QTest::keyClick(book.grid(), Qt::Key_Delete);

    // Delete empties cells; it removes no rows.
    QCOMPARE(book.book.rowCount(), before.rowCount());
    for (int row = 0; row < before.rowCount(); ++row) {
        for (int column = 0; column < before.columnCount(); ++column) {
            // Only cells inside the selected rectangle are cleared; all others must equal the
            // snapshot.
            const bool inRectangle = row >= 2 && row <= 3 && column <= 2;
            QCOMPARE(book.book.cell(column, row), inRectangle ? QString() : before.cell(column, row));
        }
    }
}

void TestBookView::deleteKeyInAnEditorLeavesTheOtherCells()
{
    BookWindow book(numbersFrom(1, 3));
    BookGrid *grid = book.grid();
    // A 3 by 3 selection is made so the test can show that Delete typed in an editor touches none
    // of the other selected cells.
    selectCells(grid, 1, 1, 3, 3);
    grid->setCurrentIndex(book.cellIndex(2, 2));
    grid->edit(book.cellIndex(2, 2));
    // Cells outside column 0 are edited in a QPlainTextEdit.
    auto *editor = grid->viewport()->findChild<QPlainTextEdit *>();
    QVERIFY(editor);

    // Delete then Return commits an empty (2, 2) while the corner cells of the selection keep
    // their text.
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);

    QCOMPARE(book.book.cell(2, 2), QString());
    QCOMPARE(book.book.cell(1, 1), "1/1");
    QCOMPARE(book.book.cell(3, 3), "3/3");
}

void TestBookView::runningNumbersTakeOnlyDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    // Typed text against the cell that results: keys that would break a whole number are dropped,
    // so "4,5" leaves "45".
    QTest::newRow("a whole number") << "123456" << "123456";
    QTest::newRow("a letter after digits is refused") << "3a" << "3";
    QTest::newRow("a decimal comma is refused") << "4,5" << "45";
    QTest::newRow("a sign is refused") << "-7" << "7";
}

// Typed as a user types into column 0: keys that make no whole number do not land.
void TestBookView::runningNumbersTakeOnlyDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    BookWindow book(numbersFrom(1, 3));
    BookGrid *grid = book.grid();
    // Row 2, column 0 holds a running number; F2 opens its editor.
    clickCell(grid, 2, 0);
    QTest::keyClick(grid, Qt::Key_F2);
    // Column 0 is edited in a QLineEdit, unlike the other columns.
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Selecting all makes the typed text replace the old number rather than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_COMPARE retries for a while, so a commit that lands after the key event is still seen.
    QTRY_COMPARE(book.book.cell(0, 2), cell);
}

void TestBookView::pastedRunningNumbersMustBeWhole()
{
    BookWindow book(numbersFrom(1, 3));
    BookGrid *grid = book.grid();
    // Two clipboard rows separated by CRLF, with a tab between the two cells of each row.
    QGuiApplication::clipboard()->setText(QStringLiteral("3a\tx\r\n12\ty\r\n"));
    // Pasting starts at row 1, column 0: "3a" is refused there and row 1 keeps "1", while "12"
    // lands in row 2.
    selectCells(grid, 1, 0, 1, 0);
    grid->pasteCells();
    QCOMPARE(book.runningNumbers(), (QStringList{"1", "12", "3"}));
    // The refused number does not stop the rest of its row: "x" still lands in column 1.
    QCOMPARE(book.book.cell(1, 1), "x");
}

void TestBookView::pastingPastTheMostEntriesAddsNothing()
{
    BookWindow book(numbersFrom(1, 3));
    // The title row plus kMaxBookEntries entries, so the book is exactly at its limit.
    book.book.setRowCount(kMaxBookEntries + 1);
    BookGrid *grid = book.grid();
    // Pasting two lines from the last row would need one row more than the limit allows.
    selectCells(grid, kMaxBookEntries, 1, kMaxBookEntries, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\r\ny\r\n"));
    {
        // Scoped so the answerer records and closes only this paste's message box.
        MessageBoxAnswerer answerer;
        grid->pasteCells();
        QCOMPARE(answerer.texts, QStringList{"Knjiga je prevelika: imala bi 1.000.001 zapisa, a može imati najviše "
                                             "1.000.000. Ništa nije dodano."});
    }
    // The refused paste adds no row and writes no cell, not even the first line, which would have
    // fit.
    QCOMPARE(book.book.rowCount(), kMaxBookEntries + 1);
    QCOMPARE(book.book.cell(1, kMaxBookEntries), "");

    // A single line fits in the last row, so it is written there and no row is added.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\r\n"));
    grid->pasteCells();
    QCOMPARE(book.book.rowCount(), kMaxBookEntries + 1);
    QCOMPARE(book.book.cell(1, kMaxBookEntries), "x");
}

void TestBookView::trazi_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");

    // Numbers 1 to 14 without 4: row 13 holds "14", the only number that contains a 4.
    QStringList gapAtFour = numbersFrom(1, 14);
    gapAtFour.removeOne("4");
    QTest::newRow("4 finds the entry numbered 14") << gapAtFour << "4" << 13;
    // The search is case-sensitive and matches part of a cell: "ab" skips "AB" but finds "cab". A
    // result of 0 means nothing was found.
    QTest::newRow("ab does not find AB") << QStringList{"AB", "1"} << "ab" << 0;
    QTest::newRow("ab finds cab") << QStringList{"AB", "cab"} << "ab" << 2;
    QTest::newRow("empty text") << QStringList{"1", "2"} << "" << 0;
}

void TestBookView::trazi()
{
    QFETCH(QStringList, numbers);
    QFETCH(QString, text);
    QFETCH(int, row);

    BookWindow book(numbers);
    book.rowToFields.clear();
    book.runningNumberSelected.clear();
    // Trazi returns the found row, or 0.
    QCOMPARE(book.window.Trazi(0, text), row);
    // On a find the current row moves there, and both records report it.
    if (row > 0) {
        QCOMPARE(book.window.currentRow(), row);
        QCOMPARE(book.rowToFields.last().first().toInt(), row);
        QCOMPARE(book.runningNumberSelected.last().first().toString(), "R. br.: " + numbers[row - 1]);
    }
}

void TestBookView::traziFindsEveryNumberOfAGaplessBook()
{
    BookWindow book(numbersFrom(1, 40));
    // Each k from 1 to 40 is found in its own row k, even where its digits also appear in later
    // numbers, as 1 does in 10 to 19.
    for (int k = 1; k <= 40; ++k)
        QCOMPARE(book.window.Trazi(0, QString::number(k)), k);
}

void TestBookView::traziWithoutAFindMovesOnlyTheColumn()
{
    BookWindow book(numbersFrom(1, 5));
    // Starting at row 3, column 5: a failed search keeps the row and moves only to column 0.
    book.grid()->setCurrentIndex(book.cellIndex(3, 5));
    QCOMPARE(book.window.Trazi(0, "99"), 0);
    QCOMPARE(book.grid()->currentIndex(), book.cellIndex(3, 0));
}

// Before any book is opened the grid has its title row only.
void TestBookView::noEntryRowNoMove()
{
    // A bare model with only the title row, given straight to a window without the fixture.
    TextGridModel empty{80};
    BookHistory history{&empty};
    ColumnMasks masks;
    Tfr_nk_grid window(&empty, &history, &masks);
    QSignalSpy rowToFields(&window, &Tfr_nk_grid::rowToFields);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Every button, including delete, is pressed once with no entry row present.
    for (const char *name : {"bt_sljedeci", "bt_prethodni", "bt_kraj", "bt_pocetak", "bt_brisi"})
        QTest::mouseClick(window.findChild<QToolButton *>(name), Qt::LeftButton);
    // The search finds nothing, no row is added, and rowToFields is never emitted.
    QCOMPARE(window.Trazi(0, "1"), 0);
    QCOMPARE(empty.rowCount(), 1);
    QVERIFY(rowToFields.isEmpty());
}

QTEST_MAIN(TestBookView)
#include "tst_bookview.moc"
