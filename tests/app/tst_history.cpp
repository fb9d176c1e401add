/*
 * Tests the book's undo history. Every editing command, from the entry form or from the book view,
 * becomes one step that Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z take back and repeat in either window.
 * init() writes kSavedBook to the goods book's path and opens it, so each test starts from known
 * bytes. savedBytes() saves and reads the file, so any state can be compared byte for byte with
 * that start. The tests also check how the history ties to the book's changed state, the form
 * fields after an undo, the book view's context menu, and the history's reset when another book is
 * opened.
 */
#include "bookgrid.h"
#include "goodsbytes.h"
#include "programsupport.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QToolButton>

namespace {

// A saved goods book of three entries, as the program writes it.
const QByteArray kSavedBook =
    "14,4\r\n"
    + kGoodsHead
    + "0,1,1\r\n1,1,15.03.2012\r\n3,1,Alfa GmbH\r\n5,1,1.500,00 EUR\r\n"
    "0,2,2\r\n1,2,16.03.2012\r\n3,2,Beta AG\r\n"
    "0,3,3\r\n3,3,Gama SA\r\n6,3,usluga\r\n";

using Command = std::function<void(Program &)>;

void undoIn(QWidget *window)
{
    // The shortcut is sent as a key press to the given window, so each test chooses which of the
    // two windows gets it.
    press(window, Qt::Key_Z, Qt::ControlModifier);
}

void redoIn(QWidget *window)
{
    press(window, Qt::Key_Y, Qt::ControlModifier);
}

QByteArray savedBytes(Program &program)
{
    // Each call also saves the book, so the file always holds the state being compared.
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    return fileBytes(goodsBookPath(program));
}

const QStringList kMenuTexts(const Program &program)
{
    QStringList texts;
    // Because sg_nk shows its actions as its context menu, these texts are what that menu shows.
    for (const QAction *action : program.bookView.sg_nk->actions())
        texts << action->text();
    return texts;
}

} // namespace

// Registering Command lets a lambda fill a column of the data table in
// eachChangeIsOneStepUndoneAndRedone_data.
Q_DECLARE_METATYPE(Command)

class TestHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eachChangeIsOneStepUndoneAndRedone_data();
    void eachChangeIsOneStepUndoneAndRedone();
    void aMixOfStepsUndoneToTheStartGivesTheBookAsOpened();
    void undoingToTheSavedStateLeavesNothingToAsk();
    void theFieldsFollowTheRowAfterAnUndo();
    void theContextMenuNamesTheSteps();
    void aFieldKeepsCtrlZForItsOwnTyping();
    void openingAnotherBookStartsANewHistory();

private:
    std::unique_ptr<TempDataHome> m_home;
    std::unique_ptr<Program> m_program;
};

void TestHistory::init()
{
    m_home = std::make_unique<TempDataHome>();
    prepareProgramFolder();
    m_program = std::make_unique<Program>();
    nameFirstCompany(*m_program, "Alfa d.o.o.");
    // The file is written before the book is opened, so the opened book is exactly kSavedBook. Its
    // lines after the head give column, row and text, with empty cells left out. Since undoing
    // must give back these exact bytes, CRLF endings included, the book has a title row and three
    // entries, four rows in all.
    writeFile(goodsBookPath(*m_program), kSavedBook);
    m_program->entry.show();
    openGoodsBook(*m_program);
    // The test waits until the book view is on screen, so key presses sent to it are handled.
    QVERIFY(QTest::qWaitForWindowExposed(&m_program->bookView));
}

void TestHistory::cleanup()
{
    // The program ends before its temporary home, which holds its files.
    m_program.reset();
    m_home.reset();
}

void TestHistory::eachChangeIsOneStepUndoneAndRedone_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("step");
    // inBookView picks the window the command runs in, and that window then gets the undo and redo
    // keys.
    QTest::addColumn<bool>("inBookView");

    QTest::newRow("add") << Command([](Program &p) { addEntry(p, "Delta"); }) << "Dodaj u novi red" << false;
    QTest::newRow("change") << Command([](Program &p) {
        selectCell(p, 2, 3);
        p.entry.findChild<QLineEdit *>("p_roba_6")->setText("izmijenjeno");
        QTest::mouseClick(p.entry.bt_promijeni, Qt::LeftButton);
    }) << "Promijeni" << false;
    QTest::newRow("delete row") << Command([](Program &p) {
        selectCell(p, 2, 3);
        QTest::mouseClick(p.bookView.bt_brisi, Qt::LeftButton);
    }) << "Obriši odabranoga" << true;
    QTest::newRow("clear cells") << Command([](Program &p) {
        selectCell(p, 1, 3);
        // index(row, column) selects rows 1 and 2, columns 3 to 5; clearing them all must still be
        // a single step.
        p.bookView.sg_nk->selectionModel()->select(
            QItemSelection(p.book.index(1, 3), p.book.index(2, 5)), QItemSelectionModel::ClearAndSelect);
        press(&p.bookView, Qt::Key_Delete, Qt::NoModifier);
    }) << "Brisanje ćelija" << true;
    QTest::newRow("cut") << Command([](Program &p) {
        selectCell(p, 3, 6);
        press(&p.bookView, Qt::Key_X, Qt::ControlModifier);
    }) << "Izreži" << true;
    QTest::newRow("paste adding rows and a column") << Command([](Program &p) {
        // Three lines of two cells pasted at row 3, column 13 reach row 5 of a book whose last row
        // is 3, so rows are added as part of the one step.
        QGuiApplication::clipboard()->setText("a\tb\nc\td\ne\tf\n");
        selectCell(p, 3, 13);
        press(&p.bookView, Qt::Key_V, Qt::ControlModifier);
    }) << "Zalijepi" << true;
    QTest::newRow("cell edited") << Command([](Program &p) {
        selectCell(p, 1, 6);
        // The whole edit, from the first key through Return, counts as one step.
        press(&p.bookView, Qt::Key_N, Qt::NoModifier);
        QTest::keyClicks(focusIn(&p.bookView), "ovo");
        QTest::keyClick(focusIn(&p.bookView), Qt::Key_Return);
    }) << "Uređivanje ćelije" << true;
}

void TestHistory::eachChangeIsOneStepUndoneAndRedone()
{
    QFETCH(Command, command);
    QFETCH(QString, step);
    QFETCH(bool, inBookView);
    Program &program = *m_program;
    QWidget *window = inBookView ? static_cast<QWidget *>(&program.bookView) : &program.entry;

    command(program);
    // Exactly one step exists, and undoText() names it with this row's step text.
    QCOMPARE(program.history.stepCount(), 1);
    QCOMPARE(program.history.undoText(), step);
    const QByteArray changed = savedBytes(program);
    QVERIFY(changed != kSavedBook);

    undoIn(window);
    // Undo gives back the file byte for byte as init() wrote it.
    QCOMPARE(savedBytes(program), kSavedBook);
    redoIn(window);
    QCOMPARE(savedBytes(program), changed);
    undoIn(window);
    // Ctrl+Shift+Z repeats the step just as Ctrl+Y does.
    press(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(savedBytes(program), changed);
}

void TestHistory::aMixOfStepsUndoneToTheStartGivesTheBookAsOpened()
{
    Program &program = *m_program;
    addEntry(program, "Delta");
    addEntry(program, "Epsilon");
    selectCell(program, 2, 3);
    program.entry.findChild<QLineEdit *>("p_roba_6")->setText("izmijenjeno");
    QTest::mouseClick(program.entry.bt_promijeni, Qt::LeftButton);
    selectCell(program, 1, 3);
    QTest::mouseClick(program.bookView.bt_brisi, Qt::LeftButton);
    QGuiApplication::clipboard()->setText("x\ty\n");
    selectCell(program, 4, 12);
    press(&program.bookView, Qt::Key_V, Qt::ControlModifier);
    selectCell(program, 2, 3);
    press(&program.bookView, Qt::Key_Delete, Qt::NoModifier);
    QCOMPARE(program.history.stepCount(), 6);

    // The undo keys alternate between the two windows, the book view on even steps, so all six
    // steps are taken back through one shared history.
    for (int step = 0; step < 6; ++step)
        undoIn(step % 2 ? static_cast<QWidget *>(&program.entry) : &program.bookView);
    // After the six undos the history is clean and the book counts as unchanged, so nothing is
    // left to save.
    QVERIFY(program.history.isClean());
    QVERIFY(!program.entry.bookChanged());
    QCOMPARE(savedBytes(program), kSavedBook);
}

void TestHistory::undoingToTheSavedStateLeavesNothingToAsk()
{
    Program &program = *m_program;
    addEntry(program, "Delta");
    undoIn(&program.entry);
    {
        // Back at the opened state, switching to the second book and back must bring up no
        // question.
        MessageBoxAnswerer answerer;
        pick(program.entry.cb_nk, 1);
        pick(program.entry.cb_nk, 0);
        QVERIFY(answerer.texts.isEmpty());
    }
    addEntry(program, "Delta");
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    addEntry(program, "Epsilon");
    // One undo returns to the state just saved, so the book is unchanged; the next goes back past
    // that save and marks the book changed again.
    undoIn(&program.entry);
    QVERIFY(!program.entry.bookChanged());
    undoIn(&program.entry);
    QVERIFY(program.entry.bookChanged());
    // Answering "Odustani" to the save question keeps the program open, so close() returns false.
    MessageBoxAnswerer answerer({"Odustani"});
    QVERIFY(!program.start.close());
    QCOMPARE(answerer.texts, QStringList{"Knjiga je promijenjena. Spremiti promjene?"});
}

void TestHistory::theFieldsFollowTheRowAfterAnUndo()
{
    Program &program = *m_program;
    auto *partner = program.entry.findChild<QLineEdit *>("p_roba_3");
    selectCell(program, 2, 3);
    partner->setText("Beta Holding AG");
    QTest::mouseClick(program.entry.bt_promijeni, Qt::LeftButton);
    selectCell(program, 3, 3);
    QCOMPARE(partner->text(), "Gama SA");

    undoIn(&program.bookView);
    // Undo moves the current row back to the changed row 2, and the fields and the status line
    // show its restored text.
    QCOMPARE(program.bookView.currentRow(), 2);
    QCOMPARE(partner->text(), "Beta AG");
    QCOMPARE(program.entry.statusText(0), "R. br.: 2");
    redoIn(&program.entry);
    QCOMPARE(partner->text(), "Beta Holding AG");

    addEntry(program, "Delta");
    // The added entry becomes row 4; undoing it leaves rows 0 to 3 and puts the current row on row
    // 3, whose fields show Gama SA.
    QCOMPARE(program.bookView.currentRow(), 4);
    undoIn(&program.entry);
    QCOMPARE(program.book.rowCount(), 4);
    QCOMPARE(program.bookView.currentRow(), 3);
    QCOMPARE(partner->text(), "Gama SA");
}

void TestHistory::theContextMenuNamesTheSteps()
{
    Program &program = *m_program;
    QCOMPARE(program.bookView.sg_nk->contextMenuPolicy(), Qt::ActionsContextMenu);
    // With no steps, the menu holds the two actions with bare texts, and undo is disabled.
    QCOMPARE(kMenuTexts(program), (QStringList{"Poništi", "Ponovi"}));
    QVERIFY(!program.history.undoAction()->isEnabled());

    addEntry(program, "Delta");
    // A text gets ": " and the step's name while that step can be taken back or repeated.
    QCOMPARE(kMenuTexts(program), (QStringList{"Poništi: Dodaj u novi red", "Ponovi"}));
    program.history.undoAction()->trigger();
    QCOMPARE(kMenuTexts(program), (QStringList{"Poništi", "Ponovi: Dodaj u novi red"}));
    // Triggering the action removes the added row, leaving four rows.
    QCOMPARE(program.book.rowCount(), 4);
}

// Typing in a field is taken back first; then the keys reach the book.
void TestHistory::aFieldKeepsCtrlZForItsOwnTyping()
{
    Program &program = *m_program;
    addEntry(program, "Delta");
    auto *naznaka = program.entry.findChild<QLineEdit *>("p_roba_6");
    naznaka->setFocus();
    QTest::keyClicks(naznaka, "ab");
    undoIn(&program.entry);
    // The first undo only clears "ab" from the field and leaves the book's five rows; the second
    // one removes Delta.
    QCOMPARE(naznaka->text(), "");
    QCOMPARE(program.book.rowCount(), 5);
    undoIn(&program.entry);
    QCOMPARE(program.book.rowCount(), 4);
}

void TestHistory::openingAnotherBookStartsANewHistory()
{
    Program &program = *m_program;
    addEntry(program, "Delta");
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    pick(program.entry.cb_nk, 1);
    // Opening the second book starts a history with no steps.
    QCOMPARE(program.history.stepCount(), 0);
    pick(program.entry.cb_nk, 0);
    undoIn(&program.entry);
    // Back on the first book, undo has nothing to take back: Delta was saved and stays, and the
    // undo action is disabled.
    QCOMPARE(program.book.rowCount(), 5);
    QVERIFY(!program.history.undoAction()->isEnabled());
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
