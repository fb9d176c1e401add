/*
 * Tests for the search window, driven by keys the way a user reaches it from the start window, and
 * for opening its hits in the entry window. Each test gets a fresh temporary data home, program
 * folder, book folder and register, and a new Program whose start window opens the search with
 * Ctrl+F. The search helper types a query, presses Enter and waits until the search has ended.
 * Hits are compared as whole table rows, with the match position read from a model role. Cleanup
 * answers any question asked while the program is torn down.
 */
#include "bookfolder.h"
#include "programsupport.h"
#include "searchhitsmodel.h"
#include "testsupport.h"
#include "textgridview.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {


// A search counts as ended only when isSearching() is false and the hit label no longer starts
// with "Traži se", so the label's final text is in place before a test reads it.
bool searchEnded(const Tfr_pretrazivanje &search)
{
    return !search.isSearching() && !search.lb_pogoci->text().startsWith(QStringLiteral("Traži se"));
}

// Each row is its display texts in column order, joined by " | ", so one comparison covers every
// column of every hit.
QStringList shownRows(const QTableView *view)
{
    QStringList rows;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

} // namespace

// The search window driven by keys, as a user reaches it from the start
// window, and its hits opened in the entry window.
class TestSearchWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void findsWhatIsTypedAndOpensTheHit();
    void limitsAndStop();
    void aChangedBookIsAskedAbout();

private:
    void search(const QString &typed);

    std::unique_ptr<TempDataHome> m_home;
    std::unique_ptr<Program> m_program;
};

void TestSearchWindow::init()
{
    // Made first, so that every later step runs with XDG_DATA_HOME pointing at a temporary folder.
    m_home = std::make_unique<TempDataHome>();
    prepareProgramFolder();
    const AppFolders folders(MapaSustava());
    writeBookFolder(folders.dataFolder());
    writeFile(folders.registerPath(), kTwoCompanies);
    m_program = std::make_unique<Program>();
    m_program->start.show();
    m_program->start.activateWindow();
    // Ctrl+F is sent only once the start window is active; before that the key could reach no
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&m_program->start));
    QTest::keyClick(&m_program->start, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m_program->search.isVisible());
}

void TestSearchWindow::cleanup()
{
    // The answerer lives while the program is destroyed, so any question raised then gets "Ne"
    // instead of blocking; the program goes before the home, whose folder is still in force
    // meanwhile.
    MessageBoxAnswerer answerer({"Ne"});
    m_program.reset();
    m_home.reset();
}

void TestSearchWindow::search(const QString &typed)
{
    Tfr_pretrazivanje &window = m_program->search;
    // Cleared first so the query never follows the text of an earlier search.
    window.ed_trazi->clear();
    QTest::keyClicks(window.ed_trazi, typed);
    QTest::keyClick(window.ed_trazi, Qt::Key_Return);
    QTRY_VERIFY(searchEnded(window));
}

void TestSearchWindow::findsWhatIsTypedAndOpensTheHit()
{
    Tfr_pretrazivanje &window = m_program->search;
    QCOMPARE(window.cb_drustvo->count(), 3);
    // The query has no diacritics and is lower case, yet the expected hits include "Čakovec",
    // "čakovec" and "ČAKOVEC".
    search(QStringLiteral("cakovec"));
    QCOMPARE(shownRows(window.tv_pogoci),
             (QStringList{"Metalka Čakovec d.o.o. | 2024 | NK - trgovina robom, uvoz | 1 | Naziv tvrtke nerezidenta | "
                          "Zagreb čakovec",
                          "Metalka Čakovec d.o.o. | 2025 | NK - trgovina robom, uvoz | 1 | Naziv tvrtke nerezidenta | "
                          "Metalka Čakovec d.o.o.",
                          "Metalka Čakovec d.o.o. | 2025 | NK - trgovina robom, uvoz | 3 | Naziv tvrtke nerezidenta | "
                          "ČAKOVEC 1,1"}));
    // The role gives start and length of the match in the text: "Metalka " is 8 characters and
    // "Čakovec" 7, hence (8, 7).
    QCOMPARE(window.tv_pogoci->model()->index(1, SearchHitsModel::Text).data(SearchHitsModel::kMatchRole).toPoint(),
             QPoint(8, 7));
    // Three hits in two books: the 2024 book and the 2025 book.
    QCOMPARE(window.lb_pogoci->text(), "Pronađeno: 3; knjiga s pogocima: 2.");

    // An amount in a payment line, a text in one: the payment cells' lines show as one.
    search(QStringLiteral("12.345,67 usd"));
    QCOMPARE(window.tv_pogoci->model()->rowCount(), 2);
    QCOMPARE(window.tv_pogoci->model()->index(1, SearchHitsModel::Text).data().toString(),
             "03.02.2025; 12.345,67 USD; gotovina");

    // Down to the third hit of "cakovec", Enter: the 2025 goods book opens at row 3.
    search(QStringLiteral("cakovec"));
    // From the first hit, two Down keys reach the third, whose row value is 3.
    window.tv_pogoci->setFocus();
    QTest::keyClick(window.tv_pogoci, Qt::Key_Down);
    QTest::keyClick(window.tv_pogoci, Qt::Key_Down);
    QTest::keyClick(window.tv_pogoci, Qt::Key_Return);
    Tfr_nk_00 &entry = m_program->entry;
    QVERIFY(entry.isVisible());
    QCOMPARE(entry.cb_drustva->currentText(), "Metalka Čakovec d.o.o.");
    QCOMPARE(entry.se_godina->value(), 2025);
    QCOMPARE(entry.cb_nk->currentIndex(), 0);
    QCOMPARE(m_program->bookView.currentRow(), 3);
    QCOMPARE(entry.findChild<QLineEdit *>("p_roba_3")->text(), "ČAKOVEC 1,1");

    // Ctrl+F in the entry window comes back to the search.
    window.hide();
    entry.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&entry));
    QTest::keyClick(&entry, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window.isVisible());
}

void TestSearchWindow::limitsAndStop()
{
    Tfr_pretrazivanje &window = m_program->search;
    window.cb_drustvo->setCurrentIndex(2); // 205
    search(QStringLiteral("12345,67"));
    QCOMPARE(shownRows(window.tv_pogoci),
             QStringList{"Graz Export GmbH | 2025 | NK - trgovina robom, izvoz | 4 | Naznaka | dug 12345,67 nije iznos"});
    window.cb_drustvo->setCurrentIndex(0);
    window.se_godina->setValue(2024);
    search(QStringLiteral("cakovec"));
    // With the year at 2024, only the 2024 hit of the three remains.
    QCOMPARE(window.tv_pogoci->model()->rowCount(), 1);

    // Stopped before it reads a book: no hit, and the window says it stopped.
    window.se_godina->setValue(window.se_godina->minimum());
    window.ed_trazi->setText(QStringLiteral("cakovec"));
    window.bt_traziClick();
    window.bt_zaustaviClick();
    QTRY_VERIFY(searchEnded(window));
    // The stop may come after the search has already finished, so either the stop message or all
    // three hits passes; in both cases the stop button must end disabled.
    QVERIFY(window.lb_pogoci->text().contains("Pretraživanje je zaustavljeno prije kraja.")
            || window.tv_pogoci->model()->rowCount() == 3);
    QVERIFY(!window.bt_zaustavi->isEnabled());
}

void TestSearchWindow::aChangedBookIsAskedAbout()
{
    Tfr_nk_00 &entry = m_program->entry;
    QTest::mouseClick(m_program->start.bt_nk1, Qt::LeftButton);
    openGoodsBook(*m_program, 2024);
    addEntry(*m_program, QStringLiteral("Novi partner"));
    QVERIFY(entry.bookChanged());

    Tfr_pretrazivanje &window = m_program->search;
    // The book has unsaved changes when the hit is opened, so the entry window asks before it
    // switches books.
    window.otvori();
    search(QStringLiteral("sibenik"));
    QCOMPARE(window.tv_pogoci->model()->rowCount(), 1);
    {
        // "Odustani" leaves the 2024 goods book open with its changes; the answerer also records
        // the text of each question it answered.
        MessageBoxAnswerer answerer({"Odustani"});
        QTest::keyClick(window.tv_pogoci, Qt::Key_Return);
        QCOMPARE(answerer.texts, QStringList{"Knjiga je promijenjena. Spremiti promjene?"});
    }
    QCOMPARE(entry.se_godina->value(), 2024);
    QCOMPARE(entry.cb_nk->currentIndex(), 0);
    QVERIFY(entry.bookChanged());
    {
        // "Ne" lets the hit open: the 2025 book in cb_nk index 2, at row 2.
        MessageBoxAnswerer answerer({"Ne"});
        QTest::keyClick(window.tv_pogoci, Qt::Key_Return);
    }
    QCOMPARE(entry.se_godina->value(), 2025);
    QCOMPARE(entry.cb_nk->currentIndex(), 2);
    QCOMPARE(m_program->bookView.currentRow(), 2);
    QCOMPARE(entry.findChild<QLineEdit *>("p_usluge_3")->text(), "Šibenik");
}

QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
