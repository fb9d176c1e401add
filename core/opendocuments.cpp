/*
 * Finds documents in books whose payments do not yet cover their amount. For one grid, each row
 * with an amount has its payment lines split into semicolon-separated parts. The first readable
 * amount and date are taken from each line, and the amounts in the document's currency are summed;
 * rows paid in full are dropped. findOpenDocuments reads only books whose kind has all three
 * columns, gathers their open documents and sorts them. openDocumentsTable turns the list into a
 * titled grid.
 */
#include "opendocuments.h"

#include "amounttext.h"
#include "catalogue.h"
#include "cellfile.h"
#include "fieldpanels.h"
#include "fieldtexts.h"
#include "textgrid.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QStringList linesOf(const QString &text)
{
    // Any of CR LF, CR or LF ends a line. Lines are trimmed and blank ones dropped, so a cell of
    // two payments with an empty line between them gives two lines.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    for (const QString &line : text.split(breaks))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

QStringList partsOf(const QString &line)
{
    QStringList parts;
    for (const QString &part : line.split(QLatin1Char(';')))
        parts << part.trimmed();
    return parts;
}

QDate firstDate(const QStringList &parts)
{
    for (const QString &part : parts)
        if (const QDate date = readDateText(part); date.isValid())
            return date;
    return {};
}

std::optional<AmountValue> firstAmount(const QStringList &parts)
{
    for (const QString &part : parts)
        if (const std::optional<AmountValue> amount = readWrittenAmount(part))
            return amount;
    return std::nullopt;
}

struct Payments {
    double sum = 0;
    QDate last;
    bool comparable = true;
    QStringList written;
};

Payments paymentsOf(const QString &cell, const QString &code)
{
    Payments payments;
    for (const QString &line : linesOf(cell)) {
        const QStringList parts = partsOf(line);
        const std::optional<AmountValue> amount = firstAmount(parts);
        payments.written << (amount ? amountText(*amount) : line);
        // One line without an amount, or in another currency, makes the whole cell not comparable.
        // It still goes into written, and only matching lines add to the sum and the last date.
        if (!amount || amount->code != code) {
            payments.comparable = false;
            continue;
        }
        payments.sum += amount->value;
        const QDate date = firstDate(parts);
        if (date.isValid() && (!payments.last.isValid() || date > payments.last))
            payments.last = date;
    }
    return payments;
}

bool covers(double paid, double amount)
{
    // Compared in whole hundredths: paid 99.999 rounds to 10000 and covers 100.00, while 99.99
    // gives 9999 and leaves the document open.
    return std::round(paid * 100) >= std::round(amount * 100);
}

} // namespace

std::optional<DocumentColumns> documentColumns(const BookKind &kind)
{
    const PanelDef &panel = panelFor(kind);
    const DocumentColumns columns{columnWithSubRole(panel, SubRole::DocumentDate), documentAmountColumn(panel),
                                  columnWithSubRole(panel, SubRole::PaymentAmount)};
    // A column of 0 counts as absent; column 0 holds the running number.
    if (columns.document == 0 || columns.amount == 0 || columns.payments == 0)
        return std::nullopt;
    return columns;
}

QList<OpenDocument> openDocumentsIn(const BookFile &book, const TextGrid &grid, const QDate &today)
{
    QList<OpenDocument> open;
    const std::optional<DocumentColumns> columns = documentColumns(*bookKind(book.kind));
    // A grid too narrow for the highest of the three columns yields no documents.
    if (!columns || grid.columnCount() <= std::max({columns->document, columns->amount, columns->payments}))
        return open;
    // Row 0 holds the titles.
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString amountCell = grid.cell(columns->amount, row).trimmed();
        if (amountCell.isEmpty())
            continue;
        OpenDocument document;
        document.book = book;
        document.row = row;
        document.runningNumber = grid.cell(0, row);
        const QStringList documentLines = linesOf(grid.cell(columns->document, row));
        document.document = documentLines.join(QStringLiteral(", "));
        // The date comes from the first line only: the first of its parts that reads as a date.
        document.documentDate = documentLines.isEmpty() ? QDate() : firstDate(partsOf(documentLines.first()));
        if (document.documentDate.isValid())
            document.days = document.documentDate.daysTo(today);
        document.amount = amountCell;
        const std::optional<AmountValue> amount = readAmountCell(amountCell);
        const Payments payments = paymentsOf(grid.cell(columns->payments, row), amount ? amount->code : QString());
        document.lastPayment = payments.last;
        // An unreadable amount or uncomparable payments keep the row, with the payments listed as
        // written; a comparable row that is fully paid is skipped.
        if (!amount || !payments.comparable) {
            document.comparable = false;
            document.paid = payments.written.join(QStringLiteral(", "));
            document.difference = kNotComparable;
        } else if (covers(payments.sum, amount->value)) {
            continue;
        } else {
            document.paid = amountText({payments.sum, amount->code});
            document.difference = amountText({amount->value - payments.sum, amount->code});
        }
        open.append(document);
    }
    return open;
}

QList<OpenDocument> findOpenDocuments(const QList<BookFile> &books, const QDate &today, WalkResult &walk)
{
    QList<BookFile> withDocuments;
    // Books whose kind lacks the document columns are left out before the walk, so they are never
    // read.
    for (const BookFile &book : books)
        if (documentColumns(*bookKind(book.kind)))
            withDocuments << book;
    QList<OpenDocument> open;
    walk = walkBooks(withDocuments, [&](const BookFile &book, const QByteArray &bytes) {
        TextGrid grid;
        if (readKeptCellBytes(bytes, grid))
            open += openDocumentsIn(book, grid, today);
        else
            walk.unreadable << QStringLiteral("Datoteka nije ispravna: ") + book.path;
    });
    // Walked by company, year, kind and row: a stable sort keeps that order among equals.
    std::stable_sort(open.begin(), open.end(), [](const OpenDocument &a, const OpenDocument &b) {
        // Comparable documents come first. Within each group, larger day counts come first, and
        // documents without a date, taken as the smallest count, go last.
        if (a.comparable != b.comparable)
            return a.comparable;
        return a.days.value_or(std::numeric_limits<qint64>::min()) > b.days.value_or(std::numeric_limits<qint64>::min());
    });
    return open;
}

TextGrid openDocumentsTable(const QList<OpenDocument> &documents, const QList<RegisteredCompany> &companies)
{
    // The title order is fixed: the header masks pick columns by position, with dates in 5 and 9,
    // amounts in 6 to 8, and whole numbers in 1, 3 and 10.
    const QStringList titles{QStringLiteral("Društvo"),        QStringLiteral("Godina"),  QStringLiteral("Knjiga"),
                             QStringLiteral("R. br."),         QStringLiteral("Isprava"), QStringLiteral("Datum isprave"),
                             QStringLiteral("Iznos"),          QStringLiteral("Plaćeno"), QStringLiteral("Razlika"),
                             QStringLiteral("Zadnje plaćanje"), QStringLiteral("Dana")};
    // One row for the titles plus one per document, and as many columns as titles.
    TextGrid table(80, int(titles.size()), int(documents.size()) + 1);
    for (int column = 0; column < titles.size(); ++column)
        table.setCell(column, 0, titles[column]);
    for (int i = 0; i < documents.size(); ++i) {
        const OpenDocument &document = documents[i];
        const QStringList cells{companyName(companies, document.book.company),
                                QString::number(document.book.year),
                                QString::fromUtf8(bookKind(document.book.kind)->displayName),
                                document.runningNumber,
                                document.document,
                                document.documentDate.isValid() ? dateText(document.documentDate) : QString(),
                                document.amount,
                                document.paid,
                                document.difference,
                                document.lastPayment.isValid() ? dateText(document.lastPayment) : QString(),
                                document.days ? QString::number(*document.days) : QString()};
        for (int column = 0; column < cells.size(); ++column)
            table.setCell(column, i + 1, cells[column]);
    }
    return table;
}
