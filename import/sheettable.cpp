/*
 * Stores a worksheet's cell texts in one character buffer, with an end offset and a kind for each
 * cell. SheetTableBuilder appends cells row by row. Its table() then drops the trailing rows
 * without text and pads short rows with empty cells. tableOfCells lays a reader's scattered cells
 * into the grid of their used range, and usedRange crops an existing table the same way. Both keep
 * the worksheet offsets so that sheetCellName and sheetRow still name the original places.
 * amountOfCell reads a cell as an amount text, taking its kind into account.
 */
#include "sheettable.h"

#include "amounttext.h"
#include "cellvalues.h"

QString SheetTable::sheetCellName(int column, int row) const
{
    // sheetRow counts from 1, so one is taken off before the row goes to cellName together with
    // the worksheet column.
    return cellName(m_firstSheetColumn + column, sheetRow(row) - 1);
}

QString SheetTable::sheetColumnName(int column) const
{
    return columnLetters(m_firstSheetColumn + column);
}

bool SheetTable::operator==(const SheetTable &other) const
{
    // The size and the offsets are compared before any cell, so tables at different worksheet
    // places never match even with equal texts.
    if (m_columns != other.m_columns || m_rows != other.m_rows || m_firstSheetRow != other.m_firstSheetRow
        || m_firstSheetColumn != other.m_firstSheetColumn)
        return false;
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column)
            if (text(column, row) != other.text(column, row) || kind(column, row) != other.kind(column, row))
                return false;
    return true;
}

SheetTable SheetTable::usedRange() const
{
    // These start values lie beyond every index, so the first non-empty cell sets all four bounds;
    // lastRow stays -1 only when every text is empty.
    int firstColumn = m_columns, lastColumn = -1, firstRow = m_rows, lastRow = -1;
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column)
            if (!text(column, row).isEmpty()) {
                firstColumn = std::min(firstColumn, column);
                lastColumn = std::max(lastColumn, column);
                firstRow = std::min(firstRow, row);
                lastRow = std::max(lastRow, row);
            }
    if (lastRow < 0)
        return {};
    // A table whose text already touches all four edges is returned as it is, without rebuilding.
    if (firstColumn == 0 && firstRow == 0 && lastColumn == m_columns - 1 && lastRow == m_rows - 1)
        return *this;
    SheetTableBuilder used;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            used.addCell(text(column, row), kind(column, row));
        used.endRow();
    }
    SheetTable table = std::move(used).table();
    // The offsets grow by the cropped margins, so names still point at the same worksheet cells: a
    // firstRow of 2 over m_firstSheetRow 5 gives 7.
    table.m_firstSheetRow = m_firstSheetRow + firstRow;
    if (!m_rowLines.isEmpty())
        table.m_rowLines = m_rowLines.mid(firstRow, lastRow - firstRow + 1);
    table.m_firstSheetColumn = m_firstSheetColumn + firstColumn;
    return table;
}

void SheetTableBuilder::addCell(QStringView text, CellKind kind)
{
    m_table.m_chars.append(text);
    // Ends are running lengths, so cells "ab", "" and "c" give 2, 2 and 3, and an empty cell costs
    // no characters.
    m_table.m_ends << quint32(m_table.m_chars.size());
    m_table.m_kinds << kind;
    ++m_width;
    m_rowHasText = m_rowHasText || !text.isEmpty();
}

void SheetTableBuilder::endRow(int firstLine)
{
    m_table.m_rowLines << firstLine;
    endRow();
}

void SheetTableBuilder::endRow()
{
    m_rowEnds << m_table.m_ends.size();
    m_widest = std::max(m_widest, m_width);
    m_width = 0;
    // Only a row holding text moves the filled count, so empty rows after the last filled row are
    // later cut off.
    if (m_rowHasText) {
        m_filledRows = m_rowEnds.size();
        m_filledWidest = m_widest;
    }
    m_rowHasText = false;
}

SheetTable SheetTableBuilder::table() &&
{
    // A row that has cells but was never ended is closed here, so its cells are kept.
    if (m_width > 0)
        endRow();
    SheetTable &table = m_table;
    // The count of cells up to the end of the last filled row; the characters are cut at that
    // cell's end.
    const qsizetype cells = m_filledRows == 0 ? 0 : m_rowEnds[m_filledRows - 1];
    table.m_ends.resize(cells);
    table.m_kinds.resize(cells);
    table.m_chars.truncate(cells == 0 ? 0 : table.m_ends.last());
    if (!table.m_rowLines.isEmpty())
        table.m_rowLines.resize(m_filledRows);
    table.m_rows = int(m_filledRows);
    table.m_columns = m_filledWidest;
    // When every row is already as wide as the widest, no padding is needed.
    if (cells == qsizetype(table.m_rows) * table.m_columns)
        return std::move(table);
    // A short row ends in empty cells: each ends where the row's text ends.
    QList<quint32> ends(qsizetype(table.m_rows) * table.m_columns);
    QList<CellKind> kinds(ends.size(), CellKind::Text);
    qsizetype from = 0;
    for (int row = 0; row < table.m_rows; ++row) {
        const qsizetype to = m_rowEnds[row];
        const qsizetype place = table.at(0, row);
        std::copy(table.m_ends.begin() + from, table.m_ends.begin() + to, ends.begin() + place);
        std::copy(table.m_kinds.begin() + from, table.m_kinds.begin() + to, kinds.begin() + place);
        const quint32 rowEnd = to == 0 ? 0 : table.m_ends[to - 1];
        // Padding cells end where the row's text ends, so they read as empty. With 3 columns and a
        // row of 2 cells ending at 5, the third cell also ends at 5.
        std::fill(ends.begin() + place + (to - from), ends.begin() + place + table.m_columns, rowEnd);
        from = to;
    }
    table.m_ends = std::move(ends);
    table.m_kinds = std::move(kinds);
    return std::move(table);
}

bool cellCountFits(qint64 cells, qint64 fileSize)
{
    // A client's table has at most a few thousand rows; beyond the floor a
    // sheet may claim four cells for every byte of its file.
    constexpr qint64 kFloor = 1'000'000;
    constexpr qint64 kPerByte = 4;
    constexpr qint64 kLargest = 10'000'000;
    // A 1000-byte file may claim 1,004,000 cells; from 2,250,000 bytes on, the cap of ten million
    // applies.
    return cells >= 0 && cells <= std::min(kLargest, kFloor + kPerByte * fileSize);
}

bool tableOfCells(const QList<SheetCell> &cells, qint64 fileSize, SheetTable &table)
{
    QList<const SheetCell *> filled;
    qint64 characters = 0;
    for (const SheetCell &cell : cells)
        if (!cell.text.isEmpty()) {
            filled << &cell;
            characters += cell.text.size();
        }
    if (characters > kLargestTableText)
        return false;
    if (filled.isEmpty()) {
        table = SheetTable();
        return true;
    }
    int firstColumn = filled[0]->column, lastColumn = firstColumn, firstRow = filled[0]->row, lastRow = firstRow;
    for (const SheetCell *cell : filled) {
        firstColumn = std::min(firstColumn, cell->column);
        lastColumn = std::max(lastColumn, cell->column);
        firstRow = std::min(firstRow, cell->row);
        lastRow = std::max(lastRow, cell->row);
    }
    // The product is taken in 64 bits, so a huge claimed range cannot overflow an int.
    if (!cellCountFits(qint64(lastColumn - firstColumn + 1) * (lastRow - firstRow + 1), fileSize))
        return false;
    // In the table's order; of two cells at one place the later one stays.
    std::stable_sort(filled.begin(), filled.end(), [](const SheetCell *a, const SheetCell *b) {
        return std::pair(a->row, a->column) < std::pair(b->row, b->column);
    });
    SheetTableBuilder used;
    qsizetype next = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const SheetCell *cell = nullptr;
            // Every cell at this place is consumed, and the stable sort leaves the last one read
            // in cell.
            for (; next < filled.size() && filled[next]->row == row && filled[next]->column == column; ++next)
                cell = filled[next];
            used.addCell(cell ? QStringView(cell->text) : QStringView(), cell ? cell->kind : CellKind::Text);
        }
        used.endRow();
    }
    table = std::move(used).table();
    table.setFirstSheetRow(firstRow);
    table.setFirstSheetColumn(firstColumn);
    return true;
}

bool readSheet(const QString &path, int sheet, SheetTable &table, QString &error)
{
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return readXlsxSheet(path, sheet, table, error);
    return readXlsSheet(path, sheet, table, error);
}

std::optional<QString> amountOfCell(const SheetTable &table, int column, int row)
{
    QString text = table.text(column, row).toString();
    if (table.isNumber(column, row))
        return formatAmountNumber(roundedToCentsAsShown(text.replace(u',', u'.').toDouble()));
    return stringBroj(text);
}
