/*
 * Checks the mapped import that turns client table files into book rows: CSV in several encodings
 * and line ends, HTML, .xls and .xlsx are read into a SheetTable, and mapTable applies a
 * TableMapping to give MappedRows with their rows, cell problems, changed letters and the columns
 * whose decimal mark or date order must be asked. Golden cases live in folders under the
 * NK_MAPPED_GOLDEN path, each holding a table, a mapping.json and an expected.json; the other
 * cases build their bytes or workbooks in place. It also checks how formats are told from leading
 * bytes, saving and matching mappings as JSON files, which sheets a workbook offers, and that the
 * golden mappings of three fixed import kinds yield the same rows as buildImportedRows.
 */
#include "catalogue.h"
#include "cellvalues.h"
#include "clientimport.h"
#include "fieldpanels.h"
#include "savedmappings.h"
#include "tablefile.h"
#include "tablemapping.h"
#include "workbookbuilder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Comes from the NK_MAPPED_GOLDEN macro given at build time; every golden path is built on it.
const QString kGolden = QStringLiteral(NK_MAPPED_GOLDEN);

// The column titles a book of the kind carries, running number first.
QStringList bookTitles(int kind)
{
    const BookKind &book = *bookKind(kind);
    // The running-number title is column 0; the panel's columns follow from column 1.
    QStringList titles{QStringLiteral("R. br.")};
    for (const ColumnDef &column : panelFor(book).columns)
        titles << columnTitle(column);
    // Padded with empty titles up to the book's column count, so title indexes line up with book
    // column numbers.
    while (titles.size() < book.columnCount)
        titles << QString();
    return titles;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes here; the caller's QVERIFY of the parsed
    // result is what fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The .xlsx of the case whose dates are texts yyyy-MM-dd.
QByteArray isoDateWorkbook()
{
    // Beside the text dates, the second row holds only "(EUR)" under Iznos, one row lacks an
    // invoice number, and the last follows it.
    return xlsxBytes({.rows = {
        {txt("Datum"), txt("Račun"), txt("Dobavljač"), txt("Iznos"), txt("JCD"), txt("Datum JCD")},
        {{}, {}, {}, txt("(EUR)")},
        {txt("2025-02-14"), txt("U-7"), txt("Alpe Adria S.p.A."), num(7345.6700000000001), txt("J-1"), txt("2025-02-15")},
        {txt("2025-03-01"), txt("U-8"), txt("Drugi"), num(12), txt("J-2"), {}},
        {txt("2025-03-02"), {}, txt("bez broja")},
        {txt("2025-03-05"), txt("U-9"), txt("iza praznog")},
    }});
}

// The bad cells' table where a spreadsheet keeps it from C3: the messages
// name the cells by the spreadsheet's letters and rows. A pasted #N/A and a
// typed TRUE are no amount or text of the book.
QByteArray badCellsFromC3()
{
    // Two empty rows and two empty leading cells put the heading at C3. The B-3 row is the only
    // row of cells that all read; each other data row carries one bad cell: "12,3x", 31 February,
    // an error value and a boolean where the number is.
    return xlsxBytes({.rows = {
        {},
        {},
        {{}, {}, txt("Broj"), txt("Datum"), txt("Iznos")},
        {{}, {}, txt("B-1"), txt("01.06.2025"), txt("12,3x")},
        {{}, {}, txt("B-2"), txt("31.02.2025"), num(5)},
        {{}, {}, txt("B-3"), date(QDate(2025, 6, 2)), num(7)},
        {{}, {}, txt("B-4"), txt("03.06.2025"), errorValue(0x2A)},
        {{}, {}, boolean(true), txt("04.06.2025"), num(1)},
    }});
}

SheetTable readTable(const QString &path)
{
    SheetTable table;
    QString error;
    // Always reads sheet 0; on failure the error is only logged and an empty table returned, so
    // callers check its row count or contents.
    if (!readTableFile(path, 0, table, error))
        qWarning() << error;
    return table;
}

QList<QStringList> rowsOf(const QJsonArray &array)
{
    QList<QStringList> rows;
    for (const QJsonValue &row : array) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// A services book's first column, a date, from the table's column B.
TableMapping datesOfColumnB()
{
    TableMapping mapping;
    // Book column 1 takes the whole text of table column 1, with no date format chosen, so
    // mapTable has to detect one.
    mapping.bookKind = 2;
    FieldSource date;
    date.kind = FieldSource::Column;
    date.column = 1;
    mapping.columns = {{.bookColumn = 1, .parts = {date}}};
    return mapping;
}

SheetTable tableOf(const QList<QStringList> &rows)
{
    // Each inner list becomes one row of text cells in order; rows are not padded here.
    SheetTableBuilder table;
    for (const QStringList &row : rows) {
        for (const QString &text : row)
            table.addCell(text);
        table.endRow();
    }
    return std::move(table).table();
}

// A bank-book row of three columns: date, amount, partner.
TableMapping dateAmountPartner()
{
    // Table column i feeds book column i + 1, leaving column 0 to the running number.
    const auto column = [](int at) { return FieldSource{.kind = FieldSource::Column, .column = at}; };
    return TableMapping{.name = QStringLiteral("Tri stupca"),
                        .bookKind = 18,
                        .columns = {{.bookColumn = 1, .parts = {column(0)}},
                                    {.bookColumn = 2, .parts = {column(1)}},
                                    {.bookColumn = 3, .parts = {column(2)}}}};
}

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding, QByteArray bom)
{
    QStringEncoder encoder(encoding);
    // The BOM bytes are prepended by hand, so an empty bom gives a file without one.
    return bom + QByteArray(encoder(text));
}

} // namespace

class MappedImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clientFiles_data();
    void clientFiles();
    void goldens_data();
    void goldens();
    void csvTexts_data();
    void csvTexts();
    void csvRowsAtTheirLines_data();
    void csvRowsAtTheirLines();
    void tablesPastTheLimitRefused_data();
    void tablesPastTheLimitRefused();
    void formatsByBytes_data();
    void formatsByBytes();
    void ambiguousDatesAskOnce();
    void dateFormatsOfColumns_data();
    void dateFormatsOfColumns();
    void numberCellsRoundedAsShown();
    void savedMappingsRoundTrip();
    void visibleSheetsAndTheOpeningOne();
    void karbunicaKindsAsMappings_data();
    void karbunicaKindsAsMappings();
};

// Client files as their writers save them: each gives the rows its writer
// meant, or the problem that keeps it out of the book.
void MappedImportTest::clientFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("chosenMark"); // the answer to the question, when asked
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("problem");

    const QString excelText = QStringLiteral("Datum\tIznos\tPartner\r\n03.01.2025\t1.234,56\tČakovec d.o.o.\r\n");
    const QList<QStringList> excelRow{{"03.01.2025", "1.234,56", "Čakovec d.o.o."}};
    QTest::newRow("UTF-16 LE with BOM, tabs") << utf16(excelText, QStringConverter::Utf16LE, "\xff\xfe") << "" << excelRow << "";
    QTest::newRow("UTF-16 BE with BOM") << utf16(excelText, QStringConverter::Utf16BE, "\xfe\xff") << "" << excelRow << "";
    QTest::newRow("UTF-16 LE without BOM") << utf16(excelText, QStringConverter::Utf16LE, "") << "" << excelRow << "";
    // chopped(1) drops the last byte, leaving an odd byte count that cannot be UTF-16, so the read
    // fails with that text.
    QTest::newRow("UTF-16 of odd length") << utf16(excelText, QStringConverter::Utf16LE, "\xff\xfe").chopped(1) << ""
                                          << QList<QStringList>() << "tekst u kodu UTF-16 nije ispravan";
    // No BOM and bytes that are not valid UTF-8 are read as Windows-1250; the amount 5 comes out
    // as "5,00".
    QTest::newRow("Windows-1250") << QByteArray("Datum;Iznos;Partner\n03.01.2025;5;\xc8" "akovec \x9ai\x9e" "a\n") << ""
                                  << QList<QStringList>{{"03.01.2025", "5,00", "Čakovec šiža"}} << "";
    QTest::newRow("UTF-8 with one stray Windows-1250 byte")
        << QByteArray("Datum;Iznos;Partner\n03.01.2025;5;Čakovec\n04.01.2025;6;\x8aibenik\n") << ""
        << QList<QStringList>() << "redak 3 sadrži znak drugog koda (bajt 0x8a)";
    // The explicit length keeps the bytes after the embedded NUL, which the const char *
    // constructor would stop at.
    QTest::newRow("NUL bytes") << QByteArray("Datum;Iznos;Partner\n03.01.2025;5;A\0B\n", 38) << "" << QList<QStringList>()
                               << "redak 2 sadrži kontrolni znak (kod 0)";
    QTest::newRow("NUL bytes on a Macintosh's third line") << QByteArray("Datum;Iznos;Partner\r\r03.01.2025;5;A\0B\r", 38) << ""
                                                          << QList<QStringList>() << "redak 3 sadrži kontrolni znak (kod 0)";
    // The tab inside quotes is neither a separator nor kept: the partner reads "Ime Prezime". The
    // closing 0x1a byte adds no row.
    QTest::newRow("a tab inside a quoted field, a DOS end")
        << QByteArray("Datum;Iznos;Partner\n03.01.2025;5;\"Ime\tPrezime\"\n\x1a") << ""
        << QList<QStringList>{{"03.01.2025", "5,00", "Ime Prezime"}} << "";
    // "1.234,56" shows the comma is decimal, so the column settles without asking: 1,125 rounds to
    // 1,13 and 123,456 to 123,46.
    QTest::newRow("three decimals, decimal commas")
        << QByteArray("Datum;Iznos;Partner\n1.1.2025;0,5;A\n1.1.2025;1,125;B\n1.1.2025;1.234,56;C\n1.1.2025;123,456;D\n") << ""
        << QList<QStringList>{{"01.01.2025", "0,50", "A"}, {"01.01.2025", "1,13", "B"}, {"01.01.2025", "1.234,56", "C"},
                              {"01.01.2025", "123,46", "D"}}
        << "";
    // "1,234.5" shows the point is decimal: 1.125 becomes 1,13 and 1,234.5 becomes 1.234,50.
    QTest::newRow("three decimals, decimal points")
        << QByteArray("Datum,Iznos,Partner\n1.1.2025,1.125,A\n1.1.2025,\"1,234.5\",B\n") << ""
        << QList<QStringList>{{"01.01.2025", "1,13", "A"}, {"01.01.2025", "1.234,50", "B"}} << "";
    // Only "1,125" and "7": the column cannot tell, so column 1 is reported ambiguous; with ","
    // the amount rounds to 1,13.
    QTest::newRow("a column that does not tell, answered with the comma")
        << QByteArray("Datum;Iznos;Partner\n1.1.2025;1,125;A\n1.1.2025;7;B\n") << ","
        << QList<QStringList>{{"01.01.2025", "1,13", "A"}, {"01.01.2025", "7,00", "B"}} << "";
    // With "." the same text is 1125, shown as "1.125,00".
    QTest::newRow("a column that does not tell, answered with the point")
        << QByteArray("Datum;Iznos;Partner\n1.1.2025;1,125;A\n") << "." << QList<QStringList>{{"01.01.2025", "1.125,00", "A"}}
        << "";
    // Several dots in one number can only be thousands marks.
    QTest::newRow("several thousands marks")
        << QByteArray("Datum;Iznos;Partner\n1.1.2025;1.000.000;A\n1.1.2025;12.345.678;B\n") << ""
        << QList<QStringList>{{"01.01.2025", "1.000.000,00", "A"}, {"01.01.2025", "12.345.678,00", "B"}} << "";
    // Fifteen whole digits with two decimals are still accepted, signed or not.
    QTest::newRow("fifteen whole digits")
        << QByteArray("Datum;Iznos;Partner\n1.1.2025;99999999999999,99;A\n1.1.2025;-999999999999999,99;B\n") << ""
        << QList<QStringList>{{"01.01.2025", "99.999.999.999.999,99", "A"}, {"01.01.2025", "-999.999.999.999.999,99", "B"}} << "";
    // Seventeen digits are refused; the problem names row 2 and column B with its heading.
    QTest::newRow("beyond the largest amount") << QByteArray("Datum;Iznos;Partner\n1.1.2025;10000000000000000;A\n") << ""
                                               << QList<QStringList>() << "Redak 2, stupac B (Iznos)";
    QTest::newRow("five-digit years") << QByteArray("Datum;Iznos;Partner\n20225-01-02;1;A\n2025-01-03;1;B\n") << ""
                                      << QList<QStringList>() << "Redak 2, stupac A (Datum), za \"Datum naplate\": \"20225-01-02\" nije datum";
    // 25 reads as 2025 and 99 as 1999.
    QTest::newRow("two-digit years") << QByteArray("Datum;Iznos;Partner\n3.1.25;1;A\n31.12.99;2;B\n") << ""
                                     << QList<QStringList>{{"03.01.2025", "1,00", "A"}, {"31.12.1999", "2,00", "B"}} << "";
    QTest::newRow("blank lines and a quoted line break: the line an editor shows")
        << QByteArray("Datum;Iznos;Partner\n\n1.1.2025;1;\"Prvi\nred\"\n\n\n2.1.2025;x;B\n") << ""
        << QList<QStringList>() << "Redak 7, stupac B (Iznos)";
    QTest::newRow("Excel's Unicode text with a blank line: the same lines")
        << utf16(QStringLiteral("Datum\tIznos\tPartner\r\n\r\n03.01.2025\tx\tČakovec\r\n"), QStringConverter::Utf16LE, "\xff\xfe")
        << "" << QList<QStringList>() << "Redak 3, stupac B (Iznos)";
    QTest::newRow("letters the code page lacks, named at their lines")
        << QByteArray("Datum;Iznos;Partner\r\n\r\n1.1.2025;1;\"Società\r\nAdriatica\"\r\n2.1.2025;2;Ørsted\r\n") << ""
        << QList<QStringList>() << "à → a (redak 3)\nØ → ? (redak 5)";
    // A time of day after T is dropped from the book date.
    QTest::newRow("ISO date-times") << QByteArray("Datum;Iznos;Partner\n2025-02-01T13:45:00;1;A\n2025-02-02;2;B\n") << ""
                                    << QList<QStringList>{{"01.02.2025", "1,00", "A"}, {"02.02.2025", "2,00", "B"}} << "";
}

void MappedImportTest::clientFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, chosenMark);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("izvod.txt"));
    QVERIFY(writeFile(path, bytes));
    SheetTable table;
    QString error;
    // A file that cannot be read passes only when the case expects a problem and the read error
    // contains it.
    if (!readTableFile(path, 0, table, error)) {
        QVERIFY2(!problem.isEmpty() && error.contains(problem), qPrintable(error));
        return;
    }
    TableMapping mapping = dateAmountPartner();
    MappedRows mapped = mapTable(mapping, table, bookTitles(mapping.bookKind));
    // Table column 1, the amount, must be reported ambiguous exactly when the case supplies an
    // answer.
    QCOMPARE(mapped.ambiguousMarkColumns, chosenMark.isEmpty() ? QList<int>() : QList<int>{1});
    if (!chosenMark.isEmpty()) {
        // The answer is kept per table column in decimalMarks; mapping again must then report
        // nothing left to ask.
        mapping.decimalMarks.insert(1, chosenMark);
        mapped = mapTable(mapping, table, bookTitles(mapping.bookKind));
        QCOMPARE(mapped.ambiguousMarkColumns, QList<int>());
    }
    QStringList problems;
    for (const CellProblem &cell : mapped.problems)
        problems << problemText(cell);
    for (const ChangedLetters &cell : mapped.changedLetters)
        problems << cell.changes.join(QStringLiteral(", ")) + QStringLiteral(" (redak %1)").arg(cell.sheetRow);
    if (!problem.isEmpty()) {
        // A problem case only needs its text somewhere in the joined problems; the read error is
        // appended to the failure message.
        QVERIFY2(problems.join(u'\n').contains(problem), qPrintable(problems.join(u'\n') + error));
        return;
    }
    QCOMPARE(problems, QStringList());
    QList<QStringList> got;
    for (qsizetype row = 0; row < mapped.rows.size(); ++row)
        got << mapped.rows.row(row).mid(1, 3);
    QCOMPARE(got, rows);
}

void MappedImportTest::goldens_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("workbook"); // made here when the case has no table file
    QTest::newRow("bank CSV, Windows-1250, ';', decimal commas") << "bank_csv_cp1250" << QByteArray();
    QTest::newRow("UTF-8 CSV with BOM, multi-line quoted texts") << "utf8_bom_multiline" << QByteArray();
    QTest::newRow(".xlsx with dates as yyyy-MM-dd texts") << "xlsx_iso_dates" << isoDateWorkbook();
    QTest::newRow("lines from a second table of payments") << "second_payments" << QByteArray();
    QTest::newRow("HTML table named .xls") << "html_named_xls" << QByteArray();
    QTest::newRow("bad amounts and dates, every cell named") << "bad_cells" << QByteArray();
    QTest::newRow("bad cells named where the sheet has them, errors and booleans") << "bad_cells_from_column_c" << badCellsFromC3();
}

void MappedImportTest::goldens()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, workbook);
    const QDir caseDir(kGolden + u'/' + folder);
    QTemporaryDir temp;
    QString tablePath;
    if (workbook.isEmpty()) {
        const QStringList tables = caseDir.entryList({QStringLiteral("table.*")}, QDir::Files);
        // A case folder without its own workbook must hold exactly one table.* file.
        QCOMPARE(tables.size(), 1);
        tablePath = caseDir.filePath(tables.first());
    } else {
        // A built workbook is written into the temporary folder as tablica.xlsx.
        tablePath = temp.filePath(QStringLiteral("tablica.xlsx"));
        QVERIFY(writeFile(tablePath, workbook));
    }
    const std::optional<TableMapping> mapping = mappingFromJson(fileBytes(caseDir.filePath(QStringLiteral("mapping.json"))));
    QVERIFY(mapping);

    const SheetTable table = readTable(tablePath);
    QVERIFY(table.rowCount() > 0);
    // The mapping's stored headings must still match the table's heading rows, so a table and
    // mapping that drift apart fail here.
    QCOMPARE(headingTexts(table, mapping->headingRows), mapping->headers);
    std::optional<SheetTable> second;
    if (caseDir.exists(QStringLiteral("second.csv")))
        second = readTable(caseDir.filePath(QStringLiteral("second.csv")));

    const MappedRows mapped = mapTable(*mapping, table, bookTitles(mapping->bookKind), second ? &*second : nullptr);
    const QJsonDocument expected = QJsonDocument::fromJson(fileBytes(caseDir.filePath(QStringLiteral("expected.json"))));
    QStringList problems;
    for (const CellProblem &problem : mapped.problems)
        problems << problemText(problem);
    // An expected.json object lists only problems, compared exactly, and the rows are not checked;
    // an array gives the expected rows, with no problems and no ambiguous date columns allowed.
    if (expected.isObject()) {
        QStringList expectedProblems;
        for (const QJsonValue &text : expected.object().value(QStringLiteral("problems")).toArray())
            expectedProblems << text.toString();
        QCOMPARE(problems, expectedProblems);
        return;
    }
    QCOMPARE(problems, QStringList());
    QCOMPARE(mapped.ambiguousDateColumns, QList<int>());
    QCOMPARE(mapped.rows.texts(), rowsOf(expected.array()));
}

void MappedImportTest::csvTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("rows");
    // Tab separates; blanks inside a field stay and those at its edges go: " 2 " becomes "2".
    QTest::newRow("tab between fields, blanks kept inside")
        << QByteArray("a b\tc\n1\t 2 \n") << QList<QStringList>{{"a b", "c"}, {"1", "2"}};
    QTest::newRow("',' with decimal commas quoted")
        << QByteArray("x,y\n\"1,5\",2\n") << QList<QStringList>{{"x", "y"}, {"1,5", "2"}};
    // Both lines hold two ';' and one ',', so ';' is the separator and the commas stay inside
    // fields.
    QTest::newRow("';' wins when every line has as many")
        << QByteArray("a;b,c;d\n1;2,5;3\n") << QList<QStringList>{{"a", "b,c", "d"}, {"1", "2,5", "3"}};
    // Bytes without a BOM that are not UTF-8 are read as Windows-1250.
    QTest::newRow("Windows-1250 letters") << QByteArray("\x8a\x9e;\xe8\xe6\xf0\n")
                                          << QList<QStringList>{{QStringLiteral("Šž"), QStringLiteral("čćđ")}};
    QTest::newRow("UTF-8 without BOM") << QByteArray("Đ;ž\n") << QList<QStringList>{{QStringLiteral("Đ"), QStringLiteral("ž")}};
    // A bare LF inside quotes becomes CR LF, and the empty last line adds no row.
    QTest::newRow("CR LF and a quoted line break become CR LF")
        << QByteArray("a;\"b\nc\"\r\n1;2\r\n\r\n") << QList<QStringList>{{"a", "b\r\nc"}, {"1", "2"}};
    // Rows shorter than the widest are padded with empty cells.
    QTest::newRow("short lines padded") << QByteArray("a;b;c\n1\n") << QList<QStringList>{{"a", "b", "c"}, {"1", "", ""}};
    QTest::newRow("a preamble line padded, the rows after it in place")
        << QByteArray("Razdoblje: 1.1.2026.\na;b;c\n1;;3\n")
        << QList<QStringList>{{"Razdoblje: 1.1.2026.", "", ""}, {"a", "b", "c"}, {"1", "", "3"}};
    // The ";" row inside stays as an empty row; ";;;" and "; " at the end are dropped and do not
    // widen the table past two columns.
    QTest::newRow("empty rows kept inside, dropped at the end")
        << QByteArray("a;b\n;\n1;2\n;;;\n; \n") << QList<QStringList>{{"a", "b"}, {"", ""}, {"1", "2"}};
    // A doubled quote inside quotes gives one quote, and "" gives an empty field.
    QTest::newRow("quotes, separators and empty fields in a row")
        << QByteArray("\"x;\"\"y\"\"\";;\"\";z\n") << QList<QStringList>{{"x;\"y\"", "", "", "z"}};
}

// A text table's rows are named by the line each begins on, as the user
// finds it in an editor; the used range keeps them.
void MappedImportTest::csvRowsAtTheirLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("firstCell");
    QTest::newRow("blank lines, a line break in a row's first field")
        << QByteArray("a;b\n\n\"x\ny\";2\n\n3;4\n") << QList<int>{1, 3, 6} << "A1";
    QTest::newRow("CR LF, a line of blanks, a BOM")
        << QByteArray("\xEF\xBB\xBF" "a;b\r\n   \r\n1;\"2\r\n\r\n3\"\r\n4;5") << QList<int>{1, 3, 6} << "A1";
    QTest::newRow("lone CR of an old Macintosh") << QByteArray("a;b\r\r1;\"2\r3\"\r4;5") << QList<int>{1, 3, 5} << "A1";
    QTest::newRow("empty edges left out of the used range")
        << QByteArray(";\n\n;x\n;\"y\nz\"\n;w\n;\n") << QList<int>{3, 4, 6} << "B3";
}

void MappedImportTest::csvRowsAtTheirLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, lines);
    QFETCH(QString, firstCell);
    SheetTable table;
    QString reason;
    QVERIFY2(readCsvTable(bytes, table, reason), qPrintable(reason));
    // usedRange keeps each row's sheetRow, so lines are checked after trimming, not before.
    const SheetTable used = table.usedRange();
    QList<int> got;
    for (int row = 0; row < used.rowCount(); ++row)
        got << used.sheetRow(row);
    QCOMPARE(got, lines);
    QCOMPARE(used.sheetCellName(0, 0), firstCell);
}

// A table's cells count as its rows times its widest row: a small file
// whose first line is wide must not claim millions of empty cells.
void MappedImportTest::tablesPastTheLimitRefused_data()
{
    QTest::addColumn<bool>("html");
    QTest::addColumn<QByteArray>("bytes");
    // 10,000 separators make 10,001 fields; over 201 rows that counts about two million cells from
    // roughly 10 KB of bytes.
    const QByteArray wideHeading = QByteArray(10'000, ';') + "\n" + QByteArray("a\n").repeated(200);
    QTest::newRow("CSV, a wide first line over short rows") << false << wideHeading;
    // The widest row counts wherever it falls, here last.
    QTest::newRow("CSV, the same rows after a wide last line")
        << false << QByteArray("a\n").repeated(200) + QByteArray(10'000, ';');
    QTest::newRow("HTML, a wide first row")
        << true
        << "<table><tr>" + QByteArray("<td>x").repeated(10'000) + QByteArray("<tr><td>a").repeated(200) + "</table>";
}

void MappedImportTest::tablesPastTheLimitRefused()
{
    QFETCH(bool, html);
    QFETCH(QByteArray, bytes);
    SheetTable table;
    QString reason;
    // Both readers must refuse with the same reason and leave no rows.
    QVERIFY(!(html ? readHtmlTable(bytes, table, reason) : readCsvTable(bytes, table, reason)));
    QCOMPARE(reason, QStringLiteral("tablica je prevelika"));
    QCOMPARE(table.rowCount(), 0);
}

void MappedImportTest::csvTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, rows);
    SheetTable table;
    QString reason;
    QVERIFY2(readCsvTable(bytes, table, reason), qPrintable(reason));
    // Compared as whole tables against texts built by tableOf, so both cells and row widths must
    // match.
    QCOMPARE(table, tableOf(rows));
}

void MappedImportTest::formatsByBytes_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("format");
    QTest::newRow("OLE2") << QByteArray::fromHex("D0CF11E0A1B11AE1") + "xx" << int(TableFormat::Xls);
    // The zip local file header marks an .xlsx.
    QTest::newRow("zip") << QByteArray("PK\x03\x04rest") << int(TableFormat::Xlsx);
    // A BOM and leading whitespace are skipped before looking for a tag.
    QTest::newRow("HTML with BOM and blanks") << QByteArray("\xEF\xBB\xBF \r\n<HTML><body>") << int(TableFormat::Html);
    QTest::newRow("bare table") << QByteArray("<table><tr>") << int(TableFormat::Html);
    QTest::newRow("CSV") << QByteArray("Datum;Iznos\n") << int(TableFormat::Csv);
    // A leading '<' alone does not make HTML.
    QTest::newRow("CSV whose first cell starts with <") << QByteArray("<5;x\n") << int(TableFormat::Csv);
}

void MappedImportTest::formatsByBytes()
{
    QFETCH(QByteArray, head);
    QFETCH(int, format);
    QCOMPARE(int(tableFormatOf(head)), format);
}

void MappedImportTest::ambiguousDatesAskOnce()
{
    // In both dates day and month are at most 12, so either order reads them.
    const SheetTable table = tableOf({{"Broj", "Datum"}, {"A", "03/04/2025"}, {"B", "11/12/2025"}});
    TableMapping mapping = datesOfColumnB();
    mapping.keyColumn = 0;
    const MappedRows unsure = mapTable(mapping, table, bookTitles(2));
    QCOMPARE(unsure.ambiguousDateColumns, QList<int>{1});
    // Both orders fit; d/M/yyyy comes first.
    QCOMPARE(fittingDateFormats(table, 1, 1), (QStringList{"d/M/yyyy", "M/d/yyyy"}));

    // The chosen order is keyed by table column 1; with it mapTable stops asking.
    mapping.dateFormats.insert(1, QStringLiteral("M/d/yyyy"));
    const MappedRows chosen = mapTable(mapping, table, bookTitles(2));
    QCOMPARE(chosen.ambiguousDateColumns, QList<int>());
    // 03/04/2025 read month first is 4 March, shown as 04.03.2025.
    QCOMPARE(chosen.rows.cell(0, 1), QStringLiteral("04.03.2025"));
    QCOMPARE(chosen.rows.cell(1, 1), QStringLiteral("12.11.2025"));

    // A day past 12 settles the order without asking.
    const SheetTable clear = tableOf({{"Broj", "Datum"}, {"A", "03/04/2025"}, {"B", "13/12/2025"}});
    QCOMPARE(fittingDateFormats(clear, 1, 1), QStringList{"d/M/yyyy"});
}

void MappedImportTest::dateFormatsOfColumns_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QStringList>("bookDates");
    QTest::addColumn<int>("problems");
    // The blank cell gives an empty date, 3.4.2025 is padded to 03.04.2025, and a midnight time is
    // dropped.
    QTest::newRow("book dates, a blank one and a time of day")
        << QStringList{"01.02.2025", " ", "3.4.2025", "05.06.2025 00:00"} << QStringList{"d.M.yyyy"}
        << QStringList{"01.02.2025", "", "03.04.2025", "05.06.2025"} << 0;
    // "31.01." has no year and reads in no format, so yyyy-MM-dd, which reads two of three, is
    // taken; the third cell stays empty with one problem.
    QTest::newRow("one text no format reads: the format that reads the most")
        << QStringList{"2025-01-31", "31.01.", "2025-02-28"} << QStringList{"yyyy-MM-dd"}
        << QStringList{"31.01.2025", "", "28.02.2025"} << 1;
    // 31 February fits the d.M.yyyy pattern yet does not exist: an empty date and one problem.
    QTest::newRow("a day that does not exist") << QStringList{"31.02.2025", "01.03.2025"} << QStringList{"d.M.yyyy"}
                                               << QStringList{"", "01.03.2025"} << 1;
}

// Detection reads each column once; every cell is then read in its format,
// and a text in the book's form comes through as it is.
void MappedImportTest::dateFormatsOfColumns()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, formats);
    QFETCH(QStringList, bookDates);
    QFETCH(int, problems);
    // A heading row, then one row per text with its running number in column A and the text in
    // column B.
    QList<QStringList> rows{{"Broj", "Datum"}};
    for (qsizetype i = 0; i < texts.size(); ++i)
        rows << QStringList{QString::number(i + 1), texts[i]};
    const SheetTable table = tableOf(rows);
    QCOMPARE(fittingDateFormats(table, 1, 1), formats);

    const TableMapping mapping = datesOfColumnB();
    // The mapping sets no date format, so mapTable detects one itself.
    const MappedRows mapped = mapTable(mapping, table, bookTitles(2));
    QStringList dates;
    for (const QStringList &row : mapped.rows.texts())
        dates << row.value(1);
    QCOMPARE(dates, bookDates);
    QCOMPARE(mapped.problems.size(), problems);
}

// 2.675 is stored just below itself; the spreadsheet shows 2,68.
void MappedImportTest::numberCellsRoundedAsShown()
{
    SheetTableBuilder cells;
    cells.addCell(u"Broj");
    cells.addCell(u"Iznos");
    cells.endRow();
    cells.addCell(u"R-1");
    // The cell is marked a number, not text, so the amount is rounded as a spreadsheet would show
    // it.
    cells.addCell(numberText(2.675), CellKind::Number);
    const SheetTable table = std::move(cells).table();
    TableMapping mapping;
    mapping.keyColumn = 0;
    FieldSource amount;
    amount.kind = FieldSource::Column;
    amount.column = 1;
    // A fixed currency text is appended to the amount: "2,68 EUR".
    amount.currencyKind = FieldSource::Fixed;
    amount.currencyText = QStringLiteral("EUR");
    mapping.columns = {{.bookColumn = 5, .parts = {amount}}};
    const MappedRows mapped = mapTable(mapping, table, bookTitles(0));
    QCOMPARE(mapped.rows.cell(0, 5), QStringLiteral("2,68 EUR"));
}

void MappedImportTest::savedMappingsRoundTrip()
{
    QTemporaryDir programFolder;
    const QString folder = mappingFolder(programFolder.path(), QStringLiteral("101"));
    const std::optional<TableMapping> golden =
        mappingFromJson(fileBytes(kGolden + QStringLiteral("/second_payments/mapping.json")));
    QVERIFY(golden);
    // The golden second_payments mapping has a lines part, whose decimal marks are set below.
    QVERIFY(golden->lines);
    TableMapping mapping = *golden;
    // ':' and '/' cannot stand in a file name; each becomes '_', giving "Banka_
    // izvod_ožujak.json".
    mapping.name = QStringLiteral("Banka: izvod/ožujak");
    // Every optional field is set so the round trip proves each is saved and read back.
    mapping.dateFormats.insert(1, QStringLiteral("yyyy-MM-dd"));
    mapping.keepEmptyParts = true;
    mapping.decimalMarks.insert(3, QStringLiteral("."));
    mapping.lines->decimalMarks.insert(2, QStringLiteral(","));
    QString error;
    QVERIFY2(saveMapping(folder, mapping, error), qPrintable(error));
    QVERIFY(QFile::exists(folder + QStringLiteral("/Banka_ izvod_ožujak.json")));
    const QList<TableMapping> saved = savedMappings(folder, mapping.bookKind);
    QCOMPARE(saved.size(), 1);
    // The whole mapping, lines part included, must compare equal after reading.
    QVERIFY(saved.first() == mapping);
    // Saved mappings are filtered by book kind; kind 0 finds nothing in this folder.
    QVERIFY(savedMappings(folder, 0).isEmpty());

    // Saving under the same name replaces it; a damaged file is left out.
    mapping.keyColumn = 2;
    QVERIFY(saveMapping(folder, mapping, error));
    // A truncated JSON file is skipped, not reported.
    QVERIFY(writeFile(folder + QStringLiteral("/pokvareno.json"), "{\"naziv\": "));
    QCOMPARE(savedMappings(folder, mapping.bookKind).size(), 1);
    QCOMPARE(savedMappings(folder, mapping.bookKind).first().keyColumn, 2);

    // Matching goes by the mapping's headings: a table that starts with them is found, one with
    // other headings is not.
    const SheetTable matching = tableOf({mapping.headers, {"I-9", "01.01.2025", "K", "1"}});
    const SheetTable other = tableOf({{"Račun", "Datum", "Kupac", "Iznos EUR"}});
    QCOMPARE(mappingForTable(saved, matching).value_or(TableMapping()).name, mapping.name);
    QVERIFY(!mappingForTable(saved, other));

    // Next month's statement: the period above the column headings changed.
    TableMapping withPeriod = mapping;
    withPeriod.name = QStringLiteral("Izvod");
    // Two heading rows, flattened into headers: the four cells of the period row, then the column
    // headings.
    withPeriod.headingRows = 2;
    withPeriod.headers = QStringList{"Razdoblje: 01.01.2026 - 31.01.2026", "", "", ""} + mapping.headers;
    const SheetTable february = tableOf({{"Razdoblje: 01.02.2026 - 28.02.2026", "", "", ""}, mapping.headers, {"I-9", "01.02.2026", "K", "1"}});
    // February's period row differs from the stored one, yet the mapping still matches.
    QCOMPARE(mappingForTable({withPeriod}, february).value_or(TableMapping()).name, "Izvod");
    QVERIFY(!mappingForTable({withPeriod}, tableOf({{"Razdoblje", "", "", ""}, {"Račun", "Datum", "Kupac", "Iznos EUR"}})));

    // A folder that cannot be made (a file stands in its place): said in Croatian, nothing written.
    const QString blocked = programFolder.filePath(QStringLiteral("datoteka"));
    QVERIFY(writeFile(blocked, "x"));
    // The file named datoteka stands where the folder would be made, so saving fails and the error
    // names the mapping.
    QVERIFY(!saveMapping(blocked + QStringLiteral("/101"), mapping, error));
    QVERIFY2(error.startsWith(QStringLiteral("Mapiranje \"Banka: izvod/ožujak\" nije spremljeno")), qPrintable(error));
}

// The sheets offered are the ones the readers read: visible worksheets
// only, the opening one where the workbook opens.
void MappedImportTest::visibleSheetsAndTheOpeningOne()
{
    // activeTab 1 is the second sheet listed, Grafikon, which rId4 links to a chartsheet; Lani is
    // hidden.
    const QByteArray workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><bookViews>"
        "<workbookView activeTab=\"1\"/></bookViews><sheets>"
        "<sheet name=\"Lani\" sheetId=\"1\" state=\"hidden\" r:id=\"rId1\"/><sheet name=\"Grafikon\" sheetId=\"4\" r:id=\"rId4\"/>"
        "<sheet name=\"Ožujak\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"Travanj\" sheetId=\"3\" r:id=\"rId3\"/>"
        "</sheets></workbook>";
    const QByteArray relationships =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet3.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet\" Target=\"chartsheets/sheet1.xml\"/>"
        "</Relationships>";
    // Each worksheet holds one inline text in A1, so a read shows which sheet was taken.
    const auto sheet = [](const char *text) {
        return QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>") + text
               + "</t></is></c></row></sheetData></worksheet>";
    };
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("knjiga.xls")); // named as the client named it
    // Only the workbook, its relationships and the sheet parts are zipped; the file is read
    // despite its .xls name.
    QVERIFY(writeFile(path, zipBytes({{"xl/workbook.xml", workbook},
                                      {"xl/_rels/workbook.xml.rels", relationships},
                                      {"xl/worksheets/sheet1.xml", sheet("lani")},
                                      {"xl/worksheets/sheet2.xml", sheet("ožujak")},
                                      {"xl/worksheets/sheet3.xml", sheet("travanj")},
                                      {"xl/chartsheets/sheet1.xml", "<chartsheet/>"}})));
    SheetList list;
    QString error;
    QVERIFY2(listSheets(path, list, error), qPrintable(error));
    // The hidden sheet and the chart are left out, leaving the two visible worksheets.
    QCOMPARE(list.sheets.size(), 2);
    QCOMPARE(list.sheets[0].name, QStringLiteral("Ožujak"));
    QCOMPARE(list.sheets[1].name, QStringLiteral("Travanj"));
    // Indexes count listed sheets only: Travanj is 1, and reading index 1 returns "travanj".
    QCOMPARE(list.sheets[1].index, 1);
    QCOMPARE(list.opening, 0); // the active sheet is a chart: the first visible worksheet
    SheetTable shown;
    // kShownSheet reads the sheet the workbook opens on.
    QVERIFY2(readTableFile(path, kShownSheet, shown, error), qPrintable(error));
    QCOMPARE(shown.text(0, 0).toString(), QStringLiteral("ožujak"));
    QVERIFY2(readTableFile(path, list.sheets[1].index, shown, error), qPrintable(error));
    QCOMPARE(shown.text(0, 0).toString(), QStringLiteral("travanj"));

    // An .xls opening on its third sheet, or on its hidden first one.
    const QString xlsBook = temp.filePath(QStringLiteral("uplate.xls"));
    // activeTab 2 is Travanj, the second listed sheet; activeTab 0 is the hidden sheet, so the
    // opening one falls back to the first visible.
    for (const int activeTab : {2, 0}) {
        QVERIFY(writeFile(xlsBook, xlsBytes(BookWorkbook{.sheets = {{.rows = {{txt("lani")}}, .hidden = true},
                                                                    {.rows = {{txt("ožujak")}}},
                                                                    {.rows = {{txt("travanj")}}}},
                                                         .activeTab = activeTab})));
        QVERIFY2(listSheets(xlsBook, list, error), qPrintable(error));
        QCOMPARE(list.sheets.size(), 2);
        // The second listed sheet is the workbook's third, as the hidden first is dropped.
        QCOMPARE(list.sheets[1].name, QStringLiteral("List3"));
        QCOMPARE(list.opening, activeTab == 2 ? 1 : 0);
        QVERIFY2(readSheet(xlsBook, kShownSheet, shown, error), qPrintable(error));
        QCOMPARE(shown.text(0, 0).toString(), activeTab == 2 ? QStringLiteral("travanj") : QStringLiteral("ožujak"));
    }

    // An .xls saved under a .csv name is still a workbook.
    const QString xls = temp.filePath(QStringLiteral("izvod_iz_banke.csv"));
    // The content, not the .csv name, decides the format: one sheet named List1 holding "a".
    QVERIFY(writeFile(xls, xlsBytes({.rows = {{txt("a")}}})));
    QVERIFY2(listSheets(xls, list, error), qPrintable(error));
    QCOMPARE(list.sheets.size(), 1);
    QCOMPARE(list.sheets[0].name, QStringLiteral("List1"));
    QCOMPARE(readTable(xls).text(0, 0).toString(), QStringLiteral("a"));

    const QString csv = temp.filePath(QStringLiteral("izvod.csv"));
    QVERIFY(writeFile(csv, "a;b\n"));
    // A plain CSV file lists a single sheet.
    QVERIFY(listSheets(csv, list, error));
    QCOMPARE(list.sheets.size(), 1);
}

// The client workbooks of the fixed import: payments in table order, one
// without an amount, one whose document number differs only in case, a text
// amount, one without a currency, one without a date whose number has a
// blank; documents whose walk ends at an empty key although rows follow,
// declarations without a number, without a date, or without either.
void MappedImportTest::karbunicaKindsAsMappings_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mappingFile");
    QTest::newRow("goods import") << 0 << "roba_uvoz.json";
    QTest::newRow("goods export") << 1 << "roba_izvoz.json";
    QTest::newRow("services received") << 2 << "usluge_uvoz.json";
}

void MappedImportTest::karbunicaKindsAsMappings()
{
    QFETCH(int, kind);
    QFETCH(QString, mappingFile);
    // The same payments table serves all three kinds.
    const BookSheet payments{.rows = {
        {txt("Datum placanja"), txt("x"), txt("Valuta"), txt("Iznos"), txt("Dokument"), txt("y")},
        {date(QDate(2024, 3, 10)), {}, txt("EUR"), num(100.5), txt("D-1"), {}},
        {date(QDate(2024, 3, 11)), {}, txt("EUR"), {}, txt("D-1"), {}},
        {date(QDate(2024, 3, 12)), {}, txt("EUR"), num(999), txt("d-1"), {}},
        {date(QDate(2024, 3, 13)), {}, txt("USD"), txt("1.234,56"), txt("D-1"), {}},
        {date(QDate(2024, 3, 14)), {}, txt("EUR"), num(7.125), txt("D-2"), {}},
        {date(QDate(2024, 3, 15)), {}, {}, num(3), txt("D-2"), {}},
        {{}, {}, txt("EUR"), num(4), txt("D-2 "), {}},
    }};
    BookSheet documents;
    if (kind == 0)
        documents.rows = {
            {txt("r"), txt("Datum"), txt("Datum isprave"), txt("Broj"), txt("Dobavljac"), txt("Iznos"), txt("Zemlja"), txt("Podrijetlo"), txt("JCD"), txt("JCD datum")},
            {txt("podnaslov")},
            {txt("1"), date(QDate(2024, 3, 1)), date(QDate(2024, 2, 28)), txt("D-1"), txt("Šećer d.o.o."), formula(7345.6700000000001), txt("Slovenija"), txt("Italija"), txt("J1"), date(QDate(2024, 3, 2))},
            {txt("2"), date(QDate(2024, 3, 3)), date(QDate(2024, 3, 3)), txt("D-2"), txt("Drugi"), txt("1.234,56"), txt("Austrija"), txt("Austrija"), txt("J2"), date(QDate(2024, 3, 4))},
            {txt("3"), date(QDate(2024, 3, 5)), {}, txt("D-4"), txt("Treći"), {}, txt("Italija"), {}, {}, date(QDate(2024, 3, 6))},
            {txt("4"), date(QDate(2024, 3, 5)), date(QDate(2024, 3, 5)), txt("D-5"), {}, num(1), {}, {}, txt("J5")},
            {txt("5"), date(QDate(2024, 3, 5)), date(QDate(2024, 3, 5)), txt("D-6"), {}, num(1)},
            {txt("3")},
            {txt("4"), {}, {}, txt("D-3")},
        };
    else if (kind == 1)
        documents.rows = {
            {txt("datum"), txt("Broj"), txt("a"), txt("b"), txt("Iznos"), txt("Kupac"), txt("JCD"), txt("JCD datum")},
            {date(QDate(2024, 3, 1)), txt("D-1"), {}, {}, formula(7345.6700000000001), txt("Kupac Čakovec"), txt("J1"), date(QDate(2024, 3, 2))},
            {date(QDate(2024, 3, 3)), txt("D-2"), {}, {}, txt("1.234,56"), txt("Drugi"), txt("J2"), date(QDate(2024, 3, 5))},
            {{}, txt("D-4"), {}, {}, {}, txt("Treći"), {}, date(QDate(2024, 3, 6))},
            {date(QDate(2024, 3, 5)), txt("D-5"), {}, {}, num(1), {}, txt("J5"), {}},
            {date(QDate(2024, 3, 5)), txt("D-6"), {}, {}, num(1), {}, {}, {}},
            {{}, {}, {}, {}, num(5), txt("ne"), {}, {}},
            {date(QDate(2024, 3, 4)), txt("D-3"), {}, {}, num(1), txt("iza praznog"), {}, {}},
        };
    else
        documents.rows = {
            {txt("r"), txt("Datum"), txt("Datum isprave"), txt("Broj"), txt("x"), txt("Dobavljac"), txt("Zemlja"), txt("Iznos")},
            {txt("podnaslov")},
            {txt("1"), date(QDate(2024, 3, 1)), date(QDate(2024, 2, 28)), txt("D-1"), {}, txt("Usluge Đakovo"), txt("Njemačka"), num(12)},
            {txt("2"), date(QDate(2024, 3, 3)), date(QDate(2024, 3, 3)), txt("D-2"), {}, txt("Drugi"), txt("Austrija"), {}},
            {txt("3"), {}, {}, txt("D-4"), {}, {}, {}, num(2)},
            {},
            {txt("4"), {}, {}, txt("D-3")},
        };
    // The global function is named with :: because the local reference of the same name is already
    // in scope inside its own initializer.
    const ImportKind &importKind = *::importKind(kind);
    QTemporaryDir folder;
    // The files take the names the kind expects, so loadClientTables finds them in the folder.
    QVERIFY(writeFile(folder.filePath(importKind.documentFile), xlsBytes(documents)));
    QVERIFY(writeFile(folder.filePath(importKind.paymentFile), xlsBytes(payments)));
    // One entry date feeds both the fixed rows and the mapping's fixed parts.
    const QDate entryDate(2024, 4, 30);
    const QStringList titles = bookTitles(kind);

    ClientTables tables;
    QString error;
    QVERIFY2(loadClientTables(importKind, folder.path(), tables, error), qPrintable(error));
    // No decimal marks are chosen beforehand.
    ChosenMarks marks;
    const std::optional<MappedRows> fixed = buildImportedRows(importKind, tables, entryDate, marks, int(titles.size()), error);
    QVERIFY2(fixed, qPrintable(error));
    // Each walk stops at the first row without a document number: kind 0 at the row holding only
    // "3" after D-1, D-2, D-4, D-5 and D-6, kind 1 at the row without date and number, kind 2 at
    // the empty row after D-4, so D-3 never enters: 5, 5 and 3 rows.
    QCOMPARE(fixed->rows.size(), kind == 2 ? 3 : 5);

    std::optional<TableMapping> mapping = mappingFromJson(fileBytes(kGolden + "/karbunica/" + mappingFile));
    QVERIFY(mapping);
    for (ColumnMapping &column : mapping->columns)
        for (FieldSource &source : column.parts)
            if (source.kind == FieldSource::Fixed)
                source.text = entryDate.toString("dd.MM.yyyy"); // the entry date chosen in the window
    const SheetTable documentTable = readTable(folder.filePath(importKind.documentFile));
    const SheetTable paymentTable = readTable(folder.filePath(importKind.paymentFile));
    // The payments table is passed as the second table, as buildImportedRows reads both.
    const MappedRows mapped = mapTable(*mapping, documentTable, titles, &paymentTable);
    QCOMPARE(mapped.problems.size(), 0);
    // The mapped rows must match the fixed import's rows text for text, row for row.
    QCOMPARE(mapped.rows.texts(), fixed->rows.texts());
}

// A test main without a GUI application: these tests read files and map tables, and show no
// window.
QTEST_GUILESS_MAIN(MappedImportTest)
#include "tst_mappedimport.moc"
