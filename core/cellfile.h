#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class DiskStamp;
class TextGrid;
class TextGridModel;

// The cell file: a header "columns,rows", a width line "cw c,w" per column and
// one line "c,r,text" per non-empty cell, row by row, each ended by CR LF, in
// Windows-1250. Users' books are stored this way, so these bytes are fixed.
QByteArray cellFileBytes(const TextGrid &grid);

// Reads into the grid as it is: cells and widths the bytes do not list keep
// what they had. An empty file changes nothing. False (and the grid as it
// was) when the header asks for more entries than a book may hold, or for
// an impossibly large grid.
bool readCellBytes(QByteArrayView bytes, TextGrid &grid);
// The same, the grid keeping the bytes themselves for the texts of the
// cells they list, decoded only when asked for.
bool readKeptCellBytes(QByteArray bytes, TextGrid &grid);

// A cell line of cell file bytes, for those who read a file's cells in
// place: the cell it names and where its text lies, [textStart, end).
struct CellLine {
    qint64 column = 0;
    qint64 row = 0;
    qsizetype start = 0;
    qsizetype textStart = 0;
    qsizetype end = 0;
};
// The grid size the header names, as the reader takes it (a count below 1
// is 1); nothing when the bytes have no header.
struct CellGridSize {
    qint64 columns = 1;
    qint64 rows = 1;
};
std::optional<CellGridSize> cellGridSize(QByteArrayView bytes);
// The cell line that holds the byte at offset, as the reader splits lines;
// nothing for the header, a width line or a line that names no cell.
std::optional<CellLine> cellLineAt(QByteArrayView bytes, qsizetype offset);
// The cell line that begins at start (a line start), nothing as above.
std::optional<CellLine> cellLineFrom(QByteArrayView bytes, qsizetype start);
// Where the line before the one beginning at start begins; -1 at the first.
qsizetype previousLineStart(QByteArrayView bytes, qsizetype start);

// Why the bytes of the file at the path were not read: a book of more
// entries than a book may hold, or bytes that are no cell file.
QString refusedCellFileText(QByteArrayView bytes, const QString &path);

// Errors: "Cannot Create " / "Cannot open file " and the native path. Saving
// is atomic: a save that fails leaves the old file whole.
bool saveCellFile(const TextGrid &grid, const QString &path, QString &error);
// The same, stamping the file as written (on success) from the bytes written.
bool saveCellFile(const TextGrid &grid, const QString &path, QString &error, DiskStamp &stamp);
bool loadCellFile(TextGridModel &model, const QString &path, QString &error);
// The same, stamping the file as read (on success) from the bytes read.
bool loadCellFile(TextGridModel &model, const QString &path, QString &error, DiskStamp &stamp);
