/*
 * Splits the input at a separator line into a saved mapping's JSON and a client's table, maps the
 * table into the book the mapping names, and checks the rows' shape, cells and reported places. It
 * then answers every date and decimal-mark question the first pass raised and maps again,
 * expecting no question left. Inputs without a separator, a known book kind or a readable table
 * pass unchecked.
 */
#include "fuzzchecks.h"

#include "catalogue.h"
#include "savedmappings.h"
#include "tablefile.h"
#include "tablemapping.h"

namespace {

// A saved mapping's JSON, then this line, then the client's table.
constexpr QByteArrayView kSeparator = "\n---\n";

QString checkRows(const MappedRows &mapped, int columns)
{
    if (mapped.rows.columnCount() != columns)
        return QStringLiteral("rows of %1 columns for a book of %2").arg(mapped.rows.columnCount()).arg(columns);
    // Keys are checked only when the mapping names a key column, as a negative keyBookColumn means
    // none.
    if (mapped.keyBookColumn >= 0 && mapped.keys.size() != mapped.rows.size())
        return QStringLiteral("%1 keys for %2 rows").arg(mapped.keys.size()).arg(mapped.rows.size());
    for (qsizetype row = 0; row < mapped.rows.size(); ++row)
        for (int column = 0; column < columns; ++column) {
            const QString cell = mapped.rows.cell(row, column);
            for (qsizetype at = 0; at < cell.size(); ++at) {
                const QChar c = cell[at];
                // CR and LF pass only as a CRLF pair, so "a\r\nb" passes while a lone "\n" or "\r"
                // fails as a control character.
                const bool lineBreak = (c == u'\r' && cell.mid(at, 2) == u"\r\n") || (c == u'\n' && at > 0 && cell[at - 1] == u'\r');
                if (c.unicode() < 0x20 && !lineBreak)
                    return QStringLiteral("control character %1 in a book cell").arg(c.unicode());
            }
        }
    for (const CellProblem &problem : mapped.problems)
        if (problem.row < 0 || problem.row >= mapped.rows.size() || problem.column < 0 || problem.column >= columns)
            return QStringLiteral("a problem placed outside the rows");
    // Only the row is bounded here; a changed-letters entry must also hold at least one change.
    for (const ChangedLetters &cell : mapped.changedLetters)
        if (cell.row < 0 || cell.row >= mapped.rows.size() || cell.changes.isEmpty())
            return QStringLiteral("changed letters placed outside the rows");
    return {};
}

} // namespace

// A saved mapping as any file may hold it, applied to any table: the rows
// fit the book, no control character reaches a cell, every problem and
// changed letter points at a cell, and choosing what was asked settles it.
QString checkMapping(QByteArrayView input)
{
    const qsizetype split = input.indexOf(kSeparator);
    if (split < 0)
        return {};
    std::optional<TableMapping> mapping = mappingFromJson(input.first(split).toByteArray());
    const BookKind *kind = mapping ? bookKind(mapping->bookKind) : nullptr;
    if (!kind)
        return {};
    QByteArray bytes = input.sliced(split + kSeparator.size()).toByteArray();
    SheetTable table;
    QString reason;
    // clientTextBytes may rewrite the bytes, so the CSV reader sees the prepared text.
    if (!clientTextBytes(bytes, reason) || !readCsvTable(bytes, table, reason))
        return {};
    const QStringList titles(kind->columnCount);
    MappedRows mapped = mapTable(*mapping, table, titles);
    if (const QString broken = checkRows(mapped, kind->columnCount); !broken.isEmpty())
        return broken;
    // Each ambiguous date column is answered with the first format that fits it below the heading
    // rows.
    for (const int column : mapped.ambiguousDateColumns)
        mapping->dateFormats.insert(column, fittingDateFormats(table, column, mapping->headingRows).first());
    for (const int column : mapped.ambiguousMarkColumns)
        mapping->decimalMarks.insert(column, QStringLiteral(","));
    mapped = mapTable(*mapping, table, titles);
    // The second pass must ask nothing, as every question now has an answer.
    if (!mapped.ambiguousDateColumns.isEmpty() || !mapped.ambiguousMarkColumns.isEmpty())
        return QStringLiteral("a column asked about again after its answer");
    return checkRows(mapped, kind->columnCount);
}
