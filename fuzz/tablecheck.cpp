#include "fuzzchecks.h"

#include "tablefile.h"

#include <algorithm>

namespace {

// Every cell inside the counts is read, so that the sanitizers see any cell
// the table lacks.
QString checkCells(const SheetTable &table)
{
    if (table.columnCount() < 0 || table.rowCount() < 0)
        return QStringLiteral("a table of %1 x %2 cells").arg(table.columnCount()).arg(table.rowCount());
    qsizetype characters = 0;
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column) {
            if (table.isNumber(column, row))
                return QStringLiteral("a text table with a number cell");
            characters += table.text(column, row).size();
        }
    return characters < 0 ? QStringLiteral("a negative size") : QString();
}

// A CSV's rows are named by the lines they begin on: each below the one
// before, and none past the text's last line.
QString checkLines(const SheetTable &table, QByteArrayView text)
{
    // CR LF counted twice: a bound, not the count.
    const qsizetype lines = std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r') + 1;
    int previous = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        const int line = table.sheetRow(row);
        if (line <= previous || line > lines)
            return QStringLiteral("row %1 named by line %2 after line %3").arg(row).arg(line).arg(previous);
        previous = line;
    }
    return {};
}

} // namespace

// A client's CSV or HTML text: read whole or refused with a reason, by both
// readers whatever the bytes, and told apart from workbooks by its bytes.
QString checkTextTable(QByteArrayView input)
{
    for (const auto read : {readCsvTable, readHtmlTable}) {
        SheetTable table;
        QString reason;
        if (!read(input, table, reason)) {
            if (reason.isEmpty())
                return QStringLiteral("a refused table without a reason");
            continue;
        }
        if (const QString broken = checkCells(table); !broken.isEmpty())
            return broken;
        if (read == readCsvTable)
            if (const QString broken = checkLines(table, input); !broken.isEmpty())
                return broken;
    }
    static_cast<void>(tableFormatOf(input));
    return {};
}
