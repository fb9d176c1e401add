/*
 * Puts the book's text grid on screen, with alignment by row and column and date columns as the
 * masks say, and moves one selected rectangle of cells through the clipboard. selectedCells turns
 * the selection into a rectangle of entry rows. Copy reads that rectangle's cells into rows of
 * texts for clipboardTextOfCells, and cut copies and then clears. Paste parses the clipboard text
 * back into rows, grows the model first, then writes the rows from the rectangle's top left
 * corner. The masks pointer is read at every call, so a change to the masks shows at the next draw
 * or edit.
 */
#include "bookgrid.h"

#include "booklimit.h"
#include "catalogue.h"
#include "gridclipboard.h"
#include "messages.h"
#include "textgridmodel.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>

BookGrid::BookGrid(const ColumnMasks *masks, QWidget *parent) : TextGridView(parent), m_masks(masks)
{
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
}

// Row 0 holds the column titles, so it is centred in every column; below it, column 0 and the
// amount columns are right-aligned.
Qt::Alignment BookGrid::cellAlignment(int column, int row) const
{
    if (row == 0)
        return Qt::AlignHCenter;
    if (column == 0 || m_masks->isAmount(column))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

bool BookGrid::isDateColumn(int column) const
{
    return m_masks->isDate(column);
}

bool BookGrid::isWholeNumberColumn(int column) const
{
    return column == 0;
}

void BookGrid::dropOpenEdit()
{
    QWidget *editor = QApplication::focusWidget();
    // Climbs from the focused widget to the direct child of the viewport, which is the open
    // editor; focus outside the grid leaves it null, and nothing is closed.
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (isEditing() && editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void BookGrid::clearSelectedCells()
{
    const QRect cells = selectedCells();
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column)
            gridModel()->setCell(column, row, QString());
    }
}

void BookGrid::copySelectedCells() const
{
    const QRect cells = selectedCells();
    if (cells.isEmpty())
        return;
    QList<QStringList> rows;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        QStringList texts;
        for (int column = cells.left(); column <= cells.right(); ++column)
            texts += gridModel()->cell(column, row);
        rows += texts;
    }
    QGuiApplication::clipboard()->setText(clipboardTextOfCells(rows));
}

void BookGrid::cutSelectedCells()
{
    // Copies before clearing, so the clipboard gets the old texts.
    copySelectedCells();
    clearSelectedCells();
}

void BookGrid::pasteCells()
{
    const QList<QStringList> rows = cellsOfClipboardText(QGuiApplication::clipboard()->text());
    const QRect cells = selectedCells();
    if (rows.isEmpty() || cells.isEmpty())
        return;
    // The widest clipboard row sets how many columns are needed; shorter rows overwrite only their
    // own cells.
    qsizetype width = 0;
    for (const QStringList &row : rows)
        width = std::max(width, row.size());
    TextGridModel *model = gridModel();
    // Counted in 64 bits so that a huge paste cannot overflow int. Example: selection top 5, three
    // clipboard rows, 6 model rows gives 8 rows needed, so refusalToAddRows is asked about 2 new
    // rows, or 0 when the rows already exist.
    const qint64 rowsNeeded = qint64(cells.top()) + rows.size();
    if (const QString refusal = refusalToAddRows(model->grid(), std::max<qint64>(0, rowsNeeded - model->rowCount()));
        !refusal.isEmpty()) {
        showMessage(this, refusal);
        return;
    }
    // Only the selection's top left corner counts, not its size; missing columns are appended at
    // the end before any cell is written.
    const int columnsNeeded = cells.left() + static_cast<int>(width);
    if (columnsNeeded > model->columnCount())
        model->insertColumns(model->columnCount(), columnsNeeded - model->columnCount());
    model->setRowCount(std::max(model->rowCount(), int(rowsNeeded)));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const int column = cells.left() + static_cast<int>(c);
            // A running number that fails the whole number pattern is skipped, so that cell keeps
            // its old value while the rest of the paste goes ahead.
            if (isWholeNumberColumn(column) && !wholeNumberPattern().match(rows[r][c]).hasMatch())
                continue;
            model->setCell(column, cells.top() + static_cast<int>(r), rows[r][c]);
        }
    }
}

void BookGrid::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy)
        copySelectedCells();
    else if (event == QKeySequence::Cut)
        cutSelectedCells();
    else if (event == QKeySequence::Paste)
        pasteCells();
    else
        TextGridView::keyPressEvent(event);
}

QRect BookGrid::selectedCells() const
{
    QRect cells;
    // Bounding box of all ranges; with ContiguousSelection there is at most one, and an empty
    // QRect united with a range gives that range.
    for (const QItemSelectionRange &range : selectionModel()->selection())
        cells |= QRect(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom()));
    // Select all takes in the hidden title row too; the titles are no entries.
    if (cells.top() < 1 && !cells.isEmpty())
        cells.setTop(1);
    // A selection of row 0 alone becomes top 1 and bottom 0, which is empty, so copy, cut and
    // paste then do nothing.
    return cells;
}
