#include "clientimport.h"

#include "amounttext.h"
#include "cellvalues.h"
#include "fieldtexts.h"
#include "runningnumbers.h"
#include "textgridmodel.h"
#include "workbookerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

using C = ImportedColumn;

const QList<ImportKind> &importKinds()
{
    static const QList<ImportKind> kinds = {
        {
            .bookKind = 0,
            .documentFile = "roba_uvoz.xls",
            .paymentFile = "uplate.xls",
            .documentColumns = 10,
            .headingColumn = 6,
            .heading = "Zemlja",
            .firstDataRow = 2,
            .keyColumn = 3,
            .shapeMessageStart = "Dokumenti ",
            .columns = {
                {.bookColumn = 1, .source = C::Date, .first = 1},
                {.bookColumn = 2, .source = C::DatedPair, .first = 3, .second = 2},
                {.bookColumn = 3, .source = C::Cell, .first = 4},
                {.bookColumn = 4, .source = C::Cell, .first = 6},
                {.bookColumn = 5, .source = C::Amount, .first = 5},
                {.bookColumn = 8, .source = C::Payments},
                {.bookColumn = 11, .source = C::DatedPair, .first = 8, .second = 9},
                {.bookColumn = 12, .source = C::Cell, .first = 7},
            },
        },
        {
            .bookKind = 1,
            .documentFile = "roba_izvoz.xls",
            .paymentFile = "naplate.xls",
            .documentColumns = 8,
            .headingColumn = 0,
            .heading = "datum",
            .firstDataRow = 1,
            .keyColumn = 1,
            .shapeMessageStart = "Dokument ",
            .columns = {
                {.bookColumn = 1, .source = C::EntryDate},
                {.bookColumn = 2, .source = C::DatedPair, .first = 1, .second = 0},
                {.bookColumn = 3, .source = C::Cell, .first = 5},
                {.bookColumn = 5, .source = C::Amount, .first = 4},
                {.bookColumn = 8, .source = C::Payments},
                {.bookColumn = 11, .source = C::DatedPair, .first = 6, .second = 7},
            },
        },
        {
            .bookKind = 2,
            .documentFile = "usluge_uvoz.xls",
            .paymentFile = "uplate.xls",
            .documentColumns = 8,
            .headingColumn = 5,
            .heading = "Dobavljac",
            .firstDataRow = 2,
            .keyColumn = 3,
            .shapeMessageStart = "Dokument ",
            .columns = {
                {.bookColumn = 1, .source = C::Date, .first = 1},
                {.bookColumn = 2, .source = C::DatedPair, .first = 3, .second = 2},
                {.bookColumn = 3, .source = C::Cell, .first = 5},
                {.bookColumn = 4, .source = C::Cell, .first = 6},
                {.bookColumn = 5, .source = C::Amount, .first = 7},
                {.bookColumn = 8, .source = C::Payments},
            },
        },
    };
    return kinds;
}

constexpr int kPaymentColumns = 6;
constexpr int kPaymentDate = 0;
constexpr int kPaymentCurrency = 2;
constexpr int kPaymentAmount = 3;
constexpr int kPaymentDocument = 4;
constexpr int kPaymentColumnsRead[] = {kPaymentDate, kPaymentCurrency, kPaymentAmount, kPaymentDocument};
const QString kPaymentHeading = QStringLiteral("Datum placanja");

QString joined(const QString &folder, const QString &fileName)
{
    return folder + QDir::separator() + fileName;
}

QString notANumber(const QString &fileName, const SheetTable &table, int column, int row)
{
    return QStringLiteral("Iznos u tablici %1, u %2. retku, nije broj: \"%3\"")
        .arg(fileName)
        .arg(table.sheetRow(row))
        .arg(table.text(column, row));
}

// A date cell as the reader wrote it; a text that reads as a date as
// dd.MM.yyyy ("14.3.2025" -> "14.03.2025"). Nothing for a number or a text
// that is no date; the empty cell stays empty.
std::optional<QString> dateCellText(const SheetTable &table, int column, int row)
{
    const QString &text = table.text(column, row);
    if (text.isEmpty() || table.kind(column, row) == CellKind::Date)
        return text;
    if (table.kind(column, row) != CellKind::Text)
        return std::nullopt;
    const QDate date = readDateText(text);
    if (!date.isValid())
        return std::nullopt;
    return dateText(date);
}

QString notADate(const QString &fileName, const SheetTable &table, int column, int row)
{
    return QStringLiteral("Datum u tablici %1, u %2. retku, nije datum: \"%3\"")
        .arg(fileName)
        .arg(table.sheetRow(row))
        .arg(table.text(column, row));
}

// The first cell among the columns and rows given that holds an error value
// or a boolean, as a loading error; nothing when there is none.
std::optional<QString> notAValue(const SheetTable &table, const QString &path, const QList<int> &columns, int firstRow,
                                 int endRow)
{
    for (int row = firstRow; row < endRow; ++row)
        for (const int column : columns) {
            if (column >= table.columnCount())
                continue;
            const CellKind kind = table.kind(column, row);
            if (kind == CellKind::Error || kind == CellKind::Boolean)
                return notAValueError(path, table.sheetCellName(column, row), table.text(column, row));
        }
    return std::nullopt;
}

// The rows the walk over the documents imports: from the first data row to
// the first without a key.
int documentsEnd(const ImportKind &kind, const SheetTable &documents)
{
    int row = kind.firstDataRow;
    while (row < documents.rowCount() && kind.keyColumn < documents.columnCount() && !documents.text(kind.keyColumn, row).isEmpty())
        ++row;
    return row;
}

std::optional<QString> valuesMissing(const ImportKind &kind, const ClientTables &tables, const QString &documentPath,
                                     const QString &paymentPath)
{
    QList<int> documentColumns = {kind.keyColumn};
    for (const ImportedColumn &column : kind.columns) {
        if (column.source == C::Cell || column.source == C::Date || column.source == C::Amount)
            documentColumns << column.first;
        else if (column.source == C::DatedPair)
            documentColumns << column.first << column.second;
    }
    if (const auto failure = notAValue(tables.documents, documentPath, documentColumns, kind.firstDataRow,
                                       documentsEnd(kind, tables.documents)))
        return failure;
    return notAValue(tables.payments, paymentPath, QList<int>(std::begin(kPaymentColumnsRead), std::end(kPaymentColumnsRead)),
                     1, tables.payments.rowCount());
}

bool hasHeading(const SheetTable &table, int columns, int column, const QString &heading)
{
    return table.columnCount() == columns && table.rowCount() > 0 && table.text(column, 0) == heading;
}

} // namespace

const ImportKind *importKind(int bookKind)
{
    for (const ImportKind &kind : importKinds())
        if (kind.bookKind == bookKind)
            return &kind;
    return nullptr;
}

QString shownPath(const QString &folder, const QString &fileName)
{
    return QDir::toNativeSeparators(joined(folder, fileName));
}

QString workbookPath(const QString &folder, const QString &xlsName)
{
    const QString xls = joined(folder, xlsName);
    if (QFile::exists(xls))
        return xls;
    const QString xlsx = xls + u'x';
    return QFile::exists(xlsx) ? xlsx : QString();
}

QString missingTablesMessage(const ImportKind &kind, const QString &folder)
{
    return QStringLiteral("Dokument ") + shownPath(folder, QString::fromLatin1(kind.documentFile)) + QStringLiteral(" ili ")
           + shownPath(folder, QString::fromLatin1(kind.paymentFile)) + QStringLiteral(" ne postoji!");
}

bool loadClientTables(const ImportKind &kind, const QString &folder, ClientTables &tables, QString &error)
{
    const QString documents = workbookPath(folder, QString::fromLatin1(kind.documentFile));
    const QString payments = workbookPath(folder, QString::fromLatin1(kind.paymentFile));
    if (documents.isEmpty() || payments.isEmpty()) {
        error = missingTablesMessage(kind, folder);
        return false;
    }
    ClientTables loaded;
    if (!readSheet(documents, kShownSheet, loaded.documents, error) || !readSheet(payments, kShownSheet, loaded.payments, error))
        return false;
    if (const std::optional<QString> failure = valuesMissing(kind, loaded, documents, payments)) {
        error = *failure;
        return false;
    }
    loaded.documentFile = QFileInfo(documents).fileName();
    loaded.paymentFile = QFileInfo(payments).fileName();
    tables = loaded;
    return true;
}

bool hasExpectedShape(const ImportKind &kind, const ClientTables &tables)
{
    return hasHeading(tables.documents, kind.documentColumns, kind.headingColumn, QString::fromLatin1(kind.heading))
           && hasHeading(tables.payments, kPaymentColumns, kPaymentDate, kPaymentHeading);
}

QString shapeMessage(const ImportKind &kind, const QString &folder, const ClientTables &tables)
{
    const QString documents = tables.documentFile.isEmpty() ? QString::fromLatin1(kind.documentFile) : tables.documentFile;
    const QString payments = tables.paymentFile.isEmpty() ? QString::fromLatin1(kind.paymentFile) : tables.paymentFile;
    return QString::fromLatin1(kind.shapeMessageStart) + shownPath(folder, documents) + QStringLiteral(" ili ")
           + shownPath(folder, payments) + QStringLiteral(" nisu po propisu!");
}

PaymentLines::PaymentLines(const SheetTable &payments, const QString &fileName)
    : m_payments(payments), m_fileName(fileName)
{
    if (payments.columnCount() < kPaymentColumns)
        return;
    for (int row = 1; row < payments.rowCount(); ++row)
        if (!payments.text(kPaymentAmount, row).isEmpty())
            m_rows[payments.text(kPaymentDocument, row)] << row;
}

std::optional<QString> PaymentLines::NadjiPlacanja(const QString &documentNumber, QString &error) const
{
    QStringList lines;
    for (const int row : m_rows.value(documentNumber)) {
        const std::optional<QString> amount = amountOfCell(m_payments, kPaymentAmount, row);
        if (!amount) {
            error = notANumber(m_fileName, m_payments, kPaymentAmount, row);
            return std::nullopt;
        }
        const std::optional<QString> date = dateCellText(m_payments, kPaymentDate, row);
        if (!date) {
            error = notADate(m_fileName, m_payments, kPaymentDate, row);
            return std::nullopt;
        }
        lines << *date + QStringLiteral("; ") + *amount + u' ' + m_payments.text(kPaymentCurrency, row);
    }
    return lines.join(QStringLiteral("\r\n"));
}

std::optional<ImportedRows> buildImportedRows(const ImportKind &kind, const ClientTables &tables, const QDate &entryDate,
                                              int bookColumns, QString &error)
{
    const SheetTable &documents = tables.documents;
    const PaymentLines payments(tables.payments, tables.paymentFile);
    ImportedRows built;
    for (int row = kind.firstDataRow; row < documents.rowCount(); ++row) {
        const QString &key = documents.text(kind.keyColumn, row);
        if (key.isEmpty())
            break;
        QStringList bookRow(bookColumns);
        for (const ImportedColumn &column : kind.columns) {
            if (column.bookColumn >= bookColumns)
                continue;
            QString &cell = bookRow[column.bookColumn];
            switch (column.source) {
            case C::Cell:
                cell = documents.text(column.first, row);
                break;
            case C::Date:
            case C::DatedPair: {
                const int dateColumn = column.source == C::Date ? column.first : column.second;
                const std::optional<QString> date = dateCellText(documents, dateColumn, row);
                if (!date) {
                    error = notADate(tables.documentFile, documents, dateColumn, row);
                    return std::nullopt;
                }
                cell = column.source == C::Date ? *date : documents.text(column.first, row) + QStringLiteral("; ") + *date;
                break;
            }
            case C::Amount:
                if (!documents.text(column.first, row).isEmpty()) {
                    const std::optional<QString> amount = amountOfCell(documents, column.first, row);
                    if (!amount) {
                        error = notANumber(tables.documentFile, documents, column.first, row);
                        return std::nullopt;
                    }
                    cell = *amount + QStringLiteral(" EUR");
                }
                break;
            case C::Payments:
                if (const std::optional<QString> lines = payments.NadjiPlacanja(key, error))
                    cell = *lines;
                else
                    return std::nullopt;
                break;
            case C::EntryDate:
                cell = entryDate.toString(QStringLiteral("dd.MM.yyyy"));
                break;
            }
        }
        built.rows << bookRow;
        built.documentNumbers << key;
    }
    return built;
}

QStringList alreadyImported(const TextGridModel &book, const QStringList &documentNumbers)
{
    QSet<QString> inBook;
    for (int row = 1; row < book.rowCount() && book.columnCount() > 2; ++row)
        inBook.insert(book.cell(2, row).section(QStringLiteral("; "), 0, 0));
    QStringList found;
    QSet<QString> named;
    for (const QString &number : documentNumbers)
        if (inBook.contains(number) && !named.contains(number)) {
            named.insert(number);
            found << number;
        }
    return found;
}

bool appendImportedRows(TextGridModel &book, QList<QStringList> rows, QString &error)
{
    if (rows.isEmpty())
        return true;
    const bool intoEmptyEntry = book.rowCount() == 2 && hasNoEntries(book.grid());
    const std::optional<int> largest = intoEmptyEntry ? 0 : largestRunningNumber(book.grid(), error);
    if (!largest)
        return false;
    if (*largest > std::numeric_limits<int>::max() - rows.size()) {
        error = QStringLiteral("Redni broj je prevelik: %1").arg(qint64(*largest) + rows.size());
        return false;
    }
    for (int i = 0; i < rows.size(); ++i)
        rows[i][0] = QString::number(*largest + 1 + i);
    const int firstRow = intoEmptyEntry ? 1 : book.rowCount();
    const int added = static_cast<int>(rows.size()) - (intoEmptyEntry ? 1 : 0);
    if (added > 0)
        book.insertRows(book.rowCount(), added);
    book.setRows(firstRow, rows);
    return true;
}
