#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Rows of texts held as a cell file holds them: one buffer of bytes in which
// every cell's text ends at a CR, and for each cell where its text begins (0
// for an empty cell). A table's worth of imported rows costs two allocations
// rather than a string per cell, and a grid adopts the bytes as they are.
class CellRows {
public:
    explicit CellRows(int columns = 0);
    // The texts row by row, as wide as the widest row.
    explicit CellRows(const QList<QStringList> &rows);

    int columnCount() const { return m_columns; }
    qsizetype size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }

    QString cell(qsizetype row, int column) const;
    QStringList row(qsizetype row) const;
    QList<QStringList> texts() const;

    // Room for this many rows in all, so that appending them moves nothing.
    void reserve(qsizetype rows) { m_places.reserve(rows * m_columns); }
    // A row of empty cells after the last.
    void appendRow();
    // The text is reduced to what the cell file holds, as saving reduces it.
    void setCell(qsizetype row, int column, QStringView text);

    // The rows from `first` on, sharing the bytes.
    CellRows sliced(qsizetype first) const;

    const QByteArray &bytes() const { return m_bytes; }
    // Where the cell's text begins in the bytes; 0 for an empty cell.
    quint32 place(qsizetype row, int column) const { return m_places[row * m_columns + column]; }

private:
    int m_columns;
    qsizetype m_rows = 0;
    QByteArray m_bytes;
    QList<quint32> m_places;
};
