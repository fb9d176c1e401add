#include "cellfile.h"
#include "cellrows.h"
#include "gridsupport.h"
#include "textgrid.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

constexpr int kDefaultWidth = 64;

// The grid as a plain table of texts, to hold the grid's blocks to.
using Table = std::vector<QStringList>;

Table tableOf(const TextGrid &grid)
{
    Table table;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.columnCount(); ++c)
            row << grid.cell(c, r);
        table.push_back(row);
    }
    return table;
}

// Enough rows for several blocks; every third cell holds two lines.
QByteArray bookBytes(int rows, int columns)
{
    QByteArray bytes = QByteArray::number(columns) + ',' + QByteArray::number(rows) + "\r\n";
    for (int c = 0; c < columns; ++c)
        bytes += "cw " + QByteArray::number(c) + ",60\r\n";
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            bytes += QByteArray::number(c) + ',' + QByteArray::number(r) + ",\x9Aifra " + QByteArray::number(r)
                     + (r % 3 == c % 3 ? "\t\bdrugi red" : "") + "\r\n";
    return bytes;
}

QString randomText(QRandomGenerator &random)
{
    static const QStringList texts{QString(), "č", "Đurđević d.o.o.", "a\r\nb", "1.234,50 EUR"};
    return texts[random.bounded(int(texts.size()))];
}

} // namespace

class TestTextGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyChangeMatchesAPlainTable();
    void aCopyKeepsItsTextsWhileTheGridChanges();
    void readingKeptBytesIntoAGridThatHoldsOthersKeepsBoth();
    void importedRowsAreSavedAsTheirBytes();
};

// Inserts, removals and edits land across block borders, in rows read from
// bytes and in rows set since; a plain table undergoes the same.
void TestTextGrid::everyChangeMatchesAPlainTable()
{
    constexpr int kColumns = 3;
    TextGrid grid(kDefaultWidth);
    QVERIFY(readKeptCellBytes(bookBytes(6000, kColumns), grid));
    Table table = tableOf(grid);
    QCOMPARE(table[4322][2], QString("šifra 4322\r\ndrugi red"));

    QRandomGenerator random(30);
    for (int step = 0; step < 120; ++step) {
        const int rows = grid.rowCount();
        const int row = random.bounded(rows + 1);
        switch (random.bounded(6)) {
        case 0: {
            const int count = random.bounded(1, 2500);
            QList<QString> cells;
            for (int i = 0; i < count * kColumns; ++i)
                cells << randomText(random);
            grid.insertRows(row, count, cells);
            for (int r = 0; r < count; ++r)
                table.insert(table.begin() + row + r, QStringList(cells.mid(qsizetype(r) * kColumns, kColumns)));
            break;
        }
        case 1: {
            const int count = std::min(random.bounded(1, 3000), rows - row);
            if (count < 1 || count == rows)
                break;
            grid.removeRows(row, count);
            table.erase(table.begin() + row, table.begin() + row + count);
            break;
        }
        case 2: {
            const int count = std::min(random.bounded(1, 2500), rows - row);
            if (count < 1)
                break;
            grid.clearRows(row, row + count - 1);
            for (int r = row; r < row + count; ++r)
                table[r] = QStringList(kColumns);
            break;
        }
        case 3: {
            // Imported rows, given as cell bytes; some wider than the grid.
            QList<QStringList> texts(random.bounded(1, 2500));
            for (QStringList &row : texts)
                for (int c = 0; c < kColumns + 1; ++c)
                    row << randomText(random);
            grid.insertRows(row, CellRows(texts));
            for (qsizetype r = 0; r < texts.size(); ++r)
                table.insert(table.begin() + row + r, texts[r].first(kColumns));
            break;
        }
        default: {
            const int at = std::min(row, rows - 1);
            const int column = random.bounded(kColumns);
            const QString text = randomText(random);
            grid.setCell(column, at, text);
            table[at][column] = text;
            break;
        }
        }
        QCOMPARE(grid.rowCount(), int(table.size()));
        if (step % 30 == 0)
            QVERIFY(tableOf(grid) == table);
    }
    QVERIFY(tableOf(grid) == table);

    grid.insertColumns(1, 2);
    grid.removeColumns(0, 1);
    for (QStringList &row : table) {
        row.insert(1, QString());
        row.insert(1, QString());
        row.removeFirst();
    }
    QVERIFY(tableOf(grid) == table);

    TextGrid again(kDefaultWidth);
    QVERIFY(readKeptCellBytes(cellFileBytes(grid), again));
    QVERIFY(tableOf(again) == table);
}

void TestTextGrid::aCopyKeepsItsTextsWhileTheGridChanges()
{
    TextGrid grid(kDefaultWidth);
    QVERIFY(readKeptCellBytes(bookBytes(7000, 2), grid));
    const TextGrid copy = grid;
    const Table before = tableOf(copy);

    grid.setCell(1, 3000, "promijenjeno");
    grid.insertRows(2047, 3, QList<QString>(6, "novo"));
    grid.removeRows(5000, 1500);
    grid.clearRows(1, 10);
    grid.setColumnCount(1);

    QVERIFY(tableOf(copy) == before);
    QCOMPARE(cellFileBytes(copy), bookBytes(7000, 2));
    QCOMPARE(grid.rowCount(), 5503);
    QCOMPARE(grid.cell(0, 2048), QString("novo"));
    QCOMPARE(grid.cell(0, 3004), QString("šifra 3001"));
}

// A book file read over its template: the titles the file does not list
// come from the template's bytes, the rest from the file's.
void TestTextGrid::readingKeptBytesIntoAGridThatHoldsOthersKeepsBoth()
{
    TextGrid grid(kDefaultWidth);
    QVERIFY(readKeptCellBytes("2,2\r\ncw 0,40\r\ncw 1,80\r\n0,0,R. br.\r\n1,0,Datum\r\n", grid));
    QVERIFY(readKeptCellBytes("2,3000\r\n1,0,Datum uvoza\r\n0,2999,7\r\n", grid));
    QCOMPARE(grid.cell(0, 0), QString("R. br."));
    QCOMPARE(grid.cell(1, 0), QString("Datum uvoza"));
    QCOMPARE(grid.cell(0, 2999), QString("7"));
    QCOMPARE(cellFileBytes(grid), QByteArray("2,3000\r\ncw 0,40\r\ncw 1,80\r\n0,0,R. br.\r\n1,0,Datum uvoza\r\n"
                                             "0,2999,7\r\n"));
}

// Imported rows are held as the bytes a cell file holds, reduced as saving
// reduces them; a grid keeps those bytes and saves them as typed rows save.
void TestTextGrid::importedRowsAreSavedAsTheirBytes()
{
    const CellRows rows({{"", "Čakovec d.o.o.", "a\r\nb"},
                         {"", QString("España ") + QChar(0x1A) + QChar(0x08), "1.234,50 EUR", "past the grid"}});
    QCOMPARE(rows.bytes(), QByteArray("\r\xC8" "akovec d.o.o.\ra\t\bb\rEspana ??\r1.234,50 EUR\rpast the grid\r"));
    QCOMPARE(rows.cell(1, 1), QString("Espana ??"));
    QCOMPARE(rows.row(0), QStringList({"", "Čakovec d.o.o.", "a\r\nb", ""}));

    const QByteArray titles("3,3\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\n0,0,R. br.\r\n");
    const QByteArray imported("1,1,\xC8" "akovec d.o.o.\r\n2,1,a\t\bb\r\n1,2,Espana ??\r\n2,2,1.234,50 EUR\r\n");
    // Into a grid as typed, whose block takes the bytes, and into one read
    // from a file, whose block keeps the file's bytes and takes the texts.
    for (const bool read : {false, true}) {
        TextGrid grid(kDefaultWidth, 3, 1);
        grid.setCell(0, 0, "R. br.");
        if (read)
            QVERIFY(readKeptCellBytes(cellFileBytes(grid), grid));
        grid.insertRows(1, rows);
        QCOMPARE(grid.cell(1, 2), QString("Espana ??"));
        QCOMPARE(cellFileBytes(grid), titles + imported);
    }
}

QTEST_APPLESS_MAIN(TestTextGrid)
#include "tst_textgrid.moc"
