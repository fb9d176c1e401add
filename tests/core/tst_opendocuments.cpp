/*
 * Checks the report of documents not fully paid: findBookFiles lists the books in a folder,
 * findOpenDocuments reads them as of a date and notes any unreadable ones in its WalkResult, and
 * openDocumentsTable lays the result out as a grid, naming each company through a map from its
 * number. documentColumns gives, per book kind, the columns of a document, its amount and its
 * payments, or nothing.
 */
#include "opendocuments.h"
#include "catalogue.h"
#include "bookfolder.h"
#include "textgrid.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// One string per row, row 0 being the header, with cells joined by " | ", so an empty cell leaves
// two blanks between bars.
QStringList tableRows(const TextGrid &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << table.cell(column, row);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

} // namespace

class TestOpenDocuments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paymentCases();
    void kindsWithDocuments_data();
    void kindsWithDocuments();
};

void TestOpenDocuments::paymentCases()
{
    QTemporaryDir dir;
    writeBookBytes(dir.path(), QStringLiteral("100_2025_roba_uvoz_v_10.txt"), kPaymentCases);
    // Neither book records a document's amount against its payments.
    writeBookBytes(dir.path(), QStringLiteral("100_2025_depozitni_poslovi_v_10.txt"),
                   "12,2\r\n0,1,1\r\n3,1,10.02.2025; 10,00 EUR; virman\r\n");
    writeBookBytes(dir.path(), QStringLiteral("100_2025_kredit_odobrenja_v_10.txt"),
                   "18,2\r\n0,1,1\r\n5,1,10,00 EUR\r\n");
    WalkResult walk;
    const QList<OpenDocument> open = findOpenDocuments(findBookFiles(dir.path()), QDate(2025, 6, 30), walk);
    QVERIFY(walk.unreadable.isEmpty());
    const QString book = QStringLiteral("NK - trgovina robom, uvoz");
    // Days run from the document date to 30.06.2025, not from the last payment: 10.01.2025 gives
    // 21 + 28 + 31 + 30 + 31 + 30 = 171. The difference is the amount less the payments, 2.000,00
    // − 800,00 = 1.200,00 EUR; it cannot be worked out when the payments are in another currency
    // or carry no amount.
    QCOMPARE(tableRows(openDocumentsTable(open, {{"100", "Metalka d.o.o."}})),
             (QStringList{
                 "Društvo | Godina | Knjiga | R. br. | Isprava | Datum isprave | Iznos | Plaćeno | Razlika | "
                 "Zadnje plaćanje | Dana",
                 "Metalka d.o.o. | 2025 | " + book + " | 2 | R-2/2025; 10.01.2025 | 10.01.2025 | 2.000,00 EUR | "
                     "800,00 EUR | 1.200,00 EUR | 15.03.2025 | 171",
                 "Metalka d.o.o. | 2025 | " + book + " | 5 | R-5/2025; 01.03.2025 | 01.03.2025 | 3.000,00 EUR | "
                     "0,00 EUR | 3.000,00 EUR |  | 121",
                 // No date to count the days from.
                 "Metalka d.o.o. | 2025 | " + book + " | 9 | R-9 |  | 10,00 EUR | 0,00 EUR | 10,00 EUR |  | ",
                 "Metalka d.o.o. | 2025 | " + book + " | 4 | R-4/2025; 12.01.2025 | 12.01.2025 | 1.000,00 EUR | "
                     "1.100,00 USD | ne može se usporediti |  | 169",
                 "Metalka d.o.o. | 2025 | " + book + " | 7 | R-7/2025; 02.03.2025 | 02.03.2025 | 50,00 EUR | "
                     "20.03.2025; kompenzacija | ne može se usporediti |  | 120",
             }));
}

void TestOpenDocuments::kindsWithDocuments_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("document");
    QTest::addColumn<int>("amount");
    QTest::addColumn<int>("payments");

    QTest::newRow("goods import") << 0 << 2 << 5 << 8;
    QTest::newRow("services rendered") << 3 << 2 << 5 << 8;
    QTest::newRow("insurance") << 9 << 2 << 5 << 6;
    QTest::newRow("investments") << 13 << 2 << 5 << 6;
    QTest::newRow("credits: no document amount") << 4 << 0 << 0 << 0;
    QTest::newRow("deposits") << 17 << 0 << 0 << 0;
    QTest::newRow("turnover") << 18 << 0 << 0 << 0;
}

void TestOpenDocuments::kindsWithDocuments()
{
    QFETCH(int, kind);
    QFETCH(int, document);
    QFETCH(int, amount);
    QFETCH(int, payments);
    const std::optional<DocumentColumns> columns = documentColumns(*bookKind(kind));
    // A kind without document columns reads as 0 for all three.
    QCOMPARE(columns ? columns->document : 0, document);
    QCOMPARE(columns ? columns->amount : 0, amount);
    QCOMPARE(columns ? columns->payments : 0, payments);
}

QTEST_GUILESS_MAIN(TestOpenDocuments)
#include "tst_opendocuments.moc"
