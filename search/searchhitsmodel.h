#pragma once

#include "booksearch.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// The hits of a search as a table: company, year, book, running number,
// column and the cell's text, which carries its match as the range
// kMatchRole gives.
class SearchHitsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kMatchRole = Qt::UserRole + 1;
    enum Column { Company, Year, Book, RunningNumber, ColumnTitle, Text, ColumnCount };

    explicit SearchHitsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setCompanies(const QList<RegisteredCompany> &companies) { m_companies = companies; }
    void clear();
    void append(const QList<SearchHit> &hits);
    const SearchHit &hit(int row) const { return m_hits[row]; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_hits.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<SearchHit> m_hits;
    QList<RegisteredCompany> m_companies;
};

// Draws a cell's text with its match on a yellow ground.
class MatchDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
