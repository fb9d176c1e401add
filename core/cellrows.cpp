/*
 * Keeps rows of cell texts as encoded bytes in one buffer, each text ended by a CR, with a
 * row-major offset per cell into that buffer. setCell appends a text and records where it starts,
 * and cell() decodes from that offset up to the next CR. Offset 0 always means an empty cell,
 * because the buffer starts with a CR.
 */
#include "cellrows.h"

#include "celltext.h"

#include <algorithm>

namespace {

constexpr char kCellEnd = '\r';

} // namespace

// The bytes begin with a cell's end, so that no text begins at 0.
CellRows::CellRows(int columns)
    : m_columns(std::max(columns, 0)), m_bytes(1, kCellEnd)
{
}

CellRows::CellRows(const QList<QStringList> &rows)
    : CellRows(0)
{
    // The widest row is found first because appendRow sizes every row by m_columns; a shorter row
    // leaves its trailing cells at 0, so they read as empty.
    for (const QStringList &texts : rows)
        m_columns = std::max(m_columns, int(texts.size()));
    for (const QStringList &texts : rows) {
        appendRow();
        for (int column = 0; column < texts.size(); ++column)
            setCell(size() - 1, column, texts[column]);
    }
}

QString CellRows::cell(qsizetype row, int column) const
{
    const quint32 at = place(row, column);
    return at == 0 ? QString() : decodedCellText(cellTextBytes(m_bytes, at));
}

QStringList CellRows::row(qsizetype row) const
{
    QStringList texts;
    texts.reserve(m_columns);
    for (int column = 0; column < m_columns; ++column)
        texts << cell(row, column);
    return texts;
}

QList<QStringList> CellRows::texts() const
{
    QList<QStringList> rows;
    rows.reserve(size());
    for (qsizetype r = 0; r < size(); ++r)
        rows << row(r);
    return rows;
}

void CellRows::appendRow()
{
    m_places.resize(m_places.size() + m_columns, 0);
    ++m_rows;
}

void CellRows::setCell(qsizetype row, int column, QStringView text)
{
    // Places are row-major: in a 3-column table, row 2, column 1 is entry 7.
    quint32 &at = m_places[row * m_columns + column];
    if (text.isEmpty()) {
        at = 0;
        return;
    }
    // The buffer's size before the append becomes the offset, and it is at least 1. Setting a cell
    // again points it at new bytes; the earlier bytes stay in the buffer.
    at = quint32(m_bytes.size());
    appendCellText(m_bytes, text);
    m_bytes += kCellEnd;
}

CellRows CellRows::sliced(qsizetype first) const
{
    CellRows rows(*this);
    // Only the places of the first rows are dropped; the bytes stay whole, so the offsets kept
    // still point at their texts.
    rows.m_places.remove(0, first * m_columns);
    rows.m_rows -= first;
    return rows;
}
