/*
 * Drives the workbook readers from end to end. Each test builds .xls or .xlsx bytes, either with
 * the builder or by hand for parts the builder does not write, and writes them under one temporary
 * directory. It then reads them back through readSheet, or through one reader directly. Finally it
 * checks the SheetTable's texts, kinds, sizes and sheet positions, or the exact message when the
 * read must fail. Most data functions give every row once per format suffix. The global data rows
 * repeat every test function, so files written into m_dir outlive a single run and are overwritten
 * by name.
 */
#include "localesupport.h"
#include "sheettable.h"
#include "workbookbuilder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Lets CellKind be the type of a QTest data column and a QFETCH target in cellTexts.
Q_DECLARE_METATYPE(CellKind)

// Both readers on workbooks whose cells the test spells out.
class TestWorkbooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Global test data: QTest runs every test function once for each row added here, and init runs
    // before each of those functions to apply the current row.
    void initTestCase_data() { addMachineLocaleRows(); }
    void init() { useMachineLocale(); }
    void cellTexts_data();
    void cellTexts();
    void shownSheet_data();
    void shownSheet();
    // The two tests that only need the format share formats(), which gives one row per suffix.
    void usedRangeStartsAtFirstUsedCell_data() { formats(); }
    void usedRangeStartsAtFirstUsedCell();
    void formulaErrorNamesFileAndCell_data() { formats(); }
    void formulaErrorNamesFileAndCell();
    void unreadableFiles_data();
    void unreadableFiles();
    void xlsxPartsAsSpreadsheetsWriteThem();
    void xlsTextCellOfItsOwn();
    void savedByCalc_data();
    void savedByCalc();
    void refusedBeforeLibrariesMishandleThem_data();
    void refusedBeforeLibrariesMishandleThem();
    void longTextsReadWhole_data();
    void longTextsReadWhole();
    void farCornerCellReadAsItIs();

private:
    // Adds the suffix column with one row for .xls and one for .xlsx; the suffix both names the
    // file and picks the builder in read.
    void formats()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << ".xls";
        QTest::newRow("xlsx") << ".xlsx";
    }
    // Writes the sheet as book.xls or book.xlsx in m_dir, replacing the previous row's file, then
    // reads the sheet that kShownSheet selects. A failed write returns false without setting
    // error, so the QVERIFY2 message is then empty.
    bool read(const BookSheet &sheet, const QString &suffix, SheetTable &table, QString &error)
    {
        const QString path = m_dir.filePath("book" + suffix);
        if (!writeFile(path, suffix == ".xls" ? xlsBytes(sheet) : xlsxBytes(sheet)))
            return false;
        return readSheet(path, kShownSheet, table, error);
    }

    // Holds every file the tests write; rows reuse names, so each row overwrites the file of the
    // row before it, and the directory is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestWorkbooks::cellTexts_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<BookCell>("cell");
    QTest::addColumn<bool>("system1904");
    QTest::addColumn<QString>("text");
    // Expected texts use a comma as the decimal separator with no grouping, keep every digit of
    // the shortest form (2.675 stays 2,675) and show dates as dd.MM.yyyy. The 1904 row stores
    // 43894 instead of 45356 for 5 March 2024, and both must read as the same day.
    QTest::addColumn<CellKind>("kind");
    using K = CellKind;
    // Every row exists once per suffix, and its name is prefixed with the suffix so the rows of
    // the two formats stay distinct.
    for (const QString suffix : {".xls", ".xlsx"}) {
        // QTest::newRow returns a reference; the lambda returns its address so that each row below
        // can stream its columns through *row(...).
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(suffix + " " + name)); };
        *row("Croatian letters") << suffix << txt("Šđčćž ŠĐČĆŽ") << false << "Šđčćž ŠĐČĆŽ" << K::Text;
        *row("text amount") << suffix << txt("1.234,56") << false << "1.234,56" << K::Text;
        *row("binary tail") << suffix << num(7345.6700000000001) << false << "7345,67" << K::Number;
        *row("just below a half cent") << suffix << num(2.675) << false << "2,675" << K::Number;
        *row("whole number") << suffix << num(12) << false << "12" << K::Number;
        *row("negative fraction") << suffix << num(-0.5) << false << "-0,5" << K::Number;
        *row("large") << suffix << num(123456789012.25) << false << "123456789012,25" << K::Number;
        *row("small") << suffix << num(0.0000001) << false << "0,0000001" << K::Number;
        *row("date") << suffix << date(QDate(2024, 3, 5)) << false << "05.03.2024" << K::Date;
        *row("date 1904") << suffix << date(QDate(2024, 3, 5), true) << true << "05.03.2024" << K::Date;
        *row("formula number") << suffix << formula(1234.5) << false << "1234,5" << K::Number;
        *row("formula text") << suffix << formulaText("Zagreb Čakovec") << false << "Zagreb Čakovec" << K::Text;
        // FreeXL alone gives both as the number 1.
        *row("pasted #N/A") << suffix << errorValue(0x2A) << false << "#N/A" << K::Error;
        *row("typed TRUE") << suffix << boolean(true) << false << "TRUE" << K::Boolean;
        *row("typed FALSE") << suffix << boolean(false) << false << "FALSE" << K::Boolean;
    }
}

void TestWorkbooks::cellTexts()
{
    QFETCH(QString, suffix);
    QFETCH(BookCell, cell);
    QFETCH(bool, system1904);
    QFETCH(QString, text);
    QFETCH(CellKind, kind);
    // A text beside the cell keeps the used range two columns wide.
    const BookSheet sheet{.rows = {{txt("x"), cell}}, .system1904 = system1904};
    SheetTable table;
    QString error;
    // On a failed read the reader's own message becomes the failure text.
    QVERIFY2(read(sheet, suffix, table, error), qPrintable(error));
    // Two columns prove that the range starts at the x in A1, so the tested cell is at column 1.
    QCOMPARE(table.columnCount(), 2);
    // text and kind take the column first and the row second: (1, 0) is the second cell of the
    // only row.
    QCOMPARE(table.text(1, 0).toString(), text);
    QCOMPARE(table.kind(1, 0), kind);
    // isNumber must agree with kind: only Number cells count, so dates, texts, booleans and errors
    // are not numbers.
    QCOMPARE(table.isNumber(1, 0), kind == CellKind::Number);
}

// Three sheets holding their own names; which are hidden, which tab is active.
void TestWorkbooks::shownSheet_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<int>("activeTab");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("read");
    // hidden has one character per sheet, where '1' hides that sheet. activeTab is the saved
    // active tab, and sheet is either kShownSheet or an index that counts visible sheets only.
    // With "101" and tab 2 the active sheet is hidden, so the first visible sheet, drugi, is read.
    // Tab 7 names no sheet, so prvi is read. With "010", index 1 skips the hidden second sheet and
    // reads treći.
    for (const QString suffix : {".xls", ".xlsx"}) {
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(suffix + " " + name)); };
        *row("hidden first, active second") << suffix << "100" << 1 << kShownSheet << "drugi";
        *row("active third") << suffix << "000" << 2 << kShownSheet << "treći";
        *row("active one hidden: the first visible") << suffix << "101" << 2 << kShownSheet << "drugi";
        *row("active tab past the last") << suffix << "000" << 7 << kShownSheet << "prvi";
        *row("first visible by index") << suffix << "100" << 0 << 0 << "drugi";
        *row("second visible by index") << suffix << "010" << 0 << 1 << "treći";
    }
}

void TestWorkbooks::shownSheet()
{
    QFETCH(QString, suffix);
    QFETCH(QString, hidden);
    QFETCH(int, activeTab);
    QFETCH(int, sheet);
    QFETCH(QString, read);
    // activeTab goes into the workbook view of either format.
    BookWorkbook book{.sheets = {}, .activeTab = activeTab};
    const QStringList names = {"prvi", "drugi", "treći"};
    // Each sheet holds its name in A1 and its position in B1, so the table read shows which sheet
    // was chosen.
    for (int i = 0; i < 3; ++i)
        book.sheets << BookSheet{.rows = {{txt(names[i]), num(i)}}, .hidden = hidden[i] == u'1'};
    const QString path = m_dir.filePath("sheets" + suffix);
    QVERIFY(writeFile(path, suffix == ".xls" ? xlsBytes(book) : xlsxBytes(book)));
    SheetTable table;
    QString error;
    QVERIFY2(readSheet(path, sheet, table, error), qPrintable(error));
    QCOMPARE(table.text(0, 0).toString(), read);
    // B1 must hold the position of the sheet whose name A1 shows, for example 1 for drugi, so the
    // name and the number must come from the same sheet.
    QCOMPARE(table.text(1, 0).toString(), QString::number(names.indexOf(read)));
}

void TestWorkbooks::usedRangeStartsAtFirstUsedCell()
{
    QFETCH(QString, suffix);
    // Cells start at 0-based row 2 and column 1, i.e. B3. The middle row is empty, and the third
    // row fills only its second cell, sheet column C.
    const BookSheet sheet{.rows = {{txt("a"), {}, txt("c")}, {}, {{}, num(2)}}, .firstRow = 2, .firstColumn = 1};
    SheetTable table;
    QString error;
    QVERIFY2(read(sheet, suffix, table, error), qPrintable(error));
    // The empty row and the gap between a and c still count: the table is 3 by 3 from B3.
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.text(0, 0).toString(), "a");
    QCOMPARE(table.text(2, 0).toString(), "c");
    // An empty cell reads as an empty text, not as a missing one.
    QCOMPARE(table.text(1, 1).toString(), "");
    QCOMPARE(table.text(1, 2).toString(), "2");
    // sheetRow is 1-based: table row 2 is 0-based sheet row 2+2 = 4, so 5.
    QCOMPARE(table.sheetRow(2), 5);
    // sheetCellName adds the first column too: table column 1 is sheet column 1+1, i.e. C, giving
    // C5.
    QCOMPARE(table.sheetCellName(1, 2), "C5");
}

void TestWorkbooks::formulaErrorNamesFileAndCell()
{
    QFETCH(QString, suffix);
    BookSheet sheet{.rows = {{txt("a"), txt("b")}}};
    // Growing to seven rows leaves the rows between empty, so the failing formula sits at index 6,
    // column 1, named B7.
    sheet.rows.resize(7);
    sheet.rows[6] = {num(1), formulaError()};
    SheetTable table;
    QString error;
    // A formula whose stored result is an error makes the whole read fail, rather than giving
    // #DIV/0! as a cell text.
    QVERIFY(!read(sheet, suffix, table, error));
    // The message shows the path with native separators and names the cell.
    QCOMPARE(error, "Datoteku " + QDir::toNativeSeparators(m_dir.filePath("book" + suffix))
                        + " nije moguće učitati: formula u ćeliji B7 daje pogrešku #DIV/0!.");
}

void TestWorkbooks::unreadableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // One small valid sheet whose bytes serve as the base for the renamed and truncated files.
    const BookSheet sheet{.rows = {{txt("Datum placanja"), num(1)}}};
    const QByteArray xls = xlsBytes(sheet);
    QTest::newRow("not a spreadsheet") << "a.xls" << QByteArray("Datum;Iznos\r\n1;2\r\n") << "nije ispravna Excel tablica (.xls)";
    // The suffix decides which reader is used, so bytes of the other format fail with the message
    // for the suffix's format.
    QTest::newRow("xlsx renamed") << "b.xls" << xlsxBytes(sheet) << "nije ispravna Excel tablica (.xls)";
    QTest::newRow("truncated xls") << "c.xls" << xls.left(xls.size() / 2) << "nije ispravna Excel tablica (.xls)";
    QTest::newRow("xls renamed") << "d.xlsx" << xls << "nije ispravna Excel tablica (.xlsx)";
    QTest::newRow("zip without workbook") << "e.xlsx" << zipBytes({{"readme.txt", "x"}}) << "nije ispravna Excel tablica (.xlsx)";
    // Builds the smallest package the reader can find a worksheet in: a workbook with one sheet
    // relation, its relationships, and xl/s.xml around the given rows. The more argument adds
    // parts such as shared strings or styles.
    const auto package = [](const QByteArray &rows, const QList<std::pair<QString, QByteArray>> &more = {}) {
        return zipBytes(QList<std::pair<QString, QByteArray>>{
                            {"xl/workbook.xml", "<workbook xmlns:r=\"urn:r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
                            {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"s.xml\"/></Relationships>"},
                            {"xl/s.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}}
                        + more);
    };
    const QString damagedSheet = "datoteka je oštećena (xl/s.xml)";
    // The c element is never closed, so the sheet's XML is ill-formed.
    QTest::newRow("broken sheet xml") << "f.xlsx" << package("<row><c><v>1</v></row>") << damagedSheet;
    // Row numbers must lie in the format's range; negative values, both ends of int and 1048577
    // all count as damage.
    QTest::newRow("rows at both ends of int")
        << "rows.xlsx" << package("<row r=\"-2147483647\"><c><v>1</v></c></row><row r=\"2147483647\"><c><v>2</v></c></row>")
        << damagedSheet;
    QTest::newRow("row -5") << "r5.xlsx" << package("<row r=\"-5\"><c><v>1</v></c></row>") << damagedSheet;
    QTest::newRow("row -2147483648") << "rmin.xlsx" << package("<row r=\"-2147483648\"><c><v>1</v></c></row>") << damagedSheet;
    QTest::newRow("row past the format's last") << "rmax.xlsx" << package("<row r=\"1048577\"><c><v>1</v></c></row>") << damagedSheet;
    // A0 lies above the first row, and XFE1 lies one column past XFD.
    QTest::newRow("cell in row 0") << "a0.xlsx" << package("<row><c r=\"A0\"><v>1</v></c></row>") << damagedSheet;
    QTest::newRow("cell past the last column") << "xfe.xlsx" << package("<row><c r=\"XFE1\"><v>1</v></c></row>") << damagedSheet;
    // A c element directly inside sheetData, outside any row.
    QTest::newRow("cell without a row") << "norow.xlsx" << package("<c><v>1</v></c>") << damagedSheet;
    // A1 points at shared string 0 and B1 uses style 1, so reading needs both extra parts.
    const QByteArray textCell = "<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>45730</v></c></row>";
    QTest::newRow("truncated shared strings")
        << "sst.xlsx" << package(textCell, {{"xl/sharedStrings.xml", "<sst><si><t>Datum placanja</t></si><si><t>x"}})
        << "datoteka je oštećena (xl/sharedStrings.xml)";
    // The second xf element is never closed.
    QTest::newRow("broken styles")
        << "styles.xlsx"
        << package(textCell, {{"xl/sharedStrings.xml", "<sst><si><t>Datum placanja</t></si></sst>"},
                              {"xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"></cellXfs>"}})
        << "datoteka je oštećena (xl/styles.xml)";
    // The workbook part is cut off inside an element, and no other part exists.
    QTest::newRow("broken workbook part")
        << "wb.xlsx" << zipBytes({{"xl/workbook.xml", "<workbook><sheets><sheet"}}) << "datoteka je oštećena (xl/workbook.xml)";
    // Both rows give a formula without a usable stored result: one has no v element, and the other
    // has an empty one.
    QTest::newRow("formula written without its result")
        << "nov.xlsx" << package("<row r=\"4\"><c r=\"A4\"><v>1</v></c><c r=\"F4\"><f>A4*2</f></c></row>")
        << "formula u ćeliji F4 nema izračunatu vrijednost";
    QTest::newRow("formula with an empty result")
        << "emptyv.xlsx" << package("<row r=\"4\"><c r=\"F4\"><f>A4*2</f><v></v></c></row>")
        << "formula u ćeliji F4 nema izračunatu vrijednost";
    // The only sheet is hidden, so no sheet can be shown.
    QTest::newRow("only hidden worksheets")
        << "hidden.xlsx"
        << zipBytes({{"xl/workbook.xml",
                      "<workbook xmlns:r=\"urn:r\"><sheets><sheet state=\"hidden\" r:id=\"rId1\"/></sheets></workbook>"},
                     {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"s.xml\"/></Relationships>"},
                     {"xl/s.xml", "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>"}})
        << "nema vidljivog radnog lista";
    // A compound file under the .xlsx suffix, holding an EncryptedPackage stream of 4096 filler
    // bytes.
    QTest::newRow("password-protected xlsx")
        << "lozinka.xlsx" << compoundFile(QByteArray(4096, 'x'), "EncryptedPackage") << "zaštićena je lozinkom";
    // B1 is given in the first row and again in a later row 1 after row 2; the message names the
    // cell and the part.
    QTest::newRow("one cell given twice")
        << "dva.xlsx" << package("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
                                 "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row><row r=\"1\"><c r=\"B1\"><v>5</v></c></row>")
        << "datoteka je oštećena: ćelija B1 zadana je dvaput (xl/s.xml)";
    QTest::newRow("one cell given twice in its row")
        << "dva2.xlsx" << package("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>")
        << "datoteka je oštećena: ćelija A1 zadana je dvaput (xl/s.xml)";
    BookSheet withPassword{.rows = {{txt("Datum placanja")}}};
    // globalRecords are written among the workbook globals after the format records, so the reader
    // meets this record before any sheet.
    withPassword.globalRecords = biffRecord(0x002F, QByteArray::fromHex("0100 0100") + QByteArray(48, '\x5a'));
    QTest::newRow("password-protected xls") << "lozinka.xls" << xlsBytes(withPassword) << "zaštićena je lozinkom";
    // Only two cells, but A1 and XFD1048576 span the whole sheet, so the used range alone is too
    // large.
    QTest::newRow("xlsx with cells at both ends of the sheet")
        << "kut.xlsx" << package("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")
        << "tablica je prevelika";
    // Each cell's text is held: 5,000 cells of one 32,767-letter text are 160 million letters.
    QTest::newRow("xlsx repeating one long shared text")
        << "dugi.xlsx"
        << package("<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(5000) + "</row>",
                   {{"xl/sharedStrings.xml", "<sst><si><t>" + QByteArray(32767, 'x') + "</t></si></sst>"}})
        << "tablica je prevelika";
    // Empty bytes make unreadableFiles write nothing, so the path does not exist.
    QTest::newRow("missing xls") << "g.xls" << QByteArray() << "datoteka se ne može otvoriti";
    QTest::newRow("missing xlsx") << "h.xlsx" << QByteArray() << "datoteka se ne može otvoriti";
    // A directory at the path can be opened but not read.
    QTest::newRow("folder named as a workbook") << "folder.xls" << QByteArray() << "datoteka se ne može pročitati";
}

void TestWorkbooks::unreadableFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(name);
    // Folder rows create a directory instead of a file; mkpath also succeeds when it already
    // exists.
    if (name.startsWith("folder"))
        QVERIFY(QDir(m_dir.path()).mkpath(name)); // it stays for the next locale
    else if (!bytes.isEmpty())
        QVERIFY(writeFile(path, bytes));
    // The table starts with one cell so that the test can see a failed read leave it unchanged.
    SheetTableBuilder before;
    before.addCell(u"before");
    SheetTable table = std::move(before).table();
    QString error;
    QVERIFY(!readSheet(path, kShownSheet, table, error));
    // Each failure is one sentence: the native path, then the row's reason, then a full stop.
    QCOMPARE(error, "Datoteku " + QDir::toNativeSeparators(path) + " nije moguće učitati: " + reason + ".");
    QCOMPARE(table.text(0, 0).toString(), "before");
}

// What spreadsheet applications write beyond the builder: inline strings,
// rich-text runs with phonetic hints, cells without references, booleans,
// an absolute relationship target, a custom date format and the 1904 system.
void TestWorkbooks::xlsxPartsAsSpreadsheetsWriteThem()
{
    const QString path = m_dir.filePath("parts.xlsx");
    // Parts are written by hand. The relationship target is absolute, the workbook uses the 1904
    // system, cellXfs index 1 uses custom format 170 and index 2 uses built-in format 4.
    QVERIFY(writeFile(path, zipBytes({
        {"xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<workbookPr date1904=\"true\"/><sheets><sheet name=\"A\" r:id=\"rId7\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId7\" Target=\"/xl/worksheets/first.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", "<sst><si><r><t>Dobav</t></r><r><t>ljac</t></r><rPh><t>x</t></rPh></si></sst>"},
        {"xl/styles.xml", "<styleSheet><numFmts><numFmt numFmtId=\"170\" formatCode=\"d/m/yyyy;@\"/></numFmts>"
                          "<cellStyleXfs><xf numFmtId=\"170\"/></cellStyleXfs>"
                          "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"170\"/><xf numFmtId=\"4\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/first.xml",
         "<worksheet><sheetData><row r=\"2\"><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>Čvor</t></is></c>"
         "<c t=\"b\"><v>1</v></c></row><row><c s=\"1\"><v>0</v></c><c s=\"2\"><v>1500.5</v></c></row>"
         "</sheetData></worksheet>"},
    })));
    SheetTable table;
    QString error;
    // Sheet 0 is asked for by index; the only sheet is visible.
    QVERIFY2(readSheet(path, 0, table, error), qPrintable(error));
    // The first row says r="2" and the next has no r, so it follows as row 3: two rows.
    QCOMPARE(table.rowCount(), 2);
    // The rich-text runs are joined, and the phonetic run is left out.
    QCOMPARE(table.text(0, 0).toString(), "Dobavljac");
    QCOMPARE(table.text(1, 0).toString(), "Čvor");
    QCOMPARE(table.text(2, 0).toString(), "TRUE");
    // Value 0 under the 1904 system is 1 January 1904; the custom d/m/yyyy format still reads as
    // dd.MM.yyyy text.
    QCOMPARE(table.text(0, 1).toString(), "01.01.1904");
    // Format 4 does not add grouping: 1500.5 reads as 1500,5.
    QCOMPARE(table.text(1, 1).toString(), "1500,5");
    // The table's first row maps to sheet row 2, as its r attribute says.
    QCOMPARE(table.sheetRow(0), 2);
}

// A text cell in a LABEL record of its own rather than in the shared strings.
void TestWorkbooks::xlsTextCellOfItsOwn()
{
    // The empty second cell widens the range to two columns. The LABEL record, written after the
    // builder's cells, supplies the text the test reads at (1, 0).
    const BookSheet sheet{.rows = {{txt("a"), {}}},
                          .sheetRecords = biffRecord(0x0204, QByteArray::fromHex("0000 0100 0000 0300 00 616263"))};
    const QString path = m_dir.filePath("label.xls");
    QVERIFY(writeFile(path, xlsBytes(sheet)));
    SheetTable table;
    QString error;
    QVERIFY2(readSheet(path, 0, table, error), qPrintable(error));
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(table.text(1, 0).toString(), "abc");
}

using SheetReader = bool (*)(const QString &, int, SheetTable &, QString &);
Q_DECLARE_METATYPE(SheetReader)

// Workbooks LibreOffice Calc saved (calc/make_calc_workbooks.py): D3 holds a
// formula whose result Calc stored, D2*2+0.25.
void TestWorkbooks::savedByCalc_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<SheetReader>("reader");
    // Each row calls one reader directly instead of readSheet, so the suffix does not choose the
    // reader.
    QTest::newRow("xls") << "uplate_calc.xls" << SheetReader(readXlsSheet);
    QTest::newRow("xlsx") << "uplate_calc.xlsx" << SheetReader(readXlsxSheet);
}

void TestWorkbooks::savedByCalc()
{
    QFETCH(QString, file);
    QFETCH(SheetReader, reader);
    SheetTable table;
    QString error;
    // NK_CALC_WORKBOOKS is a directory prefix fixed at compile time; sheet 0 is read.
    QVERIFY2(reader(QStringLiteral(NK_CALC_WORKBOOKS "/") + file, 0, table, error), qPrintable(error));
    QCOMPARE(table.columnCount(), 6);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.text(0, 0).toString(), "Datum placanja");
    QCOMPARE(table.text(0, 1).toString(), "05.03.2024");
    QCOMPARE(table.text(3, 1).toString(), "1234,5");
    QCOMPARE(table.text(5, 1).toString(), "Čakovec");
    QCOMPARE(table.text(0, 2).toString(), "10.04.2024");
    // D3's stored result is D2*2+0.25 = 1234.5*2+0.25 = 2469.25.
    QCOMPARE(table.text(3, 2).toString(), "2469,25");
    // The formula result counts as a number.
    QVERIFY(table.isNumber(3, 2));
    // The third row has no value in column F, which reads as empty.
    QCOMPARE(table.text(5, 2).toString(), "");
}

// A root directory entry with siblings, which libgsf would leak, records and
// texts that run past what holds them, and an older format.
void TestWorkbooks::refusedBeforeLibrariesMishandleThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const BookSheet sheet{.rows = {{txt("Datum placanja"), date(QDate(2024, 3, 5))}}};
    // Copies the sheet, puts the given record into its stream after the cells, and builds the .xls
    // around it.
    const auto withSheetRecord = [&](const QByteArray &record) {
        BookSheet changed = sheet;
        changed.sheetRecords = record;
        return xlsBytes(changed);
    };

    QByteArray rootWithSibling = xlsBytes(sheet);
    // Finds the root directory entry in the built compound file by a fixed byte pattern; without a
    // match the row would test nothing, hence the QVERIFY.
    const qsizetype rootEntry = rootWithSibling.indexOf(QByteArray::fromHex("52006f006f007400200045006e00"));
    QVERIFY(rootEntry > 0);
    // Writes 1, as a four-byte little-endian value, at offset 0x48 of that entry.
    rootWithSibling[rootEntry + 0x48] = 0x01;
    rootWithSibling[rootEntry + 0x49] = 0x00;
    rootWithSibling[rootEntry + 0x4A] = 0x00;
    rootWithSibling[rootEntry + 0x4B] = 0x00;
    QTest::newRow("root directory entry with the workbook as its sibling") << rootWithSibling;

    // Bytes added after the workbook stream's final record, still inside the compound file.
    QTest::newRow("record running past the stream")
        << compoundFile(xlsStream(sheet) + QByteArray::fromHex("0302 0001 00000000"));
    QTest::newRow("text cell of 65535 characters, three given")
        << withSheetRecord(biffRecord(0x0204, QByteArray::fromHex("0000 0100 0000 ffff 01 610062006300")));
    QTest::newRow("text cell without its count")
        << withSheetRecord(biffRecord(0x0204, QByteArray::fromHex("0000 0100 0000")));
    QTest::newRow("shared string past the table")
        << withSheetRecord(biffRecord(0x00FD, QByteArray::fromHex("0000 0100 0000 07000000")));

    QByteArray biff5 = xlsStream(sheet);
    // bof writes its first body field, 0x0600, at stream bytes 4 and 5 after the record's type and
    // size; setting them to 00 05 makes that field 0x0500.
    biff5[4] = 0x00;
    biff5[5] = 0x05;
    QTest::newRow("workbook stream of BIFF5") << compoundFile(biff5);
}

// Texts longer than a record, as spreadsheets write them: a shared string
// over several CONTINUE records, and a label whose characters go on in
// CONTINUE records, from one byte a character to two.
void TestWorkbooks::longTextsReadWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // 17 characters repeated 1200 times give 20400, which is cut to 20000.
    const QString longText = QString("Čakovec, Đakovo; ").repeated(1200).left(20000);
    // At two bytes a character, the builder fits 4091 characters into the SST after the header and
    // the first string, then 4111 into each CONTINUE. The rest, 15909, needs four more records.
    QTest::newRow("shared string of 20,000 characters")
        << xlsBytes(BookSheet{.rows = {{txt("Datum placanja"), txt(longText), txt("iza")}}}) << longText;
    // The LABEL carries 8000 one-byte characters. The CONTINUE after it starts with its own flags
    // byte and carries the remaining characters at two bytes each.
    QByteArray continued = QByteArray::fromHex("0000 0100 0000 1027 00") + QByteArray(8000, 'a');
    QByteArray rest = QByteArray::fromHex("01");
    for (int i = 0; i < 2000; ++i)
        rest += QByteArray::fromHex("7e01");
    BookSheet withLabel{.rows = {{txt("Datum placanja")}}};
    withLabel.sheetRecords = biffRecord(0x0204, continued) + biffRecord(0x003C, rest);
    QTest::newRow("label of 10,000 characters over a CONTINUE")
        << xlsBytes(withLabel) << QString(8000, 'a') + QString("ž").repeated(2000);
}

void TestWorkbooks::longTextsReadWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = m_dir.filePath("dugi.xls");
    QVERIFY(writeFile(path, bytes));
    SheetTable table;
    QString error;
    QVERIFY2(readSheet(path, kShownSheet, table, error), qPrintable(error));
    // Comparing sizes first gives a plain failure when the text is cut short, before the long
    // string comparison.
    QCOMPARE(table.text(1, 0).size(), text.size());
    QCOMPARE(table.text(1, 0).toString(), text);
}

// A sheet's size is never allocated from what the file claims: one cell at
// the last row and column of each of several sheets is read at once.
void TestWorkbooks::farCornerCellReadAsItIs()
{
    // Row 65535 and column 255 are the last 0-based cell of an .xls sheet; each of the four sheets
    // holds one cell there.
    const BookSheet farCorner{.rows = {{num(1)}}, .firstRow = 65535, .firstColumn = 255};
    const QString path = m_dir.filePath("kut.xls");
    QVERIFY(writeFile(path, xlsBytes(BookWorkbook{.sheets = QList<BookSheet>(4, farCorner)})));
    SheetTable table;
    QString error;
    QVERIFY2(readSheet(path, kShownSheet, table, error), qPrintable(error));
    // The table covers only the used cell, not the whole 65536 by 256 sheet.
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.text(0, 0).toString(), "1");
    // 0-based column 255 is IV, and 0-based row 65535 is 65536.
    QCOMPARE(table.sheetCellName(0, 0), "IV65536");
}

void TestWorkbooks::refusedBeforeLibrariesMishandleThem()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("hazard.xls");
    QVERIFY(writeFile(path, bytes));
    SheetTable table;
    QString error;
    // Every row must fail with the plain .xls message, not with a reason from deeper in the file.
    QVERIFY(!readSheet(path, 0, table, error));
    QCOMPARE(error, "Datoteku " + QDir::toNativeSeparators(path) + " nije moguće učitati: nije ispravna Excel tablica (.xls).");
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestWorkbooks)
#include "tst_workbooks.moc"
