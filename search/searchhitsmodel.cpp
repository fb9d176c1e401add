/*
 * Backs the search window's list of hits. SearchHitsModel keeps hits in arrival order, appending
 * batches with row-insert notifications and resetting on clear, and shows each hit's company,
 * year, book, running number, column title and text. The Text column also answers kMatchRole with
 * the match range, which MatchDelegate reads to draw that cell with the match marked and moved
 * into view.
 */
#include "searchhitsmodel.h"

#include "catalogue.h"

#include <QPainter>
#include <QTextLayout>

namespace {

// One line in the list: each line break a blank, so that every character,
// and the match, stays where it was.
QString oneLine(const QString &text)
{
    // Each CR or LF becomes one blank rather than being removed, so every index stays put; a CR LF
    // becomes two blanks.
    QString line = text;
    for (QChar &c : line)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return line;
}

} // namespace

void SearchHitsModel::clear()
{
    beginResetModel();
    m_hits.clear();
    endResetModel();
}

void SearchHitsModel::append(const QList<SearchHit> &hits)
{
    // An empty batch returns early, because beginInsertRows would get a last row before the first.
    if (hits.isEmpty())
        return;
    // E.g. 10 rows plus 3 hits inserts rows 10 to 12.
    beginInsertRows({}, int(m_hits.size()), int(m_hits.size() + hits.size() - 1));
    m_hits.append(hits);
    endInsertRows();
}

QVariant SearchHitsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const SearchHit &hit = m_hits[index.row()];
    // The range travels as a QPoint: x is the start, y the length.
    if (role == kMatchRole && index.column() == Text)
        return QPoint(int(hit.matchStart), int(hit.matchLength));
    // The Text tooltip shows the full text with its line breaks; other columns repeat what they
    // display.
    if (role == Qt::ToolTipRole)
        return index.column() == Text ? hit.text : data(index, Qt::DisplayRole);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Company:
        return companyName(m_companies, hit.book.company);
    case Year:
        return QString::number(hit.book.year);
    case Book:
        return QString::fromUtf8(bookKind(hit.book.kind)->displayName);
    case RunningNumber:
        return hit.runningNumber;
    case ColumnTitle:
        return hit.columnTitle;
    case Text:
        return oneLine(hit.text);
    }
    return {};
}

QVariant SearchHitsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("Društvo"), QStringLiteral("Godina"), QStringLiteral("Knjiga"),
                                    QStringLiteral("R. br."), QStringLiteral("Stupac"), QStringLiteral("Sadržaj")};
    return titles.value(section);
}

void MatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant match = index.data(SearchHitsModel::kMatchRole);
    // Cells without a match range are drawn by the default delegate.
    if (!match.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // With the text cleared, the style draws only the background, selection and focus; the layout
    // below draws the text itself.
    item.text.clear();
    item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    const QPoint range = match.toPoint();
    QTextLayout layout(text, item.font);
    QTextCharFormat marked;
    marked.setBackground(QColor(255, 230, 80));
    marked.setFontWeight(QFont::Bold);
    layout.setFormats({{range.x(), range.y(), marked}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A very wide line keeps the whole text on one unwrapped line.
    line.setLineWidth(1e6);
    layout.endLayout();
    const QRect area = item.rect.adjusted(4, 0, -4, 0);
    painter->save();
    painter->setClipRect(area);
    painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // Start the line so that the match stands in view in a narrow column.
    const double matchX = line.cursorToX(range.x());
    // E.g. with an area 300 wide and the match at x 500, 540 exceeds 300, so the shift is 400 and
    // the match lands at x 100, a third of the way in. A match at x 200 gives 240, so no shift.
    const double shift = matchX + 40 > area.width() ? matchX - area.width() / 3.0 : 0;
    layout.draw(painter, QPointF(area.left() - shift, area.top() + (area.height() - line.height()) / 2));
    painter->restore();
}
