/*
 * Drives the company register window Tfr_drustva through real mouse and key events and checks its
 * grid model, the register file bytes it saves and the companyNamesSaved signal. Each test builds
 * its own Folders, may write a register file or book files into it, and only then constructs the
 * window, which reads them on construction. Row 0 of the grid model is the title row, so company
 * rows start at 1. Helpers take (column, row) in the same order as the file's cell lines and the
 * QPoint from currentCell. Message boxes are read either with readNextMessageBox or with a
 * MessageBoxAnswerer given the caption to press.
 */
#include "paths.h"
#include "testsupport.h"
#include "tfr_drustva.h"
#include "windowsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// These column widths and titles are what a window with no register file shows, so every expected
// saved file starts with a size line followed by these bytes.
const QByteArray kTitleLines = "cw 0,64\r\ncw 1,120\r\ncw 2,120\r\ncw 3,120\r\ncw 4,120\r\n"
                               "0,0,\x8A" "ifra\r\n1,0,Naziv\r\n2,0,Adresa\r\n3,0,Mjesto\r\n4,0,OIB\r\n";

// "5,4" is five columns by four rows: the title row plus companies 100, 101 and 102. Company 101
// has only a name, and 102 has a name and a place.
const QByteArray kThreeCompanies = "5,4\r\n" + kTitleLines
                                   + "0,1,100\r\n1,1,Alfa d.o.o.\r\n2,1,Ilica 1\r\n3,1,Zagreb\r\n4,1,12345678901\r\n"
                                     "0,2,101\r\n1,2,Beta d.d.\r\n"
                                     "0,3,102\r\n1,3,Gama j.d.o.o.\r\n3,3,\x8A" "ibenik\r\n";

const QStringList kThreeNames{"Alfa d.o.o.", "Beta d.d.", "Gama j.d.o.o."};

// A program folder of its own, with its data folder.
struct Folders {
    // The data folder is created up front because several tests write book files into it before
    // the window exists.
    Folders() { QDir().mkpath(folders.dataFolder()); }

    TempDataHome home;
    // Built from home.path(), which works only because members are initialized in declaration
    // order and home is declared first.
    AppFolders folders{home.path()};
};

// The written count is compared with the size so that a short write fails the test instead of
// leaving a truncated register.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing or unreadable file gives an empty array, so comparing it with expected bytes fails
// cleanly instead of aborting.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QTableView *gridOf(Tfr_drustva &window)
{
    // Looks the grid up by object name; the result is null if no child has that name, which the
    // first test checks.
    return window.findChild<QTableView *>("sg_drustva");
}

void clickButton(Tfr_drustva &window, const char *name)
{
    QTest::mouseClick(window.findChild<QPushButton *>(name), Qt::LeftButton);
}

QString cellText(QTableView *grid, int column, int row)
{
    // Reads the model's display text, so a multi-line cell comes back with its lines joined by
    // "\r\n".
    return grid->model()->index(row, column).data().toString();
}

QStringList columnTexts(QTableView *grid, int column)
{
    // Starts at row 1 to skip the title row. For example, a fresh register has rowCount 2 and
    // gives {"100"}.
    QStringList texts;
    for (int row = 1; row < grid->model()->rowCount(); ++row)
        texts.append(cellText(grid, column, row));
    return texts;
}

QPoint currentCell(QTableView *grid)
{
    // x is the column and y the row, matching the QPoint(column, row) literals in the tests.
    return {grid->currentIndex().column(), grid->currentIndex().row()};
}

void clickCell(QTableView *grid, int column, int row)
{
    // Clicks the middle of the cell's visual rectangle, so the window must be shown and the cell
    // scrolled into view.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

QPlainTextEdit *openCellEditor(QTableView *grid, int column, int row)
{
    clickCell(grid, column, row);
    // F2 asks the view to edit the current cell. If the cell refuses editing, focus stays on the
    // grid and the cast below gives null, which cellsThatCannotBeEdited relies on.
    QTest::keyClick(grid, Qt::Key_F2);
    return qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
}

// keyClicks sends Latin-1 only; the Croatian letters go as key texts.
void typeText(QWidget *widget, const QString &text)
{
    // Each character is sent with Key_unknown and the character as its text, so the editor inserts
    // the text without needing a matching key code.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void showActive(Tfr_drustva &window)
{
    window.show();
    // Key and mouse events reach the grid only once the window is active, so the test fails here
    // if activation times out.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class TestRegisterWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartHasOneCompanyNumbered100();
    void buttons_data();
    void buttons();
    void typedNameIsSavedAsACellFile();
    void newLineInACell_data();
    void newLineInACell();
    void loadedRowsFitTheirLines();
    void closingDropsWhatWasNotSaved_data();
    void closingDropsWhatWasNotSaved();
    void closingBeforeTheFirstSaveAsks();
    void numberOfADeletedCompanyWithBooksIsNotGivenAgain();
    void deletingTheOnlyCompanyGivesItsRowANewNumber_data();
    void deletingTheOnlyCompanyGivesItsRowANewNumber();
    void freshRegisterStartsPastTheBookFiles();
    void newCompanyOpensBooksOfItsOwn_data();
    void newCompanyOpensBooksOfItsOwn();
    void cellsThatCannotBeEdited_data();
    void cellsThatCannotBeEdited();
    void traziFindsTheCompanyAndMakesItCurrent();
    void failedSaveShowsTheErrorAndKeepsTheNames();
    void rejectedRegisterFileIsReported();
    void registerFileOfOneCellStillGivesARegister();

private:
    void readNextMessageBox();

    // Stays empty when no message box showed, so tests can compare it with "" to assert that no
    // box appeared.
    QString m_shownMessage;
};

// The next message box is read and closed as soon as it shows.
void TestRegisterWindow::readNextMessageBox()
{
    // Cleared first so that a message from an earlier step cannot pass for the next one.
    m_shownMessage.clear();
    // A zero timer fires on the next event loop turn, which the message box's own modal loop
    // provides. It must therefore be armed before the action that opens the box, even before the
    // window's constructor when the box shows while loading.
    QTimer::singleShot(0, this, [this] {
        // Only a box that is the active modal widget when the timer fires is read. If none is, the
        // message stays empty and the timer does not fire again.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            m_shownMessage = box->text();
            box->close();
        }
    });
}

void TestRegisterWindow::firstStartHasOneCompanyNumbered100()
{
    Folders f;
    Tfr_drustva window(f.folders);
    QTableView *grid = gridOf(window);
    QVERIFY(grid);
    QCOMPARE(window.windowTitle(), "Društva");
    // With no register file, the grid holds the title row and one company row numbered 100, and no
    // file is written until a save.
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(columnTexts(grid, 0), QStringList{"100"});
    for (int column = 1; column < 5; ++column)
        QCOMPARE(cellText(grid, column, 1), "");
    QStringList titles;
    QList<int> widths;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        titles.append(grid->model()->headerData(column, Qt::Horizontal).toString());
        widths.append(grid->columnWidth(column));
    }
    QCOMPARE(titles, (QStringList{"Šifra", "Naziv", "Adresa", "Mjesto", "OIB"}));
    QCOMPARE(widths, (QList<int>{64, 120, 120, 120, 120}));
    QCOMPARE(grid->font().family(), "Tahoma");
    QCOMPARE(grid->font().pointSize(), 8);
    // Before any save, the saved names are one empty name, matching the single unnamed row.
    QCOMPARE(window.savedCompanyNames(), QStringList{""});
    QVERIFY(!QFile::exists(f.folders.registerPath()));

    // "Dodaj" adds no row while the only company has no name: what is typed
    // next goes into its name cell.
    showActive(window);
    // Because the only company has no name yet, "Dodaj" adds no row and instead makes that
    // company's name cell current.
    clickButton(window, "bt_novi_red");
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(currentCell(grid), QPoint(1, 1));
    // The first letter goes to whatever has focus. The grid opens the editor on that key and focus
    // moves to it, which is why the editor is looked up afterwards.
    QTest::keyClicks(QApplication::focusWidget(), "L");
    auto *editor = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, "umbrac");
    // A plain Return commits the edit, and the company number in column 0 is left as it was.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(cellText(grid, 1, 1), "Lumbrac");
    QCOMPARE(cellText(grid, 0, 1), "100");
}

void TestRegisterWindow::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");

    // Each row gives a button's object name, its caption and its tooltip text.
    QTest::newRow("add") << "bt_novi_red" << "Dodaj" << "Dodaje novo društvo";
    QTest::newRow("delete") << "bt_oduzmi_red" << "Obriši" << "Briše odabrani red";
    QTest::newRow("save") << "bt_spremi" << "Spremi" << "Sprema bazu.";
}

void TestRegisterWindow::buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    Folders f;
    Tfr_drustva window(f.folders);
    auto *button = window.findChild<QPushButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), hint);
}

void TestRegisterWindow::typedNameIsSavedAsACellFile()
{
    Folders f;
    Tfr_drustva window(f.folders);
    QSignalSpy saved(&window, &Tfr_drustva::companyNamesSaved);
    showActive(window);
    QTableView *grid = gridOf(window);

    QPlainTextEdit *editor = openCellEditor(grid, 1, 1);
    QVERIFY(editor);
    // typeText is used because the name starts with a letter outside Latin-1.
    typeText(editor, "Šibenka d.o.o.");
    QTest::keyClick(editor, Qt::Key_Return);
    editor = openCellEditor(grid, 3, 1);
    QVERIFY(editor);
    QTest::keyClicks(editor, "Zagreb");
    QTest::keyClick(editor, Qt::Key_Return);
    // Editing cells does not emit companyNamesSaved; only a save does.
    QCOMPARE(saved.count(), 0);

    clickButton(window, "bt_spremi");
    // The size line counts only the title row and the one company row. Empty cells such as the
    // address are not written, and the Croatian letter is stored as a single byte.
    QCOMPARE(fileBytes(f.folders.registerPath()),
             "5,2\r\n" + kTitleLines + "0,1,100\r\n1,1,\x8A" "ibenka d.o.o.\r\n3,1,Zagreb\r\n");
    QCOMPARE(saved.count(), 1);
    // The signal's first argument lists the saved names and its second lists their numbers, in row
    // order.
    QCOMPARE(saved.first().first().toStringList(), QStringList{"Šibenka d.o.o."});
    QCOMPARE(saved.first().at(1).toStringList(), QStringList{"100"});
    QCOMPARE(window.savedCompanyNames(), QStringList{"Šibenka d.o.o."});
}

void TestRegisterWindow::newLineInACell_data()
{
    QTest::addColumn<Qt::KeyboardModifier>("modifier");

    QTest::newRow("Alt+Enter") << Qt::AltModifier;
    QTest::newRow("Shift+Enter") << Qt::ShiftModifier;
    QTest::newRow("Ctrl+Enter") << Qt::ControlModifier;
}

void TestRegisterWindow::newLineInACell()
{
    QFETCH(Qt::KeyboardModifier, modifier);
    Folders f;
    Tfr_drustva window(f.folders);
    showActive(window);
    QTableView *grid = gridOf(window);
    // The single-line height is taken before editing so the row's growth can be measured
    // afterwards.
    const int oneLine = grid->rowHeight(1);

    QPlainTextEdit *editor = openCellEditor(grid, 2, 1);
    QVERIFY(editor);
    for (const char *line : {"Ilica 1", "Gornji grad", "Zagreb"}) {
        QTest::keyClicks(editor, line);
        // Return with any of these modifiers inserts a line break inside the editor instead of
        // committing.
        QTest::keyClick(editor, Qt::Key_Return, modifier);
    }
    QTest::keyClicks(editor, "Hrvatska");
    // The model is still unchanged while the editor is open, so the edit lands only when it is
    // committed.
    QCOMPARE(cellText(grid, 2, 1), "");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), grid);
    // Within the model, the cell's lines are joined by "\r\n".
    QCOMPARE(cellText(grid, 2, 1), "Ilica 1\r\nGornji grad\r\nZagreb\r\nHrvatska");
    // Rows are fitted as the grid repaints.
    QCoreApplication::processEvents();
    QVERIFY(grid->rowHeight(1) > oneLine);

    clickButton(window, "bt_spremi");
    QCOMPARE(fileBytes(f.folders.registerPath()),
             "5,2\r\n" + kTitleLines + "0,1,100\r\n2,1,Ilica 1\t\bGornji grad\t\bZagreb\t\bHrvatska\r\n");
}

void TestRegisterWindow::loadedRowsFitTheirLines()
{
    Folders f;
    writeBytes(f.folders.registerPath(), "5,3\r\n" + kTitleLines
                                             + "0,1,100\r\n2,1,Ilica 1\t\bGornji grad\t\bZagreb\t\bHrvatska\r\n0,2,101\r\n2,2,Ilica 2\r\n");
    Tfr_drustva window(f.folders);
    showActive(window);
    QTableView *grid = gridOf(window);
    QCOMPARE(cellText(grid, 2, 1), "Ilica 1\r\nGornji grad\r\nZagreb\r\nHrvatska");
    // A cell loaded from the file with four lines makes its row taller than a row with a one-line
    // address.
    QVERIFY(grid->rowHeight(1) > grid->rowHeight(2));
}

// The three ways of closing the window: its close box, the Esc key on the grid, and calling
// reject(). All of them are expected to ask the same question.
enum class Closing { CloseBox, Escape, Reject };

void TestRegisterWindow::closingDropsWhatWasNotSaved_data()
{
    QTest::addColumn<Closing>("closing");

    QTest::newRow("close box") << Closing::CloseBox;
    QTest::newRow("Esc") << Closing::Escape;
    QTest::newRow("reject") << Closing::Reject;
}

void TestRegisterWindow::closingDropsWhatWasNotSaved()
{
    QFETCH(Closing, closing);
    Folders f;
    writeBytes(f.folders.registerPath(), kThreeCompanies);
    Tfr_drustva window(f.folders);
    QSignalSpy saved(&window, &Tfr_drustva::companyNamesSaved);
    QCOMPARE(window.savedCompanyNames(), kThreeNames);
    showActive(window);
    QTableView *grid = gridOf(window);

    clickCell(grid, 1, 2);
    clickButton(window, "bt_oduzmi_red");
    // Deleting row 2 (company 101) leaves 100 and 102, and the name cell of the row that moved up
    // becomes current.
    QCOMPARE(columnTexts(grid, 0), (QStringList{"100", "102"}));
    QCOMPARE(currentCell(grid), QPoint(1, 2));
    clickButton(window, "bt_novi_red");
    // The new company gets 103, one past 102, so the deleted 101 is not given out again in this
    // session.
    QCOMPARE(columnTexts(grid, 0), (QStringList{"100", "102", "103"}));
    QCOMPARE(currentCell(grid), QPoint(1, 3));
    QPlainTextEdit *editor = openCellEditor(grid, 1, 3);
    QVERIFY(editor);
    QTest::keyClicks(editor, "Delta");
    QTest::keyClick(editor, Qt::Key_Return);

    // Answering "Ne" to the save question must close the window without writing anything.
    MessageBoxAnswerer answerer({"Ne"});
    switch (closing) {
    case Closing::CloseBox:
        window.close();
        break;
    case Closing::Escape:
        QTest::keyClick(grid, Qt::Key_Escape);
        break;
    case Closing::Reject:
        window.reject();
        break;
    }
    QCOMPARE(answerer.texts, QStringList{"Popis društava je promijenjen. Spremiti promjene?"});
    QVERIFY(!window.isVisible());
    // After a close without saving, the grid is reloaded from the file: 101 is back, Delta is gone
    // and untouched cells such as 102's place are restored.
    QCOMPARE(columnTexts(grid, 0), (QStringList{"100", "101", "102"}));
    QCOMPARE(columnTexts(grid, 1), kThreeNames);
    QCOMPARE(cellText(grid, 3, 3), "Šibenik");
    QCOMPARE(window.savedCompanyNames(), kThreeNames);
    QCOMPARE(saved.count(), 0);
    // Neither the file nor the saved names changed, and no save signal was emitted.
    QCOMPARE(fileBytes(f.folders.registerPath()), kThreeCompanies);
}

// Closing with unsaved rows asks: "Odustani" keeps the window and the
// rows, "Da" saves them (here the first register) and closes.
void TestRegisterWindow::closingBeforeTheFirstSaveAsks()
{
    Folders f;
    Tfr_drustva window(f.folders);
    showActive(window);
    window.close();
    QVERIFY(!window.isVisible()); // nothing typed: nothing asked
    showActive(window);
    QTableView *grid = gridOf(window);
    QPlainTextEdit *editor = openCellEditor(grid, 1, 1);
    QVERIFY(editor);
    QTest::keyClicks(editor, "Lumbrac");
    QTest::keyClick(editor, Qt::Key_Return);
    {
        // Each answerer is scoped to one close, so the "Da" close below gets its own answerer and
        // its own count of questions.
        MessageBoxAnswerer answerer({"Odustani"});
        window.close();
        QCOMPARE(answerer.texts.size(), 1);
    }
    QVERIFY(window.isVisible());
    QCOMPARE(cellText(grid, 1, 1), "Lumbrac");
    // Cancelling writes no file, so the first register still does not exist.
    QVERIFY(!QFile::exists(f.folders.registerPath()));
    {
        MessageBoxAnswerer answerer({"Da"});
        window.close();
        QCOMPARE(answerer.texts.size(), 1);
    }
    QVERIFY(!window.isVisible());
    QCOMPARE(window.savedCompanyNames(), QStringList{"Lumbrac"});
    // Answering "Da" saves the first register and updates the saved names before the window hides.
    QVERIFY(fileBytes(f.folders.registerPath()).contains("1,1,Lumbrac\r\n"));
}

void TestRegisterWindow::numberOfADeletedCompanyWithBooksIsNotGivenAgain()
{
    Folders f;
    writeBytes(f.folders.registerPath(), kThreeCompanies);
    // A book file with 102 in its name marks 102 as used even after that company is deleted from
    // the register.
    writeBytes(f.folders.dataFolder() + "/102_2012_roba_uvoz_v_10.txt", "14,1\r\n");
    // A data file without a number_year_kind name must not affect numbering.
    writeBytes(f.folders.dataFolder() + "/valute.txt", "EUR\r\n");
    Tfr_drustva window(f.folders);
    showActive(window);
    QTableView *grid = gridOf(window);

    clickCell(grid, 1, 3);
    clickButton(window, "bt_oduzmi_red");
    QCOMPARE(columnTexts(grid, 0), (QStringList{"100", "101"}));
    QCOMPARE(currentCell(grid), QPoint(1, 2));
    clickButton(window, "bt_novi_red");
    // The new company gets 103 and not 102, because company 102 still has a book in the data
    // folder.
    QCOMPARE(columnTexts(grid, 0), (QStringList{"100", "101", "103"}));
}

void TestRegisterWindow::deletingTheOnlyCompanyGivesItsRowANewNumber_data()
{
    QTest::addColumn<QStringList>("bookFiles");
    QTest::addColumn<QString>("number");

    // With no books, the emptied row takes the next number, 101.
    QTest::newRow("no books") << QStringList{} << "101";
    // Books of 100 block 100 itself, so the emptied row also gets 101.
    QTest::newRow("books of the deleted company")
        << QStringList{"100_2012_roba_uvoz_v_10.txt", "100_2013_roba_uvoz_v_10.txt"} << "101";
    // A book of 104 puts the new number past it, so the emptied row gets 105 and not 101.
    QTest::newRow("books of a company deleted earlier")
        << QStringList{"100_2012_roba_uvoz_v_10.txt", "104_2012_usluge_uvoz_v_10.txt"} << "105";
}

// The company named next in that row must never open the deleted company's books.
void TestRegisterWindow::deletingTheOnlyCompanyGivesItsRowANewNumber()
{
    QFETCH(QStringList, bookFiles);
    QFETCH(QString, number);
    Folders f;
    writeBytes(f.folders.registerPath(), "5,2\r\n" + kTitleLines
                                             + "0,1,100\r\n1,1,Alfa\r\n2,1,Ilica 1\r\n3,1,Zagreb\r\n4,1,123\r\n");
    for (const QString &book : bookFiles)
        writeBytes(f.folders.dataFolder() + "/" + book, "14,1\r\n");
    Tfr_drustva window(f.folders);
    showActive(window);
    QTableView *grid = gridOf(window);

    clickCell(grid, 2, 1);
    clickButton(window, "bt_oduzmi_red");
    // Deleting the only company keeps one row, because the grid always holds at least one company
    // row.
    QCOMPARE(grid->model()->rowCount(), 2);
    QStringList row;
    for (int column = 0; column < 5; ++column)
        row.append(cellText(grid, column, 1));
    // Every cell of that row is emptied except the number, which is replaced by a fresh one.
    QCOMPARE(row, (QStringList{number, "", "", "", ""}));

    // "Dodaj" names that row; "Obriši" on the empty row deletes nothing.
    clickButton(window, "bt_novi_red");
    // "Dodaj" on an unnamed row adds nothing and moves to that row's name cell, as in the first
    // test.
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(currentCell(grid), QPoint(1, 1));
    clickButton(window, "bt_oduzmi_red");
    // "Obriši" on the unnamed row leaves its number in place instead of taking another one.
    QCOMPARE(columnTexts(grid, 0), QStringList{number});

    clickButton(window, "bt_spremi");
    // The saved register holds only the number cell, since every other cell of the row is empty.
    QCOMPARE(fileBytes(f.folders.registerPath()), "5,2\r\n" + kTitleLines + "0,1," + number.toLatin1() + "\r\n");
}

void TestRegisterWindow::freshRegisterStartsPastTheBookFiles()
{
    Folders f;
    writeBytes(f.folders.dataFolder() + "/100_2012_roba_uvoz_v_10.txt", "14,1\r\n");
    writeBytes(f.folders.dataFolder() + "/102_2013_kredit_odobrenja_v_10.txt", "18,1\r\n");
    Tfr_drustva window(f.folders);
    // With no register file, the first number is 103, one past the highest book number (102),
    // whatever the book's kind.
    QCOMPARE(columnTexts(gridOf(window), 0), QStringList{"103"});
}

enum class Naming { TypeIntoFirstRow, DeleteThenType, AddThenType };
// Lets QTest data columns hold Naming values.
Q_DECLARE_METATYPE(Naming)

void TestRegisterWindow::newCompanyOpensBooksOfItsOwn_data()
{
    QTest::addColumn<QByteArray>("registerRows");
    QTest::addColumn<QStringList>("bookFiles");
    QTest::addColumn<Naming>("naming");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("number");

    const QStringList alfaBooks{"100_2026_roba_uvoz_v_10.txt", "100_2025_usluge_uvoz_v_10.txt"};
    const QByteArray unnamed100 = "0,1,100\r\n";
    // The unnamed row 100 shares its number with existing books of 100, so naming it must move it
    // to 101.
    QTest::newRow("a row 100 without a name, left with the books of 100")
        << unnamed100 << alfaBooks << Naming::TypeIntoFirstRow << "Nova d.o.o." << "" << "101";
    // The row is deleted and then named, and it must still get 101 and not go back to 100.
    QTest::newRow("the same row deleted again before it is named")
        << unnamed100 << alfaBooks << Naming::DeleteThenType << "Nova d.o.o." << "" << "101";
    // An address in the row stays, but the number still moves past the books of 100.
    QTest::newRow("a nameless row with an address keeps it but not the number")
        << QByteArray("0,1,100\r\n2,1,Ilica 1\r\n") << alfaBooks << Naming::TypeIntoFirstRow << "Nova" << ""
        << "101";
    // With no books of 100, there is nothing to avoid, so the row keeps 100.
    QTest::newRow("a row 100 without a name and no books stays 100")
        << unnamed100 << QStringList{} << Naming::TypeIntoFirstRow << "Nova" << "" << "100";
    // 107 is already past every book number, so it is kept.
    QTest::newRow("a nameless row above the books keeps its number")
        << QByteArray("0,1,107\r\n") << alfaBooks << Naming::TypeIntoFirstRow << "Nova" << "" << "107";

    const QByteArray alfa = "0,1,100\r\n1,1,Alfa d.o.o.\r\n";
    // %1 is filled with the name as trimmed, as the blanks case shows: "  alfa d.o.o. " appears as
    // "alfa d.o.o.". The row numbers in the text are the second and first company rows.
    const QString refused = "Greška - Društvo \"%1\" u 2. redu već je upisano u 1. redu.\nNazivi društava moraju se "
                            "razlikovati; registar nije spremljen.";
    // Names are compared without regard to case, so this is refused and the register keeps 100
    // only.
    QTest::newRow("a name that differs in case only")
        << alfa << alfaBooks << Naming::AddThenType << "ALFA D.O.O." << refused.arg("ALFA D.O.O.") << "100";
    // Blanks around the name are ignored when comparing.
    QTest::newRow("a name that differs in blanks around it only")
        << alfa << alfaBooks << Naming::AddThenType << "  alfa d.o.o. " << refused.arg("alfa d.o.o.") << "100";
    // A name that only starts like an existing one is a different company, so it is saved with the
    // new number 101.
    QTest::newRow("a name that differs inside") << alfa << alfaBooks << Naming::AddThenType << "Alfa d.o.o. Split" << ""
                                                 << "101";
}

// A company named in the register opens the books of its number: never the
// books of a company deleted before it, never those of a company of the same
// name.
void TestRegisterWindow::newCompanyOpensBooksOfItsOwn()
{
    QFETCH(QByteArray, registerRows);
    QFETCH(QStringList, bookFiles);
    QFETCH(Naming, naming);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(QString, number);
    Folders f;
    const QByteArray registerBytes = "5,2\r\n" + kTitleLines + registerRows;
    writeBytes(f.folders.registerPath(), registerBytes);
    for (const QString &book : bookFiles)
        writeBytes(f.folders.dataFolder() + "/" + book, "14,1\r\n");
    Tfr_drustva window(f.folders);
    showActive(window);
    QTableView *grid = gridOf(window);

    if (naming == Naming::DeleteThenType) {
        clickCell(grid, 1, 1);
        clickButton(window, "bt_oduzmi_red");
    }
    clickButton(window, "bt_novi_red");
    const int row = grid->currentIndex().row();
    // Only AddThenType adds a second row. In the other cases, "Dodaj" reuses the single unnamed
    // row.
    QCOMPARE(row, naming == Naming::AddThenType ? 2 : 1);
    // The name is set through the model directly, so leading and trailing blanks reach the window
    // exactly as given.
    grid->model()->setData(grid->model()->index(row, 1), name);
    // Armed before the save so that the refusal box, if any, is read and closed.
    readNextMessageBox();
    clickButton(window, "bt_spremi");
    QCOMPARE(m_shownMessage, refusal);
    if (!refusal.isEmpty()) {
        // A refused save leaves the register file unchanged and makes the duplicate name's cell
        // current.
        QCOMPARE(fileBytes(f.folders.registerPath()), registerBytes);
        QCOMPARE(currentCell(grid), QPoint(1, row));
        return;
    }
    // Looks the name up in column 1 and reads column 0 to get the number that the saved company
    // was given.
    QCOMPARE(window.Trazi(1, 0, name), number);
    for (const QString &book : bookFiles)
        QVERIFY2(!book.startsWith(number + "_"), qPrintable(book));
}

void TestRegisterWindow::cellsThatCannotBeEdited_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editable");

    QTest::newRow("number") << 0 << false;
    QTest::newRow("name") << 1 << true;
    QTest::newRow("OIB") << 4 << true;
}

void TestRegisterWindow::cellsThatCannotBeEdited()
{
    QFETCH(int, column);
    QFETCH(bool, editable);
    Folders f;
    Tfr_drustva window(f.folders);
    showActive(window);
    QTableView *grid = gridOf(window);

    QPlainTextEdit *editor = openCellEditor(grid, column, 1);
    // Only the number column refuses the editor.
    QCOMPARE(editor != nullptr, editable);
    if (editor)
        QTest::keyClick(editor, Qt::Key_Escape);

    // The title row is shown as the header; as a cell it refuses editing too.
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    grid->edit(grid->model()->index(0, column));
}

void TestRegisterWindow::traziFindsTheCompanyAndMakesItCurrent()
{
    Folders f;
    writeBytes(f.folders.registerPath(), kThreeCompanies);
    Tfr_drustva window(f.folders);
    QTableView *grid = gridOf(window);

    // The search matches the whole name regardless of case, returns the requested column of that
    // row and makes the row's name cell current.
    QCOMPARE(window.Trazi(1, 0, "BETA D.D."), "101");
    QCOMPARE(currentCell(grid), QPoint(1, 2));
    // A partial name finds nothing and returns "", and the current cell stays where it was.
    QCOMPARE(window.Trazi(1, 0, "Beta"), "");
    QCOMPARE(currentCell(grid), QPoint(1, 2));
    // An empty name also finds nothing.
    QCOMPARE(window.Trazi(1, 0, ""), "");
    QCOMPARE(currentCell(grid), QPoint(1, 2));
    // A different result column returns that row's place.
    QCOMPARE(window.Trazi(1, 3, "gama j.d.o.o."), "Šibenik");
    QCOMPARE(currentCell(grid), QPoint(1, 3));

    // Printing reads the current row: closing re-reads the file but keeps it.
    showActive(window);
    window.close();
    QCOMPARE(currentCell(grid), QPoint(1, 3));
}

void TestRegisterWindow::failedSaveShowsTheErrorAndKeepsTheNames()
{
    Folders f;
    const AppFolders &folders = f.folders;
    Tfr_drustva window(folders);
    QSignalSpy saved(&window, &Tfr_drustva::companyNamesSaved);
    showActive(window);
    QTableView *grid = gridOf(window);
    QPlainTextEdit *editor = openCellEditor(grid, 1, 1);
    QVERIFY(editor);
    QTest::keyClicks(editor, "Lumbrac");
    QTest::keyClick(editor, Qt::Key_Return);

    readNextMessageBox();
    {
        // A full disk, once the window holds the register's lock.
        const FileSizeLimit full(0);
        clickButton(window, "bt_spremi");
    }
    // The error text names the register path in native separators. The file is not created, and
    // the lock's own file is not mistaken for it.
    QCOMPARE(m_shownMessage, "Cannot Create " + QDir::toNativeSeparators(folders.registerPath()));
    QVERIFY(!QFile::exists(folders.registerPath()));
    QCOMPARE(saved.count(), 0);
    // A failed save changes neither the saved names nor the typed grid, and emits no signal.
    QCOMPARE(window.savedCompanyNames(), QStringList{""});
    QCOMPARE(cellText(grid, 1, 1), "Lumbrac");
}

void TestRegisterWindow::rejectedRegisterFileIsReported()
{
    Folders f;
    writeBytes(f.folders.registerPath(), "100000,100000\r\n");
    // Armed before the constructor because the window reports the file while loading it.
    readNextMessageBox();
    Tfr_drustva window(f.folders);
    QVERIFY(m_shownMessage.contains(QDir::toNativeSeparators(f.folders.registerPath())));
    QTableView *grid = gridOf(window);
    QCOMPARE(grid->model()->rowCount(), 2);
    // A rejected file falls back to the fresh register with company 100.
    QCOMPARE(columnTexts(grid, 0), QStringList{"100"});
}

void TestRegisterWindow::registerFileOfOneCellStillGivesARegister()
{
    Folders f;
    // The size line gives one column and one title row, so there are no company rows.
    writeBytes(f.folders.registerPath(), "1,1\r\ncw 0,64\r\n0,0,\x8A" "ifra\r\n");
    Tfr_drustva window(f.folders);
    QTableView *grid = gridOf(window);
    // The grid still has all five columns, and its one row is treated as an unnamed company.
    QCOMPARE(grid->model()->columnCount(), 5);
    QCOMPARE(window.savedCompanyNames(), QStringList{""});
    QCOMPARE(window.Trazi(1, 0, "Alfa"), "");

    showActive(window);
    clickButton(window, "bt_novi_red");
    // "Dodaj" on that unnamed row adds nothing and makes its name cell current.
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(currentCell(grid), QPoint(1, 1));
}

QTEST_MAIN(TestRegisterWindow)
#include "tst_registerwindow.moc"
