#pragma once

#include <algorithm>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// What a cell held in the workbook. Booleans and error values are kept as
// the spreadsheet shows them ("TRUE", "#N/A"), marked, so that no reader of
// the table takes them for a number, a date or a text.
enum class CellKind : quint8 { Text, Number, Date, Boolean, Error };

// A cell as a reader found it, at its place in the worksheet (from 0).
struct SheetCell {
    int column = 0;
    int row = 0;
    QString text;
    CellKind kind = CellKind::Text;
};

// One worksheet as texts in the program's formats, from its first used row
// and column to its last: numbers with "," before the decimals at a
// spreadsheet's fifteen significant digits, dates as dd.MM.yyyy, texts as they
// are, empty cells empty. Each cell's kind is kept, so that an amount is never
// read back through a text rule. The texts stand one after another in one
// buffer, cell after cell and row after row, so that a table of a million
// cells costs a few allocations rather than a string per cell.
class SheetTable {
public:
    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }

    // A view of the table's own text, valid while the table lives.
    QStringView text(int column, int row) const
    {
        const qsizetype cell = at(column, row);
        const quint32 begin = cell == 0 ? 0 : m_ends[cell - 1];
        return QStringView(m_chars).sliced(begin, m_ends[cell] - begin);
    }
    CellKind kind(int column, int row) const { return m_kinds[at(column, row)]; }
    bool isNumber(int column, int row) const { return kind(column, row) == CellKind::Number; }

    // The part from the first to the last non-empty row and column.
    SheetTable usedRange() const;

    // The worksheet row (counted from 1, as the spreadsheet shows it) of a
    // table row; for a text table the line its row begins on, as an editor
    // counts them, blank lines and a quoted field's line breaks included.
    int sheetRow(int row) const { return m_rowLines.isEmpty() ? m_firstSheetRow + row + 1 : m_rowLines[row]; }
    void setFirstSheetRow(int row) { m_firstSheetRow = row; }
    void setFirstSheetColumn(int column) { m_firstSheetColumn = column; }
    // The cell's name in the worksheet ("F4"), and its column's ("F").
    QString sheetCellName(int column, int row) const;
    QString sheetColumnName(int column) const;

    // The same cells at the same place of the worksheet.
    bool operator==(const SheetTable &other) const;

private:
    friend class SheetTableBuilder;

    qsizetype at(int column, int row) const { return qsizetype(row) * m_columns + column; }

    int m_columns = 0;
    int m_rows = 0;
    int m_firstSheetRow = 0;
    int m_firstSheetColumn = 0;
    QString m_chars;
    // Where each cell's text ends in m_chars; it begins where the cell before
    // it ends.
    QList<quint32> m_ends;
    QList<CellKind> m_kinds;
    // A text table's first line of each row; empty for a worksheet.
    QList<int> m_rowLines;
};

// Makes a table row after row, cell after cell. Rows shorter than the widest
// get empty cells at their end, and the empty rows at the end are dropped.
class SheetTableBuilder {
public:
    // Room for this many characters of text, so that the texts are not
    // moved as they grow.
    void reserveText(qsizetype characters) { m_table.m_chars.reserve(characters); }
    void addCell(QStringView text, CellKind kind = CellKind::Text);
    void endRow();
    // Ends a row of a text table, which began on this line of its file.
    void endRow(int firstLine);
    // The cells of the table so far, every row as wide as the widest, the
    // row begun included: what a reader checks against its limit.
    qint64 cellCount() const
    {
        return qint64(m_rowEnds.size() + (m_width > 0 ? 1 : 0)) * std::max(m_widest, m_width);
    }
    SheetTable table() &&;

private:
    SheetTable m_table;
    // How many cells stand before each row's end.
    QList<qsizetype> m_rowEnds;
    int m_width = 0;
    int m_widest = 0;
    bool m_rowHasText = false;
    // The rows up to the last that holds text, and the widest of them.
    qsizetype m_filledRows = 0;
    int m_filledWidest = 0;
};

// The table of the cells' used range; false when a file of this size may not
// claim so large a range (see cellCountFits), or when its texts together pass
// kLargestTableText. A later cell of the same place replaces an earlier one.
bool tableOfCells(const QList<SheetCell> &cells, qint64 fileSize, SheetTable &table);

// A workbook's cells may share one long text many times over; the table
// holds each cell's text, so their sum is limited.
constexpr qint64 kLargestTableText = qint64(1) << 27;

// Whether a reader may make a table of this many cells for a file of this
// size: a small file that claims a vast sheet is refused before anything is
// allocated or walked.
bool cellCountFits(qint64 cells, qint64 fileSize);

// The worksheet a spreadsheet shows on opening the workbook: the active one,
// or the first visible one when the active one is hidden.
constexpr int kShownSheet = -1;

// Reads a worksheet of an .xls (BIFF8) or, by its suffix, an .xlsx workbook:
// kShownSheet, or `sheet` counting the visible worksheets from 0. A hidden
// worksheet is never read. Formula cells give the result stored in the file.
// On failure error is a Croatian message that names the file, and for a
// formula without a readable result also the cell ("B7").
bool readSheet(const QString &path, int sheet, SheetTable &table, QString &error);
bool readXlsSheet(const QString &path, int sheet, SheetTable &table, QString &error);
bool readXlsxSheet(const QString &path, int sheet, SheetTable &table, QString &error);

// The amount text of a cell: a number cell is the number it holds, rounded to
// cents as the spreadsheet shows it; a text goes through the amount rule.
// Nothing when the text is not a number.
std::optional<QString> amountOfCell(const SheetTable &table, int column, int row);
