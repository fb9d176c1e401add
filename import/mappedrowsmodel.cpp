#include "mappedrowsmodel.h"

#include <QBrush>
#include <QColor>

void MappedRowsModel::setRows(const QStringList &titles, const MappedRows &rows)
{
    beginResetModel();
    m_titles = titles;
    m_rows = rows.rows;
    m_problems.clear();
    for (const CellProblem &problem : rows.problems) {
        Marked &marked = m_problems[{problem.row, problem.column}];
        marked.shown += (marked.shown.isEmpty() ? QString() : QStringLiteral("; ")) + problem.text;
        marked.why += (marked.why.isEmpty() ? QString() : QStringLiteral("\n")) + problemText(problem);
    }
    endResetModel();
}

int MappedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MappedRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant MappedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_rows.columnCount())
        return {};
    const auto problem = m_problems.find({index.row(), index.column()});
    switch (role) {
    case Qt::DisplayRole:
        return problem != m_problems.end() ? problem->shown : m_rows.cell(index.row(), index.column());
    case Qt::ToolTipRole:
        return problem != m_problems.end() ? QVariant(problem->why) : QVariant();
    case Qt::BackgroundRole:
        return problem != m_problems.end() ? QVariant(QBrush(QColor(255, 200, 200))) : QVariant();
    default:
        return {};
    }
}

QVariant MappedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_titles.value(section);
}
