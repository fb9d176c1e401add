/*
 * Tests the client import, which reads the documents and payments workbooks of three import kinds
 * from .xls or .xlsx files, builds book rows and appends them to a book. Each test builds sheets
 * in memory with documents and payments, and tryLoad writes them into a fresh folder under the
 * kind's documentFile and paymentFile names. loadClientTables then reads the files,
 * buildImportedRows maps the tables to rows with their keys, and appendImportedRows adds those
 * rows to a TextGridModel. The cases cover running numbers, the entry limit, amounts, dates, error
 * or boolean cells, the sheet shown on opening, the shape check, missing files and documents
 * already in the book.
 */
#include "booklimit.h"
#include "cellvalues.h"
#include "clientimport.h"
#include "localesupport.h"
#include "textgridmodel.h"
#include "workbookbuilder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The payments of the three kinds: two for D-1 in table order, one without an
// amount, one for "d-1" (another case), a text amount with a text date.
BookSheet payments()
{
    // Row 0 is the heading row and column 4 holds the document key. kPaymentLines shows that only
    // rows 1 and 4 reach D-1: the row without an amount and the "d-1" row add no line to it.
    return {.rows = {
        {txt("Datum placanja"), txt("x"), txt("Valuta"), txt("Iznos"), txt("Dokument"), txt("y")},
        {date(QDate(2024, 3, 10)), {}, txt("EUR"), num(100.5), txt("D-1"), {}},
        {date(QDate(2024, 3, 11)), {}, txt("EUR"), {}, txt("D-1"), {}},
        {date(QDate(2024, 3, 12)), {}, txt("EUR"), num(999), txt("d-1"), {}},
        {txt("13.3.2024"), {}, txt("USD"), txt("1.234,56"), txt("D-1"), {}},
    }};
}

// Documents with headings in rows 0 and 1 (goods import, services) or row 0
// (goods export); an empty key ends the walk although a row follows.
BookSheet documents(int kind)
{
    // Kind 1 has one heading row. Its date column gives the document date in "D-1; 01.03.2024",
    // and the book's date column gets the date passed to buildImportedRows. Row 3 has an empty key
    // in column 1, so D-3 is never read. The formula value shows as "7.345,67 EUR".
    if (kind == 1)
        return {.rows = {
            {txt("datum"), txt("Broj"), txt("a"), txt("b"), txt("Iznos"), txt("Kupac"), txt("JCD"), txt("JCD datum")},
            {date(QDate(2024, 3, 1)), txt("D-1"), {}, {}, formula(7345.6700000000001), txt("Kupac Čakovec"), txt("J1"), date(QDate(2024, 3, 2))},
            {date(QDate(2024, 3, 3)), txt("D-2"), {}, {}, txt("1.234,56"), txt("Drugi"), txt("J2"), txt("4.3.2024.")},
            {{}, {}, {}, {}, num(5), txt("ne"), {}, {}},
            {date(QDate(2024, 3, 4)), txt("D-3"), {}, {}, num(1), txt("iza praznog"), {}, {}},
        }};
    // Row 1 is the subheading. Row 4 has no key cell, so the walk stops before D-3. Row 3 gives
    // the text date "3.3.2024" as "03.03.2024" and the text amount "1.234,56" as "1.234,56 EUR",
    // as goldenRows(0) shows.
    if (kind == 0)
        return {.rows = {
            {txt("r"), txt("Datum"), txt("Datum isprave"), txt("Broj"), txt("Dobavljac"), txt("Iznos"), txt("Zemlja"), txt("Podrijetlo"), txt("JCD"), txt("JCD datum")},
            {txt("podnaslov")},
            {txt("1"), date(QDate(2024, 3, 1)), date(QDate(2024, 2, 28)), txt("D-1"), txt("Šećer d.o.o."), formula(7345.6700000000001), txt("Slovenija"), txt("Italija"), txt("J1"), date(QDate(2024, 3, 2))},
            {txt("2"), txt("3.3.2024"), date(QDate(2024, 3, 3)), txt("D-2"), txt("Drugi"), txt("1.234,56"), txt("Austrija"), txt("Austrija"), txt("J2"), txt("4.3.2024.")},
            {txt("3")},
            {txt("4"), {}, {}, txt("D-3")},
        }};
    // Kind 2: row 4 is empty and ends the walk. D-2 has no amount, so the amount cell of its book
    // row stays empty in goldenRows(2).
    return {.rows = {
        {txt("r"), txt("Datum"), txt("Datum isprave"), txt("Broj"), txt("x"), txt("Dobavljac"), txt("Zemlja"), txt("Iznos")},
        {txt("podnaslov")},
        {txt("1"), date(QDate(2024, 3, 1)), date(QDate(2024, 2, 28)), txt("D-1"), {}, txt("Usluge Đakovo"), txt("Njemačka"), num(12)},
        {txt("2"), date(QDate(2024, 3, 3)), date(QDate(2024, 3, 3)), txt("D-2"), {}, txt("Drugi"), txt("Austrija"), {}},
        {},
        {txt("4"), {}, {}, txt("D-3")},
    }};
}

// The D-1 payments that have an amount, in table order and joined by CR LF. Each line is
// "dd.MM.yyyy; amount currency", with a decimal comma and thousands dots.
const QString kPaymentLines = "10.03.2024; 100,50 EUR\r\n13.03.2024; 1.234,56 USD";

// The whole book after importing into a book without entries.
QList<QStringList> goldenRows(int kind)
{
    // Column 0 is the running number and column 2 joins the document number with the document
    // date. Column 8 takes the payment lines, and column 11 joins the declaration number with its
    // date.
    if (kind == 0)
        return {
            {"1", "01.03.2024", "D-1; 28.02.2024", "Šećer d.o.o.", "Slovenija", "7.345,67 EUR", "", "", kPaymentLines, "", "", "J1; 02.03.2024", "Italija", ""},
            {"2", "03.03.2024", "D-2; 03.03.2024", "Drugi", "Austrija", "1.234,56 EUR", "", "", "", "", "", "J2; 04.03.2024", "Austrija", ""},
        };
    // Column 1 is 20.04.2024, the date the golden test passes to buildImportedRows, and not a date
    // from the table. Kind 1 leaves country and origin empty.
    if (kind == 1)
        return {
            {"1", "20.04.2024", "D-1; 01.03.2024", "Kupac Čakovec", "", "7.345,67 EUR", "", "", kPaymentLines, "", "", "J1; 02.03.2024", "", ""},
            {"2", "20.04.2024", "D-2; 03.03.2024", "Drugi", "", "1.234,56 EUR", "", "", "", "", "", "J2; 04.03.2024", "", ""},
        };
    // Rows of 11 cells, matching bookColumns(2); the number 12 shows as "12,00 EUR".
    return {
        {"1", "01.03.2024", "D-1; 28.02.2024", "Usluge Đakovo", "Njemačka", "12,00 EUR", "", "", kPaymentLines, "", ""},
        {"2", "03.03.2024", "D-2; 03.03.2024", "Drugi", "Austrija", "", "", "", "", "", ""},
    };
}

// Collects the book's text from row 1 down; row 0 is the heading row, which makeBook never fills.
QList<QStringList> entries(const TextGridModel &book)
{
    QList<QStringList> rows;
    // TextGridModel::cell takes the column first, then the row.
    for (int r = 1; r < book.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < book.columnCount(); ++c)
            row << book.cell(c, r);
        rows << row;
    }
    return rows;
}

// Writes the rows below row 0 in one edit. A row shorter than the column count leaves its
// remaining cells empty.
void makeBook(TextGridModel &book, int columns, const QList<QStringList> &rows)
{
    book.edit([&](TextGrid &grid) {
        grid.setColumnCount(columns);
        // One row more than the entries, for the heading row.
        grid.setRowCount(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                grid.setCell(c, r + 1, rows[r][c]);
    });
}

// The services book has 11 columns and the other kinds 14, the widths of the goldenRows rows.
int bookColumns(int kind)
{
    return kind == 2 ? 11 : 14;
}

} // namespace

class TestClientImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test runs once per locale row, and init applies that row's locale before each test
    // function.
    void initTestCase_data() { addMachineLocaleRows(); }
    void init() { useMachineLocale(); }
    void goldenRowsOfEachKind_data();
    void goldenRowsOfEachKind();
    void numbersFollowTheBook();
    void rowsPastTheMostEntriesAreNotAppended();
    void amountThatIsNoNumberAppendsNothing_data();
    void amountThatIsNoNumberAppendsNothing();
    void valueCellsOnlyWhereTheImportReads_data();
    void valueCellsOnlyWhereTheImportReads();
    void amountsAsTheSpreadsheetShowsThem_data();
    void amountsAsTheSpreadsheetShowsThem();
    void spreadsheetRounding_data();
    void spreadsheetRounding();
    void textDates_data();
    void textDates();
    void emptyPartsKeepTheirPlaces_data();
    void emptyPartsKeepTheirPlaces();
    void shownSheetOfEachWorkbook();
    void shapeCheck();
    void missingTablesAreNamedAsXls();
    void documentsAlreadyInTheBook();

private:
    // On a failed load this only warns and returns empty tables, so the failure shows up in a
    // later comparison.
    ClientTables load(int kind, const QString &suffix, const BookSheet &docs, const BookSheet &pays = payments())
    {
        ClientTables tables;
        QString error;
        if (!tryLoad(kind, suffix, BookWorkbook{.sheets = {docs}}, BookWorkbook{.sheets = {pays}}, tables, error))
            qWarning() << error;
        return tables;
    }
    bool tryLoad(int kind, const QString &suffix, const BookWorkbook &docs, const BookWorkbook &pays, ClientTables &tables,
                 QString &error)
    {
        // A fresh numbered subfolder for each call keeps files of earlier calls out of this load.
        const ImportKind &k = *importKind(kind);
        m_folder = m_dir.path() + "/" + QString::number(m_folders++);
        QDir().mkpath(m_folder);
        // Picks the .xls or .xlsx writer by the suffix of the case.
        const auto bytes = [&](const BookWorkbook &book) { return suffix == ".xls" ? xlsBytes(book) : xlsxBytes(book); };
        // The kind's file names end in ".xls", as the error messages show, so appending "x" gives
        // the .xlsx name.
        const QString xlsSuffix = suffix == ".xls" ? "" : "x";
        // If either file cannot be written, nothing is loaded.
        if (!writeFile(m_folder + "/" + k.documentFile + xlsSuffix, bytes(docs))
            || !writeFile(m_folder + "/" + k.paymentFile + xlsSuffix, bytes(pays)))
            return false;
        return loadClientTables(k, m_folder, tables, error);
    }
    // A cell of the first book row the documents give, or the error.
    QString firstRowCell(int kind, const BookSheet &docs, const BookSheet &pays, const QString &suffix, int column)
    {
        const ClientTables tables = load(kind, suffix, docs, pays);
        QString error;
        ChosenMarks marks;
        const auto built = buildImportedRows(*importKind(kind), tables, QDate(), marks, bookColumns(kind), error);
        // CellRows::cell takes the row first. Returning the error text when nothing was built lets
        // one QCOMPARE check either a value or a failure message.
        return built && !built->rows.isEmpty() ? built->rows.cell(0, column) : error;
    }

    QTemporaryDir m_dir;
    // The folder of the latest load; valueCellsOnlyWhereTheImportReads builds its expected error
    // path from it.
    QString m_folder;
    // Counts loads, giving each one a subfolder named 0, 1, 2, and so on.
    int m_folders = 0;
};

void TestClientImport::goldenRowsOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("suffix");
    // Six rows: three kinds times two file formats.
    for (int kind = 0; kind < 3; ++kind)
        for (const QString suffix : {".xls", ".xlsx"})
            QTest::newRow(qPrintable(QString("kind %1 %2").arg(kind).arg(suffix))) << kind << suffix;
}

void TestClientImport::goldenRowsOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(QString, suffix);
    const ClientTables tables = load(kind, suffix, documents(kind));
    // The golden sheets must pass the heading and width check before any rows are built.
    QVERIFY(hasExpectedShape(*importKind(kind), tables));
    QString error;
    ChosenMarks marks;
    const auto built = buildImportedRows(*importKind(kind), tables, QDate(2024, 4, 20), marks, bookColumns(kind), error);
    QVERIFY2(built, qPrintable(error));
    // D-3 is never built, in any kind, because an empty key comes before it.
    QCOMPARE(built->keys, QStringList({"D-1", "D-2"}));
    TextGridModel book(80);
    // The book has one empty entry. The comparison expects exactly the two imported rows, numbered
    // from 1, so that empty entry does not remain in front of them.
    makeBook(book, bookColumns(kind), {{}});
    QVERIFY(appendImportedRows(book, built->rows, error));
    QCOMPARE(entries(book), goldenRows(kind));
}

void TestClientImport::numbersFollowTheBook()
{
    const ClientTables tables = load(0, ".xls", documents(0));
    QString error;
    ChosenMarks marks;
    const auto built = buildImportedRows(*importKind(0), tables, QDate(), marks, 14, error);
    TextGridModel book(80);
    // The numbers continue from 7, the largest number, rather than from 3 in the last row: the
    // imported rows get 8 and 9.
    makeBook(book, 14, {{"7", "x"}, {"3", "y"}});
    QVERIFY(appendImportedRows(book, built->rows, error));
    // One heading row, two entries and two imported rows.
    QCOMPARE(book.rowCount(), 5);
    QCOMPARE(book.cell(0, 3), "8");
    QCOMPARE(book.cell(0, 4), "9");
    // Existing entries keep their cells.
    QCOMPARE(book.cell(1, 1), "x");
    QCOMPARE(book.cell(3, 3), "Šećer d.o.o.");

    makeBook(book, 14, {{"7"}, {"abc"}});
    // A running number that is not a number refuses the whole append; the message counts it as the
    // 2nd entry.
    QVERIFY(!appendImportedRows(book, built->rows, error));
    QCOMPARE(error, "Redni broj u 2. retku nije broj: \"abc\"");
    // Still the heading row and two entries: nothing was appended.
    QCOMPARE(book.rowCount(), 3);
}

void TestClientImport::rowsPastTheMostEntriesAreNotAppended()
{
    const ClientTables tables = load(0, ".xls", documents(0));
    QString error;
    ChosenMarks marks;
    const auto built = buildImportedRows(*importKind(0), tables, QDate(), marks, 14, error);
    QCOMPARE(built->rows.size(), 2);
    TextGridModel book(80);
    makeBook(book, 14, {{"7", "x"}});
    // The padding rows are empty, so the numbering still continues from 7 in row 1.
    book.setRowCount(kMaxBookEntries);
    // rowCount includes the heading row, so this book holds kMaxBookEntries - 1 entries. Two more
    // would make 1.000.001, above the 1.000.000 the message gives as the limit.
    QVERIFY(!appendImportedRows(book, built->rows, error));
    QCOMPARE(error, "Knjiga je prevelika: imala bi 1.000.001 zapisa, a može imati najviše 1.000.000. Ništa nije "
                    "dodano.");
    QCOMPARE(book.rowCount(), kMaxBookEntries);

    // One entry fewer leaves room for exactly the two imported rows.
    book.setRowCount(kMaxBookEntries - 1);
    QVERIFY2(appendImportedRows(book, built->rows, error), qPrintable(error));
    QCOMPARE(book.rowCount(), kMaxBookEntries + 1);
    // The second imported row lands in the last row and gets 9.
    QCOMPARE(book.cell(0, kMaxBookEntries), "9");
}

void TestClientImport::amountThatIsNoNumberAppendsNothing_data()
{
    QTest::addColumn<bool>("inPayments");
    QTest::addColumn<QString>("message");
    // Sheet row index 3, D-2's row in the services table, is reported as its 4th row.
    QTest::newRow("document") << false << "Iznos u tablici usluge_uvoz.xls, u 4. retku, nije broj: \"12a\"";
    // Sheet row index 2 is reported as the 3rd row. The bad amount is given key D-2, so it belongs
    // to a document of the table.
    QTest::newRow("payment") << true << "Iznos u tablici uplate.xls, u 3. retku, nije broj: \"dvadeset\"";
}

void TestClientImport::amountThatIsNoNumberAppendsNothing()
{
    QFETCH(bool, inPayments);
    QFETCH(QString, message);
    BookSheet docs = documents(2);
    BookSheet pays = payments();
    if (inPayments)
        pays.rows[2][3] = txt("dvadeset"), pays.rows[2][4] = txt("D-2");
    else
        docs.rows[3][7] = txt("12a");
    const ClientTables tables = load(2, ".xls", docs, pays);
    QString error;
    ChosenMarks marks;
    // One amount that is not a number makes buildImportedRows fail as a whole.
    QVERIFY(!buildImportedRows(*importKind(2), tables, QDate(), marks, 11, error));
    QCOMPARE(error, message);
}

// A pasted #N/A or a typed TRUE where the import reads a value fails the
// loading; in a column it never reads, or below the last document, it does not.
void TestClientImport::valueCellsOnlyWhereTheImportReads_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("inPayments");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<BookCell>("cell");
    QTest::addColumn<QString>("failure");
    for (const QString suffix : {".xls", ".xlsx"}) {
        // Each case name gets the suffix so that both formats' rows are unique. Zero-based sheet
        // positions map to cell names: row 3, column 5 is F4. Column 0 of the documents is the
        // running number, which the import never reads. Row 5 lies below the empty key that ends
        // the walk.
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(suffix + " " + name)); };
        *row("#N/A as an amount") << suffix << false << 3 << 5 << errorValue(0x2A) << "roba_uvoz:ćelija F4 sadrži #N/A";
        *row("TRUE as a document number") << suffix << false << 2 << 3 << boolean(true) << "roba_uvoz:ćelija D3 sadrži TRUE";
        *row("#DIV/0! as a payment amount") << suffix << true << 1 << 3 << errorValue(0x07) << "uplate:ćelija D2 sadrži #DIV/0!";
        *row("FALSE as a payment date") << suffix << true << 4 << 0 << boolean(false) << "uplate:ćelija A5 sadrži FALSE";
        *row("#N/A in the column not read") << suffix << false << 2 << 0 << errorValue(0x2A) << "";
        *row("#N/A below the last document") << suffix << false << 5 << 5 << errorValue(0x2A) << "";
        *row("TRUE in a payment column not read") << suffix << true << 1 << 5 << boolean(true) << "";
    }
}

void TestClientImport::valueCellsOnlyWhereTheImportReads()
{
    QFETCH(QString, suffix);
    QFETCH(bool, inPayments);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(BookCell, cell);
    QFETCH(QString, failure);
    BookSheet docs = documents(0);
    BookSheet pays = payments();
    BookSheet &sheet = inPayments ? pays : docs;
    // Widens short rows, such as {txt("3")}, so that the target column exists.
    sheet.rows[row].resize(std::max<qsizetype>(sheet.rows[row].size(), column + 1));
    sheet.rows[row][column] = cell;
    ClientTables tables;
    QString error;
    // tryLoad is called directly because load would only warn about the failure.
    const bool loaded = tryLoad(0, suffix, BookWorkbook{.sheets = {docs}}, BookWorkbook{.sheets = {pays}}, tables, error);
    if (failure.isEmpty()) {
        QVERIFY2(loaded, qPrintable(error));
        return;
    }
    QVERIFY(!loaded);
    // The part of failure before ':' is the file's base name; the suffix decides whether it ends
    // in .xls or .xlsx.
    const QString file = failure.section(':', 0, 0) + ".xls" + (suffix == ".xls" ? "" : "x");
    QCOMPARE(error, "Datoteku " + QDir::toNativeSeparators(m_folder + "/" + file) + " nije moguće učitati: "
                        + failure.section(':', 1) + " umjesto broja, datuma ili teksta.");
    // A failed load leaves the document table empty.
    QCOMPARE(tables.documents.rowCount(), 0);
}

// The book gets the cents the spreadsheet shows, in documents and payments.
void TestClientImport::amountsAsTheSpreadsheetShowsThem_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("amount");
    for (const QString suffix : {".xls", ".xlsx"})
        for (const auto &[stored, amount] : {std::pair{0.285, "0,29"}, {1.115, "1,12"}, {4.015, "4,02"}, {2.675, "2,68"},
                                             {-1.005, "-1,01"}, {1234567.125, "1.234.567,13"}})
            QTest::addRow("%s %s", qPrintable(suffix), amount) << suffix << stored << QString(amount);
}

void TestClientImport::amountsAsTheSpreadsheetShowsThem()
{
    QFETCH(QString, suffix);
    QFETCH(double, stored);
    QFETCH(QString, amount);
    BookSheet docs = documents(2);
    // In kind 2, column 7 of the D-1 row holds the amount; here it is a plain number, while the
    // payment gets the same value as a formula result.
    docs.rows[2][7] = num(stored);
    BookSheet pays = payments();
    pays.rows[1][3] = formula(stored);
    // Book column 5 holds the document amount with its currency.
    QCOMPARE(firstRowCell(2, docs, pays, suffix, 5), amount + " EUR");
    // The first line of book column 8 is the first D-1 payment.
    QCOMPARE(firstRowCell(2, docs, pays, suffix, 8).section("\r\n", 0, 0), "10.03.2024; " + amount + " EUR");
}

void TestClientImport::spreadsheetRounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("0.285") << 0.285 << 0.29;
    QTest::newRow("1.115") << 1.115 << 1.12;
    QTest::newRow("4.015") << 4.015 << 4.02;
    QTest::newRow("negative") << -4.015 << -4.02;
    // 0.1 + 0.2 is stored slightly above 0.3 and must still come out as 0.3.
    QTest::newRow("sum in binary") << 0.1 + 0.2 << 0.3;
    QTest::newRow("below a half cent") << 1.00499999 << 1.0;
    QTest::newRow("tiny") << 1e-12 << 0.0;
    QTest::newRow("large") << 9876543210.125 << 9876543210.13;
    QTest::newRow("whole") << 42.0 << 42.0;
}

void TestClientImport::spreadsheetRounding()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    // QCOMPARE compares doubles with a fuzzy comparison, so the expected values can be written as
    // decimal literals.
    QCOMPARE(roundedToCentsAsShown(value), rounded);
}

// A date typed as text reaches the book as dd.MM.yyyy, a date cell without
// its time of day; a text or a number that is no date is refused like an
// amount that is no number.
void TestClientImport::textDates_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<BookCell>("cell");
    QTest::addColumn<QString>("result");
    for (const QString suffix : {".xls", ".xlsx"}) {
        // The file named in the message is the one actually written, with .xls or .xlsx.
        const QString file = "usluge_uvoz.xls" + QString(suffix == ".xls" ? "" : "x");
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(suffix + " " + name)); };
        *row("d.M.yyyy") << suffix << txt("14.3.2025") << "14.03.2025";
        *row("with a final dot and blanks") << suffix << txt(" 4.11.2025. ") << "04.11.2025";
        *row("date cell") << suffix << date(QDate(2025, 3, 14)) << "14.03.2025";
        *row("date cell with a time of day") << suffix << BookCell{BookCell::Date, {}, 45730.75} << "14.03.2025";
        *row("no date") << suffix << txt("sutra") << "Datum u tablici " + file + ", u 3. retku, nije datum: \"sutra\"";
        *row("no such day") << suffix << txt("31.2.2025") << "Datum u tablici " + file + ", u 3. retku, nije datum: \"31.2.2025\"";
        *row("a number") << suffix << num(45730) << "Datum u tablici " + file + ", u 3. retku, nije datum: \"45730\"";
    }
}

void TestClientImport::textDates()
{
    QFETCH(QString, suffix);
    QFETCH(BookCell, cell);
    QFETCH(QString, result);
    BookSheet docs = documents(2);
    // Column 1 of the services table is its date, and book column 1 takes it directly.
    docs.rows[2][1] = cell;
    QCOMPARE(firstRowCell(2, docs, payments(), suffix, 1), result);
}

// Each part of a declaration or a payment line keeps its "; " and its
// currency's blank when empty; blanks around a payment's document number do
// not keep it from its document.
void TestClientImport::emptyPartsKeepTheirPlaces_data()
{
    QTest::addColumn<bool>("inPayments");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<BookCell>("cell");
    QTest::addColumn<int>("bookColumn");
    QTest::addColumn<QString>("result");
    // Documents row 2 is D-1; columns 8 and 9 hold its declaration number and date, which book
    // column 11 joins.
    QTest::newRow("declaration without a number") << false << 2 << QList{8} << BookCell{} << 11 << "; 02.03.2024";
    QTest::newRow("declaration without a date") << false << 2 << QList{9} << BookCell{} << 11 << "J1; ";
    QTest::newRow("declaration without either") << false << 2 << QList{8, 9} << BookCell{} << 11 << "; ";
    // Payments row 1 is the first D-1 payment: column 2 is its currency and column 0 its date, and
    // book column 8 shows both.
    QTest::newRow("payment without a currency") << true << 1 << QList{2} << BookCell{} << 8
                                                << "10.03.2024; 100,50 \r\n13.03.2024; 1.234,56 USD";
    QTest::newRow("payment without a date") << true << 1 << QList{0} << BookCell{} << 8
                                            << "; 100,50 EUR\r\n13.03.2024; 1.234,56 USD";
    // Payment row 4's key keeps its surrounding blanks, yet its line still joins D-1 in table
    // order.
    QTest::newRow("payment's number with blanks") << true << 4 << QList{4} << txt(" D-1 ") << 8 << kPaymentLines;
}

void TestClientImport::emptyPartsKeepTheirPlaces()
{
    QFETCH(bool, inPayments);
    QFETCH(int, row);
    QFETCH(QList<int>, columns);
    QFETCH(BookCell, cell);
    QFETCH(int, bookColumn);
    QFETCH(QString, result);
    BookSheet docs = documents(0);
    BookSheet pays = payments();
    for (const int column : columns)
        (inPayments ? pays : docs).rows[row][column] = cell;
    QCOMPARE(firstRowCell(0, docs, pays, ".xls", bookColumn), result);
}

// Each workbook is read from the sheet it shows on opening, never a hidden one.
void TestClientImport::shownSheetOfEachWorkbook()
{
    for (const QString suffix : {".xls", ".xlsx"}) {
        BookSheet lastYear = documents(2);
        lastYear.rows[2][3] = txt("LANI-1");
        // The hidden first sheet and the first payments sheet both carry LANI-1. activeTab 1
        // selects the second sheet, so LANI-1 must appear neither among the keys nor in the
        // payment lines.
        lastYear.hidden = true;
        BookSheet otherPays = payments();
        otherPays.rows[1][4] = txt("LANI-1");
        ClientTables tables;
        QString error;
        QVERIFY2(tryLoad(2, suffix, BookWorkbook{.sheets = {lastYear, documents(2)}, .activeTab = 1},
                         BookWorkbook{.sheets = {otherPays, payments()}, .activeTab = 1}, tables, error),
                 qPrintable(error));
        ChosenMarks marks;
        const auto built = buildImportedRows(*importKind(2), tables, QDate(), marks, 11, error);
        QVERIFY2(built, qPrintable(error));
        QCOMPARE(built->keys, QStringList({"D-1", "D-2"}));
        QCOMPARE(built->rows.cell(0, 8), kPaymentLines);
    }
}

void TestClientImport::shapeCheck()
{
    const ImportKind &kind = *importKind(0);
    QVERIFY(hasExpectedShape(kind, load(0, ".xlsx", documents(0))));
    BookSheet wide = documents(0);
    // An extra cell past the last heading in a data row is enough to fail the check.
    wide.rows[2] << txt("višak");
    const ClientTables tooWide = load(0, ".xlsx", wide);
    QVERIFY(!hasExpectedShape(kind, tooWide));
    // The message joins the given folder with both file names in the format the tables were read
    // from.
    QCOMPARE(shapeMessage(kind, "C:/k", tooWide), "Dokumenti " + QDir::toNativeSeparators("C:/k/roba_uvoz.xlsx") + " ili "
                                                       + QDir::toNativeSeparators("C:/k/uplate.xlsx") + " nisu po propisu!");
    BookSheet heading = documents(0);
    // A heading that differs only in letter case also fails the shape check.
    heading.rows[0][6] = txt("zemlja");
    QVERIFY(!hasExpectedShape(kind, load(0, ".xls", heading)));
    BookSheet payHeading = payments();
    // A changed payments heading fails the check even when the documents are fine.
    payHeading.rows[0][0] = txt("Datum plaćanja");
    QVERIFY(!hasExpectedShape(kind, load(0, ".xls", documents(0), payHeading)));
}

void TestClientImport::missingTablesAreNamedAsXls()
{
    const ImportKind &kind = *importKind(1);
    ClientTables tables;
    tables.documentFile = "keep";
    QString error;
    // The folder does not exist, so neither file can be found.
    QVERIFY(!loadClientTables(kind, m_dir.path() + "/nema", tables, error));
    const QString folder = m_dir.path() + "/nema";
    // Missing files are named with .xls.
    QCOMPARE(error, "Dokument " + QDir::toNativeSeparators(folder + "/roba_izvoz.xls") + " ili "
                        + QDir::toNativeSeparators(folder + "/naplate.xls") + " ne postoji!");
    // A failed load leaves the tables untouched.
    QCOMPARE(tables.documentFile, "keep");
}

void TestClientImport::documentsAlreadyInTheBook()
{
    TextGridModel book(80);
    // Book column 2 holds "key; date". The "d-2" entry differs in case, and the last entry has an
    // empty cell.
    makeBook(book, 14,
             {{"1", "", "D-1; 28.02.2024"},
              {"2", "", "d-2; 01.01.2024"},
              {"3", "", "Uplata \"predujam\"; ugovor 4/26; 03.02.2026"},
              {"4", "", ""}});
    MappedRows mapped{.rows = CellRows(QList<QStringList>{{"", "", "D-1; 01.03.2024"},
                                                          {"", "", "D-2"},
                                                          {"", "", "Uplata \"predujam\"; ugovor 4/26; 02.03.2026"},
                                                          {"", "", "Uplata \"predujam\"; 02.03.2026"},
                                                          {"", "", "D-1; 02.03.2024"},
                                                          {"", "", ""}}),
                      .keys = {"D-1", "D-2", "Uplata \"predujam\"; ugovor 4/26", "Uplata \"predujam\"", "D-1", ""},
                      .keyBookColumn = 2,
                      .keyBeginsCell = true};
    // Whole keys, a "; " inside one included; another key that only begins the same is new.
    RepeatedDocuments repeated = repeatedDocuments(book, mapped);
    QCOMPARE(repeated.keys, QStringList({"D-1", "Uplata \"predujam\"; ugovor 4/26"}));
    // Mapped row 4 repeats D-1 as well and is listed too, but the key is listed once. Mapped row 1
    // (D-2 against "d-2"), mapped row 3 (shorter key) and mapped row 5 (empty key) are not
    // repeats.
    QCOMPARE(repeated.rows, QList<qsizetype>({0, 2, 4}));
    // Keeps the remaining rows in their order.
    const CellRows kept = rowsWithout(mapped.rows, repeated.rows);
    QCOMPARE(kept.texts(), QList<QStringList>({{"", "", "D-2"}, {"", "", "Uplata \"predujam\"; 02.03.2026"}, {"", "", ""}}));

    // A key the mapping puts into a column of its own is compared with that cell whole.
    mapped.keyBeginsCell = false;
    mapped.keys = {"D-1; 28.02.2024", "x", "y", "z", "w", ""};
    // With keyBeginsCell false, the mapped row's own key-column cell is compared. Row 0 still
    // reads "D-1; 01.03.2024", so nothing repeats even though its key equals the book cell.
    QCOMPARE(repeatedDocuments(book, mapped).rows, QList<qsizetype>({}));
    mapped.rows.setCell(0, 2, QStringLiteral("D-1; 28.02.2024"));
    // Once row 0's cell equals the book's "D-1; 28.02.2024", it is a repeat.
    QCOMPARE(repeatedDocuments(book, mapped).rows, QList<qsizetype>({0}));
}

// Runs the tests under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestClientImport)
#include "tst_clientimport.moc"
