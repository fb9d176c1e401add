/*
 * Asks through a list dialog which decimal mark a table column's amounts use, showing one example
 * text from the column as each mark would read it.
 */
#include "columnquestions.h"

#include "amounttext.h"
#include "tablemapping.h"

#include <QInputDialog>

std::optional<QString> askDecimalMark(QWidget *window, const SheetTable &table, const QString &tableName, int column,
                                      int headingRows)
{
    const QString example = columnDecimalMark(table, column, headingRows).example;
    const auto reading = [&](QChar mark) {
        QString amount;
        // A text that does not read as an amount with that mark shows as "nije iznos".
        return appendAmount(amount, example, std::nullopt, mark) ? amount : QStringLiteral("nije iznos");
    };
    const QStringList shown{
        QStringLiteral("zarez: \"%1\" je %2").arg(example, reading(u',')),
        QStringLiteral("točka: \"%1\" je %2").arg(example, reading(u'.')),
    };
    bool chosen = false;
    const QString answer = QInputDialog::getItem(
        window, QStringLiteral("Decimalni znak"),
        QStringLiteral("Iznosi stupca %1 u tablici %2 ne pokazuju koji je znak decimalni. Koji je?")
            .arg(table.sheetColumnName(column), tableName),
        shown, 0, false, &chosen);
    if (!chosen)
        return std::nullopt;
    // The list cannot be edited, so the answer is one of the two items. Any answer but the dot
    // item gives a comma.
    return shown.indexOf(answer) == 1 ? QStringLiteral(".") : QStringLiteral(",");
}
