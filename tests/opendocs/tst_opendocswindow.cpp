/*
 * Drives the open-documents window end to end on a program folder set up once in initTestCase.
 * That folder holds a 2025 book with the payment cases, a 2024 book of one document and the list
 * of companies. showsPrintsAndExports chooses a company and a year and checks the table and the
 * status line. It then catches the pages that the print button sends through pagesReady, answers
 * the export's file dialog with a path in m_out, and reads the written .xlsx back to check its
 * texts, numbers and formats.
 */
#include "bookfolder.h"
#include "pagedump.h"
#include "combos.h"
#include "paths.h"
#include "provisioning.h"
#include "testsupport.h"
#include "tfr_otvoreni_dokumenti.h"
#include "windowsupport.h"
#include "xlsxsupport.h"

#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The window on the payment cases: what it shows, prints and exports.
class TestOpenDocumentsWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showsPrintsAndExports();

private:
    TempDataHome m_home;
    QTemporaryDir m_out;
};

void TestOpenDocumentsWindow::initTestCase()
{
    const AppFolders folders(MapaSustava());
    QString error;
    // Every later step reads from these folders, so a failed provisioning stops the test here with
    // its reason.
    QVERIFY2(provisionProgramFolder(folders, error), qPrintable(error));
    writeBookBytes(folders.dataFolder(), QStringLiteral("100_2025_roba_uvoz_v_10.txt"), kPaymentCases);
    // A book of the same kind for the previous year, so that the 2025 table can be seen to leave
    // its document out.
    writeBookBytes(folders.dataFolder(), QStringLiteral("100_2024_roba_uvoz_v_10.txt"),
                   "14,2\r\n" + kGoodsHead + "0,1,1\r\n2,1,R-0/2024; 02.01.2024\r\n5,1,5,00 EUR\r\n");
    writeBookBytes(folders.programFolder(), QStringLiteral("nk_drustva_txt.txt"), kTwoCompanies);
}

void TestOpenDocumentsWindow::showsPrintsAndExports()
{
    Tfr_otvoreni_dokumenti window{AppFolders(MapaSustava())};
    // A fixed as-of date, so the status line, the print title and the days column do not depend on
    // when the test runs.
    window.setAsOf(QDate(2025, 6, 30));
    window.otvori();
    QCOMPARE(window.cb_drustvo->count(), 3);
    pick(window.cb_drustvo, 1);
    window.se_godina->setValue(2025);
    QTest::mouseClick(window.bt_prikazi, Qt::LeftButton);
    const QAbstractItemModel *table = window.tv_dokumenti->model();
    QCOMPARE(table->rowCount(), 6); // titles and five documents; 2024 left out
    QCOMPARE(table->index(1, 8).data().toString(), "1.200,00 EUR");
    QCOMPARE(table->index(4, 8).data().toString(), "ne može se usporediti");
    QCOMPARE(window.lb_stanje->text(), "Stanje na dan 30.06.2025: otvorenih dokumenata 5, od toga se 2 ne može "
                                       "usporediti (plaćanja u drugoj valuti ili bez iznosa).");

    QList<ReportPage> pages;
    QString pdfName;
    // The test needs bt_ispis to emit pagesReady before the click returns: the lambda fills pages
    // and pdfName by reference, and they are checked on the next lines.
    connect(&window, &Tfr_otvoreni_dokumenti::pagesReady, this,
            [&](const ReportPageSetup &, const QList<ReportPage> &ready, const QString &name) {
                pages = ready;
                pdfName = name;
            });
    QTest::mouseClick(window.bt_ispis, Qt::LeftButton);
    QCOMPARE(pages.size(), 1);
    const QStringList texts = pageTexts(pages.first());
    for (const QString &expected : QStringList{"Metalka Čakovec d.o.o.", "Otvoreni dokumenti - 2025. godina - stanje na dan 30.06.2025.",
                                    "Razlika", "R-2/2025; 10.01.2025", "1.200,00 EUR", "Stranica 1 od 1"})
        QVERIFY2(texts.contains(expected), qPrintable(expected));
    QCOMPARE(pdfName, "otvoreni_dokumenti_100_2025.pdf");

    const QString path = m_out.filePath("otvoreni.xlsx");
    // Gives the export dialog this path and collects the message box texts, so nothing waits for a
    // user.
    FileDialogAnswerer dialogs({path});
    MessageBoxAnswerer messages;
    QTest::mouseClick(window.bt_izvoz, Qt::LeftButton);
    QCOMPARE(messages.texts, QStringList{"Otvoreni dokumenti su izvezeni u " + path});
    const XlsxWorkbook book = readXlsx(path);
    QCOMPARE(book.sheetNames, QStringList{"Otvoreni dokumenti"});
    QCOMPARE(book.cells.value("A1").value, "Metalka Čakovec d.o.o.");
    QCOMPARE(book.cells.value("A7").value, "Društvo");
    // Year, running number and days as whole numbers; dates and amounts as numbers with their formats.
    QCOMPARE(book.cells.value("B8").type, "n");
    QCOMPARE(book.cells.value("B8").value, "2025");
    // D8 holds the running number of the first document row.
    QCOMPARE(book.cells.value("D8").value, "2");
    QCOMPARE(book.cells.value("F8").value, "45667"); // 10.01.2025
    QCOMPARE(book.styleOf("F8").numberFormat, "dd.mm.yyyy");
    QCOMPARE(book.cells.value("I8").value, "1200");
    QCOMPARE(book.styleOf("I8").numberFormat, R"(#,##0.00 "EUR")");
    // The days from the document's date in F8 to the as-of date set above, 171, as a plain number.
    QCOMPARE(book.cells.value("K8").value, "171");
    QCOMPARE(book.cells.value("I11").value, "ne može se usporediti");
}

QTEST_MAIN(TestOpenDocumentsWindow)
#include "tst_opendocswindow.moc"
