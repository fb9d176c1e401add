#include "localesupport.h"
#include "sheettable.h"
#include "workbookbuilder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Both readers on workbooks whose cells the test spells out.
class TestWorkbooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { addMachineLocaleRows(); }
    void init() { useMachineLocale(); }
    void cellTexts_data();
    void cellTexts();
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

private:
    void formats()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << ".xls";
        QTest::newRow("xlsx") << ".xlsx";
    }
    bool read(const BookSheet &sheet, const QString &suffix, SheetTable &table, QString &error)
    {
        const QString path = m_dir.filePath("book" + suffix);
        if (!writeFile(path, suffix == ".xls" ? xlsBytes(sheet) : xlsxBytes(sheet)))
            return false;
        return readSheet(path, 0, table, error);
    }

    QTemporaryDir m_dir;
};

void TestWorkbooks::cellTexts_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<BookCell>("cell");
    QTest::addColumn<bool>("system1904");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    for (const QString suffix : {".xls", ".xlsx"}) {
        const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(suffix + " " + name)); };
        *row("Croatian letters") << suffix << txt("Šđčćž ŠĐČĆŽ") << false << "Šđčćž ŠĐČĆŽ" << false;
        *row("text amount") << suffix << txt("1.234,56") << false << "1.234,56" << false;
        *row("binary tail") << suffix << num(7345.6700000000001) << false << "7345,67" << true;
        *row("whole number") << suffix << num(12) << false << "12" << true;
        *row("negative fraction") << suffix << num(-0.5) << false << "-0,5" << true;
        *row("large") << suffix << num(123456789012.25) << false << "123456789012,25" << true;
        *row("small") << suffix << num(0.0000001) << false << "0,0000001" << true;
        *row("date") << suffix << date(QDate(2024, 3, 5)) << false << "05.03.2024" << false;
        *row("date 1904") << suffix << date(QDate(2024, 3, 5), true) << true << "05.03.2024" << false;
        *row("formula number") << suffix << formula(1234.5) << false << "1234,5" << true;
        *row("formula text") << suffix << formulaText("Zagreb Čakovec") << false << "Zagreb Čakovec" << false;
    }
}

void TestWorkbooks::cellTexts()
{
    QFETCH(QString, suffix);
    QFETCH(BookCell, cell);
    QFETCH(bool, system1904);
    QFETCH(QString, text);
    QFETCH(bool, number);
    // A text beside the cell keeps the used range two columns wide.
    const BookSheet sheet{.rows = {{txt("x"), cell}}, .system1904 = system1904};
    SheetTable table;
    QString error;
    QVERIFY2(read(sheet, suffix, table, error), qPrintable(error));
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(table.text(1, 0), text);
    QCOMPARE(table.isNumber(1, 0), number);
}

void TestWorkbooks::usedRangeStartsAtFirstUsedCell()
{
    QFETCH(QString, suffix);
    const BookSheet sheet{.rows = {{txt("a"), {}, txt("c")}, {}, {{}, num(2)}}, .firstRow = 2, .firstColumn = 1};
    SheetTable table;
    QString error;
    QVERIFY2(read(sheet, suffix, table, error), qPrintable(error));
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.text(0, 0), "a");
    QCOMPARE(table.text(2, 0), "c");
    QCOMPARE(table.text(1, 1), "");
    QCOMPARE(table.text(1, 2), "2");
    QCOMPARE(table.sheetRow(2), 5);
}

void TestWorkbooks::formulaErrorNamesFileAndCell()
{
    QFETCH(QString, suffix);
    BookSheet sheet{.rows = {{txt("a"), txt("b")}}};
    sheet.rows.resize(7);
    sheet.rows[6] = {num(1), formulaError()};
    SheetTable table;
    QString error;
    QVERIFY(!read(sheet, suffix, table, error));
    QCOMPARE(error, "Datoteku " + QDir::toNativeSeparators(m_dir.filePath("book" + suffix))
                        + " nije moguće učitati: formula u ćeliji B7 nema izračunatu vrijednost.");
}

void TestWorkbooks::unreadableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const BookSheet sheet{.rows = {{txt("Datum placanja"), num(1)}}};
    const QByteArray xls = xlsBytes(sheet);
    QTest::newRow("not a spreadsheet") << "a.xls" << QByteArray("Datum;Iznos\r\n1;2\r\n") << "nije ispravna Excel tablica (.xls)";
    QTest::newRow("xlsx renamed") << "b.xls" << xlsxBytes(sheet) << "nije ispravna Excel tablica (.xls)";
    QTest::newRow("truncated xls") << "c.xls" << xls.left(xls.size() / 2) << "nije ispravna Excel tablica (.xls)";
    QTest::newRow("xls renamed") << "d.xlsx" << xls << "nije ispravna Excel tablica (.xlsx)";
    QTest::newRow("zip without workbook") << "e.xlsx" << zipBytes({{"readme.txt", "x"}}) << "nije ispravna Excel tablica (.xlsx)";
    QTest::newRow("broken sheet xml")
        << "f.xlsx"
        << zipBytes({{"xl/workbook.xml", "<workbook xmlns:r=\"urn:r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
                     {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"s.xml\"/></Relationships>"},
                     {"xl/s.xml", "<worksheet><sheetData><row><c><v>1</v></row>"}})
        << "nije ispravna Excel tablica (.xlsx)";
    QTest::newRow("missing xls") << "g.xls" << QByteArray() << "datoteka se ne može otvoriti";
    QTest::newRow("missing xlsx") << "h.xlsx" << QByteArray() << "datoteka se ne može otvoriti";
    QTest::newRow("folder named as a workbook") << "folder.xls" << QByteArray() << "datoteka se ne može pročitati";
}

void TestWorkbooks::unreadableFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(name);
    if (name.startsWith("folder"))
        QVERIFY(QDir(m_dir.path()).mkpath(name)); // it stays for the next locale
    else if (!bytes.isEmpty())
        QVERIFY(writeFile(path, bytes));
    SheetTable table(1, 1);
    table.setText(0, 0, "before");
    QString error;
    QVERIFY(!readSheet(path, 0, table, error));
    QCOMPARE(error, "Datoteku " + QDir::toNativeSeparators(path) + " nije moguće učitati: " + reason + ".");
    QCOMPARE(table.text(0, 0), "before");
}

// What spreadsheet applications write beyond the builder: inline strings,
// rich-text runs with phonetic hints, cells without references, booleans,
// an absolute relationship target, a custom date format and the 1904 system.
void TestWorkbooks::xlsxPartsAsSpreadsheetsWriteThem()
{
    const QString path = m_dir.filePath("parts.xlsx");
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
    QVERIFY2(readSheet(path, 0, table, error), qPrintable(error));
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.text(0, 0), "Dobavljac");
    QCOMPARE(table.text(1, 0), "Čvor");
    QCOMPARE(table.text(2, 0), "TRUE");
    QCOMPARE(table.text(0, 1), "01.01.1904");
    QCOMPARE(table.text(1, 1), "1500,5");
    QCOMPARE(table.sheetRow(0), 2);
}

// A text cell in a LABEL record of its own rather than in the shared strings.
void TestWorkbooks::xlsTextCellOfItsOwn()
{
    const BookSheet sheet{.rows = {{txt("a"), {}}},
                          .sheetRecords = biffRecord(0x0204, QByteArray::fromHex("0000 0100 0000 0300 00 616263"))};
    const QString path = m_dir.filePath("label.xls");
    QVERIFY(writeFile(path, xlsBytes(sheet)));
    SheetTable table;
    QString error;
    QVERIFY2(readSheet(path, 0, table, error), qPrintable(error));
    QCOMPARE(table.columnCount(), 2);
    QCOMPARE(table.text(1, 0), "abc");
}

using SheetReader = bool (*)(const QString &, int, SheetTable &, QString &);
Q_DECLARE_METATYPE(SheetReader)

// Workbooks LibreOffice Calc saved (calc/make_calc_workbooks.py): D3 holds a
// formula whose result Calc stored, D2*2+0.25.
void TestWorkbooks::savedByCalc_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<SheetReader>("reader");
    QTest::newRow("xls") << "uplate_calc.xls" << SheetReader(readXlsSheet);
    QTest::newRow("xlsx") << "uplate_calc.xlsx" << SheetReader(readXlsxSheet);
}

void TestWorkbooks::savedByCalc()
{
    QFETCH(QString, file);
    QFETCH(SheetReader, reader);
    SheetTable table;
    QString error;
    QVERIFY2(reader(QStringLiteral(NK_CALC_WORKBOOKS "/") + file, 0, table, error), qPrintable(error));
    QCOMPARE(table.columnCount(), 6);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.text(0, 0), "Datum placanja");
    QCOMPARE(table.text(0, 1), "05.03.2024");
    QCOMPARE(table.text(3, 1), "1234,5");
    QCOMPARE(table.text(5, 1), "Čakovec");
    QCOMPARE(table.text(0, 2), "10.04.2024");
    QCOMPARE(table.text(3, 2), "2469,25");
    QVERIFY(table.isNumber(3, 2));
    QCOMPARE(table.text(5, 2), "");
}

// Lengths and counts that FreeXL would follow outside its buffers, a second
// worksheet size it would take for cells kept in the first, a cell given
// twice, whose first value it would leak, and a root entry with siblings,
// which libgsf would leak; each is refused before either reads the file.
void TestWorkbooks::refusedBeforeLibrariesMishandleThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const BookSheet sheet{.rows = {{txt("Datum placanja"), date(QDate(2024, 3, 5))}}};
    const auto withGlobal = [&](const QByteArray &record) {
        BookSheet changed = sheet;
        changed.globalRecords = record;
        return xlsBytes(changed);
    };
    const auto withSheetRecord = [&](const QByteArray &record) {
        BookSheet changed = sheet;
        changed.sheetRecords = record;
        return xlsBytes(changed);
    };

    QByteArray longRootName = xlsBytes(sheet);
    const qsizetype rootEntry = longRootName.indexOf(QByteArray::fromHex("52006f006f007400200045006e00"));
    QVERIFY(rootEntry > 0);
    longRootName[rootEntry + 0x40] = char(0xFF);
    longRootName[rootEntry + 0x41] = char(0xFF);
    QTest::newRow("directory entry name of 65535 bytes") << longRootName;

    QByteArray rootWithSibling = xlsBytes(sheet);
    rootWithSibling[rootEntry + 0x48] = 0x01;
    rootWithSibling[rootEntry + 0x49] = 0x00;
    rootWithSibling[rootEntry + 0x4A] = 0x00;
    rootWithSibling[rootEntry + 0x4B] = 0x00;
    QTest::newRow("root directory entry with the workbook as its sibling") << rootWithSibling;

    QTest::newRow("record running past the stream")
        << compoundFile(xlsStream(sheet) + QByteArray::fromHex("0302 0001 00000000"));
    QTest::newRow("format code of 39946 characters, one given")
        << withGlobal(biffRecord(0x041E, QByteArray::fromHex("a400 0a9c 01 6400")));
    QTest::newRow("text cell of 65535 characters, three given")
        << withSheetRecord(biffRecord(0x0204, QByteArray::fromHex("0000 0100 0000 ffff 01 610062006300")));
    QTest::newRow("text cell without its count")
        << withSheetRecord(biffRecord(0x0204, QByteArray::fromHex("0000 0100 0000")));

    QTest::newRow("number given again to a date cell")
        << withSheetRecord(biffRecord(0x0203, QByteArray::fromHex("0000 0100 0000 0000000000005940")));

    QTest::newRow("second worksheet size, too large to hold")
        << withSheetRecord(biffRecord(0x0200, QByteArray::fromHex("00000000 00004000 0000 6400 0000")));

    QByteArray biff5 = xlsStream(sheet);
    biff5[4] = 0x00;
    biff5[5] = 0x05;
    QTest::newRow("workbook stream of BIFF5") << compoundFile(biff5);
}

void TestWorkbooks::refusedBeforeLibrariesMishandleThem()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("hazard.xls");
    QVERIFY(writeFile(path, bytes));
    SheetTable table;
    QString error;
    QVERIFY(!readSheet(path, 0, table, error));
    QCOMPARE(error, "Datoteku " + QDir::toNativeSeparators(path) + " nije moguće učitati: nije ispravna Excel tablica (.xls).");
}

QTEST_GUILESS_MAIN(TestWorkbooks)
#include "tst_workbooks.moc"
