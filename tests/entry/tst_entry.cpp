/*
 * Drives the entry window from end to end through an EntryFixture created anew for each test. The
 * tests pick a company, a year and a book kind, save and reopen book files, answer the question
 * asked before a changed book is replaced, and check keyboard, wheel and size behaviour. As the
 * byte constants show, a book file starts with a columns,rows header, then cw lines for column
 * widths, then one column,row,text line per cell. The helpers pick() and MessageBoxAnswerer drive
 * the combos and record each message box, so every message shown can be compared.
 */
#include "booklimit.h"
#include "combos.h"
#include "entryfixture.h"
#include "fieldpanels.h"
#include "windowsupport.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

namespace {

// Row 0 of a goods book: one title for each of columns 0 to 13, each line ending in CRLF as the
// written files do.
const QByteArray kGoodsTitles =
    "0,0,R. br.\r\n"
    "1,0,Datum unosa podataka\r\n"
    "2,0,Oznaka i datum isprave\r\n"
    "3,0,Naziv tvrtke nerezidenta\r\n"
    "4,0,Zemlja sjedi\x9Ata nerezidenta\r\n"
    "5,0,Ugovorena vrijednost posla\r\n"
    "6,0,Naznaka\r\n"
    "7,0,Postotak provizije\r\n"
    "8,0,Datum, iznos i na\xE8in izvr\x9A" "enog pla\xE6" "anja ili naplate\r\n"
    "9,0,Oznaka i datum odobrenja ili rje\x9A" "enja\r\n"
    "10,0,Oznaka rednog broja i godina unosa podataka\r\n"
    "11,0,Broj i datum jedinstvene car. deklaracije (JCD)\r\n"
    "12,0,Podaci o zemlji u koju se roba uvozi ili iz koje se roba izvozi\r\n"
    "13,0,Podaci o zemlji podrijetla robe\r\n";

// The header 14,2 gives 14 columns and 2 rows, the title row and one empty entry row; a first save
// of the goods book must write exactly these bytes.
const QByteArray kGoodsTemplate = "14,2\r\n"
                                  "cw 0,40\r\ncw 1,80\r\ncw 2,150\r\ncw 3,120\r\ncw 4,120\r\ncw 5,100\r\ncw 6,120\r\n"
                                  "cw 7,60\r\ncw 8,150\r\ncw 9,120\r\ncw 10,150\r\ncw 11,150\r\ncw 12,120\r\n"
                                  "cw 13,120\r\n"
                                  + kGoodsTitles;

// A saved goods book with widths of its own, a two-line payment cell and
// Croatian letters.
const QByteArray kSavedGoodsBook = "14,3\r\n"
                                   "cw 0,44\r\ncw 1,81\r\ncw 2,152\r\ncw 3,133\r\ncw 4,120\r\ncw 5,101\r\ncw 6,120\r\n"
                                   "cw 7,60\r\ncw 8,230\r\ncw 9,120\r\ncw 10,150\r\ncw 11,150\r\ncw 12,120\r\n"
                                   "cw 13,120\r\n"
                                   + kGoodsTitles
                                   + "0,1,1\r\n1,1,15.03.2012\r\n3,1,\x8Akoda d.d.\r\n5,1,1.500,00 USD\r\n"
                                     "8,1,15.03.2012; 1.000,00 USD; virman\t\b20.03.2012; 500,00 USD; virman\r\n"
                                     "0,2,2\r\n3,2,\xC8" "e\x9Aka tvrtka\r\n";

// Lays down a book or other file before the window opens it; a failing QVERIFY here returns only
// from this helper while the test is marked failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstBookOnAFreshMachine();
    void savedBookReopensAndSavesTheSameBytes();
    void bookBeforeCompany();
    void savingWithoutCompanyWritesNothing();
    void noRowIsWrittenIntoABookWithoutCompany();
    void aFullBookTakesNoNewEntry();
    void laterBookChoicesKeepTheUsersSize();
    void everyPanelFitsASmallLaptopScreen();
    void changedBookAsksBeforeAnotherChoice_data();
    void changedBookAsksBeforeAnotherChoice();
    void yearChangeReopensTheBook();
    void missingTemplateLeavesNothingToSave();
    void refusedBookFileIsNeverOverwritten_data();
    void refusedBookFileIsNeverOverwritten();
    void nothingIsAskedAboutAGridThatIsNoBook_data();
    void nothingIsAskedAboutAGridThatIsNoBook();
    void pickingTheChosenCompanyAgainChangesNothing();
    void enterMovesToTheNextControl();
    void companyListIsAsWideAsTheLongestName();
    void wheelPassesOverUnfocusedChoices();

private:
    void chooseCompanyAndYear(int company, int year);
    QString bookPath(const QString &company, int year, int kind) const { return m_fixture->bookPath(company, year, kind); }

    // Owns the window, the book model and the masks; the three raw pointers below point into it
    // and are valid only between init and cleanup.
    std::unique_ptr<EntryFixture> m_fixture;
    TextGridModel *m_book = nullptr;
    ColumnMasks *m_masks = nullptr;
    Tfr_nk_00 *m_entry = nullptr;
};

void TestEntry::init()
{
    // A new fixture per test means every test starts from a freshly created entry window.
    m_fixture = std::make_unique<EntryFixture>();
    m_book = &m_fixture->book;
    m_masks = &m_fixture->masks;
    m_entry = &m_fixture->entry;
}

void TestEntry::cleanup()
{
    m_fixture.reset();
}

// The year goes in first, so picking the company then acts with that year already set.
void TestEntry::chooseCompanyAndYear(int company, int year)
{
    m_entry->se_godina->setValue(year);
    pick(m_entry->cb_drustva, company);
}

void TestEntry::firstBookOnAFreshMachine()
{
    QSignalSpy viewNeeded(m_entry, &Tfr_nk_00::bookViewNeeded);
    QSignalSpy caption(m_entry, &Tfr_nk_00::bookViewCaptionChanged);
    // Before any book is chosen, the command bar and this button are hidden.
    QVERIFY(!m_entry->bg_komande->isVisible());
    QVERIFY(m_entry->bt_karbunica->isHidden());

    chooseCompanyAndYear(0, 2012);
    pick(m_entry->cb_nk, 0);

    QCOMPARE(viewNeeded.count(), 1);
    QCOMPARE(caption.value(0).value(0).toString(), "Alfa d.o.o. - NK - trgovina robom, uvoz - 2012");
    // A first book is the template: the title row plus one empty entry row across 14 columns.
    QCOMPARE(m_book->rowCount(), 2);
    QCOMPARE(m_book->columnCount(), 14);
    for (int column = 0; column < 14; ++column)
        QVERIFY(m_book->cell(column, 1).isEmpty());
    // The masks come from the template: column 1 holds dates, and columns 5 and 7 hold amounts.
    QVERIFY(m_masks->isDate(1) && m_masks->isAmount(5) && m_masks->isAmount(7));
    QVERIFY(m_entry->statusText(0).isEmpty() && m_entry->statusText(1).isEmpty());
    QVERIFY(m_entry->bg_komande->isVisible());
    QVERIFY(m_entry->bt_karbunica->isVisible());
    // The whole command bar is in sight without scrolling.
    auto *viewport = m_entry->findChild<QScrollArea *>("scroll")->viewport();
    // Maps the bottom edge of the save button into the viewport; a y beyond the viewport height
    // would mean the bar needs scrolling.
    QVERIFY(m_entry->bt_spremi->mapTo(viewport, QPoint(0, m_entry->bt_spremi->height())).y() <= viewport->height());

    QTest::mouseClick(m_entry->bt_spremi, Qt::LeftButton);
    // With no book file yet, saving writes exactly the template bytes to the book path for company
    // 100, year 2012, kind 0.
    QCOMPARE(fileBytes(bookPath("100", 2012, 0)), kGoodsTemplate);
    // Saving also leaves in the data folder a file whose name starts with the company and the
    // year.
    QVERIFY(QFile::exists(m_entry->folders().dataFolder() + "/100_2012_roba_uvoz_v_10.txt"));
    // The second status field carries the save time as hh:mm:ss.
    QVERIFY(QRegularExpression("^Spremljeno u \\d\\d:\\d\\d:\\d\\d sati$").match(m_entry->statusText(1)).hasMatch());
}

void TestEntry::savedBookReopensAndSavesTheSameBytes()
{
    // Company index 1 is number 101, whose 2013 goods book is laid down before it is chosen.
    writeFile(bookPath("101", 2013, 0), kSavedGoodsBook);
    chooseCompanyAndYear(1, 2013);
    pick(m_entry->cb_nk, 0);

    QCOMPARE(m_book->rowCount(), 3);
    QCOMPARE(m_book->grid().columnWidth(8), 230); // the book's own width overrides the template's
    // In the file, a line break inside a cell is stored as a tab followed by a backspace; it loads
    // as CRLF and is written back the same way, as the byte compare after the save shows.
    QCOMPARE(m_book->cell(8, 1), "15.03.2012; 1.000,00 USD; virman\r\n20.03.2012; 500,00 USD; virman");
    QCOMPARE(m_book->cell(3, 2), "Češka tvrtka");
    // Loading a file does not count as a change.
    QVERIFY(!m_entry->bookChanged());

    // Saving an unchanged book still succeeds and reproduces the file exactly, the widths and
    // letter bytes included.
    QVERIFY(m_entry->bt_spremiClick());
    QCOMPARE(fileBytes(bookPath("101", 2013, 0)), kSavedGoodsBook);
}

void TestEntry::bookBeforeCompany()
{
    // A book exists for company 100, but no company is chosen yet when the book kind is picked.
    writeFile(bookPath("100", 2012, 0), kSavedGoodsBook);
    m_entry->se_godina->setValue(2012);
    QSignalSpy viewNeeded(m_entry, &Tfr_nk_00::bookViewNeeded);
    {
        MessageBoxAnswerer answerer;
        pick(m_entry->cb_nk, 0);
        QCOMPARE(answerer.texts, QStringList{"Greška - Odabir društva"});
    }
    // The template is shown and the later steps ran all the same.
    QCOMPARE(viewNeeded.count(), 1);
    QCOMPARE(m_book->rowCount(), 2);
    QVERIFY(m_entry->bt_karbunica->isHidden());

    // Choosing the company afterwards opens that company's book.
    pick(m_entry->cb_drustva, 0);
    // Company index 0 is number 100, so its 2012 book from the file now replaces the template,
    // with three rows.
    QCOMPARE(m_entry->companyNumber(), "100");
    QCOMPARE(m_book->rowCount(), 3);
    QCOMPARE(m_book->cell(3, 2), "Češka tvrtka");
    QVERIFY(m_entry->bt_karbunica->isVisible());
}

void TestEntry::savingWithoutCompanyWritesNothing()
{
    {
        MessageBoxAnswerer answerer;
        pick(m_entry->cb_nk, 3);
        QCOMPARE(m_book->rowCount(), 2); // the template of the services book
        m_book->setCell(3, 1, "Partner");
        // The save is refused; the same message came once on picking the book and once on saving,
        // and the data folder stays empty.
        QVERIFY(!m_entry->bt_spremiClick());
        QCOMPARE(answerer.texts, QStringList({"Greška - Odabir društva", "Greška - Odabir društva"}));
    }
    QVERIFY(QDir(m_entry->folders().dataFolder()).isEmpty());
}

// Rows typed into a book that cannot be saved would be lost: every command
// that writes rows refuses before it writes.
void TestEntry::noRowIsWrittenIntoABookWithoutCompany()
{
    {
        MessageBoxAnswerer answerer;
        pick(m_entry->cb_nk, 0);
    }
    // A copy of the whole grid, taken before the commands, is compared whole afterwards.
    const TextGrid before = m_book->grid();
    QSignalSpy importRequested(m_entry, &Tfr_nk_00::clientImportRequested);
    m_entry->findChild<QLineEdit *>("p_roba_3")->setText("Partner");
    MessageBoxAnswerer answerer;
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    QTest::mouseClick(m_entry->bt_promijeni, Qt::LeftButton);
    m_entry->bt_karbunicaClick();
    // One refusal for each of the three commands clicked above, each shown before anything is
    // written.
    QCOMPARE(answerer.texts, QStringList(3, "Greška - Odabir društva"));
    QVERIFY(m_book->grid() == before);
    QVERIFY(!m_entry->bookChanged());
    QCOMPARE(importRequested.count(), 0);
    QCOMPARE(m_entry->statusText(0), "");
    // The typed field keeps its text, so a refusal clears nothing the user entered.
    QCOMPARE(m_entry->findChild<QLineEdit *>("p_roba_3")->text(), "Partner");
}

void TestEntry::aFullBookTakesNoNewEntry()
{
    chooseCompanyAndYear(0, 2012);
    pick(m_entry->cb_nk, 0);
    // Row 0 holds the titles, so kMaxBookEntries + 1 rows hold the most entries allowed, and the
    // last one is numbered 1000000.
    m_book->setRowCount(kMaxBookEntries + 1);
    m_book->setCell(0, kMaxBookEntries, "1000000");
    m_entry->findChild<QLineEdit *>("p_roba_3")->setText("Partner");
    MessageBoxAnswerer answerer;
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    QCOMPARE(answerer.texts, QStringList{"Knjiga je prevelika: imala bi 1.000.001 zapisa, a može imati najviše "
                                         "1.000.000. Ništa nije dodano."});
    // The refused add leaves both the row count and the typed partner as they were.
    QCOMPARE(m_book->rowCount(), kMaxBookEntries + 1);
    QCOMPARE(m_entry->findChild<QLineEdit *>("p_roba_3")->text(), "Partner");
}

// A book choice makes room for the panel and the command bar, as far as the
// screen allows; a window the user made larger stays as large.
void TestEntry::laterBookChoicesKeepTheUsersSize()
{
    chooseCompanyAndYear(0, 2012);
    // The height right after the company and year are chosen, before any book kind is picked.
    const int created = m_entry->height();
    pick(m_entry->cb_nk, 4);
    QVERIFY(m_entry->height() > created);
    // Growing stops at the bottom of the screen's available area.
    QVERIFY(m_entry->frameGeometry().bottom() <= m_entry->screen()->availableGeometry().bottom());
    m_entry->resize(900, 1400);
    pick(m_entry->cb_nk, 2);
    QCOMPARE(m_entry->size(), QSize(900, 1400));
}

// On a 1366 x 768 screen, less a window title of 40 pixels, the entry window
// as wide as it is created shows every panel whole with the command bar.
void TestEntry::everyPanelFitsASmallLaptopScreen()
{
    chooseCompanyAndYear(0, 2012);
    QLayout *content = m_entry->findChild<QScrollArea *>("scroll")->widget()->layout();
    // Each field panel is matched to the first book kind with the same field prefix and is shown
    // by picking that kind.
    for (const PanelDef &panel : fieldPanels()) {
        int kind = 0;
        while (QLatin1String(bookKind(kind)->fieldPrefix) != QLatin1String(panel.prefix))
            ++kind;
        pick(m_entry->cb_nk, kind);
        // Activating makes the layout take in the new panel before its height is asked for.
        content->activate();
        const int needed = content->heightForWidth(kEntryWidth - 20);
        QVERIFY2(needed <= 768 - 40, qPrintable(QString("%1 needs %2 pixels").arg(panel.panelName).arg(needed)));
    }
}

void TestEntry::changedBookAsksBeforeAnotherChoice_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("shownKind");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<bool>("saved");

    // shownKind is the book combo index after the answer, partner is cell (3,1) at that point, and
    // saved tells whether the 2012 goods book file exists.
    QTest::newRow("Da saves, then opens") << "Da" << 1 << "" << true;
    QTest::newRow("Ne drops, then opens") << "Ne" << 1 << "" << false;
    QTest::newRow("Odustani keeps book and choice") << "Odustani" << 0 << "Novi partner" << false;
}

void TestEntry::changedBookAsksBeforeAnotherChoice()
{
    QFETCH(QString, answer);
    QFETCH(int, shownKind);
    QFETCH(QString, partner);
    QFETCH(bool, saved);

    chooseCompanyAndYear(0, 2012);
    pick(m_entry->cb_nk, 0);
    m_book->setCell(3, 1, "Novi partner");
    QVERIFY(m_entry->bookChanged());

    // While the question is open the window still shows the open book.
    int kindWhileAsking = -1;
    // A zero-interval timer still fires inside the message box's own event loop, so it can read
    // the book combo while the question is open; it records only the first time a modal message
    // box is active.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (kindWhileAsking < 0 && qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            kindWhileAsking = m_entry->cb_nk->currentIndex();
    });
    watcher.start(0);
    MessageBoxAnswerer answerer({answer});
    pick(m_entry->cb_nk, 1);
    QCOMPARE(answerer.texts, QStringList{"Knjiga je promijenjena. Spremiti promjene?"});
    // Index 0 while asking shows that the combo switches only after the answer.
    QCOMPARE(kindWhileAsking, 0);
    QCOMPARE(m_entry->cb_nk->currentIndex(), shownKind);
    QCOMPARE(m_book->cell(3, 1), partner);
    // Only the first answer saves; the other two leave no file, since the book was never saved
    // before.
    QCOMPARE(QFile::exists(bookPath("100", 2012, 0)), saved);
    if (saved)
        QVERIFY(fileBytes(bookPath("100", 2012, 0)).contains("3,1,Novi partner\r\n"));
}

void TestEntry::yearChangeReopensTheBook()
{
    writeFile(bookPath("100", 2013, 0), kSavedGoodsBook);
    chooseCompanyAndYear(0, 2012);
    pick(m_entry->cb_nk, 0);
    QCOMPARE(m_book->rowCount(), 2);

    // The year change alone replaces the unchanged book with the one from the 2013 file.
    m_entry->se_godina->setValue(2013);
    QCOMPARE(m_book->rowCount(), 3);
    m_book->setCell(6, 2, "izmjena");

    // Cancelling keeps the year the book was opened with, so a save goes there.
    MessageBoxAnswerer answerer({"Odustani"});
    m_entry->se_godina->setValue(2014);
    QCOMPARE(m_entry->se_godina->value(), 2013);
    QVERIFY(m_entry->bt_spremiClick());
    QVERIFY(fileBytes(bookPath("100", 2013, 0)).contains("6,2,izmjena\r\n"));
    QVERIFY(!QFile::exists(bookPath("100", 2014, 0)));
}

void TestEntry::missingTemplateLeavesNothingToSave()
{
    chooseCompanyAndYear(0, 2012);
    // Removing the template of book kind 17 makes its open fail.
    QVERIFY(QFile::remove(m_entry->folders().templatePath(*bookKind(17))));
    MessageBoxAnswerer answerer;
    pick(m_entry->cb_nk, 17);
    QVERIFY(!m_entry->bt_spremiClick());
    // The first message is the file error with the path in native separators; the second is the
    // refusal to save.
    QCOMPARE(answerer.texts.value(0), "Cannot open file " + QDir::toNativeSeparators(
                                                               m_entry->folders().templatePath(*bookKind(17))));
    QCOMPARE(answerer.texts.value(1), "Greška - Odabir knjige");
    QVERIFY(QDir(m_entry->folders().dataFolder()).isEmpty());
}

void TestEntry::refusedBookFileIsNeverOverwritten_data()
{
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::addColumn<QString>("error");

    // The first case writes a file whose header declares 100000 by 100000 cells, which the loader
    // refuses; the second puts a folder at the book path, so it cannot be opened.
    QTest::newRow("not a cell file") << false << "Datoteka nije ispravna: ";
    QTest::newRow("cannot be opened") << true << "Cannot open file ";
}

void TestEntry::refusedBookFileIsNeverOverwritten()
{
    QFETCH(bool, folderInItsPlace);
    QFETCH(QString, error);
    const QString path = bookPath("100", 2012, 0);
    const QByteArray refused = "100000,100000\r\n0,1,1\r\n3,1,Partner\r\n";
    if (folderInItsPlace)
        QVERIFY(QDir().mkpath(path));
    else
        writeFile(path, refused);

    chooseCompanyAndYear(0, 2012);
    MessageBoxAnswerer answerer;
    pick(m_entry->cb_nk, 0);
    QCOMPARE(answerer.texts.value(0), error + QDir::toNativeSeparators(path));
    QCOMPARE(m_book->rowCount(), 2); // the template, never the user's book

    // The save is refused with exactly one more message, and the refused path is left as a folder
    // or with its bytes unchanged.
    QVERIFY(!m_entry->bt_spremiClick());
    QCOMPARE(answerer.texts.value(1), "Greška - Odabir knjige");
    QCOMPARE(answerer.texts.size(), 2);
    if (folderInItsPlace)
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(fileBytes(path), refused);
}

void TestEntry::nothingIsAskedAboutAGridThatIsNoBook_data()
{
    QTest::addColumn<bool>("templateMissing");

    QTest::newRow("template missing") << true;
    QTest::newRow("book file refused") << false;
}

// Only an open book can be saved, so only an open book is asked about.
void TestEntry::nothingIsAskedAboutAGridThatIsNoBook()
{
    QFETCH(bool, templateMissing);
    // Either way, the goods book, kind 0, cannot be opened for company 100 in 2012.
    if (templateMissing)
        QVERIFY(QFile::remove(m_entry->folders().templatePath(*bookKind(0))));
    else
        writeFile(bookPath("100", 2012, 0), "100000,100000\r\n");
    chooseCompanyAndYear(0, 2012);
    // Kind 1 is opened first, so picking kind 0 below is a real change of book.
    pick(m_entry->cb_nk, 1);
    {
        MessageBoxAnswerer answerer;
        pick(m_entry->cb_nk, 0);
        // Only the error about kind 0 is shown.
        QCOMPARE(answerer.texts.size(), 1);
    }
    // The edit goes into the grid left behind by the failed open.
    m_book->setCell(3, 1, "upisano u prazno");

    MessageBoxAnswerer answerer;
    pick(m_entry->cb_nk, 3);
    // No save question is asked; the services book opens in its place with an empty cell (3,1),
    // and it can be saved.
    QCOMPARE(answerer.texts, QStringList{});
    QCOMPARE(m_entry->cb_nk->currentIndex(), 3);
    QCOMPARE(m_book->columnCount(), 11); // the services book is open
    QVERIFY(m_book->cell(3, 1).isEmpty());
    QVERIFY(m_entry->bt_spremiClick());
    QVERIFY(QFile::exists(bookPath("100", 2012, 3)));
}

void TestEntry::pickingTheChosenCompanyAgainChangesNothing()
{
    writeFile(bookPath("100", 2013, 0), kSavedGoodsBook);
    chooseCompanyAndYear(0, 2013);
    pick(m_entry->cb_nk, 0);
    m_book->setCell(6, 2, "izmjena");

    MessageBoxAnswerer answerer;
    // Picking the same company index again asks nothing and keeps both the edited cell and the
    // changed flag.
    pick(m_entry->cb_drustva, 0);
    QCOMPARE(answerer.texts, QStringList{});
    QCOMPARE(m_book->cell(6, 2), "izmjena");
    QVERIFY(m_entry->bookChanged());
    QCOMPARE(m_entry->companyNumber(), "100");
}

// The wheel scrolls the window past the company, the year and the book; only
// a control the user has put the focus in takes it.
void TestEntry::wheelPassesOverUnfocusedChoices()
{
    writeFile(bookPath("101", 2013, 0), kSavedGoodsBook);
    chooseCompanyAndYear(1, 2013);
    pick(m_entry->cb_nk, 0);
    // The window must be active before focus can be set in it.
    QApplication::setActiveWindow(m_entry);
    QVERIFY(QTest::qWaitForWindowActive(m_entry));
    auto *field = m_entry->findChild<QLineEdit *>();
    QVERIFY(field);
    // Focus sits in a line edit, away from the three choices the wheel passes over.
    field->setFocus();
    MessageBoxAnswerer answerer;
    for (QWidget *control : QList<QWidget *>{m_entry->cb_drustva, m_entry->se_godina, m_entry->cb_nk})
        turnWheelOver(control);
    QCOMPARE(answerer.texts, QStringList{});
    QCOMPARE(m_entry->companyNumber(), "101");
    QCOMPARE(m_entry->se_godina->value(), 2013);
    QCOMPARE(m_entry->cb_nk->currentIndex(), 0);

    m_entry->se_godina->setFocus();
    turnWheelOver(m_entry->se_godina);
    // Once the spin box has focus, one wheel turn moves the year from 2013 to 2014.
    QCOMPARE(m_entry->se_godina->value(), 2014);
}

void TestEntry::enterMovesToTheNextControl()
{
    QApplication::setActiveWindow(m_entry);
    QVERIFY(QTest::qWaitForWindowActive(m_entry));
    // True when focus is on the control itself or inside it.
    const auto focused = [](QWidget *control) {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == control || control->isAncestorOf(focus));
    };
    m_entry->cb_drustva->setFocus();
    // Return on the company combo moves focus to the year, Down then moves it to the book combo,
    // and Up moves it back; each key moves focus rather than changing a value.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(focused(m_entry->se_godina));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(focused(m_entry->cb_nk));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QVERIFY(focused(m_entry->se_godina));
    QCOMPARE(m_entry->cb_nk->currentIndex(), -1); // the key moved, it did not pick
}

void TestEntry::companyListIsAsWideAsTheLongestName()
{
    const QString longName = "Međunarodna trgovačka i savjetodavna tvrtka za uvoz i izvoz d.o.o.";
    // A name wider than the combo itself is added to the company list.
    m_entry->appendCompanyNames({longName});
    m_entry->cb_drustva->showPopup();
    // The popup view's width is read while the popup is shown.
    const int listWidth = m_entry->cb_drustva->view()->minimumWidth();
    m_entry->cb_drustva->hidePopup();
    const int textWidth = QFontMetrics(m_entry->cb_drustva->font()).horizontalAdvance(longName);
    QVERIFY2(listWidth > textWidth, qPrintable(QString("%1 <= %2").arg(listWidth).arg(textWidth)));
    QVERIFY(listWidth > m_entry->cb_drustva->width());
    QVERIFY(listWidth < textWidth + 60); // the scroll bar, not the 500 set at creation
}

QTEST_MAIN(TestEntry)
#include "tst_entry.moc"
