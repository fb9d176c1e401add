/*
 * Exports a goods import book to an xlsx file with exportBook and reads it back through test
 * helpers. The checks cover each cell's type, value and style, the frozen header, column widths,
 * sheet names and title lines. init exports goodsBook anew before every test function into a
 * temporary folder that lives as long as the test object, and parses the file into m_goods, which
 * most tests read. Other tests export small grids of their own, or make exportBook fail and check
 * the error text and what the target folder holds afterwards.
 */
#include "bookexport.h"
#include "printing.h"
#include "catalogue.h"
#include "gridsupport.h"
#include "localesupport.h"
#include "xlsxsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two payments separated by CR LF, which the export must turn into a single LF.
const QString kLongPayment = "15.03.2012; 1.000,00 EUR; virman\r\n20.03.2012; 500,00 EUR; virman";

// A goods import book with every kind of cell: dates, amounts in two
// currencies and without a code, cells of date and amount columns that are
// neither, multi-line cells and Croatian letters.
TextGrid goodsBook()
{
    // Column widths in pixels, which headerRowIsFrozenAndColumnsKeepTheirWidths expects to read
    // back unchanged.
    const QList<int> widths{40, 80, 150, 120, 120, 100, 120, 60, 230, 120, 150, 150, 120, 120};
    // The first grid row becomes the column titles in sheet row 7, and the book rows land in rows
    // 8 to 10, below the company lines in rows 1 to 3 and the title in row 5.
    return gridOf(widths,
                  {{"R. br.", "Datum unosa podataka", "Oznaka i datum isprave", "Naziv tvrtke nerezidenta",
                    "Zemlja sjedišta nerezidenta", "Ugovorena vrijednost posla", "Naznaka", "Postotak provizije",
                    "Datum, iznos i način\r\nizvršenog plaćanja"},
                   {"1", "15.03.2012", "UR-1/2012", "Škoda d.d.", "Češka", "1.500,00 EUR", "Strojevi", "2,50",
                    kLongPayment},
                   {"2", "31.02.2012", "=SUM(A1:A9)", "Đurđević Žagar S.r.l.", "", "-20,00 USD", "", "1.234,50 EUR"},
                   {"3a", "1.2.2012.", "", "", "", "5 EURO", "", "EUR"}});
}

ExportHeading goodsHeading()
{
    // Three company lines and the title line for kind 0 and the year 2026.
    return {{"Alfa d.o.o.", "Ilica 1", "Zagreb"}, bookTitleLine(bookKind(0)->displayName, QStringLiteral("2026"))};
}

} // namespace

class TestBookExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { addMachineLocaleRows(); }
    void init();
    void numbersKeepTheirPoint();
    void cells_data();
    void cells();
    void runningNumbers_data();
    void runningNumbers();
    void lineEndsBecomeLineFeeds_data();
    void lineEndsBecomeLineFeeds();
    void oneNumberFormatPerCurrency();
    void headerRowIsFrozenAndColumnsKeepTheirWidths();
    void sheetIsNamedAfterTheKind_data();
    void sheetIsNamedAfterTheKind();
    void titleLineSpellsOutTheBook_data();
    void titleLineSpellsOutTheBook();
    void unwritableFolderLeavesNoFile_data();
    void unwritableFolderLeavesNoFile();
    void failedExportKeepsTheOldFile();

private:
    // Lives as long as the test object, so the files written by init and the tests stay until
    // every test has run.
    QTemporaryDir m_dir;
    QString m_goodsPath;
    XlsxWorkbook m_goods;
};

void TestBookExport::init()
{
    useMachineLocale();
    m_goodsPath = m_dir.filePath("goods.xlsx");
    QString error;
    // A failed export in init fails the current test and shows the error text.
    QVERIFY2(exportBook(goodsBook(), *bookKind(0), goodsHeading(), m_goodsPath, error), qPrintable(error));
    m_goods = readXlsx(m_goodsPath);
    // An empty cell map would mean the exported file could not be read.
    QVERIFY(!m_goods.cells.isEmpty());
}

// libxlsxwriter writes numbers with printf: under a decimal comma the sheet
// would hold "1234,5" and no spreadsheet would open it.
void TestBookExport::numbersKeepTheirPoint()
{
    const QByteArray sheet = xlsxParts(m_goodsPath).value("xl/worksheets/sheet1.xml");
    // H9 and H8 are amounts from the commission column. The col widths are what the 40- and
    // 80-pixel columns become. Each must appear with a decimal point whatever the locale.
    for (const QByteArray expected :
         {QByteArray(R"(<c r="H9" s="5"><v>1234.5</v></c>)"), QByteArray(R"(<c r="H8" s="6"><v>2.5</v></c>)"),
          QByteArray(R"(<col min="1" max="1" width="5.7109375" customWidth="1"/>)"),
          QByteArray(R"(<col min="2" max="2" width="11.42578125" customWidth="1"/>)"),
          QByteArray(R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)")})
        QVERIFY2(sheet.contains(expected), expected.constData());
}

void TestBookExport::cells_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("numberFormat");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("wrapped");

    // An amount with a currency gets a number format that shows its code after the number.
    const QString eur = R"(#,##0.00 "EUR")";
    QTest::newRow("company name") << "A1" << "inlineStr" << "Alfa d.o.o." << "General" << false << false;
    QTest::newRow("company address") << "A2" << "inlineStr" << "Ilica 1" << "General" << false << false;
    QTest::newRow("company place") << "A3" << "inlineStr" << "Zagreb" << "General" << false << false;
    QTest::newRow("title line") << "A5" << "inlineStr" << "Nadzorna knjiga - trgovina robom, uvoz - 2026. godina"
                                << "General" << true << false;
    QTest::newRow("column title") << "B7" << "inlineStr" << "Datum unosa podataka" << "General" << true << true;
    QTest::newRow("two-line column title") << "I7" << "inlineStr" << "Datum, iznos i način\nizvršenog plaćanja"
                                           << "General" << true << true;
    // A running number is stored as a number with the whole-number format "0".
    QTest::newRow("running number") << "A8" << "n" << "1" << "0" << false << false;
    // Dates are stored as spreadsheet day numbers, in which 1.1.2012 is 40909: 15.03.2012 is
    // 40983, and the short form 1.2.2012. is 40940.
    QTest::newRow("date") << "B8" << "n" << "40983" << "dd.mm.yyyy" << false << false;
    QTest::newRow("date in the short form") << "B10" << "n" << "40940" << "dd.mm.yyyy" << false << false;
    // The 31st of February does not exist, so the cell stays text.
    QTest::newRow("no such date") << "B9" << "inlineStr" << "31.02.2012" << "General" << false << false;
    QTest::newRow("Croatian letters") << "D9" << "inlineStr" << "Đurđević Žagar S.r.l." << "General" << false << false;
    // A text that starts with "=" is written as text and not as a formula.
    QTest::newRow("formula text stays text") << "C9" << "inlineStr" << "=SUM(A1:A9)" << "General" << false << false;
    QTest::newRow("amount in EUR") << "F8" << "n" << "1500" << eur << false << false;
    QTest::newRow("amount in USD") << "F9" << "n" << "-20" << R"(#,##0.00 "USD")" << false << false;
    // "2,50" carries no code, so its format has no currency after the number.
    QTest::newRow("amount without code") << "H8" << "n" << "2.5" << "#,##0.00" << false << false;
    QTest::newRow("second amount in EUR") << "H9" << "n" << "1234.5" << eur << false << false;
    // "EURO" is no three-letter code, so "5 EURO" stays text.
    QTest::newRow("amount that is not one") << "F10" << "inlineStr" << "5 EURO" << "General" << false << false;
    QTest::newRow("code without amount") << "H10" << "inlineStr" << "EUR" << "General" << false << false;
    QTest::newRow("running number that is not one") << "A10" << "inlineStr" << "3a" << "General" << false << false;
    QTest::newRow("multi-line cell") << "I8" << "inlineStr"
                                     << "15.03.2012; 1.000,00 EUR; virman\n20.03.2012; 500,00 EUR; virman"
                                     << "General" << false << true;
}

void TestBookExport::cells()
{
    QFETCH(QString, reference);
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, numberFormat);
    QFETCH(bool, bold);
    QFETCH(bool, wrapped);

    QVERIFY2(m_goods.cells.contains(reference), qPrintable(reference));
    const XlsxCell cell = m_goods.cells.value(reference);
    QCOMPARE(cell.type, type);
    // Numbers are compared as doubles so that only the value counts, not how the file spells it.
    if (type == "n")
        QCOMPARE(cell.value.toDouble(), value.toDouble());
    else
        QCOMPARE(cell.value, value);
    // styleOf resolves the cell's style into its number format, weight and wrapping.
    const XlsxStyle style = m_goods.styleOf(reference);
    QCOMPARE(style.numberFormat, numberFormat);
    QCOMPARE(style.bold, bold);
    QCOMPARE(style.wrapped, wrapped);
}

// A running number goes out as a number only as the program writes one, and
// only as long as a spreadsheet shows it whole.
void TestBookExport::runningNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");

    QTest::newRow("zero") << "0" << "n" << "0";
    QTest::newRow("negative") << "-7" << "n" << "-7";
    QTest::newRow("fifteen digits") << "999999999999999" << "n" << "999999999999999";
    // Sixteen digits exceed the fifteen significant digits a spreadsheet shows, so the number
    // stays text.
    QTest::newRow("sixteen digits") << "1234567890123456" << "inlineStr" << "1234567890123456";
    // A leading zero, "-0", a plus sign or a leading blank is not how the program writes a running
    // number, so the text is kept as it is.
    QTest::newRow("leading zero") << "007" << "inlineStr" << "007";
    QTest::newRow("negative zero") << "-0" << "inlineStr" << "-0";
    QTest::newRow("plus sign") << "+5" << "inlineStr" << "+5";
    QTest::newRow("blank before") << " 5" << "inlineStr" << " 5";
    QTest::newRow("minus alone") << "-" << "inlineStr" << "-";
    QTest::newRow("other digits") << "\u0663" << "inlineStr" << "\u0663";
}

void TestBookExport::runningNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, type);
    QFETCH(QString, value);

    const QString path = m_dir.filePath("numbers.xlsx");
    QString error;
    // A one-column grid: the title row goes to row 7 and the single book row to A8.
    QVERIFY2(exportBook(gridOf({40}, {{"R. br."}, {text}}), *bookKind(0), goodsHeading(), path, error),
             qPrintable(error));
    const XlsxCell cell = readXlsx(path).cells.value("A8");
    QCOMPARE(cell.type, type);
    QCOMPARE(cell.value, value);
}

// A spreadsheet breaks lines at LF alone.
void TestBookExport::lineEndsBecomeLineFeeds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");

    QTest::newRow("CR LF") << "Škoda\r\nGraz" << "Škoda\nGraz";
    QTest::newRow("CR alone") << "Škoda\rGraz" << "Škoda\nGraz";
    QTest::newRow("LF alone") << "Škoda\nGraz" << "Škoda\nGraz";
    QTest::newRow("empty line between") << "a\r\n\r\nb" << "a\n\nb";
    // LF followed by CR gives two breaks, since only CR LF in that order counts as one.
    QTest::newRow("LF CR") << "a\n\rb" << "a\n\nb";
    QTest::newRow("ends with CR") << "a\r" << "a\n";
    QTest::newRow("CR alone in the cell") << "\r" << "\n";
    // A character beyond the first plane, held as two UTF-16 units, survives whole while the line
    // end after it is converted.
    QTest::newRow("letters beyond the first plane") << "\U0001D11E\r\n\u017D" << "\U0001D11E\n\u017D";
}

void TestBookExport::lineEndsBecomeLineFeeds()
{
    QFETCH(QString, text);
    QFETCH(QString, value);

    const QString path = m_dir.filePath("lines.xlsx");
    QString error;
    // The text goes into the third column, so it lands in C8.
    QVERIFY2(exportBook(gridOf({40, 80, 150}, {{"R. br.", "Datum", "Isprava"}, {"1", "", text}}), *bookKind(0),
                        goodsHeading(), path, error),
             qPrintable(error));
    const XlsxWorkbook workbook = readXlsx(path);
    QCOMPARE(workbook.cells.value("C8").value, value);
    // A cell holding line breaks is written wrapped.
    QVERIFY(workbook.styleOf("C8").wrapped);
}

void TestBookExport::oneNumberFormatPerCurrency()
{
    // F8 and H9 are both in EUR and share one style; F9 is in USD and gets another.
    QCOMPARE(m_goods.cells.value("F8").style, m_goods.cells.value("H9").style);
    QVERIFY(m_goods.cells.value("F8").style != m_goods.cells.value("F9").style);
    // Empty cells stay empty: no cell, not an empty text or a zero.
    for (const QString reference : {"A4", "A6", "E9", "G9", "C10"})
        QVERIFY2(!m_goods.cells.contains(reference), qPrintable(reference));
    // Keys sort as text, so I8 being the last key shows that no cell lies in a column after I.
    QCOMPARE(m_goods.cells.lastKey(), "I8"); // nothing past the book
}

void TestBookExport::headerRowIsFrozenAndColumnsKeepTheirWidths()
{
    // Freezing at A8 keeps the heading and the column titles in rows 1 to 7 in view.
    QCOMPARE(m_goods.frozenTopLeft, "A8");
    const QList<int> pixels{40, 80, 150, 120, 120, 100, 120, 60, 230, 120, 150, 150, 120, 120};
    // Each width, converted back with widthInPixels, must match the pixels given to gridOf.
    for (int column = 0; column < pixels.size(); ++column)
        QCOMPARE(widthInPixels(m_goods.columnWidths.value(column + 1)), pixels[column]);
}

void TestBookExport::sheetIsNamedAfterTheKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sheetName");

    QTest::newRow("goods import") << 0 << "NK - trgovina robom, uvoz";
    QTest::newRow("turnover abroad, Croatian letter") << 18 << "NK - prometa po računu u inozem";
    // Sheet names are cut to 31 characters, the most a spreadsheet allows.
    QTest::newRow("insurance, cut to 31") << 10 << "NK - za premije i isplate u sve";
}

void TestBookExport::sheetIsNamedAfterTheKind()
{
    QFETCH(int, kind);
    QFETCH(QString, sheetName);

    const QString path = m_dir.filePath(QString("kind%1.xlsx").arg(kind));
    QString error;
    // An empty heading is enough, since only the sheet name is checked.
    QVERIFY2(exportBook(gridOf({40}, {{"R. br."}}), *bookKind(kind), {}, path, error), qPrintable(error));
    QCOMPARE(readXlsx(path).sheetNames, QStringList{sheetName});
}

void TestBookExport::titleLineSpellsOutTheBook_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("title");

    QTest::newRow("goods import") << 0 << 2012 << "Nadzorna knjiga - trgovina robom, uvoz - 2012. godina";
    QTest::newRow("deposits") << 17 << 2026 << "Nadzorna knjiga - depozitnih poslova - 2026. godina";
}

void TestBookExport::titleLineSpellsOutTheBook()
{
    QFETCH(int, kind);
    QFETCH(int, year);
    QFETCH(QString, title);

    QCOMPARE(bookTitleLine(bookKind(kind)->displayName, QString::number(year)), title);
}

void TestBookExport::unwritableFolderLeavesNoFile_data()
{
    QTest::addColumn<QString>("folder");

    QTest::newRow("missing folder") << "nema/ni/ove";
    // The path runs through an existing file, so the folder cannot be created.
    QTest::newRow("a file where the folder should be") << "datoteka.txt";
}

void TestBookExport::unwritableFolderLeavesNoFile()
{
    QFETCH(QString, folder);

    QTemporaryDir dir;
    // Creates the file that the second row's path runs through.
    QFile file(dir.filePath("datoteka.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = dir.filePath(folder + "/knjiga.xlsx");
    QString error;
    QVERIFY(!exportBook(goodsBook(), *bookKind(0), goodsHeading(), path, error));
    // The error names the path with the platform's own separators.
    QCOMPARE(error, "Izvoz nije uspio: datoteku " + QDir::toNativeSeparators(path)
                        + " nije moguće zapisati. Provjerite postoji li mapa i smije li se u nju pisati.");
    QVERIFY(!QFile::exists(path));
    // Nothing else, not even a temporary file, may be left beside the pre-made file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"datoteka.txt"});
}

void TestBookExport::failedExportKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("knjiga.xlsx");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("stara tablica");
    old.close();

    TextGrid book = goodsBook();
    // 32768 characters is one more than an xlsx cell holds. Column 6 is "Naznaka" and grid row 2
    // is the second book row, as the expected message reports.
    book.setCell(6, 2, QString(32768, 'x'));
    QString error;
    QVERIFY(!exportBook(book, *bookKind(0), goodsHeading(), path, error));
    QCOMPARE(error, "Izvoz nije uspio: tekst ćelije (stupac \"Naznaka\", 2. redak) dulji je od 32.767 znakova, "
                    "koliko stane u ćeliju tablice.");
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The file that was there before still holds its old contents.
    QCOMPARE(old.readAll(), "stara tablica");
    // The failed export leaves no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"knjiga.xlsx"});
}

QTEST_GUILESS_MAIN(TestBookExport)
#include "tst_bookexport.moc"
