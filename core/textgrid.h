#pragma once

#include "cellrows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <vector>

// A grid of texts addressed as (column, row), row 0 holding the titles, with
// a width in pixels per column. The value behind the book and the register.
//
// A cell read from a cell file keeps only where its text lies in the file's
// bytes, which the grid holds, and is decoded when asked for; a cell set
// since holds its text. Rows are kept in blocks shared between copies, so
// that copying the grid, and then changing a cell or inserting a row, copies
// one block and not the book.
class TextGrid {
public:
    explicit TextGrid(int defaultColumnWidth = 64, int columns = 1, int rows = 1);

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }
    int defaultColumnWidth() const { return m_defaultWidth; }

    // Cells that stay keep their text; new cells are empty, new columns get
    // the default width.
    void setColumnCount(int columns);
    void setRowCount(int rows);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);

    // Kept bytes can be addressed up to this size; a larger file's cells are
    // decoded as they are read.
    static constexpr qsizetype kMaxKeptBytes = 0x7FFF'FFFF;
    // Where a cell's line lies in the cell file's bytes: from its start to
    // after its CR LF. end is -1 when the line is not as writing the cell
    // gives it (another form of its place, another line end, a text that
    // writing changes).
    struct KeptLine {
        qsizetype begin;
        qsizetype end;
    };
    // The cell's text is the cell file's text that starts at offset in bytes
    // (below kMaxKeptBytes), and is not empty. Cells read one after another,
    // in their order, from lines that follow each other, let a block of rows
    // be written again by copying those lines, until something changes it.
    void setCellFromBytes(int column, int row, const QByteArray &bytes, qsizetype offset, KeptLine line);
    // Before a cell file is read into the grid, and after.
    void beginReading();
    void endReading();

    // A non-empty cell as the grid holds it: either the text set on it, or
    // the cell file's bytes it was read from, still encoded.
    struct StoredCell {
        int column;
        int row;
        const QString *text;
        QByteArrayView bytes;
    };
    // Row by row, and within a row column by column, a block of rows at a
    // time, with the bytes that the block's cells not set since lie in. A
    // block whose lines are still those it was read from comes as those
    // lines, without its cells.
    using StoredCellsVisitor = std::function<void(const QByteArray &keptBytes, std::span<const StoredCell> cells,
                                                  QByteArrayView keptLines)>;
    void forEachStoredCell(const StoredCellsVisitor &visit) const;
    // The size of the largest block of bytes the cells were read from.
    qsizetype keptBytesSize() const;

    int columnWidth(int column) const { return m_widths[column]; }
    void setColumnWidth(int column, int width) { m_widths[column] = width; }

    void insertRows(int row, int count);
    // Rows holding the cells, row by row.
    void insertRows(int row, int count, const QList<QString> &cells);
    // Rows of cell bytes, cut or filled to the grid's width. Rows that get
    // blocks of their own keep the bytes; others take the texts.
    void insertRows(int row, const CellRows &rows);
    // The cells of the rows, row by row.
    QList<QString> rowCells(int row, int count) const;
    void removeRows(int row, int count);
    void insertColumns(int column, int count);
    void removeColumns(int column, int count);
    void clearRows(int firstRow, int lastRow);

    // Equal when they hold the same texts and widths, however they hold them.
    bool operator==(const TextGrid &other) const;

private:
    struct Block;
    using BlockPointer = std::shared_ptr<Block>;

    struct Place {
        qsizetype block;
        int row;
    };
    Place place(int row) const;
    // Changes come row after row (a file read, an import): the block of the
    // last change is tried first.
    Place placeForChange(int row);
    Block &writableBlock(qsizetype block);
    static void copyBlock(BlockPointer &pointer);
    void indexBlocks();
    void insertEmptyRows(int row, int count);
    void spliceColumns(int column, int removed, int inserted);

    int m_defaultWidth;
    int m_columns = 0;
    int m_rows = 0;
    QList<int> m_widths;
    std::vector<BlockPointer> m_blocks;
    // The grid row each block starts at.
    std::vector<int> m_blockStarts;
    qsizetype m_changedBlock = 0;
    // Tells the lines of this reading from those of an earlier one.
    quint64 m_reading = 0;
};
