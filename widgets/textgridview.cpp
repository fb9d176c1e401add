/*
 * A table view for a TextGridModel whose cells hold text of several lines: row 0 is hidden, the
 * other rows grow to fit their wrapped text, and column widths pass both ways between the model
 * and the header. Rows are fitted lazily: m_fittedRows keeps one flag per model row, paintEvent
 * and scrollTo fit only the unfitted rows about to be seen, and changes to data, columns, widths
 * or font clear the flags they touch. CellDelegate picks a date, whole-number or memo editor by
 * the view's column tests and converts line ends between CR LF and the editors' forms. TitleHeader
 * paints wrapped bold titles on the program blue.
 */
#include "textgridview.h"

#include "fieldtexts.h"
#include "looks.h"
#include "textgridmodel.h"

#include <QDateEdit>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTitleMargin = 2;
constexpr int kTitleFlags = Qt::AlignCenter | Qt::TextWordWrap;
// Room under the last line of a fitted row.
constexpr int kRowPadding = 2;

// Cells keep CR LF between lines; the text engine breaks lines at its own separator.
QString displayLines(const QString &text)
{
    // CR LF pairs are replaced first so that each makes one break, not two; a lone CR or LF then
    // makes a break too.
    const QString separator(QChar(QChar::LineSeparator));
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), separator);
    lines.replace(QChar(u'\r'), separator);
    lines.replace(QChar(u'\n'), separator);
    return lines;
}

// The text's size when wrapped the way the cells paint it: at word
// boundaries, so a word longer than the line runs wider than the line.
QSize wrappedTextSize(const QString &text, const QFont &font, int lineWidth)
{
    QTextLayout layout(displayLines(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal width = 0;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Clamped to 1, so a column no wider than its margins still gets a positive line width.
        line.setLineWidth(std::max(lineWidth, 1));
        // naturalTextWidth is the width the text really takes, which exceeds the set width when
        // one word is longer than the line.
        width = std::max(width, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    // Rounded up so that the fitted row and the fit test never fall short by a fraction of a
    // pixel.
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

// Opened on text that is no date, the picker must not replace it unless a date is picked.
class CellDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

    // The date the editor opened on: the cell's date, or today when the cell held none.
    QDate shownFirst;
    // Set when the cell held text that readDateText did not read as a date; then only a changed
    // date is written back.
    bool keepsText = false;
};

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TextGridView *view) : QStyledItemDelegate(view), m_view(view) {}

    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return displayLines(value.toString());
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (m_view->isDateColumn(index.column()))
            return dateEditor(parent);
        if (m_view->isWholeNumberColumn(index.column()))
            return wholeNumberEditor(parent);
        return textEditor(parent);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *dates = dynamic_cast<CellDateEdit *>(editor)) {
            const QDate date = readDateText(text);
            dates->setDate(date.isValid() ? date : QDate::currentDate());
            dates->shownFirst = dates->date();
            // An empty cell is not kept: committing the editor writes today's date into it.
            dates->keepsText = !text.isEmpty() && !date.isValid();
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(editor)) {
            lines->setPlainText(text);
            lines->selectAll();
        } else if (auto *number = qobject_cast<QLineEdit *>(editor)) {
            number->setText(text);
            number->selectAll();
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *dates = dynamic_cast<CellDateEdit *>(editor)) {
            // An unchanged date over kept text writes nothing, so the text stays; picking any
            // other date replaces it.
            if (!dates->keepsText || dates->date() != dates->shownFirst)
                model->setData(index, dateText(dates->date()));
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(editor)) {
            // The memo's LF line ends go back to the CR LF that the cells keep.
            model->setData(index, lines->toPlainText().replace(QChar(u'\n'), QStringLiteral("\r\n")));
        } else if (auto *number = qobject_cast<QLineEdit *>(editor); number && number->hasAcceptableInput()) {
            model->setData(index, number->text());
        }
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // The tooltip shows the whole cell only when its wrapped text is taller or wider than the
        // cell.
        if (m_view->cellTextFits(index.column(), index.row()))
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), index.data().toString(), view->viewport(), option.rect);
        return true;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // AlignTop keeps the first line at the top of a grown row, whatever alignment the view
        // gives the cell.
        option->displayAlignment = m_view->cellAlignment(index.column(), index.row()) | Qt::AlignTop;
        option->features |= QStyleOptionViewItem::WrapText;
    }

    // Enter ends the edit; with a modifier (Alt, Shift, Ctrl) it starts a new line.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *lines = qobject_cast<QPlainTextEdit *>(object);
        if (!lines || event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return QStyledItemDelegate::eventFilter(object, event);
        // The LF inserted here becomes CR LF in setModelData.
        if (key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier)) {
            lines->insertPlainText(QStringLiteral("\n"));
        } else {
            // commitData writes the memo through setModelData before closeEditor ends the edit.
            Q_EMIT commitData(lines);
            Q_EMIT closeEditor(lines, QAbstractItemDelegate::SubmitModelCache);
        }
        return true;
    }

private:
    static QWidget *dateEditor(QWidget *parent)
    {
        auto *editor = new CellDateEdit(parent);
        editor->setCalendarPopup(true);
        setCalendarLook(editor->calendarWidget());
        editor->setDisplayFormat(cellDateFormat());
        editor->setFrame(false);
        return editor;
    }

    static QWidget *wholeNumberEditor(QWidget *parent)
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The validator is parented to the editor and goes with it; it allows an empty field or up
        // to nine digits.
        editor->setValidator(new QRegularExpressionValidator(wholeNumberPattern(), editor));
        return editor;
    }

    static QWidget *textEditor(QWidget *parent)
    {
        auto *editor = new QPlainTextEdit(parent);
        editor->setFrameShape(QFrame::NoFrame);
        // Tab leaves the memo instead of inserting a tab character.
        editor->setTabChangesFocus(true);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->document()->setDocumentMargin(1);
        return editor;
    }

    // The owning view, asked for column kinds, alignment and whether a cell's text fits.
    TextGridView *m_view;
};

} // namespace

TitleHeader::TitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Titles cannot be clicked, so a click never sorts.
    setSectionsClickable(false);
    setSortIndicatorShown(false);
}

int TitleHeader::heightForTitles() const
{
    const QFontMetrics metrics(titleFont());
    int height = 0;
    for (int section = 0; section < count(); ++section) {
        // Each title wraps within its section less both margins; the unbounded height lets the
        // bounding rectangle report the full wrapped height.
        const QRect room(0, 0, sectionSize(section) - 2 * kTitleMargin, QWIDGETSIZE_MAX);
        height = std::max(height, metrics.boundingRect(room, kTitleFlags, title(section)).height());
    }
    // A tallest title of 30 pixels gives a 34-pixel header with the 2-pixel margins.
    return height + 2 * kTitleMargin;
}

void TitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // save and restore return the painter to its state for the next section.
    painter->save();
    painter->fillRect(rect, toColor(kProgramBlue));
    // A thin, slightly darkened white line at the right edge separates the sections on the blue.
    painter->setPen(QColor(Qt::white).darker(110));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->setFont(titleFont());
    painter->setPen(Qt::white);
    painter->drawText(rect.adjusted(kTitleMargin, kTitleMargin, -kTitleMargin, -kTitleMargin), kTitleFlags,
                      title(logicalIndex));
    painter->restore();
}

bool TitleHeader::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QHeaderView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    // logicalIndexAt gives -1 beyond the last section; the tooltip is then hidden and the event
    // taken.
    const int section = logicalIndexAt(help->pos());
    if (section < 0) {
        QToolTip::hideText();
        return true;
    }
    const QRect room = QRect(sectionViewportPosition(section), 0, sectionSize(section), height())
                           .adjusted(kTitleMargin, kTitleMargin, -kTitleMargin, -kTitleMargin);
    const QString text = title(section);
    const QRect needed = QFontMetrics(titleFont()).boundingRect(room, kTitleFlags, text);
    // The tooltip appears only when the title overflows its room in height or width.
    if (needed.height() <= room.height() && needed.width() <= room.width())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), room);
    return true;
}

QString TitleHeader::title(int logicalIndex) const
{
    // Titles pass through displayLines, so line ends in the header data wrap as they do in cells.
    return model() ? displayLines(model()->headerData(logicalIndex, Qt::Horizontal).toString()) : QString();
}

QFont TitleHeader::titleFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

TextGridView::TextGridView(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new TitleHeader(this));
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    // Per row, so that the scroll range does not move as rows are fitted.
    setVerticalScrollMode(ScrollPerItem);
    setWordWrap(true);
    setSortingEnabled(false);
    setItemDelegate(new CellDelegate(this));
    // Typing starts an edit, and the editors select all their text, so the typed key replaces the
    // cell's text.
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setGridStyle(Qt::SolidLine);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
    // A resize by the user is stored in the model; every resize clears all fitted rows, since
    // wrapping changes with the width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TextGridView::storeColumnWidth);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { forgetFittedRows(); });
}

void TextGridView::setGridModel(TextGridModel *model)
{
    m_model = model;
    setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &TextGridView::applyGridLayout);
    connect(model, &QAbstractItemModel::columnsInserted, this, &TextGridView::applyGridLayout);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TextGridView::applyGridLayout);
    connect(model, &TextGridModel::columnWidthChanged, this, &TextGridView::applyColumnWidth);

    connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetFittedRows(); });
    connect(model, &QAbstractItemModel::columnsInserted, this, [this] { forgetFittedRows(); });
    connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { forgetFittedRows(); });
    // Inserted rows get unfitted flags at their place, keeping the flags aligned with the model
    // rows; inserting rows 3..4 puts two false flags before the old row 3.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        m_fittedRows.insert(m_fittedRows.begin() + first, last - first + 1, false);
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        // last is inclusive, hence the +1.
        m_fittedRows.erase(m_fittedRows.begin() + first, m_fittedRows.begin() + last + 1);
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // A change with valid corners unfits only its rows; otherwise every row is
                // unfitted.
                if (topLeft.isValid() && bottomRight.isValid())
                    forgetFittedRows(topLeft.row(), bottomRight.row());
                else
                    forgetFittedRows();
            });
    // Applied once now for a model that already holds rows, then again on each reset or insert.
    applyGridLayout();
    forgetFittedRows();
}

Qt::Alignment TextGridView::cellAlignment(int, int) const
{
    return Qt::AlignLeft;
}

bool TextGridView::isDateColumn(int) const
{
    return false;
}

bool TextGridView::isWholeNumberColumn(int) const
{
    return false;
}

const QRegularExpression &wholeNumberPattern()
{
    // Anchored, so the whole text must be 0 to 9 digits; an empty text matches.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{0,9}")));
    return pattern;
}

void TextGridView::setTitleRowHeight(int height)
{
    horizontalHeader()->setFixedHeight(height);
}

int TextGridView::titleRowHeight() const
{
    return horizontalHeader()->height();
}

void TextGridView::fitTitleRowHeight()
{
    const auto *titles = static_cast<const TitleHeader *>(horizontalHeader());
    // Never lower than a default row: titles needing 18 pixels still get a 30-pixel header when 30
    // is the default row height.
    setTitleRowHeight(std::max(titles->heightForTitles(), verticalHeader()->defaultSectionSize()));
}

void TextGridView::fitRowHeights()
{
    // Clearing the flags is enough: the repaint that follows refits the visible rows.
    forgetFittedRows();
}

void TextGridView::fitRowHeight(int row)
{
    // Row 0 is hidden by applyGridLayout and never fitted; rows out of range are ignored.
    if (!m_model || row < 1 || row >= m_model->rowCount())
        return;
    setRowHeight(row, rowHeightForText(row));
    // The flag keeps later paints from measuring the row again until a change clears it.
    m_fittedRows[row] = true;
}

bool TextGridView::cellTextFits(int column, int row) const
{
    const QSize needed = textSize(m_model->cell(column, row), column);
    // The row height less the grid line must hold the wrapped height, and the widest line must fit
    // lineWidth.
    return needed.height() <= rowHeight(row) - gridLineWidth() && needed.width() <= lineWidth(column);
}

void TextGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Rows are fitted before the base class reads their positions to scroll.
    if (index.isValid())
        fitRowsAround(index.row());
    QTableView::scrollTo(index, hint);
}

void TextGridView::paintEvent(QPaintEvent *event)
{
    // Fitting here changes row heights before the base class paints, so this paint already uses
    // them.
    fitRowsInView();
    QTableView::paintEvent(event);
}

void TextGridView::changeEvent(QEvent *event)
{
    // A new font changes every wrapped size, so every row is refitted.
    if (event->type() == QEvent::FontChange)
        forgetFittedRows();
    QTableView::changeEvent(event);
}

void TextGridView::applyGridLayout()
{
    // Row 0 is never shown, and fitting starts at row 1.
    if (m_model->rowCount() > 0)
        setRowHidden(0, true);
    for (int column = 0; column < m_model->columnCount(); ++column)
        applyColumnWidth(column, m_model->grid().columnWidth(column));
}

void TextGridView::applyColumnWidth(int column, int width)
{
    // The flag tells storeColumnWidth that this resize comes from the model and must not be
    // written back to it.
    m_applyingWidths = true;
    setColumnWidth(column, width);
    m_applyingWidths = false;
}

void TextGridView::storeColumnWidth(int column, int, int newWidth)
{
    // Only resizes made outside applyColumnWidth, within the model's columns, reach the model.
    if (!m_applyingWidths && m_model && column < m_model->columnCount())
        m_model->setColumnWidth(column, newWidth);
}

void TextGridView::forgetFittedRows()
{
    // One false flag per model row, none without a model; the update makes paintEvent refit what
    // is seen.
    m_fittedRows.assign(m_model ? m_model->rowCount() : 0, false);
    viewport()->update();
}

void TextGridView::forgetFittedRows(int firstRow, int lastRow)
{
    // An inclusive range, with no repaint of its own; the view repaints changed data itself.
    std::fill(m_fittedRows.begin() + firstRow, m_fittedRows.begin() + lastRow + 1, false);
}

void TextGridView::fitRowsInView()
{
    if (!m_model)
        return;
    // rowAt(0) is the top visible row, or -1 when no row lies there.
    int row = rowAt(0);
    if (row < 0)
        return;
    // y starts at the top row's position, and rows are fitted until the viewport is filled; hidden
    // rows add no height.
    for (int y = rowViewportPosition(row); row < m_model->rowCount() && y < viewport()->height(); ++row) {
        if (isRowHidden(row))
            continue;
        if (!m_fittedRows[row])
            fitRowHeight(row);
        // The height is read after fitting, so a grown row pushes later rows down and fewer of
        // them get fitted.
        y += rowHeight(row);
    }
}

// Before a jump the rows that may end up in view are fitted, so that the
// target stays in view once they have grown. Fitted rows are never lower
// than the default height, so a page holds no more rows than this.
void TextGridView::fitRowsAround(int row)
{
    // A 300-pixel viewport with 30-pixel default rows reaches 11 rows on each side of the target.
    const int reach = viewport()->height() / std::max(verticalHeader()->defaultSectionSize(), 1) + 1;
    const int last = std::min(row + reach, m_model->rowCount() - 1);
    // Fitting starts no higher than row 1, skipping the hidden row 0.
    for (int near = std::max(row - reach, 1); near <= last; ++near) {
        if (!m_fittedRows[near])
            fitRowHeight(near);
    }
}

int TextGridView::gridLineWidth() const
{
    // One pixel for the grid line when the grid shows, which each cell gives up in width and
    // height.
    return showGrid() ? 1 : 0;
}

int TextGridView::lineWidth(int column) const
{
    // A column of 100 with the grid shown and a focus frame margin of 2 leaves 100 - 1 - 2 * 3 =
    // 93 pixels for text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return columnWidth(column) - gridLineWidth() - 2 * margin;
}

QSize TextGridView::textSize(const QString &text, int column) const
{
    // Empty text needs no room, so an empty cell fits any row.
    if (text.isEmpty())
        return {};
    return wrappedTextSize(text, font(), lineWidth(column));
}

int TextGridView::rowHeightForText(int row) const
{
    int height = 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // Hidden columns do not raise the row.
        if (!isColumnHidden(column))
            height = std::max(height, textSize(m_model->cell(column, row), column).height());
    }
    // A tallest cell of 40 pixels gives 40 + 1 + 2 = 43, unless the default row is taller.
    return std::max(height + gridLineWidth() + kRowPadding, verticalHeader()->defaultSectionSize());
}
