#include "sheettable.h"

#include "amounttext.h"
#include "cellvalues.h"

SheetTable::SheetTable(int columns, int rows)
    : m_columns(columns), m_rows(rows), m_texts(qsizetype(columns) * rows), m_kinds(qsizetype(columns) * rows)
{
}

void SheetTable::setCell(int column, int row, const QString &text, CellKind kind)
{
    m_texts[at(column, row)] = text;
    m_kinds[at(column, row)] = kind;
}

QString SheetTable::sheetCellName(int column, int row) const
{
    return cellName(m_firstSheetColumn + column, m_firstSheetRow + row);
}

QString SheetTable::sheetColumnName(int column) const
{
    return columnLetters(m_firstSheetColumn + column);
}

SheetTable SheetTable::usedRange() const
{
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
    SheetTable used(lastColumn - firstColumn + 1, lastRow - firstRow + 1);
    used.m_firstSheetRow = m_firstSheetRow + firstRow;
    used.m_firstSheetColumn = m_firstSheetColumn + firstColumn;
    for (int row = 0; row < used.m_rows; ++row)
        for (int column = 0; column < used.m_columns; ++column)
            used.setCell(column, row, text(firstColumn + column, firstRow + row), kind(firstColumn + column, firstRow + row));
    return used;
}

bool cellCountFits(qint64 cells, qint64 fileSize)
{
    // A client's table has at most a few thousand rows; beyond the floor a
    // sheet may claim four cells for every byte of its file.
    constexpr qint64 kFloor = 1'000'000;
    constexpr qint64 kPerByte = 4;
    constexpr qint64 kLargest = 10'000'000;
    return cells >= 0 && cells <= std::min(kLargest, kFloor + kPerByte * fileSize);
}

bool tableOfCells(const QList<SheetCell> &cells, qint64 fileSize, SheetTable &table)
{
    QList<const SheetCell *> filled;
    for (const SheetCell &cell : cells)
        if (!cell.text.isEmpty())
            filled << &cell;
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
    if (!cellCountFits(qint64(lastColumn - firstColumn + 1) * (lastRow - firstRow + 1), fileSize))
        return false;
    SheetTable used(lastColumn - firstColumn + 1, lastRow - firstRow + 1);
    used.m_firstSheetRow = firstRow;
    used.m_firstSheetColumn = firstColumn;
    for (const SheetCell *cell : filled)
        used.setCell(cell->column - firstColumn, cell->row - firstRow, cell->text, cell->kind);
    table = used;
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
    const QString &text = table.text(column, row);
    if (table.isNumber(column, row))
        return formatAmountNumber(roundedToCentsAsShown(QString(text).replace(u',', u'.').toDouble()));
    return stringBroj(text);
}
