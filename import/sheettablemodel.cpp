#include "sheettablemodel.h"

#include "tablemapping.h"

void SheetTableModel::setTable(const SheetTable &table)
{
    beginResetModel();
    m_table = table;
    endResetModel();
}

int SheetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int SheetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

// The columns by their letters, as the mapping's choices and the messages
// name them; the rows by the spreadsheet's numbers.
QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? QVariant(m_table.sheetColumnName(section)) : QVariant(m_table.sheetRow(section));
}

QVariant SheetTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_table.text(index.column(), index.row()).toString();
}
