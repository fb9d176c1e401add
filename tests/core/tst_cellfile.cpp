/*
 * Tests the cell file: a "columns,rows" header, "cw column,width" lines and "column,row,text"
 * lines, each ended by CR LF. Grids go to and from paths through saveCellFile and loadCellFile,
 * and to and from bytes through cellFileBytes, readCellBytes and readKeptCellBytes. The tests
 * check how line breaks are escaped and which characters are reduced, how leniently odd lines are
 * read, and that oversized headers are refused. They check that a failed save or load leaves the
 * old file and the grid as they were, and that a book read and saved keeps its bytes. They also
 * check that a large file read in pieces loads as if read whole, and that DiskStamp and
 * ArrivingFile notice changed files.
 */
#include "arrivingfile.h"
#include "cellfile.h"
#include "diskstamp.h"
#include "gridsupport.h"
#include "testsupport.h"
#include "textgrid.h"
#include "textgridmodel.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The width a column gets when no cw line sets it; it appears as 64 in the expected grids and in
// "cw 0,64".
constexpr int kDefaultWidth = 64;

TextGrid exampleGrid()
{
    // The empty third cell of row 1 is not written, which leaves nine lines: the header, three
    // widths and five cells.
    return gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"}, {"1", "01.02.2012", ""}});
}

// Each cell line gives the column before the row, so "1,0,Datum" is column 1 of the title row 0.
const QByteArray kExampleBytes("3,2\r\n"
                               "cw 0,40\r\n"
                               "cw 1,80\r\n"
                               "cw 2,150\r\n"
                               "0,0,R. br.\r\n"
                               "1,0,Datum\r\n"
                               "2,0,Iznos\r\n"
                               "0,1,1\r\n"
                               "1,1,01.02.2012\r\n");

// The grid the reader tests read into: three columns, three rows, all filled.
TextGrid filledGrid()
{
    // The reading tests start from this grid, so that the cells a file leaves alone can be told
    // from those it sets.
    return gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                  {"1", "01.02.2012", "100,00 EUR"},
                                  {"2", "03.02.2012", "7,50 USD"}});
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, and the comparison that follows then fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace


class TestCellFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exampleGridIsWrittenAsItsNineLines();
    void exampleFileReadsBackIntoAFreshGrid();
    void escaping_data();
    void escaping();
    void charactersTheCodePageLacksAreWrittenReduced_data();
    void charactersTheCodePageLacksAreWrittenReduced();
    void reading_data();
    void reading();
    void anAbsurdHeaderIsRefused();
    void savingIntoAMissingFolderFails_data();
    void savingIntoAMissingFolderFails();
    void aFailedSaveLeavesTheOldFileWhole();
    void loadingAMissingFileLeavesTheGrid();
    void loadingARefusedFileLeavesTheGrid_data();
    void loadingARefusedFileLeavesTheGrid();
    void aBookOfTheMostEntriesIsRead();
    void aBookReadAndSavedKeepsItsBytes_data();
    void aBookReadAndSavedKeepsItsBytes();
    void aChangedCellAmongUnchangedOnes();
    void rowsMovedSinceReadingGetTheirNewPlaces();
    void cellsLeftFromBeforeAreWrittenWithTheRead();
    void theStampOfALoadedFileTellsALaterWrite();
    void aLargeFileReadAsItArrivesReadsAsAWholeOne_data();
    void aLargeFileReadAsItArrivesReadsAsAWholeOne();
    void aFileLargerThanItsSizeIsNotWhole();
    void aReadThatFailsLoadsNothing();
};

void TestCellFile::exampleGridIsWrittenAsItsNineLines()
{
    TempDataHome home;
    const QString path = home.path() + "/1_2012_roba_uvoz_v_10.txt";
    // A longer file already in place shows that the save replaces it whole, leaving no tail of the
    // old bytes.
    QVERIFY(writeBytes(path, "an older, longer book that must disappear entirely\r\n"));
    QString error;
    QVERIFY2(saveCellFile(exampleGrid(), path, error), qPrintable(error));
    QCOMPARE(fileBytes(path), kExampleBytes);
}

void TestCellFile::exampleFileReadsBackIntoAFreshGrid()
{
    TempDataHome home;
    const QString path = home.path() + "/primjer.txt";
    QVERIFY(writeBytes(path, kExampleBytes));
    TextGridModel model(kDefaultWidth);
    QString error;
    QVERIFY2(loadCellFile(model, path, error), qPrintable(error));
    // Grid equality takes in the column widths as well as the texts.
    QCOMPARE(model.grid(), exampleGrid());
}

void TestCellFile::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("readBack");

    // A CR LF inside a cell is written as TAB BS and read back as CR LF.
    QTest::newRow("CR LF") << "a\r\nb" << QByteArray("a\t\bb") << "a\r\nb";
    QTest::newRow("LF without CR is written raw") << "a\nb" << QByteArray("a\nb") << "a\nb";
    // A lone CR is written as TAB, so it reads back as TAB rather than CR.
    QTest::newRow("lone CR comes back as TAB") << "a\rb" << QByteArray("a\tb") << "a\tb";
    // Once a cell holds an escaped line break, its plain TABs are read as CRs: "a\tb\r\nc" is
    // written as "a\tb\t\bc" and comes back as "a\rb\r\nc".
    QTest::newRow("TAB beside CR LF comes back as CR") << "a\tb\r\nc" << QByteArray("a\tb\t\bc") << "a\rb\r\nc";
    QTest::newRow("TAB without CR") << "a\tb" << QByteArray("a\tb") << "a\tb";
    // A BS in the text is written as '?', so no BS reaches the line and the TAB is read as a TAB.
    QTest::newRow("BS is never written, so TAB stays TAB") << "a\bb\tc" << QByteArray("a?b\tc") << "a?b\tc";
    // Only the first two commas separate the place; the later ones belong to the text.
    QTest::newRow("commas") << "1.234,50 EUR, 2,00 USD" << QByteArray("1.234,50 EUR, 2,00 USD")
                            << "1.234,50 EUR, 2,00 USD";
    // Each Croatian letter is written as a single byte.
    QTest::newRow("Croatian letters") << "čćđšž ČĆĐŠŽ" << QByteArray("\xE8\xE6\xF0\x9A\x9E \xC8\xC6\xD0\x8A\x8E")
                                      << "čćđšž ČĆĐŠŽ";
}

void TestCellFile::escaping()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QFETCH(QString, readBack);

    // One column and two rows, as the header "1,2" written below shows.
    TextGrid grid(kDefaultWidth, 1, 2);
    grid.setCell(0, 1, text);
    const QByteArray bytes = cellFileBytes(grid);
    // Row 0 is empty and so is not written; only the width and the one filled cell follow the
    // header.
    QCOMPARE(bytes, "1,2\r\ncw 0,64\r\n0,1," + written + "\r\n");

    TextGrid fresh(kDefaultWidth);
    QVERIFY(readCellBytes(bytes, fresh));
    QCOMPARE(fresh.cell(0, 1), readBack);
}

void TestCellFile::charactersTheCodePageLacksAreWrittenReduced_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    // Each character missing from the code page becomes '?'.
    QTest::newRow("Cyrillic") << "Жито" << QByteArray("????");
    // An accented letter the code page lacks is reduced to its base letter.
    QTest::newRow("accent the code page lacks") << "à la" << QByteArray("a la");
    // The surrogate pair becomes a single '?', not two.
    QTest::newRow("outside the basic plane") << "a😀b" << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("escaped text") << "Ж\r\n" << QByteArray("?\t\b");
    // Ctrl-Z is written as '?', so it cannot end the book early on reading.
    QTest::newRow("Ctrl-Z") << QString("a") + QChar(0x1A) + "b" << QByteArray("a?b");
    QTest::newRow("Ctrl-Z in escaped text") << QString("a") + QChar(0x1A) + "\r\n" << QByteArray("a?\t\b");
}

// Text set on the grid directly has not been reduced; a Ctrl-Z written for it
// would make the reader drop the rest of the book.
void TestCellFile::charactersTheCodePageLacksAreWrittenReduced()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);

    TextGrid grid(kDefaultWidth, 1, 3);
    grid.setCell(0, 1, text);
    // A cell after the reduced one; reading it back shows that nothing in the reduced cell cut the
    // book short.
    grid.setCell(0, 2, "x");
    const QByteArray bytes = cellFileBytes(grid);
    QCOMPARE(bytes, "1,3\r\ncw 0,64\r\n0,1," + written + "\r\n0,2,x\r\n");

    TextGrid fresh(kDefaultWidth);
    QVERIFY(readCellBytes(bytes, fresh));
    QCOMPARE(fresh.cell(0, 2), QString("x"));
}

void TestCellFile::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextGrid>("expected");

    const TextGrid filled = filledGrid();
    // An empty file is read without error and changes nothing.
    QTest::newRow("empty file") << QByteArray() << filled;
    // A Ctrl-Z as the first byte ends the file before its header.
    QTest::newRow("only Ctrl-Z") << QByteArray("\x1A" "1,1\r\n") << filled;
    // Everything from the Ctrl-Z on is dropped: cell 1,1 keeps "B", and the "2,1,D" line is never
    // read.
    QTest::newRow("Ctrl-Z ends the file") << QByteArray("3,3\r\n0,1,A\r\n1,1,B\x1A" "C\r\n2,1,D\r\n")
                                          << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                                                    {"A", "B", "100,00 EUR"},
                                                                    {"2", "03.02.2012", "7,50 USD"}});
    // An LF alone does not end a line, so both LFs stay in the text, including the one just before
    // CR LF.
    QTest::newRow("LF inside a line") << QByteArray("3,3\r\n2,2,a\nb\n\r\n")
                                      << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                                                {"1", "01.02.2012", "100,00 EUR"},
                                                                {"2", "03.02.2012", "a\nb\n"}});
    // A lone CR ends a line, and a last line without any line end is still read.
    QTest::newRow("lone CR ends a line") << QByteArray("3,3\r0,1,A\r1,1,B")
                                         << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                                                   {"A", "B", "100,00 EUR"},
                                                                   {"2", "03.02.2012", "7,50 USD"}});
    // The cw line changes only column 1's width, and the cell line changes only 1,2; everything
    // else stays as it was.
    QTest::newRow("cells and widths the file does not list stay")
        << QByteArray("3,3\r\ncw 1,90\r\n1,2,04.02.2012\r\n")
        << gridOf({40, 90, 150}, {{"R. br.", "Datum", "Iznos"},
                                  {"1", "01.02.2012", "100,00 EUR"},
                                  {"2", "04.02.2012", "7,50 USD"}});
    // A header of 14 columns widens the grid with 64-wide columns; the width and cell for column
    // 20 fall outside and are dropped.
    QTest::newRow("column 20 of 14 is ignored")
        << QByteArray("14,3\r\ncw 20,99\r\ncw 13,70\r\n20,1,x\r\n13,1,y\r\n")
        << gridOf({40, 80, 150, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 70},
                  {{"R. br.", "Datum", "Iznos"},
                   {"1", "01.02.2012", "100,00 EUR", "", "", "", "", "", "", "", "", "", "", "y"},
                   {"2", "03.02.2012", "7,50 USD"}});
    // A header of two rows shrinks the grid: the cell at row 2 falls outside and is dropped, along
    // with the old row 2.
    QTest::newRow("rows beyond the header are ignored") << QByteArray("3,2\r\n0,2,x\r\n0,1,y\r\n")
                                                        << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                                                                  {"y", "01.02.2012", "100,00 EUR"}});
    // Header "0,0" still leaves one column and one row, and that remaining cell keeps its text.
    QTest::newRow("header 0,0 gives one column and one row") << QByteArray("0,0\r\n")
                                                             << gridOf({40}, {{"R. br."}});
    // An empty header line leaves the counts as they were, while the cell line after it still
    // applies.
    QTest::newRow("empty header keeps the counts") << QByteArray("\r\n0,2,3\r\n")
                                                   << gridOf({40, 80, 150}, {{"R. br.", "Datum", "Iznos"},
                                                                             {"1", "01.02.2012", "100,00 EUR"},
                                                                             {"3", "03.02.2012", "7,50 USD"}});
    // Blanks before the numbers in the header, the cw lines and the cell places are skipped.
    QTest::newRow("blanks before numbers") << QByteArray(" 3, 3\r\ncw  2, 99\r\n 1, 2,x\r\n")
                                           << gridOf({40, 80, 99}, {{"R. br.", "Datum", "Iznos"},
                                                                    {"1", "01.02.2012", "100,00 EUR"},
                                                                    {"2", "x", "7,50 USD"}});
    // With 255 zeros the 7 is the 256th character, so it is not read and the width is 0; with 254
    // zeros the 7 is the 255th, giving 7.
    QTest::newRow("a width is read from at most 255 characters")
        << "3,3\r\ncw 0," + QByteArray(255, '0') + "7\r\ncw 1," + QByteArray(254, '0') + "7\r\n"
        << gridOf({0, 7, 150}, {{"R. br.", "Datum", "Iznos"},
                                {"1", "01.02.2012", "100,00 EUR"},
                                {"2", "03.02.2012", "7,50 USD"}});
    // "cw 1", "1", "1,2" and the empty line each lack a comma they need, so the grid stays filled
    // as it was.
    QTest::newRow("lines without their commas are skipped") << QByteArray("3,3\r\ncw 1\r\n1\r\n1,2\r\n\r\n")
                                                            << filled;
}

void TestCellFile::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextGrid, expected);
    TextGrid grid = filledGrid();
    QVERIFY(readCellBytes(bytes, grid));
    QCOMPARE(grid, expected);
}

void TestCellFile::anAbsurdHeaderIsRefused()
{
    TextGrid grid = filledGrid();
    // The header is refused before any later line applies, so the width and cell lines after it
    // change nothing either.
    QVERIFY(!readCellBytes("2000000000,2000000000\r\ncw 0,1\r\n0,0,x\r\n", grid));
    QCOMPARE(grid, filledGrid());
}

void TestCellFile::savingIntoAMissingFolderFails_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing folder") << "nema/1_2012_roba_uvoz_v_10.txt";
    QTest::newRow("parent is a file") << "datoteka.txt/1_2012_roba_uvoz_v_10.txt";
}

void TestCellFile::savingIntoAMissingFolderFails()
{
    QFETCH(QString, relativePath);
    TempDataHome home;
    // The file written here is the parent in the second case and does not matter in the first.
    QVERIFY(writeBytes(home.path() + "/datoteka.txt", "0,0\r\n"));
    const QString path = home.path() + "/" + relativePath;
    QString error;
    QVERIFY(!saveCellFile(exampleGrid(), path, error));
    // The error names the path as given, in native separators.
    QCOMPARE(error, "Cannot Create " + QDir::toNativeSeparators(path));
    QVERIFY(!QFile::exists(path));
}

// Permissions do not stop root, who runs the tests; a name that leaves no
// room for the temporary file's suffix stops everyone.
void TestCellFile::aFailedSaveLeavesTheOldFileWhole()
{
    TempDataHome home;
    // The name is 254 characters long: the old file can be written, but a temporary name built
    // from it with a suffix cannot.
    const QString path = home.path() + "/" + QString(250, u'k') + ".txt";
    QVERIFY(writeBytes(path, kExampleBytes));
    TextGrid changed = exampleGrid();
    changed.setCell(2, 1, "100,00 EUR");
    QString error;
    QVERIFY(!saveCellFile(changed, path, error));
    QCOMPARE(error, "Cannot Create " + QDir::toNativeSeparators(path));
    QCOMPARE(fileBytes(path), kExampleBytes);
    // Only the old file is left in the folder, hidden files included, so no temporary file remains
    // behind.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{path.section('/', -1)});
}

void TestCellFile::loadingAMissingFileLeavesTheGrid()
{
    TempDataHome home;
    const QString path = home.path() + "/nema.txt";
    TextGridModel model(kDefaultWidth);
    model.edit([](TextGrid &grid) { grid = filledGrid(); });
    QString error;
    QVERIFY(!loadCellFile(model, path, error));
    // The error names the missing path, and the grid the model held stays.
    QCOMPARE(error, "Cannot open file " + QDir::toNativeSeparators(path));
    QCOMPARE(model.grid(), filledGrid());
}

void TestCellFile::loadingARefusedFileLeavesTheGrid_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("errorStart");
    QTest::addColumn<QString>("errorEnd");

    // Columns and rows this large are refused as not a grid, and the error has nothing after the
    // path.
    QTest::newRow("not a grid of ours") << QByteArray("99999,99999\r\n0,0,x\r\n") << "Datoteka nije ispravna: "
                                        << "";
    // 1,000,002 rows leave 1,000,001 entries below the title row, one more than a book may hold.
    QTest::newRow("more entries than a book may hold")
        << QByteArray("2,1000002\r\n0,1000001,x\r\n") << "Knjiga je prevelika: datoteka "
        << " ima 1.000.001 zapisa, a knjiga može imati najviše 1.000.000.";
    // The size is checked even when the header has no line end: 2,000,000 rows give 1,999,999
    // entries.
    QTest::newRow("header without a line end") << QByteArray("3,2000000") << "Knjiga je prevelika: datoteka "
                                               << " ima 1.999.999 zapisa, a knjiga može imati najviše 1.000.000.";
}

void TestCellFile::loadingARefusedFileLeavesTheGrid()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, errorStart);
    QFETCH(QString, errorEnd);
    TempDataHome home;
    const QString path = home.path() + "/tude.txt";
    QVERIFY(writeBytes(path, bytes));
    TextGridModel model(kDefaultWidth);
    model.edit([](TextGrid &grid) { grid = filledGrid(); });
    QString error;
    QVERIFY(!loadCellFile(model, path, error));
    QCOMPARE(error, errorStart + QDir::toNativeSeparators(path) + errorEnd);
    QCOMPARE(model.grid(), filledGrid());
}

void TestCellFile::aBookOfTheMostEntriesIsRead()
{
    TempDataHome home;
    const QString path = home.path() + "/najveca.txt";
    // 1,000,001 rows hold exactly 1,000,000 entries, the most a book may have, so the file loads.
    QVERIFY(writeBytes(path, "2,1000001\r\n1,1000000,zadnji\r\n"));
    TextGridModel model(kDefaultWidth);
    QString error;
    QVERIFY2(loadCellFile(model, path, error), qPrintable(error));
    QCOMPARE(model.rowCount(), 1'000'001);
    QCOMPARE(model.cell(1, 1'000'000), "zadnji");
}

namespace {

// Every byte a cell line can hold but CR, which ends it, BS, which escapes
// it, and Ctrl-Z, which ends the file.
QByteArray everyPlainByte()
{
    QByteArray bytes;
    // Bytes 8, 13 and 26 are left out, which leaves 253.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\b' && b != 26)
            bytes += char(b);
    return bytes;
}

} // namespace

void TestCellFile::aBookReadAndSavedKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("saved");

    const QByteArray head("2,3\r\ncw 0,40\r\ncw 1,80\r\n");
    // The bytes of every plain byte survive a read and a save unchanged.
    QTest::newRow("every plain byte") << head + "1,1," + everyPlainByte() + "\r\n"
                                      << head + "1,1," + everyPlainByte() + "\r\n";
    // Bytes the code page leaves undefined still come back as they were read.
    QTest::newRow("bytes the code page leaves undefined") << head + "0,1,\x81\x83\x88\x90\x98\r\n"
                                                          << head + "0,1,\x81\x83\x88\x90\x98\r\n";
    // Escaped line breaks are written back just as they were read.
    QTest::newRow("lines of a cell") << head + "0,2,a\t\bb\t\bc\r\n" << head + "0,2,a\t\bb\t\bc\r\n";
    // A BS not after a TAB is read as an LF, and an LF in a cell without escaped breaks is written
    // raw.
    QTest::newRow("BS without TAB") << head + "0,2,a\bb\r\n" << head + "0,2,a\nb\r\n";
    // In a cell that holds an escaped break, an LF is written as a BS.
    QTest::newRow("BS, TAB and an LF") << head + "0,2,a\t\bb\nc\r\n" << head + "0,2,a\t\bb\bc\r\n";
    // The Ctrl-Z ends the book, dropping "cd" and the line after it.
    QTest::newRow("Ctrl-Z inside a cell") << head + "0,1,ab\x1A" "cd\r\n1,1,x\r\n" << head + "0,1,ab\r\n";
    // Since an LF does not end the line, "a\n0,1,b" is all the text of cell 0,0.
    QTest::newRow("a line ended by LF alone") << head + "0,0,a\n0,1,b\r\n" << head + "0,0,a\n0,1,b\r\n";
    // Row 3 is outside the header's three rows and is dropped.
    QTest::newRow("a cell beyond the row count") << head + "0,3,x\r\n1,1,y\r\n" << head + "1,1,y\r\n";
    // A later line for the same cell wins, so the empty text last given to 1,2 leaves that cell
    // unwritten.
    QTest::newRow("a cell listed twice") << head + "1,1,x\r\n1,1,y\r\n1,2,z\r\n1,2,\r\n" << head + "1,1,y\r\n";
    // Cells are written row by row, and by column within a row, whatever order they were read in.
    QTest::newRow("cells out of order") << head + "1,2,x\r\n0,1,y\r\n" << head + "0,1,y\r\n1,2,x\r\n";
    QTest::newRow("last line without its end") << head + "1,2,x" << head + "1,2,x\r\n";
    // Lines ended by a lone CR are given a full CR LF on saving.
    QTest::newRow("lines ended by CR alone") << head + "0,1,a\r1,1,b\r0,2,c\r\n"
                                             << head + "0,1,a\r\n1,1,b\r\n0,2,c\r\n";
    // Leading zeros are dropped from the places.
    QTest::newRow("places with leading zeros") << head + "0,1,a\r\n01,1,b\r\n0,002,c\r\n"
                                               << head + "0,1,a\r\n1,1,b\r\n0,2,c\r\n";
    // A cell whose text is empty is not written.
    QTest::newRow("an empty cell between two") << head + "0,1,a\r\n1,1,\r\n0,2,c\r\n"
                                               << head + "0,1,a\r\n0,2,c\r\n";
}

// Whether a cell's text is copied from the bytes read or written from the
// text, the same bytes come out: those the texts set one by one give.
void TestCellFile::aBookReadAndSavedKeepsItsBytes()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, saved);

    TextGrid kept(kDefaultWidth);
    // readKeptCellBytes may keep each cell's bytes as read, and the save below writes from them.
    QVERIFY(readKeptCellBytes(read, kept));
    QCOMPARE(cellFileBytes(kept), saved);

    TextGrid decoded(kDefaultWidth);
    QVERIFY(readCellBytes(read, decoded));
    // Both readers give equal grids: whether read bytes were kept does not affect equality.
    QCOMPARE(decoded, kept);
    // A grid whose texts are set one by one has no read bytes, yet it must save to the same bytes.
    TextGrid typed(kDefaultWidth, kept.columnCount(), kept.rowCount());
    for (int c = 0; c < kept.columnCount(); ++c) {
        typed.setColumnWidth(c, kept.columnWidth(c));
        for (int r = 0; r < kept.rowCount(); ++r)
            typed.setCell(c, r, decoded.cell(c, r));
    }
    QCOMPARE(cellFileBytes(typed), saved);
}

void TestCellFile::aChangedCellAmongUnchangedOnes()
{
    TempDataHome home;
    const QString path = home.path() + "/1_2012_roba_uvoz_v_10.txt";
    const auto book = [](const QByteArray &changedLine) {
        QByteArray bytes("2,6001\r\ncw 0,40\r\ncw 1,80\r\n");
        for (int r = 1; r <= 6000; ++r) {
            // Each row's second cell holds a two-line text, escaped as TAB BS, with its letters
            // written as single bytes.
            const QByteArray line = "1," + QByteArray::number(r) + ",Kova\xE8" "evi\xE6 d.o.o.\t\bZagreb\r\n";
            bytes += "0," + QByteArray::number(r) + "," + QByteArray::number(r) + "\r\n";
            bytes += r == 4000 ? changedLine : line;
        }
        return bytes;
    };
    // 6000 cell rows under the title row make the header's 6001.
    QVERIFY(writeBytes(path, book("1,4000,Kova\xE8" "evi\xE6 d.o.o.\t\bZagreb\r\n")));
    TextGridModel model(kDefaultWidth);
    QString error;
    QVERIFY2(loadCellFile(model, path, error), qPrintable(error));

    // Only this cell changes, and it takes a CR LF that must be escaped when saved.
    model.setCell(1, 4000, "Babić s.p.\r\nSplit");
    QVERIFY2(saveCellFile(model.grid(), path, error), qPrintable(error));
    QCOMPARE(fileBytes(path), book("1,4000,Babi\xE6 s.p.\t\bSplit\r\n"));
    // An unchanged neighbour still reads as its text, with a real CR LF.
    QCOMPARE(model.cell(1, 3999), QString("Kovačević d.o.o.\r\nZagreb"));
}

// Rows removed near the top move every later row, which then has another
// place than the line it was read from.
void TestCellFile::rowsMovedSinceReadingGetTheirNewPlaces()
{
    const auto book = [](int rows, int firstNumber) {
        // The row count is one more than the cell rows, since row 0 holds no cell here.
        QByteArray bytes = "1," + QByteArray::number(rows + 1) + "\r\ncw 0,40\r\n";
        for (int r = 1; r <= rows; ++r)
            bytes += "0," + QByteArray::number(r) + "," + QByteArray::number(firstNumber + r - 1) + "\r\n";
        return bytes;
    };
    TextGrid grid(kDefaultWidth);
    QVERIFY(readKeptCellBytes(book(6000, 1), grid));
    QCOMPARE(cellFileBytes(grid), book(6000, 1));
    // Removing row 1 moves each later row up by one, so row 1 now holds 2 and every line is
    // written at its new place.
    grid.removeRows(1, 1);
    QCOMPARE(cellFileBytes(grid), book(5999, 2));
}

// Cells the file does not list stay, and are written with those it lists.
void TestCellFile::cellsLeftFromBeforeAreWrittenWithTheRead()
{
    TextGrid grid(kDefaultWidth, 2, 2);
    grid.setCell(1, 0, "Naslov");
    // The file widens the grid from two rows to three; "Naslov" at column 1, row 0 is not in the
    // file and stays.
    QVERIFY(readKeptCellBytes("2,3\r\ncw 0,40\r\ncw 1,80\r\n0,1,a\r\n0,2,b\r\n", grid));
    // Written in row order, the title cell left from before comes ahead of the cells that were
    // read.
    QCOMPARE(cellFileBytes(grid), "2,3\r\ncw 0,40\r\ncw 1,80\r\n1,0,Naslov\r\n0,1,a\r\n0,2,b\r\n");
}

// Written again within the file system's time step, with as many bytes: only
// the digest of what was read tells the change.
void TestCellFile::theStampOfALoadedFileTellsALaterWrite()
{
    TempDataHome home;
    const QString path = home.path() + "/1_2012_roba_uvoz_v_10.txt";
    QVERIFY(writeBytes(path, kExampleBytes));
    TextGridModel model(kDefaultWidth);
    DiskStamp stamp;
    QString error;
    // This overload records in the stamp what was read, for later comparison.
    QVERIFY2(loadCellFile(model, path, error, stamp), qPrintable(error));
    QVERIFY(!stamp.changedOnDisk());

    // Same length, written at once: size and time may not change, so only the digest shows the
    // change.
    QVERIFY(writeBytes(path, QByteArray(kExampleBytes).replace("Datum", "Dotum")));
    QVERIFY(stamp.changedOnDisk());
}

// Two megabytes of goods-book-like lines, the last byte before `at` being
// the CR of a line that `atLine` ends.
QByteArray largeBook(qsizetype at, const QByteArray &atLine)
{
    QByteArray bytes("3,30001\r\ncw 0,40\r\ncw 1,80\r\ncw 2,150\r\n");
    const QByteArray start = "2,1,";
    // The padding makes the bytes so far exactly `at` long. For kPiece + 1 with "\r\n", the CR is
    // the last byte of the first piece and the LF the first byte of the second.
    bytes += start + QByteArray(at - bytes.size() - start.size() - atLine.size(), 'a') + atLine;
    // Three cell lines per row are added until the file reaches two megabytes.
    for (int r = 2; bytes.size() < 2'000'000; ++r) {
        const QByteArray row = QByteArray::number(r);
        bytes += "0," + row + "," + row + "\r\n1," + row + ",Kova\xE8" "evi\xE6 d.o.o.\r\n2," + row + ",100,00 EUR\r\n";
    }
    return bytes;
}

// The reader hands over the bytes in pieces of 128 KiB when the disk keeps
// up; the pieces' edges fall inside line ends here.
void TestCellFile::aLargeFileReadAsItArrivesReadsAsAWholeOne_data()
{
    QTest::addColumn<QByteArray>("bytes");
    constexpr qsizetype kPiece = 128 * 1024;
    QTest::newRow("a CR LF split between pieces") << largeBook(kPiece + 1, "\r\n");
    QTest::newRow("a lone CR ending a piece") << largeBook(kPiece, "\r");
    QTest::newRow("a CR LF ending a piece") << largeBook(kPiece, "\r\n");
    QByteArray ctrlZ = largeBook(kPiece, "\r\n");
    // Inserted in the middle of the second piece, the Ctrl-Z must end the book there for both ways
    // of reading.
    ctrlZ.insert(3 * kPiece / 2, '\x1A');
    QTest::newRow("Ctrl-Z in the second piece") << ctrlZ;
    QByteArray backspace = largeBook(kPiece, "\r\n");
    // The only escaped break of the file sits in its last piece.
    backspace.insert(backspace.lastIndexOf("Kova"), "\t\b");
    QTest::newRow("a BS only in the last piece") << backspace;
}

void TestCellFile::aLargeFileReadAsItArrivesReadsAsAWholeOne()
{
    QFETCH(QByteArray, bytes);
    TempDataHome home;
    const QString path = home.path() + "/1_2012_roba_uvoz_v_10.txt";
    QVERIFY(writeBytes(path, bytes));
    TextGridModel model(kDefaultWidth);
    // Both grids start with the same title cell, which the file does not list and which must stay
    // in both.
    model.setCell(0, 0, "R. br.");
    QString error;
    QVERIFY2(loadCellFile(model, path, error), qPrintable(error));

    TextGrid whole(kDefaultWidth);
    whole.setCell(0, 0, "R. br.");
    QVERIFY(readKeptCellBytes(bytes, whole));
    QVERIFY(model.grid() == whole);
    // The bytes are compared as well, so the read bytes kept by the piecewise load must match
    // those kept by the whole read.
    QCOMPARE(cellFileBytes(model.grid()), cellFileBytes(whole));
}

// Files of /proc say they are empty and are not: a size taken at the opening
// is not to be trusted, and such a file is read again as a whole.
void TestCellFile::aFileLargerThanItsSizeIsNotWhole()
{
    ArrivingFile file;
    QString error;
    // Opening succeeds, and at that moment the file reports a size of zero.
    QVERIFY2(file.open("/proc/self/status", error), qPrintable(error));
    // finish reports the file as not whole, because more bytes came than the size taken at
    // opening.
    QVERIFY(!file.finish());
}

// Reading a process's memory from its start fails as a disk or a server
// gone away does: with EIO, after the file opened.
void TestCellFile::aReadThatFailsLoadsNothing()
{
    TextGridModel model(kDefaultWidth);
    model.setCell(0, 0, "R. br.");
    QString error;
    // The file opens, but reading it from its start fails.
    QVERIFY(!loadCellFile(model, "/proc/self/mem", error));
    QVERIFY2(error.startsWith("Datoteku nije moguće pročitati do kraja: "), qPrintable(error));
    // The failed read leaves the cell the model held before.
    QCOMPARE(model.cell(0, 0), QString("R. br."));
}

QTEST_APPLESS_MAIN(TestCellFile)
#include "tst_cellfile.moc"
