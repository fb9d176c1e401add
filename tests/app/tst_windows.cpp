/*
 * Drives the program's entry window, company register and book view together through a Program
 * built over a new temporary data home for each test. Each test starts with company row 1 named
 * and chosen in the entry window. It then acts through widgets found by object name and clicked or
 * keyed with QTest, and checks titles, combo choices, saved files and message texts. Modal dialogs
 * are driven from zero-delay timers that run inside their own event loops, and MessageBoxAnswerer
 * answers the message boxes.
 */
#include "bookgrid.h"
#include "combos.h"
#include "program.h"
#include "programsupport.h"
#include "testsupport.h"
#include "windowsupport.h"

#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QTableView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

// Whether the title row shows a tooltip over the column: it does for a title
// that does not show whole.
bool titleNeedsToolTip(QHeaderView *titles, int column)
{
    // Hides any tooltip left from an earlier probe, so isVisible below reflects only this column's
    // help event.
    QToolTip::hideText();
    // Aims at the middle of the section, both across and down, so the help event lands inside this
    // column's title.
    const QPoint pos(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
    QHelpEvent help(QEvent::ToolTip, pos, titles->viewport()->mapToGlobal(pos));
    // Sending the help event directly makes the header decide on a tooltip at once, with no mouse
    // hover or delay.
    QApplication::sendEvent(titles->viewport(), &help);
    const bool shown = QToolTip::isVisible();
    QToolTip::hideText();
    return shown;
}

// Renames a company the way a user would: writes the name into column 1 of the grid row and clicks
// bt_spremi. In these tests grid row 1 shows up as entry 0 of cb_drustva and row 2 as entry 1.
void nameCompany(Program &program, int row, const QString &name)
{
    auto *grid = program.companies.findChild<QTableView *>("sg_drustva");
    grid->model()->setData(grid->model()->index(row, 1), name);
    QTest::mouseClick(program.companies.findChild<QPushButton *>("bt_spremi"), Qt::LeftButton);
}

} // namespace

// The windows working together through the program's wiring.
class TestWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openedBookShowsEveryTitleWhole_data();
    void openedBookShowsEveryTitleWhole();
    void renamedCompanyStaysChosen();
    void deletingTheOpenBooksCompanyClosesTheBook_data();
    void deletingTheOpenBooksCompanyClosesTheBook();
    void enterPressesTheFocusedButton();

private:
    std::unique_ptr<TempDataHome> m_home;
    std::unique_ptr<Program> m_program;
};

// The temporary home is made before the Program, so the program starts over an empty folder of its
// own. Row 1 is then named and chosen, so every test begins with one company selected.
void TestWindows::init()
{
    m_home = std::make_unique<TempDataHome>();
    prepareProgramFolder();
    m_program = std::make_unique<Program>();
    nameCompany(*m_program, 1, "Alfa d.o.o.");
    pick(m_program->entry.cb_drustva, 0);
}

void TestWindows::cleanup()
{
    // Torn down in reverse order of creation, so the program goes while the temporary home it
    // works in still exists.
    m_program.reset();
    m_home.reset();
}

void TestWindows::openedBookShowsEveryTitleWhole_data()
{
    QTest::addColumn<int>("kind");

    QTest::newRow("goods import") << 0;
    QTest::newRow("credits granted") << 4;
    QTest::newRow("turnover on an account abroad") << 18;
}

// The title row is as high as its longest title needs: one line lower, a
// title no longer shows whole.
void TestWindows::openedBookShowsEveryTitleWhole()
{
    QFETCH(int, kind);
    pick(m_program->entry.cb_nk, kind);
    QVERIFY(m_program->bookView.isVisible());
    QHeaderView *titles = m_program->bookView.sg_nk->horizontalHeader();
    for (int column = 0; column < titles->count(); ++column)
        QVERIFY2(!titleNeedsToolTip(titles, column), qPrintable(QString::number(column)));

    // Lowering the row by one line of the header font must cut some title. If nothing is cut, the
    // fitted height had a line to spare, and the test fails with that height.
    const int fitted = titles->height();
    m_program->bookView.sg_nk->setTitleRowHeight(fitted - titles->fontMetrics().height());
    // Lets pending events run so the new height is in place before the titles are probed again.
    QCoreApplication::processEvents();
    bool someTitleCut = false;
    for (int column = 0; column < titles->count(); ++column)
        someTitleCut = someTitleCut || titleNeedsToolTip(titles, column);
    QVERIFY2(someTitleCut, qPrintable(QString("%1 pixels is more than the titles need").arg(fitted)));
}

void TestWindows::renamedCompanyStaysChosen()
{
    Tfr_nk_00 &entry = m_program->entry;
    // With a book open, the rename must not reset the chosen company: index 0 stays, its text
    // follows the new name, and the company number stays 100.
    pick(entry.cb_nk, 1);
    nameCompany(*m_program, 1, "Alfa i sinovi d.o.o.");
    QCOMPARE(entry.cb_drustva->currentIndex(), 0);
    QCOMPARE(entry.cb_drustva->currentText(), "Alfa i sinovi d.o.o.");
    QCOMPARE(entry.companyNumber(), "100");

    pick(entry.cb_nk, 0);
    // The reopened book's title is built from the new name, the book kind and the current year,
    // since se_godina was not changed here.
    QCOMPARE(m_program->bookView.windowTitle(), "Alfa i sinovi d.o.o. - NK - trgovina robom, uvoz - "
                                                        + QString::number(QDate::currentDate().year()));
    QVERIFY(!entry.bt_karbunica->isHidden());
}

void TestWindows::deletingTheOpenBooksCompanyClosesTheBook_data()
{
    // answer is the button pressed on the save question; closed and bookSaved are what must
    // follow. Da saves the book and Ne drops it, and both close it and save the register; Odustani
    // keeps everything as it was.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("bookSaved");

    QTest::newRow("saved first") << "Da" << true << true;
    QTest::newRow("dropped") << "Ne" << true << false;
    QTest::newRow("cancelled: the register stays unsaved") << "Odustani" << false << false;
}

// No book may stay open under a number that no company of the register
// shows: "Spremi" would write a book nobody can choose.
void TestWindows::deletingTheOpenBooksCompanyClosesTheBook()
{
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, bookSaved);
    Tfr_nk_00 &entry = m_program->entry;
    auto *grid = m_program->companies.findChild<QTableView *>("sg_drustva");
    // Adds grid row 2 for a second company; choosing it, year 2026 and kind 0 opens its book under
    // number 101.
    QTest::mouseClick(m_program->companies.findChild<QPushButton *>("bt_novi_red"), Qt::LeftButton);
    nameCompany(*m_program, 2, "Beta d.o.o.");
    pick(entry.cb_drustva, 1);
    entry.se_godina->setValue(2026);
    pick(entry.cb_nk, 0);
    QCOMPARE(entry.companyNumber(), "101");
    entry.findChild<QLineEdit *>("p_roba_3")->setText("Partner");
    // Adding a line with a partner makes the book unsaved, shown by the asterisk in the title and
    // by the status text.
    QTest::mouseClick(entry.bt_dodaj, Qt::LeftButton);
    QCOMPARE(m_program->bookView.windowTitle(), "Beta d.o.o. - NK - trgovina robom, uvoz - 2026 *");
    QCOMPARE(entry.statusText(1), "nespremljene promjene");
    const QString registerPath = entry.folders().registerPath();
    // Register bytes before the delete; the same bytes after the save mean the register was not
    // written.
    const QByteArray savedRegister = fileBytes(registerPath);

    grid->setCurrentIndex(grid->model()->index(2, 1));
    // Removes row 2, the open book's company, so the save below has to ask about the unsaved book.
    QTest::mouseClick(m_program->companies.findChild<QPushButton *>("bt_oduzmi_red"), Qt::LeftButton);
    {
        // The inner block limits this answerer to the one save question; a second answerer below
        // collects the later messages.
        MessageBoxAnswerer answerer({answer});
        QTest::mouseClick(m_program->companies.findChild<QPushButton *>("bt_spremi"), Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList{"Knjiga je promijenjena. Spremiti promjene?"});
    }
    const QString bookPath = entry.folders().bookFilePath("101", 2026, *bookKind(0));
    QCOMPARE(QFile::exists(bookPath), bookSaved);
    QCOMPARE(fileBytes(registerPath) == savedRegister, !closed);
    // A closed book leaves both combo boxes with no choice (-1), and the book view and bg_komande
    // hidden.
    QCOMPARE(entry.cb_drustva->currentIndex(), closed ? -1 : 1);
    QCOMPARE(entry.cb_nk->currentIndex(), closed ? -1 : 0);
    QCOMPARE(m_program->bookView.isVisible(), !closed);
    QCOMPARE(entry.bg_komande->isHidden(), closed);
    if (!closed)
        return;
    MessageBoxAnswerer answerer;
    // With nothing chosen, the save handler reports an error and returns false, and no unsaved
    // change remains.
    QVERIFY(!entry.bt_spremiClick());
    QCOMPARE(answerer.texts, QStringList{"Greška - Odabir knjige"});
    QVERIFY(!entry.bookChanged());
}

QTEST_MAIN(TestWindows)
// Enter on a focused button presses it, in the entry window and in the
// windows it opens: "Društva" opens the register, whose "Spremi" saves it,
// and "Arhiva" opens the archive window.
void TestWindows::enterPressesTheFocusedButton()
{
    Program &program = *m_program;
    program.entry.show();
    bool registerShown = false;
    // The zero-delay timer fires inside the register dialog's event loop, which the Enter below
    // starts. keyClick returns only after reject closes the dialog, so registerShown is already
    // set when it is checked.
    QTimer::singleShot(0, &program.companies, [&] {
        registerShown = program.companies.isVisible();
        auto *grid = program.companies.findChild<QTableView *>("sg_drustva");
        // Row 1, column 2 gets a value whose saved line the register file must then hold.
        grid->model()->setData(grid->model()->index(1, 2), "Ilica 1");
        program.companies.bt_spremi->setFocus();
        QTest::keyClick(program.companies.bt_spremi, Qt::Key_Return);
        program.companies.reject();
    });
    program.entry.btDrustva->setFocus();
    QTest::keyClick(program.entry.btDrustva, Qt::Key_Return);
    QVERIFY(registerShown);
    QVERIFY(fileBytes(program.entry.folders().registerPath()).contains("2,1,Ilica 1\r\n"));

    bool archiveShown = false;
    QTimer::singleShot(0, &program.archive, [&] {
        archiveShown = program.archive.isVisible();
        program.archive.reject();
    });
    program.entry.bt_arhiva->setFocus();
    QTest::keyClick(program.entry.bt_arhiva, Qt::Key_Return);
    QVERIFY(archiveShown);
}

#include "tst_windows.moc"
