/*
 * Holds a table of text cells in blocks of rows that copies of a grid share until one changes a
 * block; writableBlock copies a shared block first. m_blockStarts maps a row to its block by
 * binary search. Each cell is a 32-bit slot: empty, an index into its block's texts, or an offset
 * into a cell file's bytes, decoded at each read. A reading runs beginReading, then
 * setCellFromBytes in file order, then endReading. Blocks whose cells all came from one unbroken
 * run of lines are sealed, and forEachStoredCell then hands those lines on whole.
 */
#include "textgrid.h"

#include "celltext.h"

#include <algorithm>
#include <atomic>

namespace {

// Copying a block for a change costs this many rows at most twice over.
constexpr int kBlockRows = 2048;

// A cell's slot: 0 when empty, kSetText and an index into the block's texts
// when set, otherwise the offset of its text in the kept bytes.
constexpr quint32 kSetText = 0x8000'0000u;

// Because the high bit marks a set text, a byte offset must stay below 2^31; slot 0 reads as empty
// whatever else it might mean.
bool isSetText(quint32 slot)
{
    return (slot & kSetText) != 0;
}

} // namespace

struct TextGrid::Block {
    // The lines of the cell file the block's cells were read from, while
    // they are exactly what writing the block gives: open while being read,
    // sealed after, broken by any change.
    struct Lines {
        enum State { None, Open, Sealed, Broken };
        State state = None;
        // This is the number beginReading gave; a different one starts the lines afresh in
        // addLine.
        quint64 reading = 0;
        qsizetype begin = 0;
        qsizetype end = 0;
        // count is how many cells the lines gave. lastCell is the last of those cells, so that
        // cells must arrive in increasing order.
        qsizetype count = 0;
        qsizetype lastCell = -1;
        int startRow = 0; // the grid row the block started at
    };

    // cells holds rows × the grid's column count slots. The column count lives in TextGrid, so
    // each Block method that moves rows takes it as a parameter.
    int rows = 0;
    Lines lines;
    // The bytes of the cell file the cells were read from, shared by every
    // block (and every copy of the grid) read from them.
    QByteArray bytes;
    // Row by row.
    std::vector<quint32> cells;
    // A forgotten text leaves an empty string in its place, so indexes held by other slots stay
    // valid; the list only compacts when spliceColumns rebuilds the block.
    QList<QString> texts;

    // Byte cells are decoded anew at each call; nothing is cached.
    QString text(qsizetype at) const
    {
        const quint32 slot = cells[at];
        if (slot == 0)
            return {};
        if (isSetText(slot))
            return texts[slot & ~kSetText];
        return decodedCellText(cellTextBytes(bytes, slot));
    }

    void forgetText(quint32 slot)
    {
        if (isSetText(slot))
            texts[slot & ~kSetText] = QString();
    }

    void breakLines() { lines.state = Lines::Broken; }

    // A slot already holding a set text keeps its place for the new one.
    void set(qsizetype at, const QString &text)
    {
        // Any change breaks the lines, since writing the block would no longer reproduce them.
        breakLines();
        quint32 &slot = cells[at];
        if (text.isEmpty()) {
            forgetText(slot);
            slot = 0;
        } else if (isSetText(slot)) {
            texts[slot & ~kSetText] = text;
        } else {
            // An offset slot is simply replaced; the block keeps its bytes for the other cells.
            slot = kSetText | quint32(texts.size());
            texts.append(text);
        }
    }

    // Texts into empty cells from `first` on, in one growth of the texts.
    void fillEmpty(qsizetype first, const QString *from, qsizetype count)
    {
        breakLines();
        // The cells from first on must be empty, as insertEmptyRows leaves them; empty strings
        // leave their cell at 0.
        texts.reserve(texts.size() + std::count_if(from, from + count, [](const QString &t) { return !t.isEmpty(); }));
        for (qsizetype i = 0; i < count; ++i)
            if (!from[i].isEmpty()) {
                cells[first + i] = kSetText | quint32(texts.size());
                texts.append(from[i]);
            }
    }

    // Rows of cell bytes into empty rows from `first` on.
    void fillEmpty(qsizetype first, int columns, const CellRows &from, qsizetype fromRow, int count)
    {
        breakLines();
        // The source's bytes are taken over when the block has none or already has that very
        // buffer, and only up to kMaxKeptBytes. Then its places go in as slots unchanged;
        // otherwise each cell is decoded into a set text. Columns beyond the narrower of the two
        // stay empty, or are dropped.
        const bool adopt = (bytes.isNull() || keepsBytes(from.bytes())) && from.bytes().size() <= kMaxKeptBytes;
        if (adopt)
            bytes = from.bytes();
        const int shared = std::min(columns, from.columnCount());
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < shared; ++c) {
                const quint32 place = from.place(fromRow + r, c);
                const qsizetype at = first + qsizetype(r) * columns + c;
                if (place != 0 && adopt)
                    cells[at] = place;
                else if (place != 0)
                    set(at, from.cell(fromRow + r, c));
            }
    }

    void setFromBytes(qsizetype at, const QByteArray &source, qsizetype offset, KeptLine line, quint64 reading)
    {
        // A block keeps one byte buffer, so before it moves to another, cells pointing into the
        // old one are decoded into texts.
        if (!keepsBytes(source)) {
            if (!bytes.isNull())
                decodeKeptTexts();
            bytes = source;
        }
        forgetText(cells[at]);
        cells[at] = quint32(offset);
        addLine(at, line, reading);
    }

    // Lines of this reading, following each other, for cells in their order.
    void addLine(qsizetype at, KeptLine line, quint64 reading)
    {
        // A new reading restarts the lines, empty and open, at this line.
        if (lines.reading != reading)
            lines = {.state = Lines::Open, .reading = reading, .begin = line.begin, .end = line.begin};
        // The run breaks on a line of unknown end (negative), on a gap or overlap with the last
        // line, or on a cell that does not follow the last one. For example, after a line from 100
        // to 140, the next must begin at 140.
        if (lines.state != Lines::Open || line.end < 0 || line.begin != lines.end || at <= lines.lastCell) {
            breakLines();
            return;
        }
        lines.end = line.end;
        lines.lastCell = at;
        ++lines.count;
    }

    // Sealed when the lines hold every cell of the block, so that nothing
    // from before the reading is left beside them.
    void sealLines(quint64 reading, int startRow)
    {
        if (lines.reading != reading || lines.state != Lines::Open)
            return;
        // Equal counts mean every stored cell came from these lines. startRow records where the
        // block stood, so forEachStoredCell can skip the lines once earlier rows have moved it.
        const auto stored = std::count_if(cells.begin(), cells.end(), [](quint32 slot) { return slot != 0; });
        lines.state = stored == lines.count ? Lines::Sealed : Lines::Broken;
        lines.startRow = startRow;
    }

    bool keepsBytes(const QByteArray &source) const
    {
        // This tests for the same buffer, not the same content: equal bytes in another buffer
        // count as different.
        return bytes.constData() == source.constData() && bytes.size() == source.size();
    }

    // Cells read from other bytes hold their texts, so that the block can keep new ones.
    void decodeKeptTexts()
    {
        for (qsizetype at = 0; at < qsizetype(cells.size()); ++at)
            if (cells[at] != 0 && !isSetText(cells[at]))
                set(at, text(at));
        bytes = QByteArray();
    }

    void appendRowsOf(const Block &from, int firstRow, int count, int columns)
    {
        breakLines();
        // A part cut from another block starts on that block's bytes, so its offsets can be copied
        // as they are.
        if (bytes.isNull())
            bytes = from.bytes;
        const qsizetype start = qsizetype(rows) * columns;
        cells.resize(start + qsizetype(count) * columns);
        rows += count;
        const qsizetype first = qsizetype(firstRow) * columns;
        for (qsizetype i = 0; i < qsizetype(count) * columns; ++i) {
            const quint32 slot = from.cells[first + i];
            if (slot == 0)
                continue;
            // Set texts, and slots into a buffer this block does not keep, are decoded and stored
            // as texts.
            if (isSetText(slot) || !keepsBytes(from.bytes))
                set(start + i, from.text(first + i));
            else
                cells[start + i] = slot;
        }
    }

    void insertRows(int row, int count, int columns)
    {
        breakLines();
        const auto at = cells.begin() + qsizetype(row) * columns;
        cells.insert(at, qsizetype(count) * columns, 0);
        rows += count;
    }

    void removeRows(int row, int count, int columns)
    {
        breakLines();
        const auto first = cells.begin() + qsizetype(row) * columns;
        const auto last = first + qsizetype(count) * columns;
        // Set texts of the removed cells are emptied before their slots go.
        std::for_each(first, last, [this](quint32 slot) { forgetText(slot); });
        cells.erase(first, last);
        rows -= count;
    }
};

TextGrid::TextGrid(int defaultColumnWidth, int columns, int rows)
    : m_defaultWidth(defaultColumnWidth)
{
    // Rows are added after the columns, so new rows are sized with the final column count.
    setColumnCount(columns);
    setRowCount(rows);
}

void TextGrid::setColumnCount(int columns)
{
    // A negative count acts as 0.
    columns = std::max(columns, 0);
    if (columns > m_columns)
        spliceColumns(m_columns, 0, columns - m_columns);
    else if (columns < m_columns)
        spliceColumns(columns, m_columns - columns, 0);
}

void TextGrid::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows > m_rows)
        insertEmptyRows(m_rows, rows - m_rows);
    else if (rows < m_rows)
        removeRows(rows, m_rows - rows);
}

TextGrid::Place TextGrid::place(int row) const
{
    // This finds the last block starting at or before the row: starts 0, 2048 and 4096 with row
    // 3000 give block 1, row 952. It needs at least one block and a row inside the grid.
    const auto after = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), row);
    const qsizetype block = (after - m_blockStarts.begin()) - 1;
    return {block, row - m_blockStarts[block]};
}

inline TextGrid::Place TextGrid::placeForChange(int row)
{
    // The block of the last change is tried first, so a run of changes in one block skips the
    // search. The cached index is checked against the current starts, since the block list may
    // have changed since.
    const qsizetype block = m_changedBlock;
    if (block < qsizetype(m_blocks.size()) && row >= m_blockStarts[block]
        && row < m_blockStarts[block] + m_blocks[block]->rows)
        return {block, row - m_blockStarts[block]};
    const Place at = place(row);
    m_changedBlock = at.block;
    return at;
}

// Out of line, so that the check before it stays small.
[[gnu::noinline]] void TextGrid::copyBlock(BlockPointer &pointer)
{
    // The copy duplicates the slots, while the kept bytes and texts are shared through Qt's
    // implicit sharing.
    pointer = std::make_shared<Block>(*pointer);
}

inline TextGrid::Block &TextGrid::writableBlock(qsizetype block)
{
    BlockPointer &pointer = m_blocks[block];
    // A count above one means another grid, or a part being built, still holds the block; copying
    // first keeps this change from reaching them.
    if (pointer.use_count() > 1) [[unlikely]]
        copyBlock(pointer);
    return *pointer;
}

void TextGrid::indexBlocks()
{
    // This must run after every change to the block list or block sizes, since place reads these
    // starts.
    m_blockStarts.resize(m_blocks.size());
    int start = 0;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        m_blockStarts[b] = start;
        start += m_blocks[b]->rows;
    }
}

QString TextGrid::cell(int column, int row) const
{
    const Place at = place(row);
    // column is not checked and must lie in 0..columnCount()-1.
    return m_blocks[at.block]->text(qsizetype(at.row) * m_columns + column);
}

void TextGrid::setCell(int column, int row, const QString &text)
{
    const Place at = placeForChange(row);
    writableBlock(at.block).set(qsizetype(at.row) * m_columns + column, text);
}

void TextGrid::setCellFromBytes(int column, int row, const QByteArray &bytes, qsizetype offset, KeptLine line)
{
    const Place at = placeForChange(row);
    writableBlock(at.block).setFromBytes(qsizetype(at.row) * m_columns + column, bytes, offset, line, m_reading);
}

void TextGrid::beginReading()
{
    // One counter serves the whole process, so lines left in a block shared with another grid
    // never match this reading.
    static std::atomic<quint64> readings{0};
    m_reading = ++readings;
}

void TextGrid::endReading()
{
    for (size_t b = 0; b < m_blocks.size(); ++b)
        if (m_blocks[b]->lines.reading == m_reading && m_blocks[b]->lines.state == Block::Lines::Open)
            writableBlock(qsizetype(b)).sealLines(m_reading, m_blockStarts[b]);
    m_reading = 0;
}

void TextGrid::forEachStoredCell(const StoredCellsVisitor &visit) const
{
    std::vector<StoredCell> cells;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const Block &block = *m_blocks[b];
        cells.clear();
        // A sealed block whose start has not moved is handed over as its run of file lines, with
        // an empty cell list. Any other block lists each stored cell with either its set text or
        // its bytes.
        if (block.lines.state == Block::Lines::Sealed && block.lines.startRow == m_blockStarts[b]) {
            visit(block.bytes, cells, QByteArrayView(block.bytes).sliced(block.lines.begin, block.lines.end - block.lines.begin));
            continue;
        }
        const quint32 *nextSlot = block.cells.data();
        for (int row = m_blockStarts[b]; row < m_blockStarts[b] + block.rows; ++row)
            for (int column = 0; column < m_columns; ++column) {
                const quint32 slot = *nextSlot++;
                if (slot == 0)
                    continue;
                // Pointers into block.texts, and the cells list that the next block reuses, are
                // valid only during the visit call.
                if (isSetText(slot))
                    cells.push_back({column, row, &block.texts[slot & ~kSetText], {}});
                else
                    cells.push_back({column, row, nullptr, cellTextBytes(block.bytes, slot)});
            }
        visit(block.bytes, cells, {});
    }
}

qsizetype TextGrid::keptBytesSize() const
{
    qsizetype size = 0;
    // This takes the largest buffer, not the sum, since blocks read from one file share a buffer.
    for (const BlockPointer &block : m_blocks)
        size = std::max(size, block->bytes.size());
    return size;
}

void TextGrid::insertRows(int row, int count)
{
    insertEmptyRows(row, count);
}

void TextGrid::insertRows(int row, int count, const QList<QString> &cells)
{
    insertEmptyRows(row, count);
    // The new rows may span several blocks, so they are filled block by block. cells holds count ×
    // columnCount() texts row by row, the form rowCells returns.
    for (int r = 0; r < count;) {
        const Place at = place(row + r);
        Block &block = writableBlock(at.block);
        const int rows = std::min(count - r, block.rows - at.row);
        block.fillEmpty(qsizetype(at.row) * m_columns, cells.constData() + qsizetype(r) * m_columns, qsizetype(rows) * m_columns);
        r += rows;
    }
}

void TextGrid::insertRows(int row, const CellRows &rows)
{
    const int count = int(rows.size());
    insertEmptyRows(row, count);
    for (int r = 0; r < count;) {
        const Place at = place(row + r);
        Block &block = writableBlock(at.block);
        const int filled = std::min(count - r, block.rows - at.row);
        block.fillEmpty(qsizetype(at.row) * m_columns, m_columns, rows, r, filled);
        r += filled;
    }
}

// A few rows go into the block where they stand; more rows get blocks of
// their own between the two parts of it, which keep their rows unmoved.
void TextGrid::insertEmptyRows(int row, int count)
{
    if (count <= 0)
        return;
    if (m_blocks.empty()) {
        m_blocks.push_back(std::make_shared<Block>());
        m_blockStarts.push_back(0);
    }
    // Appending goes after the last row of the last block.
    const Place at = row == m_rows ? Place{qsizetype(m_blocks.size()) - 1, m_blocks.back()->rows} : place(row);
    const Block &block = *m_blocks[at.block];
    // For example, a block of 3000 rows takes 1000 more in place (4000 ≤ 4096). Inserting 5000
    // rows at its row 1000 gives a 1000-row head, new blocks of 2048, 2048 and 904 rows, and a
    // 2000-row tail.
    if (block.rows + count <= 2 * kBlockRows) {
        writableBlock(at.block).insertRows(at.row, count, m_columns);
    } else {
        const auto rowsOf = [&](int first, int rows) {
            // A part spanning the whole block reuses its pointer, as when rows go before its first
            // row or after its last; that pointer also keeps the block alive through the erase
            // below.
            if (rows == block.rows)
                return m_blocks[at.block];
            auto part = std::make_shared<Block>();
            part->appendRowsOf(block, first, rows, m_columns);
            return part;
        };
        std::vector<BlockPointer> parts;
        if (at.row > 0)
            parts.push_back(rowsOf(0, at.row));
        for (int done = 0; done < count; done += kBlockRows) {
            parts.push_back(std::make_shared<Block>());
            parts.back()->insertRows(0, std::min(kBlockRows, count - done), m_columns);
        }
        if (at.row < block.rows)
            parts.push_back(rowsOf(at.row, block.rows - at.row));
        m_blocks.erase(m_blocks.begin() + at.block);
        m_blocks.insert(m_blocks.begin() + at.block, parts.begin(), parts.end());
    }
    m_rows += count;
    indexBlocks();
}

QList<QString> TextGrid::rowCells(int row, int count) const
{
    QList<QString> cells;
    cells.reserve(qsizetype(count) * m_columns);
    for (int r = row; r < row + count; ++r)
        for (int c = 0; c < m_columns; ++c)
            cells.append(cell(c, r));
    return cells;
}

void TextGrid::removeRows(int row, int count)
{
    if (count <= 0)
        return;
    const Place first = place(row);
    qsizetype block = first.block;
    int at = first.row;
    for (int left = count; left > 0; at = 0) {
        // A block emptied entirely is erased, and the next block takes its index. A partly emptied
        // one shrinks, and the loop moves on to the next block from its row 0.
        const int removed = std::min(left, m_blocks[block]->rows - at);
        if (removed == m_blocks[block]->rows) {
            m_blocks.erase(m_blocks.begin() + block);
        } else {
            writableBlock(block).removeRows(at, removed, m_columns);
            ++block;
        }
        left -= removed;
    }
    m_rows -= count;
    indexBlocks();
}

void TextGrid::insertColumns(int column, int count)
{
    spliceColumns(column, 0, count);
}

void TextGrid::removeColumns(int column, int count)
{
    spliceColumns(column, count, 0);
}

void TextGrid::clearRows(int firstRow, int lastRow)
{
    // lastRow is included. Cleared cells become 0 slots, while the block's kept bytes stay.
    for (int row = firstRow; row <= lastRow;) {
        const Place at = place(row);
        Block &block = writableBlock(at.block);
        const int rows = std::min(lastRow - row + 1, block.rows - at.row);
        const qsizetype first = qsizetype(at.row) * m_columns;
        for (qsizetype i = first; i < first + qsizetype(rows) * m_columns; ++i)
            block.set(i, QString());
        row += rows;
    }
}

// Removes `removed` columns at `column` and puts `inserted` empty ones there.
void TextGrid::spliceColumns(int column, int removed, int inserted)
{
    // For example, with 5 columns, spliceColumns(1, 2, 1) leaves 4: column 0 stays, columns 3 and
    // 4 move to 2 and 3, and column 1 is new and empty.
    const int columns = m_columns - removed + inserted;
    for (BlockPointer &pointer : m_blocks) {
        const Block &from = *pointer;
        // Every block is rebuilt, shared or not. The new block has no lines, so none stays sealed,
        // and its texts hold only those still in use.
        auto block = std::make_shared<Block>();
        block->bytes = from.bytes;
        block->rows = from.rows;
        block->cells.resize(qsizetype(from.rows) * columns);
        for (int row = 0; row < from.rows; ++row) {
            const auto copy = [&](int fromColumn, int toColumn) {
                const qsizetype source = qsizetype(row) * m_columns + fromColumn;
                const qsizetype target = qsizetype(row) * columns + toColumn;
                if (isSetText(from.cells[source]))
                    block->set(target, from.texts[from.cells[source] & ~kSetText]);
                else
                    block->cells[target] = from.cells[source];
            };
            for (int c = 0; c < column; ++c)
                copy(c, c);
            for (int c = column + removed; c < m_columns; ++c)
                copy(c, c - removed + inserted);
        }
        pointer = std::move(block);
    }
    m_widths.remove(column, removed);
    m_widths.insert(column, inserted, m_defaultWidth);
    m_columns = columns;
}

bool TextGrid::operator==(const TextGrid &other) const
{
    // Texts are compared cell by cell rather than storage, so a grid read from bytes equals one
    // filled with the same texts by hand.
    if (m_defaultWidth != other.m_defaultWidth || m_columns != other.m_columns || m_rows != other.m_rows
        || m_widths != other.m_widths)
        return false;
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column)
            if (cell(column, row) != other.cell(column, row))
                return false;
    return true;
}
