/*
 * Defines the three client import kinds, each a document workbook and a payment workbook with a
 * mapping that turns each document and its payments into a book row. loadClientTables finds each
 * file as .xls or .xlsx, reads its shown sheet and refuses error or boolean cells the import would
 * read. hasExpectedShape then checks both tables against the kind. buildImportedRows maps the
 * documents with the entry date and the decimal marks chosen so far. repeatedDocuments and
 * rowsWithout drop documents already in the book, and appendImportedRows numbers the rest and puts
 * them in. ChosenMarks carries state between calls: each build records the columns still to ask
 * and reads the marks already chosen.
 */
#include "clientimport.h"

#include "codepage.h"
#include "booklimit.h"
#include "fieldtexts.h"
#include "runningnumbers.h"
#include "textgridmodel.h"
#include "workbookerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace {

// The client's dates are dd.MM.yyyy, as date cells or as texts: no column is
// left to the guess between day and month.
const QString kDotted = QStringLiteral("d.M.yyyy");

// A part that takes one table column as it stands.
FieldSource cell(int column)
{
    return {.kind = FieldSource::Column, .column = column};
}

// An amount part whose currency is the fixed text EUR rather than a column.
FieldSource inEuros(int column)
{
    return {.kind = FieldSource::Column, .column = column, .currencyKind = FieldSource::Fixed, .currencyText = QStringLiteral("EUR")};
}

// A fixed part with no text yet; withChoices writes the chosen entry date into it.
FieldSource entryDate()
{
    return {.kind = FieldSource::Fixed};
}

QMap<int, QString> dotted(std::initializer_list<int> columns)
{
    QMap<int, QString> formats;
    for (const int column : columns)
        formats.insert(column, kDotted);
    return formats;
}

// Payment table: 0 date, 2 currency, 3 amount, 4 the document's number; a
// row without an amount gives no line.
LinesMapping paymentLines()
{
    // The lines' bookColumn 8 is also how cellMessage tells a payment cell's problem from a
    // document's.
    return {
        .bookColumn = 8,
        .headingRows = 1,
        .matchColumn = 4,
        .parts = {cell(0), {.kind = FieldSource::Column, .column = 3, .currencyKind = FieldSource::Column, .currencyColumn = 2}},
        .dateFormats = dotted({0}),
    };
}

// What the kinds share: the walk ends at the first document without a
// number, each document's payments are its lines, and empty parts keep their
// places.
TableMapping documentMapping(TableMapping mapping)
{
    mapping.stopAtEmptyKey = true;
    mapping.lines = paymentLines();
    mapping.keepEmptyParts = true;
    return mapping;
}

const QList<ImportKind> &importKinds()
{
    // Built once on the first call and kept for the program's life, so importKind can hand out
    // pointers into it. In each mapping, parts name table columns and bookColumn names the book's
    // column. documentColumns, headingColumn and heading are what hasExpectedShape tests on the
    // first row.
    static const QList<ImportKind> kinds = {
        {
            .documentFile = "roba_uvoz.xls",
            .paymentFile = "uplate.xls",
            .documentColumns = 10,
            .headingColumn = 6,
            .heading = "Zemlja",
            .shapeMessageStart = "Dokumenti ",
            .mapping = documentMapping({
                .name = QStringLiteral("roba_uvoz"),
                .bookKind = 0,
                .headingRows = 2,
                .keyColumn = 3,
                .columns = {
                    {.bookColumn = 1, .parts = {cell(1)}},
                    {.bookColumn = 2, .parts = {cell(3), cell(2)}},
                    {.bookColumn = 3, .parts = {cell(4)}},
                    {.bookColumn = 4, .parts = {cell(6)}},
                    {.bookColumn = 5, .parts = {inEuros(5)}},
                    {.bookColumn = 11, .parts = {cell(8), cell(9)}},
                    {.bookColumn = 12, .parts = {cell(7)}},
                },
                .dateFormats = dotted({1, 2, 9}),
            }),
        },
        {
            .documentFile = "roba_izvoz.xls",
            .paymentFile = "naplate.xls",
            .documentColumns = 8,
            .headingColumn = 0,
            .heading = "datum",
            .shapeMessageStart = "Dokument ",
            .mapping = documentMapping({
                .name = QStringLiteral("roba_izvoz"),
                .bookKind = 1,
                .headingRows = 1,
                .keyColumn = 1,
                .columns = {
                    {.bookColumn = 1, .parts = {entryDate()}},
                    {.bookColumn = 2, .parts = {cell(1), cell(0)}},
                    {.bookColumn = 3, .parts = {cell(5)}},
                    {.bookColumn = 5, .parts = {inEuros(4)}},
                    {.bookColumn = 11, .parts = {cell(6), cell(7)}},
                },
                .dateFormats = dotted({0, 7}),
            }),
        },
        {
            .documentFile = "usluge_uvoz.xls",
            .paymentFile = "uplate.xls",
            .documentColumns = 8,
            .headingColumn = 5,
            .heading = "Dobavljac",
            .shapeMessageStart = "Dokument ",
            .mapping = documentMapping({
                .name = QStringLiteral("usluge_uvoz"),
                .bookKind = 2,
                .headingRows = 2,
                .keyColumn = 3,
                .columns = {
                    {.bookColumn = 1, .parts = {cell(1)}},
                    {.bookColumn = 2, .parts = {cell(3), cell(2)}},
                    {.bookColumn = 3, .parts = {cell(5)}},
                    {.bookColumn = 4, .parts = {cell(6)}},
                    {.bookColumn = 5, .parts = {inEuros(7)}},
                },
                .dateFormats = dotted({1, 2}),
            }),
        },
    };
    return kinds;
}

// The payment table's shape, the same for every kind.
constexpr int kPaymentColumns = 6;
constexpr int kPaymentHeadingColumn = 0;
const QString kPaymentHeading = QStringLiteral("Datum placanja");

QString joined(const QString &folder, const QString &fileName)
{
    return folder + QDir::separator() + fileName;
}

// The first cell among the columns and rows given that holds an error value
// or a boolean, as a loading error; nothing when there is none.
std::optional<QString> notAValue(const SheetTable &table, const QString &path, const QList<int> &columns, int firstRow,
                                 int endRow)
{
    // Rows come first, so the cell reported is the topmost. Within a row, columns are checked in
    // the order given, repeats included.
    for (int row = firstRow; row < endRow; ++row)
        for (const int column : columns) {
            // Columns past the table's width are skipped, not reported.
            if (column < 0 || column >= table.columnCount())
                continue;
            const CellKind kind = table.kind(column, row);
            if (kind == CellKind::Error || kind == CellKind::Boolean)
                return notAValueError(path, table.sheetCellName(column, row), table.text(column, row).toString());
        }
    return std::nullopt;
}

// The table columns the parts read.
QList<int> columnsRead(const QList<FieldSource> &parts)
{
    QList<int> columns;
    for (const FieldSource &part : parts) {
        if (part.kind == FieldSource::Column)
            columns << part.column;
        if (part.currencyKind == FieldSource::Column)
            columns << part.currencyColumn;
    }
    return columns;
}

// The rows the walk over the documents imports: up to the first without a key.
int documentsEnd(const TableMapping &mapping, const SheetTable &documents)
{
    // Same stop rule as stopAtEmptyKey, and a key of spaces only counts as empty. With the key
    // column past the table no row is taken. Cells below the end are never checked, so an error
    // value there does not fail the loading.
    int row = mapping.headingRows;
    while (row < documents.rowCount() && mapping.keyColumn < documents.columnCount()
           && !QStringView(documents.text(mapping.keyColumn, row)).trimmed().isEmpty())
        ++row;
    return row;
}

std::optional<QString> valuesMissing(const TableMapping &mapping, const ClientTables &tables, const QString &documentPath,
                                     const QString &paymentPath)
{
    // The key column is checked too, since every document reads it.
    QList<int> documentColumns = {mapping.keyColumn};
    for (const ColumnMapping &column : mapping.columns)
        documentColumns << columnsRead(column.parts);
    if (const auto failure = notAValue(tables.documents, documentPath, documentColumns, mapping.headingRows,
                                       documentsEnd(mapping, tables.documents)))
        return failure;
    // Every kind's mapping has lines, set by documentMapping.
    const LinesMapping &lines = *mapping.lines;
    // Every payment row after the headings is checked, with no stop at an empty cell.
    return notAValue(tables.payments, paymentPath, QList<int>{lines.matchColumn} << columnsRead(lines.parts),
                     lines.headingRows, tables.payments.rowCount());
}

bool hasHeading(const SheetTable &table, int columns, int column, const QString &heading)
{
    // The column count must match exactly, and the first row's cell must equal the heading
    // character for character.
    return table.columnCount() == columns && table.rowCount() > 0 && table.text(column, 0) == heading;
}

TableMapping withChoices(TableMapping mapping, const QDate &entryDate, const ChosenMarks &marks)
{
    // Works on a copy, so importKinds stays untouched and each call gets the current date and
    // marks.
    for (ColumnMapping &column : mapping.columns)
        for (FieldSource &part : column.parts)
            if (part.kind == FieldSource::Fixed)
                part.text = dateText(entryDate);
    mapping.decimalMarks = marks.documents;
    mapping.lines->decimalMarks = marks.payments;
    return mapping;
}

// A cell that cannot be read, named by its table's file, its spreadsheet row
// and its text. Error values and booleans never get here: the loading
// refuses them first.
QString cellMessage(const TableMapping &mapping, const ClientTables &tables, const CellProblem &problem)
{
    // Only the payment lines write book column 8, so a problem there belongs to the payment file.
    const bool inPayments = mapping.lines && problem.column == mapping.lines->bookColumn;
    const QString message = problem.fault == CellProblem::NotAnAmount
                                ? QStringLiteral("Iznos u tablici %1, u %2. retku, nije broj: \"%3\"")
                                : QStringLiteral("Datum u tablici %1, u %2. retku, nije datum: \"%3\"");
    return message.arg(inPayments ? tables.paymentFile : tables.documentFile, QString::number(problem.sheetRow), problem.text);
}

// The rows from `from` on, numbered from `firstNumber`: new rows go in
// whole, as one change, rather than cell by cell.
CellRows numberedFrom(const CellRows &rows, qsizetype from, int firstNumber)
{
    // Running numbers go into book column 0. A row set with no columns is left as it is.
    CellRows numbered = rows.sliced(from);
    for (qsizetype row = 0; row < numbered.size() && numbered.columnCount() > 0; ++row)
        numbered.setCell(row, 0, runningNumberText(firstNumber + int(row)));
    return numbered;
}

// A key read from a book cell whose first part it is, told apart from a
// shorter key that its own "; " would give by the parts that follow it.
QString keyReading(const QString &key, const QString &cell, bool beginsCell)
{
    // Worked: key A in the row's cell "A; X" reads as A, \x01 and 1. That matches a book cell "A;
    // Y", whose first beginning reads the same, but not "A; Y; Z", which reads as A with 2.
    if (!beginsCell)
        return cell;
    // The min keeps the slice inside a cell shorter than the key; the count is then 0.
    return key + u'\x01' + QString::number(QStringView(cell).sliced(std::min(key.size(), cell.size())).count(u"; "));
}

// Every key a book cell may hold: the cell whole, or each of its beginnings
// before a "; ".
QStringList keyReadings(const QString &cell, bool beginsCell)
{
    // Without beginsCell, only the whole cell is a key.
    if (!beginsCell)
        return {cell};
    QStringList readings{keyReading(cell, cell, true)};
    // Each "; " marks one more beginning. "A; B; C" gives itself with 0, A with 2 and "A; B" with
    // 1.
    for (qsizetype at = cell.indexOf(u"; "); at >= 0; at = cell.indexOf(u"; ", at + 1))
        readings << keyReading(cell.first(at), cell, true);
    return readings;
}

} // namespace

// Returns nothing for other book kinds; the pointer is into the static list.
const ImportKind *importKind(int bookKind)
{
    for (const ImportKind &kind : importKinds())
        if (kind.mapping.bookKind == bookKind)
            return &kind;
    return nullptr;
}

QString shownPath(const QString &folder, const QString &fileName)
{
    return QDir::toNativeSeparators(joined(folder, fileName));
}

// The .xls is taken when both exist.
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
    // Loaded into a local, so tables stays as it was on any failure. The error goes to readSheet
    // to fill.
    ClientTables loaded;
    if (!readSheet(documents, kShownSheet, loaded.documents, error) || !readSheet(payments, kShownSheet, loaded.payments, error))
        return false;
    if (const std::optional<QString> failure = valuesMissing(kind.mapping, loaded, documents, payments)) {
        error = *failure;
        return false;
    }
    // The names of the files actually read, .xls or .xlsx, which shapeMessage and cellMessage
    // show.
    loaded.documentFile = QFileInfo(documents).fileName();
    loaded.paymentFile = QFileInfo(payments).fileName();
    tables = loaded;
    return true;
}

bool hasExpectedShape(const ImportKind &kind, const ClientTables &tables)
{
    return hasHeading(tables.documents, kind.documentColumns, kind.headingColumn, QString::fromLatin1(kind.heading))
           && hasHeading(tables.payments, kPaymentColumns, kPaymentHeadingColumn, kPaymentHeading);
}

QString shapeMessage(const ImportKind &kind, const QString &folder, const ClientTables &tables)
{
    // Tables never loaded have no file names, so the kind's own names are shown then.
    const QString documents = tables.documentFile.isEmpty() ? QString::fromLatin1(kind.documentFile) : tables.documentFile;
    const QString payments = tables.paymentFile.isEmpty() ? QString::fromLatin1(kind.paymentFile) : tables.paymentFile;
    return QString::fromLatin1(kind.shapeMessageStart) + shownPath(folder, documents) + QStringLiteral(" ili ")
           + shownPath(folder, payments) + QStringLiteral(" nisu po propisu!");
}

std::optional<MappedRows> buildImportedRows(const ImportKind &kind, const ClientTables &tables, const QDate &entryDate,
                                            ChosenMarks &marks, int bookColumns, QString &error)
{
    // The decimal marks chosen so far go in through withChoices.
    MappedRows built = mapTable(withChoices(kind.mapping, entryDate, marks), tables.documents, QStringList(bookColumns),
                                &tables.payments);
    // These lists are replaced on every call, not added to.
    marks.documentsToAsk = built.ambiguousMarkColumns;
    marks.paymentsToAsk = built.ambiguousLineMarkColumns;
    // Cleared so that nothing returned with an empty error means asking, not a failure.
    error.clear();
    // Until then a column is read by a guess: no cell of it is judged yet.
    if (!marks.documentsToAsk.isEmpty() || !marks.paymentsToAsk.isEmpty())
        return std::nullopt;
    // Only the first problem is named.
    if (built.problems.isEmpty())
        return built;
    error = cellMessage(kind.mapping, tables, built.problems.first());
    return std::nullopt;
}

RepeatedDocuments repeatedDocuments(const TextGridModel &book, const MappedRows &mapped)
{
    RepeatedDocuments repeated;
    const int column = mapped.keyBookColumn;
    // Nothing counts as repeated when the key column lies outside the book or the built rows.
    if (column < 0 || column >= book.columnCount() || column >= mapped.rows.columnCount())
        return repeated;
    QSet<QString> inBook;
    // Book rows from 1 on; every reading of a cell is kept.
    for (int row = 1; row < book.rowCount(); ++row)
        for (const QString &key : keyReadings(book.cell(column, row), mapped.keyBeginsCell))
            inBook.insert(key);
    // An empty set of book keys matches nothing.
    if (inBook.isEmpty())
        return repeated;
    QSet<QString> named;
    for (qsizetype row = 0; row < mapped.keys.size() && row < mapped.rows.size(); ++row) {
        // The mapped key is reduced to CP1250 before it is matched and listed. A blank key is
        // never taken as repeated.
        const QString key = reduceToCp1250(mapped.keys[row]);
        if (key.trimmed().isEmpty() || !inBook.contains(keyReading(key, mapped.rows.cell(row, column), mapped.keyBeginsCell)))
            continue;
        // Rows are listed in ascending order, each once, as rowsWithout needs. Keys are listed
        // once each, in first-seen order.
        repeated.rows << row;
        if (!named.contains(key)) {
            named.insert(key);
            repeated.keys << key;
        }
    }
    return repeated;
}

CellRows rowsWithout(const CellRows &rows, const QList<qsizetype> &left)
{
    // Walks both lists together, so left must be ascending with each row once.
    CellRows kept(rows.columnCount());
    qsizetype next = 0;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (next < left.size() && left[next] == row) {
            ++next;
            continue;
        }
        kept.appendRow();
        for (int column = 0; column < rows.columnCount(); ++column)
            kept.setCell(kept.size() - 1, column, rows.cell(row, column));
    }
    return kept;
}

bool appendImportedRows(TextGridModel &book, const CellRows &rows, QString &error)
{
    if (rows.isEmpty())
        return true;
    // A book of exactly two rows with no entries has one empty entry at row 1, which the first
    // imported row fills.
    const bool intoEmptyEntry = book.rowCount() == 2 && hasNoEntries(book.grid());
    // An empty book counts from 0. Otherwise a running number that cannot be read fails with
    // largestRunningNumber's error.
    const std::optional<int> largest = intoEmptyEntry ? 0 : largestRunningNumber(book.grid(), error);
    if (!largest)
        return false;
    // For example, largest INT_MAX - 2 with three rows would number up to INT_MAX + 1, so it is
    // refused before any change.
    if (*largest > std::numeric_limits<int>::max() - rows.size()) {
        error = QStringLiteral("Redni broj je prevelik: %1").arg(qint64(*largest) + rows.size());
        return false;
    }
    // Counts only the rows that lengthen the book: one fewer when the first fills the empty entry.
    // Any refusal stops before a change is made.
    error = refusalToAddRows(book.grid(), rows.size() - (intoEmptyEntry ? 1 : 0));
    if (!error.isEmpty())
        return false;
    qsizetype inserted = 0;
    if (intoEmptyEntry) {
        QStringList entry = rows.row(0);
        entry[0] = runningNumberText(*largest + 1);
        book.setRows(1, {entry});
        inserted = 1;
    }
    // With an empty entry, that entry gets 1 and the rest start at 2. With largest 41 and no empty
    // entry, the rows get 42, 43 and on.
    book.insertFilledRows(book.rowCount(), numberedFrom(rows, inserted, *largest + 1 + int(inserted)));
    return true;
}
