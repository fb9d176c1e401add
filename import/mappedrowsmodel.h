#pragma once

#include "tablemapping.h"

#include <QAbstractTableModel>
#include <QHash>

// The book rows a mapping gives, under the book's column titles; a cell
// that could not be read is marked and says why, and so is a cell whose
// letters the book will hold changed.
class MappedRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QStringList &titles, const MappedRows &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_titles;
    CellRows m_rows;
    QList<int> m_sheetRows;
    struct Marked {
        QString shown; // the text that could not be read
        QString why;
    };
    QHash<QPair<int, int>, Marked> m_problems;
    QHash<QPair<int, int>, QString> m_changed;
};
