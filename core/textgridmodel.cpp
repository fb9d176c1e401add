/*
 * Wraps a TextGrid as a Qt table model. Each edit changes the grid, then emits the signals views
 * need (dataChanged, a header change for row 0, or the begin/end pairs around inserts and
 * removals), then hands a GridChange to the recorder if one is set. Texts are reduced to
 * Windows-1250 before they are compared and stored, so an edit whose reduced text equals the
 * cell's current text changes nothing and records nothing. The overridden row and column inserts
 * and removals check their range and return false without touching the grid.
 */
#include "textgridmodel.h"

#include "codepage.h"

TextGridModel::TextGridModel(int defaultColumnWidth, QObject *parent)
    : QAbstractTableModel(parent), m_grid(defaultColumnWidth)
{
}

void TextGridModel::setCell(int column, int row, const QString &text)
{
    // Reducing before comparing means the test is against what would actually be stored, not
    // against the raw typed text.
    const QString reduced = reduceToCp1250(text);
    const QString before = m_grid.cell(column, row);
    if (before == reduced)
        return;
    m_grid.setCell(column, row, reduced);
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    // Row 0 is what headerData shows, so views must also re-read the header for that column.
    if (row == 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // Keeping both texts lets undo put the old one back and redo the new one.
    record({.kind = GridChange::Cell, .row = row, .column = column, .before = before, .after = reduced});
}

void TextGridModel::record(GridChange change)
{
    // Without a recorder the grid still changes; only the history is not kept.
    if (m_recorder)
        m_recorder->recordChange(std::move(change));
}

void TextGridModel::setRows(int firstRow, const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return;
    // Every changed cell is recorded: rows the same step inserted keep their
    // texts cheaply, and a row that was there (an empty book's one entry)
    // can be given back on undo.
    for (int r = 0; r < rows.size(); ++r)
        for (int column = 0; column < m_grid.columnCount(); ++column) {
            const int row = firstRow + r;
            // Columns past the end of a row's list become empty, and list entries past columnCount
            // are ignored: with 4 columns and a row of 2 texts, columns 2 and 3 are cleared.
            QString text = column < rows[r].size() ? reduceToCp1250(rows[r][column]) : QString();
            if (m_grid.cell(column, row) == text)
                continue;
            // The old text is fetched only when a recorder will take it.
            QString before = m_recorder ? m_grid.cell(column, row) : QString();
            m_grid.setCell(column, row, text);
            if (m_recorder)
                record({.kind = GridChange::Cell, .row = row, .column = column, .before = std::move(before), .after = std::move(text)});
        }
    const int lastRow = firstRow + static_cast<int>(rows.size()) - 1;
    // One signal spans every column of all written rows, unchanged cells included, rather than one
    // signal per cell.
    Q_EMIT dataChanged(index(firstRow, 0), index(lastRow, m_grid.columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
}

void TextGridModel::setColumnWidth(int column, int width)
{
    if (m_grid.columnWidth(column) == width)
        return;
    m_grid.setColumnWidth(column, width);
    Q_EMIT columnWidthChanged(column, width);
}

void TextGridModel::setRowCount(int rows)
{
    const int old = m_grid.rowCount();
    // Going through the model's own insertRows and removeRows means views and the recorder both
    // learn of the change.
    if (rows > old)
        insertRows(old, rows - old);
    else if (rows < old)
        removeRows(rows, old - rows);
}

int TextGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows: any valid parent gets 0.
    return parent.isValid() ? 0 : m_grid.rowCount();
}

int TextGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

QVariant TextGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_grid.cell(index.column(), index.row());
    return {};
}

bool TextGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only edits are taken; a display-role write or an index outside the grid is refused.
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    setCell(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_grid.columnCount() && m_grid.rowCount() > 0)
        return m_grid.cell(section, 0);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TextGridModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row > m_grid.rowCount())
        return false;
    beginInsertRows({}, row, row + count - 1);
    m_grid.insertRows(row, count);
    endInsertRows();
    // The new rows are recorded as count × columnCount empty texts, so redo can rebuild them with
    // their contents.
    record({.kind = GridChange::RowsInserted, .row = row, .count = count,
            .cells = QList<QString>(qsizetype(count) * m_grid.columnCount())});
    return true;
}

void TextGridModel::insertFilledRows(int row, int count, const QList<QString> &cells)
{
    beginInsertRows({}, row, row + count - 1);
    // The cells must be given row by row, every column, as the grid's insertRows reads them; row
    // and count are not checked here.
    m_grid.insertRows(row, count, cells);
    endInsertRows();
    record({.kind = GridChange::RowsInserted, .row = row, .count = count, .cells = cells});
}

void TextGridModel::insertFilledRows(int row, const CellRows &rows)
{
    // With no rows, beginInsertRows would get a last row before the first, so nothing is done.
    if (rows.isEmpty())
        return;
    const int count = int(rows.size());
    beginInsertRows({}, row, row + count - 1);
    m_grid.insertRows(row, rows);
    endInsertRows();
    record({.kind = GridChange::RowsInserted, .row = row, .count = count, .rows = rows});
}

bool TextGridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_grid.rowCount())
        return false;
    // The cells are read before they are removed, and only when a recorder will keep them, so undo
    // can give them back.
    QList<QString> removed = m_recorder ? m_grid.rowCells(row, count) : QList<QString>();
    beginRemoveRows({}, row, row + count - 1);
    m_grid.removeRows(row, count);
    endRemoveRows();
    record({.kind = GridChange::RowsRemoved, .row = row, .count = count, .cells = std::move(removed)});
    return true;
}

bool TextGridModel::insertColumns(int column, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || column < 0 || column > m_grid.columnCount())
        return false;
    beginInsertColumns({}, column, column + count - 1);
    m_grid.insertColumns(column, count);
    endInsertColumns();
    // New columns hold nothing, so the column and count are enough to take the insertion back.
    record({.kind = GridChange::ColumnsInserted, .column = column, .count = count});
    return true;
}

bool TextGridModel::removeColumns(int column, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || column < 0 || column + count > m_grid.columnCount())
        return false;
    beginRemoveColumns({}, column, column + count - 1);
    m_grid.removeColumns(column, count);
    endRemoveColumns();
    // Nothing removes columns but taking back their insertion; a removal
    // outside that cannot be taken back and ends the history.
    if (m_recorder)
        m_recorder->recordReplacement();
    return true;
}
