/*
 * Tests the book search over a folder that writeBookFolder fills once in initTestCase. searched()
 * turns each hit into one line: company, year, kind, row, column, running number, column title,
 * and the cell text with the match in brackets, so that whole result lists can be compared. The
 * hits cases check folding of case and diacritics, amounts typed in other forms, and texts that
 * must not match. limits checks findBookFiles' filter by company, year and kind. The other tests
 * cover book file names, a stop flag set before searching, many hits in one long file, and
 * pseudo-random bytes staying within the header's bounds.
 */
#include "booksearch.h"
#include "bookfolder.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// "company year kind row column (running number, title): text with [match]".
QStringList searched(const QString &folder, const QString &typed, const BookFilter &filter = {})
{
    // Built once from the typed text and used for every book the walk reaches.
    const BookSearch search(typed);
    QStringList found;
    walkBooks(findBookFiles(folder, filter), [&](const BookFile &book, const QByteArray &bytes) {
        for (const SearchHit &hit : search.hitsIn(book, bytes).hits) {
            QString marked = hit.text;
            // The closing bracket goes in first, so inserting the opening one cannot move it: for
            // "Zagreb čakovec" with matchStart 7 and matchLength 7, ']' goes to 14, then '[' to 7.
            marked.insert(hit.matchStart + hit.matchLength, QLatin1Char(']')).insert(hit.matchStart, QLatin1Char('['));
            found << QStringLiteral("%1 %2 %3 r%4 c%5 (%6, %7): %8")
                         .arg(hit.book.company)
                         .arg(hit.book.year)
                         .arg(hit.book.kind)
                         .arg(hit.row)
                         .arg(hit.column)
                         .arg(hit.runningNumber, hit.columnTitle, marked);
        }
    });
    // The order of lines is walkBooks' order of books, then hitsIn's order of hits, and the
    // expected lists depend on both.
    return found;
}

} // namespace

class TestBookSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The folder is written once for all test functions and lives as long as m_dir.
    void initTestCase() { writeBookFolder(m_dir.path()); }
    void hits_data();
    void hits();
    void limits_data();
    void limits();
    void bookFilesByName();
    void stoppedBeforeTheFirstBook();
    void everyPlaceOfALongCell();
    void bytesOfAnotherProgram();

private:
    // Removed with its books when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestBookSearch::hits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");

    // Shared by both diacritics rows, so typed text without diacritics and typed capitals must
    // find the very same three hits.
    const QString cakovec1 = QStringLiteral("100 2024 0 r1 c3 (1, Naziv tvrtke nerezidenta): Zagreb [čakovec]");
    const QStringList cakovec{
        cakovec1,
        "100 2025 0 r1 c3 (1, Naziv tvrtke nerezidenta): Metalka [Čakovec] d.o.o.",
        "100 2025 0 r3 c3 (3, Naziv tvrtke nerezidenta): [ČAKOVEC] 1,1",
    };
    // Typed text without diacritics matches the lowercase, capitalised and all-capital forms with
    // č.
    QTest::newRow("without diacritics") << "cakovec" << cakovec;
    // Blanks around the typed text are ignored, and capitals with diacritics fold the same way.
    QTest::newRow("capitals with them") << "  ČAKOVEC " << cakovec;
    QTest::newRow("š found as s") << "sibenik"
                                  << QStringList{"100 2025 2 r2 c3 (8, Naziv tvrtke nerezidenta): [Šibenik]"};
    const QString payments = QStringLiteral("Datum, iznos i način izvršenog plaćanja ili naplate");
    const QStringList euroAmount{
        "100 2025 0 r1 c5 (1, Ugovorena vrijednost posla): [12.345,67] EUR",
        "100 2025 0 r2 c8 (2, " + payments
            + "): 20.01.2025; [12.345,67] EUR; virman\r\n21.01.2025; 100,00 EUR; gotovina",
    };
    const QStringList dollarAmount{
        "100 2025 2 r1 c5 (7, Ugovorena vrijednost posla): [12.345,67] USD",
        "100 2025 2 r2 c8 (8, " + payments + "): 03.02.2025; [12.345,67] USD; gotovina",
    };
    // A text that is no amount cell (205's note) is found only as typed.
    QTest::newRow("amount as typed") << "12345,67"
                                     << euroAmount + dollarAmount
                                            + QStringList{"205 2025 1 r1 c6 (4, Naznaka): dug [12345,67] nije iznos"};
    // Thousands marks and a currency code narrow the hits to the EUR cells: the USD cells and the
    // note no longer match.
    QTest::newRow("amount with marks and a code") << "12.345,67 EUR" << euroAmount;
    // A decimal point and a lowercase code still match the amount written with a comma and marks,
    // but only in the USD cells.
    QTest::newRow("amount with a decimal point") << "12345.67 usd" << dollarAmount;
    // The minus sign belongs to the amount, so the positive cells with the same digits do not
    // match.
    QTest::newRow("negative amount") << "-12.345,67" << QStringList{
        "100 2025 0 r3 c5 (3, Ugovorena vrijednost posla): [-12.345,67] EUR"};
    // Case is folded in payment lines too; the match at the end of a two-line cell keeps the
    // cell's CR LF in the shown text.
    QTest::newRow("text in a payment line") << "GOTOVINA"
                                            << QStringList{"100 2025 0 r2 c8 (2, " + payments
                                                               + "): 20.01.2025; 12.345,67 EUR; virman\r\n"
                                                                 "21.01.2025; 100,00 EUR; [gotovina]",
                                                           "100 2025 2 r2 c8 (8, " + payments
                                                               + "): 03.02.2025; 12.345,67 USD; [gotovina]"};
    // A lowercase typed mark finds the capitalised mark inside a cell that also holds a date.
    QTest::newRow("a document's mark") << "r-114/2025"
                                       << QStringList{"100 2025 0 r1 c2 (1, Oznaka i datum isprave): [R-114/2025]; "
                                                      "10.01.2025"};
    // Column titles are given with each hit but are never searched themselves.
    QTest::newRow("titles are not entries") << "Naznaka" << QStringList{};
    // The column and row numbers leading a cell line are not part of the searched text.
    QTest::newRow("a cell's place is not its text") << "0,1,1" << QStringList{};
    // Typed text of blanks only finds nothing rather than every cell.
    QTest::newRow("blanks only") << "   " << QStringList{};
}

void TestBookSearch::hits()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QCOMPARE(searched(m_dir.path(), typed), found);
}

void TestBookSearch::limits_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("companiesYearsKinds");

    // An empty company, year 0 and kind -1 put no limit on the books; they come in order of
    // company, then year, then kind.
    QTest::newRow("no limit") << "" << 0 << -1 << QStringList{"100 2024 0", "100 2025 0", "100 2025 2", "205 2025 1"};
    QTest::newRow("company") << "205" << 0 << -1 << QStringList{"205 2025 1"};
    QTest::newRow("year") << "" << 2024 << -1 << QStringList{"100 2024 0"};
    QTest::newRow("kind") << "" << 0 << 2 << QStringList{"100 2025 2"};
    QTest::newRow("all three") << "100" << 2025 << 0 << QStringList{"100 2025 0"};
}

void TestBookSearch::limits()
{
    QFETCH(QString, company);
    QFETCH(int, year);
    QFETCH(int, kind);
    QFETCH(QStringList, companiesYearsKinds);
    QStringList walked;
    // The bytes are ignored: only which books pass the filter, and their order, are compared.
    walkBooks(findBookFiles(m_dir.path(), {company, year, kind}), [&](const BookFile &book, const QByteArray &) {
        walked << QStringLiteral("%1 %2 %3").arg(book.company).arg(book.year).arg(book.kind);
    });
    QCOMPARE(walked, companiesYearsKinds);
}

void TestBookSearch::bookFilesByName()
{
    // The words after the year in the name give the kind, here 4.
    QCOMPARE(bookFileOf("D", "99_2012_kredit_odobrenja_v_10.txt")->kind, 4);
    // The path joins the folder and the name with '/'.
    QCOMPARE(bookFileOf("D", "99_2012_kredit_odobrenja_v_10.txt")->path, QStringLiteral("D/99_2012_kredit_odobrenja_v_10.txt"));
    QVERIFY(!bookFileOf("D", "99_2012_kredit_odobrenje_v_10.txt")); // a template's name, not a file code
    // A name without the company and year in front is refused.
    QVERIFY(!bookFileOf("D", "p_roba_3.txt"));
    // A year of two digits is refused too.
    QVERIFY(!bookFileOf("D", "99_12_roba_uvoz_v_10.txt"));
}

void TestBookSearch::stoppedBeforeTheFirstBook()
{
    // Set before the search starts: searchBooks reports that it stopped, and the callback is
    // called for no book.
    const std::atomic_bool stop = true;
    int found = 0;
    const WalkResult result =
        searchBooks(findBookFiles(m_dir.path()), BookSearch(QStringLiteral("cakovec")),
                    [&](const BookHits &) { ++found; }, &stop);
    QVERIFY(result.stopped);
    QCOMPARE(found, 0);
}

// Matches at every offset of a long cell, the last one at the very end of a
// file without a final line end: the scan finds each, one hit per cell.
void TestBookSearch::everyPlaceOfALongCell()
{
    QTemporaryDir dir;
    QByteArray cells;
    // Row r holds r 'x's, then the byte the escaping test writes for ž, then "ag", so the match
    // starts at a later offset in every row.
    for (int row = 1; row <= 40; ++row)
        cells += "0," + QByteArray::number(row) + "," + QByteArray::number(row) + "\r\n6," + QByteArray::number(row)
                 + "," + QByteArray(row, 'x') + "\x9E" "ag\r\n";
    // Row 41 ends the file with no line end, and its "ZAG" without diacritics still matches the
    // typed "žag".
    cells += "0,41,41\r\n6,41," + QByteArray(100, 'y') + "ZAG";
    // The header gives 14 columns and 42 rows, so all 41 cell rows fall within it.
    writeBookBytes(dir.path(), QStringLiteral("100_2025_roba_uvoz_v_10.txt"), "14,42\r\n" + kGoodsHead + cells);
    const BookSearch search(QStringLiteral("žag"));
    QList<int> rows;
    walkBooks(findBookFiles(dir.path()), [&](const BookFile &book, const QByteArray &bytes) {
        for (const SearchHit &hit : search.hitsIn(book, bytes).hits) {
            rows << hit.row;
            // Rows 1 to 40 match in the ž form, while row 41 matches the plain one.
            QCOMPARE(hit.text.mid(hit.matchStart, hit.matchLength).toLower(), hit.row == 41 ? "zag" : "žag");
        }
    });
    QCOMPARE(rows.size(), 41);
    QCOMPARE(rows.last(), 41);
}

// A book file another program wrote over: whatever its bytes, the search
// reads only within them and finds only what stands in a cell line.
void TestBookSearch::bytesOfAnotherProgram()
{
    QByteArray bytes("14,9\r\n");
    // A fixed seed gives the same bytes on every run; the multiplier and increment are those of a
    // common linear congruential generator.
    quint32 state = 7;
    for (int i = 0; i < 64 * 1024; ++i) {
        state = state * 1103515245u + 12345u;
        const char pick[] = {',', '\r', '\n', '\t', '\b', '1', 'c', '\xC8', 'a', 'k', 'o', 'v', 'e'};
        // The upper bits of the state pick from separators, line ends, the escape bytes and
        // letters of the typed words.
        bytes += pick[(state >> 16) % sizeof pick];
    }
    // A well-formed cell line holding "Cakovec", ended by a lone CR, ensures each typed text below
    // finds at least one hit.
    bytes += "\r\n3,1,Cakovec\r";
    // hitsIn is handed the bytes directly, so the path "x" is never read.
    const BookFile book{QStringLiteral("x"), QStringLiteral("100"), 2025, 0};
    for (const QString &typed : {QStringLiteral("cakovec"), QStringLiteral("ova"), QStringLiteral("c")}) {
        const BookHits found = BookSearch(typed).hitsIn(book, bytes);
        // count is checked rather than hits, since the random bytes can add any number of further
        // hits.
        QVERIFY(found.count >= 1);
        for (const SearchHit &hit : found.hits)
            QVERIFY(hit.row >= 1 && hit.row < 9 && hit.column < 14);
    }
    // An amount's way through the bytes: only the bounds matter here.
    for (const SearchHit &hit : BookSearch(QStringLiteral("1,1")).hitsIn(book, bytes).hits)
        QVERIFY(hit.row >= 1 && hit.row < 9 && hit.column < 14);
}

QTEST_GUILESS_MAIN(TestBookSearch)
#include "tst_booksearch.moc"
