/*
 * Builds small xlsx-shaped zip archives in memory with zipBytes, writes each to a file and checks
 * workbookReadsBackWhole on it. A file must be accepted only when every part unpacks in full and
 * the sheet holds the expected number of cells. The rows cover a whole workbook, a cell count that
 * is off by one, a very large sheet, parts that are empty, cut short or damaged, a missing sheet,
 * and files that are no zip at all.
 */
#include "bookexportcheck.h"
#include "workbookbuilder.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using Parts = QList<std::pair<QString, QByteArray>>;

// A minimal content types part, complete as XML.
const QByteArray kTypes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>)";

// A sheet of blank cells in column A, as many as asked: cells close
// together, so that some are cut between the blocks a reader unpacks.
QByteArray sheetOf(int cells)
{
    QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    // Each cell gets its own row, A1 to An.
    for (int row = 1; row <= cells; ++row)
        sheet += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"/></row>";
    return sheet + "</sheetData></worksheet>";
}

} // namespace

// A written workbook counts only when every part reads back whole and the
// sheet holds every cell written.
class TestBookExportCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readBack_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<qint64>("cells");
        QTest::addColumn<bool>("whole");

        const QByteArray sheet = sheetOf(3);
        const QString sheetName = "xl/worksheets/sheet1.xml";
        QTest::newRow("whole") << zipBytes({{"[Content_Types].xml", kTypes}, {sheetName, sheet}}) << 3LL << true;
        // The same three-cell sheet read with four cells expected must be refused.
        QTest::newRow("a cell missing") << zipBytes({{"[Content_Types].xml", kTypes}, {sheetName, sheet}}) << 4LL
                                        << false;
        // Two hundred thousand cells make a sheet large enough that some cells fall across the
        // blocks the reader unpacks.
        QTest::newRow("many cells") << zipBytes({{sheetName, sheetOf(200'000)}}) << 200'000LL << true;
        QTest::newRow("an empty part") << zipBytes({{"[Content_Types].xml", ""}, {sheetName, sheet}}) << 3LL
                                       << false;
        QTest::newRow("a part cut short")
            << zipBytes({{"[Content_Types].xml", kTypes.left(kTypes.size() - 20)}, {sheetName, sheet}}) << 3LL
            << false;
        QTest::newRow("a sheet without its beginning")
            << zipBytes({{"[Content_Types].xml", kTypes}, {sheetName, sheet.mid(sheet.indexOf("<row"))}}) << 3LL
            << false;
        // Even with no cells expected, a workbook without its sheet is refused.
        QTest::newRow("no sheet") << zipBytes({{"[Content_Types].xml", kTypes}}) << 0LL << false;
        QByteArray damaged = zipBytes({{sheetName, sheetOf(2000)}});
        // XOR with 0x55 flips bits in one byte a third of the way in, which damages the compressed
        // data.
        damaged[damaged.size() / 3] = char(damaged[damaged.size() / 3] ^ 0x55);
        QTest::newRow("damaged") << damaged << 2000LL << false;
        // A bare sheet written as the file is no zip.
        QTest::newRow("not a zip") << sheet << 3LL << false;
        QTest::newRow("empty file") << QByteArray() << 0LL << false;
    }

    void readBack()
    {
        QFETCH(QByteArray, zip);
        QFETCH(qint64, cells);
        QFETCH(bool, whole);

        const QTemporaryDir dir;
        const QString path = dir.filePath("knjiga.xlsx");
        QVERIFY(writeFile(path, zip));
        QCOMPARE(workbookReadsBackWhole(path, cells), whole);
    }
};

QTEST_GUILESS_MAIN(TestBookExportCheck)
#include "tst_bookexportcheck.moc"
