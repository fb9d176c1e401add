/*
 * Moves texts between an entry window's fields and one book row. Each field is found by a name of
 * the mapping's prefix followed by a column number, and its widget kind (amount, date, memo, year
 * spin box, line edit) decides how its text is formatted and read. Grid_u_polja fills the fields
 * from a row and returns the cells it could not show; Polja_u_grid, given that list, writes the
 * fields back but skips those cells while their field still holds what emptying left, so an
 * unshown cell outlives a save that did not touch it. Free functions build one line from numbered
 * sub-fields and append it to a memo.
 */
#include "fieldmapping.h"

#include "fieldtexts.h"
#include "fieldwidgets.h"
#include "textgridmodel.h"

#include <QPlainTextEdit>
#include <QSpinBox>

#include <algorithm>

namespace {

// Memos separate their lines by LF; cells by CR LF.
QString cellLines(const QString &memoText)
{
    return QString(memoText).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString memoLines(const QString &cellText)
{
    return QString(cellText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString fieldText(const QWidget *field)
{
    // The specific kinds are tried before QLineEdit, so an AmountEdit or DateField is read in its
    // own form even if it also is a QLineEdit.
    if (auto *amount = qobject_cast<const AmountEdit *>(field))
        return amount->formattedText();
    if (auto *date = qobject_cast<const DateField *>(field))
        return date->isEmpty() ? QString() : dateText(date->date());
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return cellLines(memo->toPlainText());
    if (auto *year = qobject_cast<const QSpinBox *>(field))
        return year->text();
    if (auto *text = qobject_cast<const QLineEdit *>(field))
        return text->text();
    return {};
}

// False when the cell cannot be shown in the field; the field is then empty.
bool showCell(QWidget *field, const QString &cell)
{
    if (auto *amount = qobject_cast<AmountEdit *>(field)) {
        // An empty cell leaves the amount as clearField set it, and counts as shown.
        if (cell.isEmpty())
            return true;
        const std::optional<AmountValue> read = readAmountCell(cell);
        // A rate with a currency code is no rate: its cell is kept, not shown.
        if (!read || (amount->isRateField() && !read->code.isEmpty()))
            return false;
        amount->setAmount(*read);
        return true;
    }
    if (auto *date = qobject_cast<DateField *>(field)) {
        const QDate read = readDateText(cell);
        if (read.isValid())
            date->setDate(read);
        else
            date->clearDate();
        // A non-empty cell that does not read as a date leaves the field cleared and is reported
        // as not shown.
        return cell.isEmpty() || read.isValid();
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        memo->setPlainText(memoLines(cell));
    else if (auto *year = qobject_cast<QSpinBox *>(field); year && !cell.isEmpty())
        year->setValue(cell.toInt());
    else if (auto *text = qobject_cast<QLineEdit *>(field))
        text->setText(cell);
    return true;
}

} // namespace

QWidget *FieldMapping::columnField(int column) const
{
    // findChild searches all descendants by object name, e.g. prefix followed by "3" for column 3;
    // null when no such field exists.
    return m_window.findChild<QWidget *>(m_prefix + QString::number(column));
}

void FieldMapping::clearField(QWidget *field) const
{
    if (auto *date = qobject_cast<DateField *>(field))
        date->clearDate();
    else if (auto *amount = qobject_cast<AmountEdit *>(field))
        amount->setValue(0);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        memo->clear();
    else if (auto *year = qobject_cast<QSpinBox *>(field))
        year->setValue(m_bookYear);
    else if (auto *text = qobject_cast<QLineEdit *>(field))
        text->clear();
}

void FieldMapping::Polja_u_grid(TextGridModel &book, int row, const QList<UnshownCell> &unshownInRow) const
{
    // Column 0 is never mapped to a field.
    for (int column = 1; column < book.columnCount(); ++column) {
        QWidget *field = columnField(column);
        if (!field)
            continue;
        // A zero amount writes nothing, so the cell keeps whatever it held.
        if (auto *amount = qobject_cast<AmountEdit *>(field); amount && amount->amount().value == 0)
            continue;
        const QString text = fieldText(field);
        const auto stillEmptied = [&](const UnshownCell &unshown) {
            return unshown.column == column && unshown.emptiedField == text;
        };
        // If column 4 held a cell that could not be shown and its field still has the text
        // emptying gave it, the cell is left as it was.
        if (std::any_of(unshownInRow.begin(), unshownInRow.end(), stillEmptied))
            continue;
        book.setCell(column, row, text);
    }
}

QString FieldMapping::textsToWrite(int columnCount) const
{
    QString texts;
    // Field texts are joined with no separator, in column order.
    for (int column = 1; column < columnCount; ++column)
        if (const QWidget *field = columnField(column))
            texts += fieldText(field);
    return texts;
}

QList<UnshownCell> FieldMapping::Grid_u_polja(const TextGridModel &book, int row) const
{
    QList<UnshownCell> unshown;
    for (int column = 1; column < book.columnCount(); ++column) {
        QWidget *field = columnField(column);
        if (!field)
            continue;
        // Clearing first means a field whose cell cannot be shown stays empty, and the text read
        // just after is that emptied state for Polja_u_grid to compare.
        clearField(field);
        const QString &cell = book.cell(column, row);
        if (!showCell(field, cell))
            unshown << UnshownCell{.column = column, .cell = cell, .emptiedField = fieldText(field)};
    }
    return unshown;
}

void FieldMapping::PoljaIsprazni(const QString &currencyCode) const
{
    // Every descendant whose name starts with the prefix is emptied, not only the fields of a
    // column.
    for (QWidget *field : m_window.findChildren<QWidget *>()) {
        if (!field->objectName().startsWith(m_prefix))
            continue;
        if (auto *amount = qobject_cast<AmountEdit *>(field); amount && !amount->isRateField())
            amount->setAmount({0, currencyCode});
        else
            clearField(field);
    }
}

void FieldMapping::resetYearFields() const
{
    for (QSpinBox *year : m_window.findChildren<QSpinBox *>())
        if (year->objectName().startsWith(m_prefix))
            year->setValue(m_bookYear);
}

QString insertedLine(const QWidget &window, const QString &compositeName, int subFields)
{
    QList<SubFieldText> parts;
    for (int k = 1; k <= subFields; ++k) {
        // Sub-fields are named after the composite with _1, _2, and so on up to subFields.
        const QWidget *field = window.findChild<QWidget *>(compositeName + QLatin1Char('_') + QString::number(k));
        // A missing sub-field counts as plain text, and fieldText gives it an empty text.
        const bool plainText = !field
                               || (qobject_cast<const QLineEdit *>(field) && !qobject_cast<const AmountEdit *>(field)
                                   && !qobject_cast<const DateField *>(field));
        parts << SubFieldText{fieldText(field), plainText};
    }
    return compositeLine(parts);
}

void appendLine(QWidget &composite, const QString &line)
{
    auto *memo = qobject_cast<QPlainTextEdit *>(&composite);
    // A composite that is not a memo gets nothing.
    if (!memo)
        return;
    const QString text = memo->toPlainText();
    // Lines are joined by LF, the memo's own line form.
    memo->setPlainText(text.isEmpty() ? line : text + QLatin1Char('\n') + line);
}
