/*
 * Tests the book grid of a BookWindow fixture: its fixed settings, cell and title alignment,
 * editors opened with F2, row heights that follow their text, tooltips for text that does not fit,
 * and copy, cut and paste through the clipboard. Alignment is checked twice: once through
 * cellAlignment, and once in grabbed pixels, where inkExtent finds the leftmost and rightmost
 * columns of text. The other helpers open an editor on a cell, send text key by key and read the
 * tooltip at a point. The fixture's cellIndex takes row then column, while cell and setCell take
 * column then row.
 */
#include "bookfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QToolTip>

namespace {

// Leftmost and rightmost pixel column of the rect where the predicate holds.
template <typename Ink>
std::pair<int, int> inkExtent(const QImage &image, const QRect &rect, Ink isInk)
{
    // Starts inverted so that a rect without ink returns left > right; for a rect spanning x 10 to
    // 20, that is (21, 9). Callers test for this with left < right.
    int left = rect.right() + 1;
    int right = rect.left() - 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (isInk(image.pixelColor(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

bool isDark(const QColor &c)
{
    // Counts as text any pixel darker than lightness 110.
    return c.lightness() < 110;
}

bool isWhite(const QColor &c)
{
    // The title text counts as ink where all three channels are above 200.
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

template <typename Editor>
Editor *openEditor(BookGrid *grid, int row, int column)
{
    // F2 starts editing on the current cell; the editor is found among the viewport's children,
    // and the result is null when no editor of that type opened.
    grid->setCurrentIndex(grid->model()->index(row, column));
    QTest::keyClick(grid, Qt::Key_F2);
    return grid->viewport()->findChild<Editor *>();
}

// Typed as keys, letters beyond ASCII included.
void typeText(QWidget *widget, const QString &text)
{
    // Each character is sent as the text of a key event with no key code, so letters such as "č"
    // arrive as typed text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString toolTipAt(QWidget *widget, const QPoint &pos)
{
    // An earlier tooltip is hidden first and must be gone, so a tooltip left from a previous call
    // is never read as this one; if it stays, the returned message fails any comparison.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("an earlier tooltip stays");
    // Sent synchronously, so the tooltip's state can be read right after; an empty string means no
    // tooltip was shown.
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

const QString kLongText = QStringLiteral("Kemijska industrija Čakovec d.d., Ulica Ivana Gorana Kovačića 12, Zagreb");

} // namespace

class TestBookGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gridSettings();
    void cellsOfAKind_data();
    void cellsOfAKind();
    void titleRowNeverSorts();
    void editors_data();
    void editors();
    void datePickerStartsFromTheCell_data();
    void datePickerStartsFromTheCell();
    void multiLineCellStaysMultiLine();
    void typingReplacesTheCellAndTabMovesOn();
    void rowsFitTheirText();
    void rowsOutOfViewAreFittedWhenReached();
    void titleRowHeight();
    void toolTipsForTextThatDoesNotFit_data();
    void toolTipsForTextThatDoesNotFit();
    void longTitleShowsAsToolTip();
    void copyAndCut();
    void pasteAddsRowsAndColumns();
};

void TestBookGrid::gridSettings()
{
    BookWindow book({"1"});
    BookGrid *grid = book.grid();
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 21);
    QCOMPARE(grid->titleRowHeight(), 84);
    QCOMPARE(grid->font().family(), "Arial");
    QCOMPARE(grid->font().pointSize(), 8);
    QCOMPARE(grid->horizontalHeader()->font().family(), "Tahoma");
    QCOMPARE(grid->horizontalHeader()->font().pointSize(), 8);
    QVERIFY(grid->showGrid());
    QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    QVERIFY(grid->tabKeyNavigation());
}

// Kind 0 and kind 17 share column numbers but not their meaning: columns 5 and 7 are right-aligned
// amounts in the goods book and left-aligned text in deposits.
void TestBookGrid::cellsOfAKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("rightAligned");

    QTest::newRow("goods: running number") << 0 << 0 << true;
    QTest::newRow("goods: date") << 0 << 1 << false;
    QTest::newRow("goods: amount 5") << 0 << 5 << true;
    QTest::newRow("goods: text 6") << 0 << 6 << false;
    QTest::newRow("goods: amount 7") << 0 << 7 << true;
    QTest::newRow("deposits: running number") << 17 << 0 << true;
    QTest::newRow("deposits: 5 is no amount") << 17 << 5 << false;
    QTest::newRow("deposits: 7 is no amount") << 17 << 7 << false;
    QTest::newRow("deposits: date 10") << 17 << 10 << false;
}

void TestBookGrid::cellsOfAKind()
{
    QFETCH(int, kind);
    QFETCH(int, column);
    QFETCH(bool, rightAligned);

    BookWindow book({"1", "2"}, kind, 12);
    BookGrid *grid = book.grid();
    book.book.setCell(column, 2, "1,00");
    // Row 0 is the title row, centred whatever the kind and column.
    book.book.setCell(column, 0, "R. br.");
    QCOMPARE(grid->cellAlignment(column, 2), rightAligned ? Qt::AlignRight : Qt::AlignLeft);
    QCOMPARE(grid->cellAlignment(column, 0), Qt::AlignHCenter);

    // As drawn: the entry's text at its side of the cell.
    grid->scrollTo(book.cellIndex(2, column));
    const QRect cell = grid->visualRect(book.cellIndex(2, column));
    const QImage cells = grid->viewport()->grab().toImage();
    // Shrunk by one pixel on every side so that dark grid lines are not counted as text.
    const auto [left, right] = inkExtent(cells, cell.adjusted(1, 1, -1, -1), isDark);
    QVERIFY(left < right);
    const int gapLeft = left - cell.left();
    const int gapRight = cell.right() - right;
    // A right-aligned text leaves the smaller gap on the right. On failure both gaps are printed.
    QVERIFY2(rightAligned ? gapRight < gapLeft : gapLeft < gapRight, qPrintable(QStringLiteral("%1 %2").arg(gapLeft).arg(gapRight)));

    // The title: centred, bold white on the program's blue.
    QHeaderView *titles = grid->horizontalHeader();
    const QRect section(titles->sectionViewportPosition(column), 0, titles->sectionSize(column), titles->height());
    const QImage header = titles->viewport()->grab().toImage();
    // Sampled 3 pixels inside the bottom-left corner, away from the section's border.
    QCOMPARE(header.pixelColor(section.left() + 3, section.bottom() - 3), QColor(35, 92, 245));
    const auto [titleLeft, titleRight] = inkExtent(header, section.adjusted(0, 0, -2, 0), isWhite);
    QVERIFY(titleLeft < titleRight);
    // Centred within 3 pixels: the gaps to the left edge and to the right edge less one may differ
    // by at most that.
    QVERIFY(std::abs((titleLeft - section.left()) - (section.right() - 1 - titleRight)) <= 3);
}

void TestBookGrid::titleRowNeverSorts()
{
    BookWindow book({"3", "1", "2"});
    QHeaderView *titles = book.grid()->horizontalHeader();
    // Neither a click nor a double click on a title may reorder rows; the running numbers must
    // stay in their unsorted order.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(0) + 10, 10));
    QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(0) + 10, 10));
    QCOMPARE(book.runningNumbers(), (QStringList{"3", "1", "2"}));
}

void TestBookGrid::editors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("datePicker");

    QTest::newRow("goods: date column 1") << 0 << 1 << true;
    QTest::newRow("goods: column 10") << 0 << 10 << false;
    QTest::newRow("deposits: date column 10") << 17 << 10 << true;
    QTest::newRow("deposits: date column 11") << 17 << 11 << true;
    QTest::newRow("deposits: column 5") << 17 << 5 << false;
}

void TestBookGrid::editors()
{
    QFETCH(int, kind);
    QFETCH(int, column);
    QFETCH(bool, datePicker);

    BookWindow book({"1", "2"}, kind, 12);
    BookGrid *grid = book.grid();
    if (datePicker) {
        auto *picker = openEditor<QDateEdit>(grid, 2, column);
        QVERIFY(picker);
        // The date picker must open with a calendar popup; the date it commits is written as
        // dd.MM.yyyy.
        QVERIFY(picker->calendarPopup());
        picker->setDate(QDate(2012, 2, 1));
        QTest::keyClick(picker, Qt::Key_Return);
        QTRY_COMPARE(book.book.cell(column, 2), "01.02.2012");
    } else {
        // Where no date picker opens, a plain text editor must be there instead, and a single
        // Return commits it.
        QVERIFY(!openEditor<QDateEdit>(grid, 2, column));
        auto *text = grid->viewport()->findChild<QPlainTextEdit *>();
        QVERIFY(text);
        typeText(text, "Čakovec");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(book.book.cell(column, 2), "Čakovec");
    }
    QVERIFY(!grid->isEditing());
}

void TestBookGrid::datePickerStartsFromTheCell_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QString>("leftUnchanged");

    const QDate today = QDate::currentDate();
    // Return without a change writes the shown date back, so "1.2.2012." comes back as
    // "01.02.2012" and an empty cell gets today's date; text that is not a date shows today but is
    // kept as it was.
    QTest::newRow("dd.MM.yyyy") << "01.02.2012" << QDate(2012, 2, 1) << "01.02.2012";
    QTest::newRow("short with a trailing dot") << "1.2.2012." << QDate(2012, 2, 1) << "01.02.2012";
    QTest::newRow("empty takes today") << "" << today << today.toString("dd.MM.yyyy");
    QTest::newRow("no date keeps its text") << "nepoznato" << today << "nepoznato";
}

void TestBookGrid::datePickerStartsFromTheCell()
{
    QFETCH(QString, cell);
    QFETCH(QDate, shown);
    QFETCH(QString, leftUnchanged);

    BookWindow book({"1"});
    book.book.setCell(1, 1, cell);
    auto *picker = openEditor<QDateEdit>(book.grid(), 1, 1);
    QVERIFY(picker);
    QCOMPARE(picker->date(), shown);
    QTest::keyClick(picker, Qt::Key_Return);
    QTRY_VERIFY(!book.grid()->isEditing());
    QCOMPARE(book.book.cell(1, 1), leftUnchanged);
}

void TestBookGrid::multiLineCellStaysMultiLine()
{
    BookWindow book({"1"});
    // The book stores line breaks as \r\n, and the editor shows them as \n.
    book.book.setCell(13, 1, "prvi\r\ndrugi");
    auto *editor = openEditor<QPlainTextEdit>(book.grid(), 1, 13);
    QVERIFY(editor);
    QCOMPARE(editor->toPlainText(), "prvi\ndrugi");

    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    // Alt+Return and Shift+Return both add a line break; only the plain Return at the end commits,
    // and the breaks are stored as \r\n again.
    QTest::keyClick(editor, Qt::Key_Return, Qt::AltModifier);
    typeText(editor, "treći");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    typeText(editor, "četvrti");
    QTest::keyClick(editor, Qt::Key_Return);

    QCOMPARE(book.book.cell(13, 1), "prvi\r\ndrugi\r\ntreći\r\nčetvrti");
    // Events are processed so that the row can take its new height before the fit is checked.
    QCoreApplication::processEvents();
    QVERIFY(book.grid()->cellTextFits(13, 1));
}

void TestBookGrid::typingReplacesTheCellAndTabMovesOn()
{
    BookWindow book({"1", "2"});
    BookGrid *grid = book.grid();
    grid->setCurrentIndex(book.cellIndex(2, 3));
    // A key typed on a selected cell opens the editor with that letter in place of the old
    // content; Tab commits and moves to the next column, from (2, 3) to (2, 4).
    QTest::keyClicks(grid, "x");
    auto *editor = grid->viewport()->findChild<QPlainTextEdit *>();
    QVERIFY(editor);
    QTest::keyClicks(editor, "yz");
    QTest::keyClick(editor, Qt::Key_Tab);

    QCOMPARE(book.book.cell(3, 2), "xyz");
    QCOMPARE(grid->currentIndex(), book.cellIndex(2, 4));
}

void TestBookGrid::rowsFitTheirText()
{
    BookWindow book({"1", "2", "3"});
    BookGrid *grid = book.grid();
    book.book.setCell(13, 2, "Uplata 1\r\nUplata 2\r\nUplata 3");
    book.book.setCell(3, 3, kLongText);
    QCoreApplication::processEvents();

    // 21 pixels is the height of a row with a single line.
    QCOMPARE(grid->rowHeight(1), 21);
    QVERIFY(grid->rowHeight(2) > 21);
    // The long text in the narrow column 3 wraps into more lines than the three-line cell of row
    // 2.
    QVERIFY(grid->rowHeight(3) > grid->rowHeight(2));
    for (int row = 1; row <= 3; ++row) {
        // Every cell of the three rows, across all 14 columns, must show its whole text.
        for (int column = 0; column < 14; ++column)
            QVERIFY(grid->cellTextFits(column, row));
    }

    // A wider column needs fewer lines; an emptied row is low again.
    const int narrow = grid->rowHeight(3);
    book.book.setColumnWidth(3, 400);
    QCoreApplication::processEvents();
    QVERIFY(grid->rowHeight(3) < narrow);
    book.book.setCell(13, 2, QString());
    QCoreApplication::processEvents();
    QCOMPARE(grid->rowHeight(2), 21);
}

void TestBookGrid::rowsOutOfViewAreFittedWhenReached()
{
    // Rows 2500 and 2501 get their text while out of view, and must be fitted only once they are
    // scrolled into view.
    BookWindow book(numbersFrom(1, 3000));
    BookGrid *grid = book.grid();
    book.book.setCell(13, 2500, "Uplata 1\r\nUplata 2\r\nUplata 3\r\nUplata 4");
    book.book.setCell(13, 2501, "Uplata 1\r\nUplata 2\r\nUplata 3\r\nUplata 4");

    grid->scrollTo(book.cellIndex(2501, 13));
    QCoreApplication::processEvents();
    QVERIFY(grid->rowHeight(2500) > 21);
    QVERIFY(grid->cellTextFits(13, 2501));
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(book.cellIndex(2501, 13))));

    // Row 2999 holds only its running number, so fitting it gives the single-line height of 21.
    book.window.fitRowHeight(2999);
    QCOMPARE(grid->rowHeight(2999), 21);
}

// Short titles give the title row a row's height; long ones wrap and get more.
void TestBookGrid::titleRowHeight()
{
    BookWindow book({"1"});
    book.window.fitTitleRowHeight();
    QCOMPARE(book.grid()->titleRowHeight(), 21);
    book.book.setCell(3, 0, kLongText);
    book.window.fitTitleRowHeight();
    QVERIFY(book.grid()->titleRowHeight() > 40);
}

void TestBookGrid::toolTipsForTextThatDoesNotFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    // A tooltip appears only when the text cannot be shown whole: a wrapped long text, a second
    // line, or one word wider than the column.
    QTest::newRow("short") << "Zagreb" << false;
    QTest::newRow("long") << kLongText << true;
    QTest::newRow("two lines") << "Uplata 1\r\nUplata 2" << true;
    QTest::newRow("a word wider than the column") << "HR1210010051863000160" << true;
}

void TestBookGrid::toolTipsForTextThatDoesNotFit()
{
    QFETCH(QString, text);
    QFETCH(bool, shown);

    BookWindow book({"1", "2"});
    BookGrid *grid = book.grid();
    book.book.setCell(3, 2, text);
    QCoreApplication::processEvents();
    grid->setRowHeight(2, 21); // lower than its text, as after a narrowing
    const QPoint centre = grid->visualRect(book.cellIndex(2, 3)).center();
    // The tooltip carries the cell's full text, \r\n included; for text that fits there is none.
    QCOMPARE(toolTipAt(grid->viewport(), centre), shown ? text : QString());
}

void TestBookGrid::longTitleShowsAsToolTip()
{
    BookWindow book({"1"});
    book.book.setCell(3, 0, kLongText + ' ' + kLongText);
    book.book.setCell(4, 0, "Iznos");
    // At 40 pixels the doubled long title cannot be shown whole, while "Iznos" in column 4 fits
    // and gets no tooltip.
    book.grid()->setTitleRowHeight(40);
    QCoreApplication::processEvents();
    QHeaderView *titles = book.grid()->horizontalHeader();
    const QPoint third(titles->sectionViewportPosition(3) + 10, 10);
    const QPoint fourth(titles->sectionViewportPosition(4) + 10, 10);
    QCOMPARE(toolTipAt(titles->viewport(), third), kLongText + ' ' + kLongText);
    QCOMPARE(toolTipAt(titles->viewport(), fourth), QString());
}

void TestBookGrid::copyAndCut()
{
    BookWindow book({"1", "2", "3"});
    BookGrid *grid = book.grid();
    book.book.setCell(1, 2, "prvi\r\ndrugi");
    // Rows 1 to 2 and columns 0 to 1: two running numbers and two cells of column 1.
    grid->selectionModel()->select(QItemSelection(book.cellIndex(1, 0), book.cellIndex(2, 1)),
                                   QItemSelectionModel::ClearAndSelect);

    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Rows are separated by \n and cells by \t; the multi-line cell is quoted and keeps its \r\n.
    QCOMPARE(QGuiApplication::clipboard()->text(), "1\t1/1\n2\t\"prvi\r\ndrugi\"");
    QCOMPARE(book.book.cell(1, 2), "prvi\r\ndrugi");

    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), "1\t1/1\n2\t\"prvi\r\ndrugi\"");
    // Cut puts the same text on the clipboard and empties just the selected cells; column 2 and
    // row 3 keep theirs.
    QCOMPARE(book.runningNumbers(), (QStringList{"", "", "3"}));
    QCOMPARE(book.book.cell(1, 2), QString());
    QCOMPARE(book.book.cell(2, 2), "2/2");
}

void TestBookGrid::pasteAddsRowsAndColumns()
{
    BookWindow book({"1", "2", "3"});
    BookGrid *grid = book.grid();
    // Two rows, one ending in \r\n and one in \n, the second a cell shorter than the first.
    QGuiApplication::clipboard()->setText("a\tb\tc\r\nd\te\n");
    grid->setCurrentIndex(book.cellIndex(3, 12));

    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);

    // A 2×3 block pasted at row 3, column 12 needs columns 12 to 14 and rows 3 to 4, so the book
    // grows to 15 columns and 5 rows.
    QCOMPARE(book.book.columnCount(), 15);
    QCOMPARE(book.book.rowCount(), 5);
    QCOMPARE(book.book.cell(12, 3), "a");
    QCOMPARE(book.book.cell(13, 3), "b");
    QCOMPARE(book.book.cell(14, 3), "c");
    QCOMPARE(book.book.cell(12, 4), "d");
    QCOMPARE(book.book.cell(13, 4), "e");
    // The cell the shorter second row does not reach stays empty, as does the title of the new
    // column.
    QCOMPARE(book.book.cell(14, 4), QString());
    QCOMPARE(book.book.cell(11, 3), "3/11");
    QCOMPARE(book.book.cell(14, 0), QString());
}

QTEST_MAIN(TestBookGrid)
#include "tst_bookgrid.moc"
