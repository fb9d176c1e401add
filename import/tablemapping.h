#pragma once

#include "cellrows.h"
#include "sheettable.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Where one field of a book row takes its value from.
struct FieldSource {
    enum Kind { None, Column, Fixed };
    Kind kind = None;
    int column = -1; // of the table (of the second table for lines taken from it)
    QString text = {}; // the fixed text
    // Amounts only: the currency code after the number.
    Kind currencyKind = None;
    int currencyColumn = -1;
    QString currencyText = {};

    bool isSet() const { return kind != None; }
    bool operator==(const FieldSource &) const = default;
};

// A book column: one source, or one per sub-field of a composite column.
struct ColumnMapping {
    int bookColumn = 0;
    QList<FieldSource> parts = {};
    bool operator==(const ColumnMapping &) const = default;
};

// A multi-line column whose lines come from a second table: each of its rows
// whose match column holds the row's key gives one line, in table order.
struct LinesMapping {
    int bookColumn = 0;
    int headingRows = 1;
    int matchColumn = -1;
    QStringList headers = {};
    QList<FieldSource> parts = {};
    QMap<int, QString> dateFormats = {};
    QMap<int, QString> decimalMarks = {};
    bool operator==(const LinesMapping &) const = default;
};

// How a client's table becomes rows of one kind of book.
struct TableMapping {
    QString name;
    int bookKind = 0;
    int headingRows = 1;
    int keyColumn = -1;
    // Stop at the first row whose key column is empty; otherwise take every
    // row with any value.
    bool stopAtEmptyKey = false;
    // The texts of the heading rows, row after row: a table with the same
    // headings is offered this mapping.
    QStringList headers = {};
    QList<ColumnMapping> columns = {};
    // Table column -> date format ("d.M.yyyy", "yyyy-MM-dd", "d/M/yyyy",
    // "M/d/yyyy", "d.M.yy") where the user chose one; others are detected.
    QMap<int, QString> dateFormats = {};
    // Table column -> its amounts' decimal mark ("," or ".") where the user
    // chose one; others are decided from the column's texts.
    QMap<int, QString> decimalMarks = {};
    std::optional<LinesMapping> lines = {};
    // Every sub-field keeps its place even when empty: its "; " stays, and an
    // amount keeps the blank before its currency, so that the parts of every
    // line stand in the same places.
    bool keepEmptyParts = false;
    bool operator==(const TableMapping &) const = default;
};

// The date formats a column's texts are read in.
QStringList knownDateFormats();

// The formats in which every non-empty text of the column from firstRow on
// reads as a date (texts that are dates already as dd.MM.yyyy count for
// "d.M.yyyy"). More than one: the user must choose; none: the one that reads
// most of them, or "d.M.yyyy".
QStringList fittingDateFormats(const SheetTable &table, int column, int firstRow);

// The decimal mark of a column of amount texts, decided from all of them
// (number cells aside): the one mark every text that tells agrees on; none
// when the texts tell nothing or disagree. needsChoice where, without a
// mark, a text would be read by a guess ("1,125" beside whole numbers).
struct ColumnDecimalMark {
    QChar mark;
    bool needsChoice = false;
    QString example; // the first text that needs it
};
ColumnDecimalMark columnDecimalMark(const SheetTable &table, int column, int firstRow);

// The heading texts of a table as a mapping stores them.
QStringList headingTexts(const SheetTable &table, int headingRows);

// A cell that cannot become part of a book row.
struct CellProblem {
    // A spreadsheet's error value or boolean is no value of any column.
    enum Fault { NotADate, NotAnAmount, ErrorValue, BooleanValue };
    int sheetRow = 0;      // as the spreadsheet numbers it
    QString tableColumn;   // "C" or the heading
    QString bookColumn;    // the book column's title
    QString text;
    Fault fault = NotADate;
    // The cell of the mapped rows it leaves empty.
    int row = -1;
    int column = -1;
};
QString problemText(const CellProblem &problem);

// A cell whose letters the book's code page lacks: the book gets them
// changed (à -> a, ø -> ?), which the user is told before anything is
// appended.
struct ChangedLetters {
    int row = 0;      // of the mapped rows
    int column = 0;   // of the book
    int sheetRow = 0; // as the spreadsheet numbers it
    QStringList changes; // "à → a"
};

// The rows a mapping gives, running numbers not yet given, their texts
// already the code page's; or every cell that could not be read.
struct MappedRows {
    CellRows rows;
    // The table row each comes from, as the spreadsheet numbers it (a text
    // table's line).
    QList<int> sheetRows;
    QList<CellProblem> problems;
    // Columns whose dates can be read in several formats, not chosen yet;
    // of the table and of the second table.
    QList<int> ambiguousDateColumns;
    QList<int> ambiguousLineDateColumns;
    QList<ChangedLetters> changedLetters;
    // Columns of amounts whose decimal mark only the user can tell.
    QList<int> ambiguousMarkColumns;
    QList<int> ambiguousLineMarkColumns;
    // Each row's document key, the key cell whole, where the mapping puts it
    // into the book: the whole cell of keyBookColumn, or its first part
    // before "; " when keyBeginsCell. No keys when it puts none there.
    QStringList keys;
    int keyBookColumn = -1;
    bool keyBeginsCell = false;
};

// The titles are the book's column titles (row 0 of its grid), which also
// give the number of columns. The second table is used only when the mapping
// has lines from it.
MappedRows mapTable(const TableMapping &mapping, const SheetTable &table, const QStringList &bookTitles,
                    const SheetTable *secondTable = nullptr);

