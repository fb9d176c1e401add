/*
 * Drives the Tfr_karbunica import window on the offscreen platform against workbooks written under
 * a temporary home, reaching its controls by object name and answering its message boxes and item
 * questions with answerer objects. Each test builds the window over the member book m_book and its
 * history m_history, puts a folder into ed_kbn_mapa, calls otvoriExcel(2) to load that folder's
 * tables, then shows the window and presses Button1 to import. The checks read back the book's
 * cells and row count, the window's labels and light, and the message texts the answerers
 * recorded. QtTest runs init before every test function, so each starts with a new home, a
 * provisioned program folder and a two-row book whose row 1 is cleared.
 */
#include "bookhistory.h"
#include "paths.h"
#include "provisioning.h"
#include "testsupport.h"
#include "textgridmodel.h"
#include "tfr_karbunica.h"
#include "windowsupport.h"
#include "workbookbuilder.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The import window on the offscreen platform, found by its control names.
class TestImportWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void folderRememberedAcrossRestart();
    void failedCheckLeavesPokreniIdle();
    void secondPressAsksFirst();
    void unreadableWorkbookLeavesOnlyTheFolderToCorrect();
    void missingWorkbookLeavesNoTables();
    void decimalMarkAskedOnceForAColumnThatDoesNotTell();

private:
    void writeServices(const QString &folder, int extraColumns = 0);
    void emptyBook();

    // Replaced in init before each test function, so files one test writes under m_home->path()
    // are not seen by the next.
    std::unique_ptr<TempDataHome> m_home;
    TextGridModel m_book{80};
    // Bound to m_book, so each import becomes one undo step; secondPressAsksFirst undoes one and
    // checks its text.
    BookHistory m_history{&m_book};
};

void TestImportWindow::init()
{
    // Made first, before provisioning and the book reset, so every test function starts from a new
    // home.
    m_home = std::make_unique<TempDataHome>();
    QString error;
    QVERIFY(provisionProgramFolder(AppFolders(MapaSustava()), error));
    // m_book is a member and outlives each test function, so its rows from the previous test must
    // be reset here.
    emptyBook();
}

void TestImportWindow::emptyBook()
{
    // Row 0 is kept and row 1 is cleared, so the first imported document fills row 1: after one
    // import the book still has 2 rows, and a second import grows it to 3.
    m_book.edit([](TextGrid &grid) {
        grid.setColumnCount(11);
        grid.setRowCount(2);
        grid.clearRows(1, 1);
    });
}

// Writes usluge_uvoz.xls with a heading row, a one-cell second row and one document D-1 for 12,
// and uplate.xlsx with only a heading row, so there are no payments. Each extraColumns step
// appends one cell to the document row, making it wider than the heading: with 1 it has 9 cells
// against 8 headings.
void TestImportWindow::writeServices(const QString &folder, int extraColumns)
{
    QDir().mkpath(folder);
    BookSheet docs{.rows = {
        {txt("r"), txt("Datum"), txt("Datum isprave"), txt("Broj"), txt("x"), txt("Dobavljac"), txt("Zemlja"), txt("Iznos")},
        {txt("podnaslov")},
        {txt("1"), date(QDate(2024, 3, 1)), date(QDate(2024, 2, 28)), txt("D-1"), {}, txt("Usluge"), txt("Njemačka"), num(12)},
    }};
    for (int i = 0; i < extraColumns; ++i)
        docs.rows[2] << txt("višak");
    const BookSheet pays{.rows = {{txt("Datum placanja"), {}, txt("Valuta"), txt("Iznos"), txt("Dokument"), txt("y")}}};
    // The documents are written as .xls and the payments as .xlsx; the window's messages then name
    // uplate.xlsx.
    QVERIFY(writeFile(folder + "/usluge_uvoz.xls", xlsBytes(docs)));
    QVERIFY(writeFile(folder + "/uplate.xlsx", xlsxBytes(pays)));
}

// Text typed with leading and trailing blanks and a trailing backslash comes out as
// C:\Klijent\Uvoz, and a second window built from the same folders shows that value, so it
// outlives the first window.
void TestImportWindow::folderRememberedAcrossRestart()
{
    const AppFolders folders(MapaSustava());
    {
        Tfr_karbunica window(&m_book, &m_history, folders);
        MessageBoxAnswerer answerer;
        window.show();
        auto *folder = window.findChild<QLineEdit *>("ed_kbn_mapa");
        folder->setFocus();
        QTest::keyClicks(folder, "  C:\\Klijent\\Uvoz\\ ");
        // The exit handler is called directly after typing; what the edit shows afterwards is its
        // normalised text.
        window.ed_kbn_mapaExit();
        QCOMPARE(folder->text(), "C:\\Klijent\\Uvoz");
        // Closing inside the block destroys the first window before the second is built from the
        // same folders.
        window.reject();
    }
    Tfr_karbunica again(&m_book, &m_history, folders);
    QCOMPARE(again.findChild<QLineEdit *>("ed_kbn_mapa")->text(), "C:\\Klijent\\Uvoz");
}

// One extra cell in the document row makes the tables fail the check: two messages, no green
// light, and pressing Button1 leaves the book untouched.
void TestImportWindow::failedCheckLeavesPokreniIdle()
{
    const QString folder = m_home->path() + "/klijent";
    writeServices(folder, 1);
    Tfr_karbunica window(&m_book, &m_history, AppFolders(MapaSustava()));
    window.findChild<QLineEdit *>("ed_kbn_mapa")->setText(folder);
    window.otvoriExcel(2);
    // The answerer exists only from here, so the two messages it records are those raised once the
    // window is shown.
    MessageBoxAnswerer answerer;
    window.show();
    // QTRY_COMPARE keeps processing events until both messages have been recorded or its timeout
    // ends.
    QTRY_COMPARE(answerer.texts.size(), 2);
    QCOMPARE(answerer.texts[0], "Dokument " + QDir::toNativeSeparators(folder + "/usluge_uvoz.xls") + " ili "
                                    + QDir::toNativeSeparators(folder + "/uplate.xlsx") + " nisu po propisu!");
    QCOMPARE(answerer.texts[1], "Tablice nisu u skladu s propisom!");
    QVERIFY(!window.isLightGreen());
    // The 8 headings plus writeServices' one extra cell give 9.
    QCOMPARE(window.findChild<QLabel *>("lb_br_kolona")->text(), "Broj kolona: 9");
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    // Still two rows and an empty first cell in row 1: the failed check keeps Button1 from
    // importing.
    QCOMPARE(m_book.rowCount(), 2);
    QVERIFY(m_book.cell(0, 1).isEmpty());
}

void TestImportWindow::secondPressAsksFirst()
{
    const QString folder = m_home->path() + "/klijent";
    writeServices(folder);
    Tfr_karbunica window(&m_book, &m_history, AppFolders(MapaSustava()));
    window.findChild<QLineEdit *>("ed_kbn_mapa")->setText(folder);
    window.otvoriExcel(2);
    {
        MessageBoxAnswerer answerer;
        window.show();
        // A valid folder raises no message on showing, and the light turns green.
        QVERIFY(answerer.texts.isEmpty());
    }
    QVERIFY(window.isLightGreen());
    QCOMPARE(window.findChild<QLabel *>("lb_excel_1")->text(), "usluge_uvoz.xls");
    QCOMPARE(window.findChild<QLabel *>("lb_excel_2")->text(), "uplate.xlsx");
    QVERIFY(window.findChild<QDateEdit *>("dt_unos")->isHidden());
    auto *pokreni = window.findChild<QPushButton *>("Button1");
    {
        MessageBoxAnswerer answerer;
        // The first press fills row 1 with D-1. The cell calls take the column first: with only 2
        // rows, cell(5, 1) is column 5 of row 1, where the amount 12 reads "12,00 EUR".
        QTest::mouseClick(pokreni, Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList({"Broj uvezenih redova: 1"}));
    }
    QCOMPARE(m_book.rowCount(), 2);
    QCOMPARE(m_book.cell(0, 1), "1");
    QCOMPARE(m_book.cell(5, 1), "12,00 EUR");
    {
        MessageBoxAnswerer answerer; // "Preskoči ponovljene" by default: nothing is new
        // Without a chosen answer the window takes its default, which imports only new documents;
        // D-1 is the only one and is already in the book, so a second message says nothing was
        // imported.
        QTest::mouseClick(pokreni, Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList({"Dokument \"D-1\" već je u knjizi.\n\nNovih redaka: 0. \"Preskoči "
                                              "ponovljene\" uvozi samo njih, \"Uvezi sve\" i ponovljene.",
                                              "Svi su dokumenti već u knjizi; ništa nije uvezeno."}));
    }
    QCOMPARE(m_book.rowCount(), 2);
    {
        // Cancelling the question leaves the book as it was.
        MessageBoxAnswerer answerer({"Odustani"});
        QTest::mouseClick(pokreni, Qt::LeftButton);
    }
    QCOMPARE(m_book.rowCount(), 2);
    {
        // "Uvezi sve" imports D-1 again: the question plus one result message, a third row,
        // numbered 2.
        MessageBoxAnswerer answerer({"Uvezi sve"});
        QTest::mouseClick(pokreni, Qt::LeftButton);
        QCOMPARE(answerer.texts.size(), 2);
    }
    QCOMPARE(m_book.rowCount(), 3);
    QCOMPARE(m_book.cell(0, 2), "2");

    // Each import is one step: undone, the book is as the first import left it.
    QCOMPARE(m_history.undoText(), "Uvoz");
    // One undo removes only the row the last import added.
    m_history.undo();
    QCOMPARE(m_book.rowCount(), 2);
    QCOMPARE(m_book.cell(0, 1), "1");
}

// The folder can be changed only in the window, so a folder with an
// unreadable workbook must not keep the window shut for good.
void TestImportWindow::unreadableWorkbookLeavesOnlyTheFolderToCorrect()
{
    const QString folder = m_home->path() + "/klijent";
    writeServices(folder);
    const QString broken = m_home->path() + "/losa";
    writeServices(broken);
    // The .xls name now holds .xlsx bytes, so loading this folder reports that the file is not a
    // valid .xls.
    QVERIFY(writeFile(broken + "/usluge_uvoz.xls", xlsxBytes({.rows = {{txt("x")}}})));
    Tfr_karbunica window(&m_book, &m_history, AppFolders(MapaSustava()));
    auto *folderEdit = window.findChild<QLineEdit *>("ed_kbn_mapa");
    folderEdit->setText(folder);
    // A good folder is loaded first, so the failing load must also drop the tables it left.
    window.otvoriExcel(2);
    folderEdit->setText(broken);
    MessageBoxAnswerer answerer;
    // The error is raised by the loading itself; showing afterwards adds no message, as the size
    // stays 1.
    window.otvoriExcel(2);
    QCOMPARE(answerer.texts, QStringList({"Datoteku " + QDir::toNativeSeparators(broken + "/usluge_uvoz.xls")
                                          + " nije moguće učitati: nije ispravna Excel tablica (.xls)."}));
    window.show();
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY(!window.isLightGreen());
    QCOMPARE(window.findChild<QLabel *>("lb_br_redova")->text(), "Broj redova: 0");
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(m_book.rowCount(), 2);
    QVERIFY(m_book.cell(0, 1).isEmpty());

    // selectAll followed by typed text replaces the broken folder, and a new loading of the same
    // window turns it green again.
    folderEdit->selectAll();
    QTest::keyClicks(folderEdit, folder);
    window.reject();
    window.otvoriExcel(2);
    window.show();
    QVERIFY(window.isLightGreen());

    window.reject();
}

// After "ne postoji!" the last folder's tables are gone: "Pokreni" cannot
// put them into the book now open, another company's or year's.
void TestImportWindow::missingWorkbookLeavesNoTables()
{
    const QString folder = m_home->path() + "/klijent";
    writeServices(folder);
    Tfr_karbunica window(&m_book, &m_history, AppFolders(MapaSustava()));
    auto *folderEdit = window.findChild<QLineEdit *>("ed_kbn_mapa");
    folderEdit->setText(folder);
    // A good load first, shown green and closed, so the later failure has earlier tables to drop.
    window.otvoriExcel(2);
    {
        MessageBoxAnswerer answerer;
        window.show();
        QVERIFY(window.isLightGreen());
        window.reject();
    }
    folderEdit->setText(folder + "/nema");
    MessageBoxAnswerer answerer;
    window.otvoriExcel(2);
    // A folder that does not exist names both expected files; the payments file appears here as
    // uplate.xls.
    QCOMPARE(answerer.texts, QStringList({"Dokument " + QDir::toNativeSeparators(folder + "/nema/usluge_uvoz.xls") + " ili "
                                          + QDir::toNativeSeparators(folder + "/nema/uplate.xls") + " ne postoji!"}));
    window.show();
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY(!window.isLightGreen());
    QCOMPARE(window.findChild<QLabel *>("lb_br_redova")->text(), "Broj redova: 0");
    // The grid shows no rows and the file label is empty, so nothing of the earlier folder
    // remains.
    QCOMPARE(window.findChild<QTableView *>("sg_kbn_1")->model()->rowCount(), 0);
    QVERIFY(window.findChild<QLabel *>("lb_excel_1")->text().isEmpty());
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(m_book.rowCount(), 2);
    QVERIFY(m_book.cell(0, 1).isEmpty());
    // The press imports nothing and raises no further message.
    QCOMPARE(answerer.texts.size(), 1);
}

// "1,125" beside whole numbers reads either way: the user is asked once for
// each column, each table's, before anything goes in; a cancelled question
// imports nothing; another loading asks again.
void TestImportWindow::decimalMarkAskedOnceForAColumnThatDoesNotTell()
{
    const QString folder = m_home->path() + "/klijent";
    QDir().mkpath(folder);
    // Column H holds "1,125" and "7": a whole number cannot settle the mark, and "1,125" reads as
    // 1,13 with a decimal comma or as 1125 with a decimal point. The payments' column D has the
    // same problem with "2,500" and "3".
    const BookSheet docs{.rows = {
        {txt("r"), txt("Datum"), txt("Datum isprave"), txt("Broj"), txt("x"), txt("Dobavljac"), txt("Zemlja"), txt("Iznos")},
        {txt("podnaslov")},
        {txt("1"), date(QDate(2024, 3, 1)), date(QDate(2024, 2, 28)), txt("D-1"), {}, txt("Usluge"), txt("Njemačka"), txt("1,125")},
        {txt("2"), date(QDate(2024, 3, 2)), date(QDate(2024, 3, 2)), txt("D-2"), {}, txt("Drugi"), txt("Austrija"), txt("7")},
    }};
    const BookSheet pays{.rows = {
        {txt("Datum placanja"), {}, txt("Valuta"), txt("Iznos"), txt("Dokument"), txt("y")},
        {date(QDate(2024, 3, 10)), {}, txt("EUR"), txt("2,500"), txt("D-1"), {}},
        {date(QDate(2024, 3, 11)), {}, txt("EUR"), txt("3"), txt("D-1"), {}},
    }};
    QVERIFY(writeFile(folder + "/usluge_uvoz.xls", xlsBytes(docs)));
    QVERIFY(writeFile(folder + "/uplate.xls", xlsBytes(pays)));
    Tfr_karbunica window(&m_book, &m_history, AppFolders(MapaSustava()));
    window.findChild<QLineEdit *>("ed_kbn_mapa")->setText(folder);
    window.otvoriExcel(2);
    window.show();
    QVERIFY(window.isLightGreen());
    auto *pokreni = window.findChild<QPushButton *>("Button1");
    {
        // Answers go in the order asked: "točka" for the documents' column H, so 1,125 becomes
        // 1125 and shows "1.125,00 EUR", and "zarez" for the payments' column D, so 2,500 becomes
        // 2,50.
        ItemQuestionAnswerer questions({"točka", "zarez"});
        MessageBoxAnswerer answerer;
        QTest::mouseClick(pokreni, Qt::LeftButton);
        QCOMPARE(questions.texts,
                 QStringList({"Iznosi stupca H u tablici usluge_uvoz.xls ne pokazuju koji je znak decimalni. Koji je?",
                              "Iznosi stupca D u tablici uplate.xls ne pokazuju koji je znak decimalni. Koji je?"}));
        QCOMPARE(answerer.texts, QStringList({"Broj uvezenih redova: 2"}));
    }
    QCOMPARE(m_book.cell(5, 1), "1.125,00 EUR");
    // Both payments of D-1 land in column 8 of its row, each as date; amount, joined by CR LF.
    QCOMPARE(m_book.cell(8, 1), "10.03.2024; 2,50 EUR\r\n11.03.2024; 3,00 EUR");
    QCOMPARE(m_book.cell(5, 2), "7,00 EUR");
    {
        ItemQuestionAnswerer questions({});
        MessageBoxAnswerer answerer({"Uvezi sve"});
        // Within the same loading the marks are remembered, so no question is asked; "Uvezi sve"
        // brings in both documents again. The first import had taken the book from 2 to 3 rows,
        // and this one takes it to 5, with D-1 again at 1.125,00.
        QTest::mouseClick(pokreni, Qt::LeftButton);
        QCOMPARE(questions.texts, QStringList());
        QCOMPARE(answerer.texts.size(), 2);
    }
    QCOMPARE(m_book.rowCount(), 5);
    QCOMPARE(m_book.cell(5, 3), "1.125,00 EUR");

    window.reject();
    window.otvoriExcel(2);
    window.show();
    {
        ItemQuestionAnswerer questions({});
        MessageBoxAnswerer answerer;
        QTest::mouseClick(pokreni, Qt::LeftButton);
        // Only one question is recorded; with no answer given it is cancelled, no message box
        // follows, and the book keeps its 5 rows.
        QCOMPARE(questions.texts.size(), 1);
        QCOMPARE(answerer.texts, QStringList());
    }
    QCOMPARE(m_book.rowCount(), 5);
    window.reject();
}

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
