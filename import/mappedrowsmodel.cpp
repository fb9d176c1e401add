/*
 * Shows mapped import rows in a table view, marking cells that could not be read in pink and cells
 * whose letters will change in yellow. setRows rebuilds all state inside one model reset. data
 * then looks each cell up in both marks. A problem outweighs a change for the text, the tooltip
 * and the colour alike.
 */
#include "mappedrowsmodel.h"

#include <QBrush>
#include <QColor>

void MappedRowsModel::setRows(const QStringList &titles, const MappedRows &rows)
{
    beginResetModel();
    m_titles = titles;
    m_rows = rows.rows;
    m_sheetRows = rows.sheetRows;
    m_problems.clear();
    // Several problems in one cell are joined: "; " between the shown texts and line breaks
    // between the explanations.
    for (const CellProblem &problem : rows.problems) {
        Marked &marked = m_problems[{problem.row, problem.column}];
        marked.shown += (marked.shown.isEmpty() ? QString() : QStringLiteral("; ")) + problem.text;
        marked.why += (marked.why.isEmpty() ? QString() : QStringLiteral("\n")) + problemText(problem);
    }
    m_changed.clear();
    // Keyed by the cell's position among the mapped rows, not by its sheet row.
    for (const ChangedLetters &cell : rows.changedLetters)
        m_changed.insert({cell.row, cell.column}, QStringLiteral("U knjigu se upisuje promijenjeno: ") + cell.changes.join(QStringLiteral(", ")));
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
    const auto changed = m_changed.find({index.row(), index.column()});
    switch (role) {
    case Qt::DisplayRole:
        return problem != m_problems.end() ? problem->shown : m_rows.cell(index.row(), index.column());
    case Qt::ToolTipRole:
        return problem != m_problems.end() ? QVariant(problem->why) : changed != m_changed.end() ? QVariant(*changed) : QVariant();
    case Qt::BackgroundRole:
        if (problem != m_problems.end())
            return QBrush(QColor(255, 200, 200));
        return changed != m_changed.end() ? QVariant(QBrush(QColor(255, 240, 170))) : QVariant();
    default:
        return {};
    }
}

QVariant MappedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Each row by the table's row it comes from, as the problems name it.
    if (orientation == Qt::Vertical)
        return m_sheetRows.value(section);
    // A section past the titles gives an empty heading, and a vertical one past the sheet rows
    // shows 0.
    return m_titles.value(section);
}
