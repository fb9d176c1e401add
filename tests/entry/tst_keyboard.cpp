/*
 * Drives the entry window with key events sent to whichever widget has the focus. It checks where
 * the focus lands, what the fields show, and what reaches the book and the saved file. init makes
 * the window active so that focusWidget reports its widgets; each test then opens a book, puts the
 * focus on a starting control with startAt, and moves only with Enter, Tab, arrows, F4 or Alt
 * letters. enter types a text and leaves with Return, leaveComposite steps past a composite's
 * insert button, and MessageBoxAnswerer collects the texts of any message boxes.
 */
#include "combos.h"
#include "fieldpanels.h"
#include "entryfixture.h"
#include "fieldtexts.h"
#include "fieldwidgets.h"
#include "windowsupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCompleter>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

// The entry window driven by the keyboard alone: every key goes to whatever
// control has the focus, as a user's keys do.
class TestKeyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void wholeGoodsRowByKeyboard();
    void wholeRowsInScreenOrderThenEmptied_data();
    void wholeRowsInScreenOrderThenEmptied();
    void arrowKeysOnCommandButtonsOnlyMoveTheFocus_data();
    void arrowKeysOnCommandButtonsOnlyMoveTheFocus();
    void everyCommandButtonIsATabStop();
    void theWindowOpensInItsFirstControlAndTabStopsAreVisible();
    void altLettersGiveTheCommands();
    void typingIntoDateFields_data();
    void typingIntoDateFields();
    void calendarPicksADate();
    void rememberedListsByKeyboard();
    void enterOnASuggestionMovesOn_data();
    void enterOnASuggestionMovesOn();
    void isprazniLeavesNoCurrencyOfTheLastEntry();
    void typingIntoRateFields_data();
    void typingIntoRateFields();

private:
    // The application's focus widget, which every key event here is sent to.
    static QWidget *focused() { return QApplication::focusWidget(); }
    // Types the text into the control that has the focus and leaves it with Enter.
    static void enter(const QString &text)
    {
        // One key per character, letters beyond Latin-1 (č, š) included.
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::keyClick(focused(), Qt::Key_Return);
    }
    // From a composite's sub-fields past its insert button, by Down.
    static void leaveComposite()
    {
        // Presses Down at most five times until an insert button (a QToolButton) has the focus,
        // then once more to leave it. A failed QVERIFY here returns only from this helper, so the
        // test goes on from wherever the focus stands.
        for (int key = 0; key < 5 && !qobject_cast<QToolButton *>(focused()); ++key)
            QTest::keyClick(focused(), Qt::Key_Down);
        QVERIFY(qobject_cast<QToolButton *>(focused()));
        QTest::keyClick(focused(), Qt::Key_Down);
    }
    void openGoodsBook();
    void openBook(int kind);
    void startAt(QWidget *control);

    std::unique_ptr<EntryFixture> m_fixture;
    Tfr_nk_00 *m_entry = nullptr;
};

void TestKeyboard::init()
{
    m_fixture = std::make_unique<EntryFixture>();
    m_entry = &m_fixture->entry;
    // Key events reach the focus widget only while the window is active, so the test waits for
    // that before starting.
    QApplication::setActiveWindow(m_entry);
    QVERIFY(QTest::qWaitForWindowActive(m_entry));
}

void TestKeyboard::cleanup()
{
    m_fixture.reset();
}

void TestKeyboard::openGoodsBook()
{
    m_entry->se_godina->setValue(2026);
    pick(m_entry->cb_drustva, 0);
    pick(m_entry->cb_nk, 0);
}

void TestKeyboard::openBook(int kind)
{
    // kind is the index picked in cb_nk; the year 2026 matches the dates and file paths expected
    // in these tests.
    m_entry->se_godina->setValue(2026);
    pick(m_entry->cb_drustva, 0);
    pick(m_entry->cb_nk, kind);
}

void TestKeyboard::startAt(QWidget *control)
{
    // Focus is given with the Tab reason, as when a user reaches the control by Tab.
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(focused(), control);
}

void TestKeyboard::wholeGoodsRowByKeyboard()
{
    openGoodsBook();
    MessageBoxAnswerer answerer;
    QVERIFY(m_entry->findChild<DateField *>("p_roba_1")->isEmpty());
    startAt(m_entry->findChild<QWidget *>("p_roba_1"));

    enter("15.03.2026");       // 1, typed into the empty date field
    enter("1500 EUR");         // 5
    enter("Partner d.o.o.");   // 3
    enter("Italija");          // 4
    enter("R-12/26");          // 2_1
    enter("10032026");         // 2_2, over today's date
    enter("");                 // b_p_roba_2 adds the line
    QCOMPARE(focused()->objectName(), "p_roba_2_1"); // ready for the next line
    leaveComposite();
    enter("7");                // 10_1
    enter("2025");             // 10_2
    enter("");                 // b_p_roba_10
    leaveComposite();
    enter("roba");             // 6
    enter("2,5");              // 7
    enter("Odobrenje 1/26");   // 9
    enter("20.3.2026");        // 8_1
    enter("1.500,00 EUR");     // 8_2, as the field shows an amount
    enter("virman");           // 8_3
    enter("");                 // b_p_roba_8
    leaveComposite();
    enter("JCD-99");           // 11_1
    enter("21032026");         // 11_2
    enter("");                 // b_p_roba_11
    leaveComposite();
    enter("Njemačka");         // 13
    enter("Italija");          // 12
    // After the last field the focus lands on bt_isprazni; Right moves it to bt_dodaj.
    QCOMPARE(focused(), m_entry->bt_isprazni);
    QTest::keyClick(focused(), Qt::Key_Right);
    QTest::keyClick(focused(), Qt::Key_Return); // Dodaj u novi red
    QCOMPARE(m_entry->statusText(0), "R. br.: 1");
    // Two Rights pass bt_promijeni and reach bt_spremi.
    QTest::keyClick(focused(), Qt::Key_Right);
    QTest::keyClick(focused(), Qt::Key_Right);
    QTest::keyClick(focused(), Qt::Key_Space); // Spremi
    QCOMPARE(answerer.texts, QStringList());

    // Only the start and the end of the file are compared; on failure the entry part from the
    // first entry line on is printed.
    const QByteArray bytes = fileBytes(m_fixture->bookPath("100", 2026, 0));
    QVERIFY(bytes.startsWith("14,2\r\ncw 0,40\r\n"));
    // The rate typed as 2,5 is saved with two decimals, and 8_2, typed as the field shows an
    // amount, is saved unchanged.
    QVERIFY2(bytes.endsWith("13,0,Podaci o zemlji podrijetla robe\r\n"
                            "0,1,1\r\n1,1,15.03.2026\r\n2,1,R-12/26; 10.03.2026\r\n3,1,Partner d.o.o.\r\n"
                            "4,1,Italija\r\n5,1,1.500,00 EUR\r\n6,1,roba\r\n7,1,2,50\r\n"
                            "8,1,20.03.2026; 1.500,00 EUR; virman\r\n9,1,Odobrenje 1/26\r\n10,1,7; 2025\r\n"
                            "11,1,JCD-99; 21.03.2026\r\n12,1,Italija\r\n13,1,Njema\xE8ka\r\n"),
             bytes.mid(bytes.indexOf("0,1,")).constData());
}

namespace {

// Reading order: further right on the same line, or on a line below.
bool followsOnScreen(const QRect &before, const QRect &after)
{
    // Two rectangles share a line when their vertical ranges overlap. For example, before spanning
    // y 10 to 30 and after spanning 12 to 32 share a line, so after must start right of before's
    // right edge; after spanning 40 to 60 is on a later line.
    const bool sameLine = after.top() < before.bottom() && before.top() < after.bottom();
    return sameLine ? after.left() > before.right() : after.top() > before.bottom();
}

// Whatever the control takes, typed as a user types it.
QString typedInto(const QWidget *control)
{
    // Each kind of field gets text it accepts: a date as eight digits, a rate as 2,5, any other
    // amount without a code, and a year as 2025.
    if (qobject_cast<const DateField *>(control))
        return "15032026";
    if (auto *amount = qobject_cast<const AmountEdit *>(control))
        return amount->isRateField() ? "2,5" : "1500";
    if (qobject_cast<const QSpinBox *>(control))
        return "2025";
    // Other texts start with a letter beyond Latin-1 and end with the field's name, so every cell
    // written is different.
    return "Češka " + control->objectName();
}

} // namespace

void TestKeyboard::wholeRowsInScreenOrderThenEmptied_data()
{
    QTest::addColumn<int>("kind");
    // Each row's number is the cb_nk index of the book to open.
    QTest::newRow("goods") << 0;
    QTest::newRow("credits") << 4;
    QTest::newRow("deposits") << 17;
}

// Enter visits every field of the panel in the order they stand on the
// screen; "Isprazni" then empties all of them, so the next new row takes
// nothing of the last one.
void TestKeyboard::wholeRowsInScreenOrderThenEmptied()
{
    QFETCH(int, kind);
    openBook(kind);
    const PanelDef &panel = panelFor(*bookKind(kind));
    const QString prefix = QString::fromLatin1(panel.prefix);
    // A control belongs to the panel when its name starts with the prefix, or with b_ and the
    // prefix for insert buttons.
    const auto inPanel = [&prefix](const QWidget *control) {
        return control->objectName().startsWith(prefix) || control->objectName().startsWith("b_" + prefix);
    };
    MessageBoxAnswerer answerer;
    QWidget *first = m_entry->findChild<QWidget *>(prefix + "1");
    startAt(first);
    QStringList visited;
    QRect previous;
    // The walk ends when Enter moves the focus out of the panel.
    while (inPanel(focused())) {
        QWidget *control = focused();
        const QRect place(control->mapTo(m_entry, QPoint(0, 0)), control->size());
        // Each control must follow the previous one on screen, and the failure message names both.
        QVERIFY2(visited.isEmpty() || followsOnScreen(previous, place),
                 qPrintable(visited.value(visited.size() - 1) + " -> " + control->objectName()));
        visited << control->objectName();
        previous = place;
        if (qobject_cast<QAbstractButton *>(control)) {
            QTest::keyClick(control, Qt::Key_Return); // adds the line
            // The insert button hands the focus back to its first sub-field: b_p_roba_8 gives
            // p_roba_8_1.
            QCOMPARE(focused()->objectName(), control->objectName().mid(2) + "_1");
            leaveComposite();
        } else {
            enter(typedInto(control));
        }
        // Stops a focus cycle inside the panel from running forever.
        QVERIFY(visited.size() < 100);
    }
    int composites = 0;
    for (const ColumnDef &column : panel.columns)
        composites += column.input == Input::Composite;
    // Every control in the panel's tab order is visited once, plus one insert button for each
    // composite column.
    QCOMPARE(visited.size(), static_cast<int>(panel.tabOrder.size()) + composites);
    QCOMPARE(focused(), m_entry->bt_isprazni);
    QTest::keyClick(focused(), Qt::Key_Right);
    QTest::keyClick(focused(), Qt::Key_Return); // Dodaj u novi red
    // Left from bt_dodaj returns to bt_isprazni.
    QTest::keyClick(focused(), Qt::Key_Left);
    QTest::keyClick(focused(), Qt::Key_Return); // Isprazni
    QCOMPARE(answerer.texts, QStringList());
    // Emptying puts the focus back on the panel's first field.
    QCOMPARE(focused(), first);

    for (QWidget *control : m_entry->findChildren<QWidget *>()) {
        if (!control->objectName().startsWith(prefix))
            continue;
        const QString name = control->objectName();
        if (auto *date = qobject_cast<DateField *>(control))
            QVERIFY2(date->isEmpty(), qPrintable(name));
        else if (auto *amount = qobject_cast<AmountEdit *>(control))
            QCOMPARE(amount->text(), amount->isRateField() ? "0,00" : "0,00 EUR");
        else if (auto *year = qobject_cast<QSpinBox *>(control))
            QCOMPARE(year->value(), 2026);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            QVERIFY2(memo->toPlainText().isEmpty(), qPrintable(name));
        else if (auto *text = qobject_cast<QLineEdit *>(control))
            QVERIFY2(text->text().isEmpty(), qPrintable(name));
    }
    // A second row added now must be empty but for its number. Meanwhile the first row has text in
    // every column, which shows the walk reached each column.
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    QCOMPARE(m_fixture->book.rowCount(), 3);
    QCOMPARE(m_fixture->book.cell(0, 2), "2");
    for (int column = 1; column < m_fixture->book.columnCount(); ++column) {
        QVERIFY2(!m_fixture->book.cell(column, 1).isEmpty(), qPrintable(QString::number(column)));
        QCOMPARE(m_fixture->book.cell(column, 2), "");
    }
}

void TestKeyboard::arrowKeysOnCommandButtonsOnlyMoveTheFocus_data()
{
    QTest::addColumn<QString>("button");
    for (const char *name : {"bt_isprazni", "bt_dodaj", "bt_promijeni", "bt_spremi", "bt_ispis"})
        QTest::newRow(name) << name;
}

void TestKeyboard::arrowKeysOnCommandButtonsOnlyMoveTheFocus()
{
    QFETCH(QString, button);
    const QString path = m_fixture->bookPath("100", 2026, 0);
    openGoodsBook();
    m_fixture->book.setCell(0, 1, "1");
    m_fixture->book.setCell(3, 1, "Partner");
    // Saved first so that the file exists and its bytes can be compared afterwards.
    QVERIFY(m_entry->bt_spremiClick());
    const QByteArray saved = fileBytes(path);
    // Row 1 is loaded and one field changed, giving each command something it would act on.
    m_entry->Grid_u_polja(1);
    m_entry->findChild<QLineEdit *>("p_roba_3")->setText("Drugi partner");
    const TextGrid before = m_fixture->book.grid();

    MessageBoxAnswerer answerer;
    auto *pressed = m_entry->findChild<QPushButton *>(button);
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        // For each arrow key, the focus starts on the button again.
        startAt(pressed);
        QTest::keyClick(focused(), key);
        QVERIFY2(focused() != pressed, qPrintable(QStringLiteral("key %1").arg(key)));
    }
    QCOMPARE(answerer.texts, QStringList());
    // None of the commands ran: there is no message, and the grid, the field, the file and the
    // changed flag all stay as they were.
    QVERIFY(m_fixture->book.grid() == before);
    QCOMPARE(m_fixture->book.rowCount(), 2);
    QCOMPARE(m_entry->findChild<QLineEdit *>("p_roba_3")->text(), "Drugi partner");
    QCOMPARE(fileBytes(path), saved);
    QVERIFY(m_entry->bookChanged() == false);
}

void TestKeyboard::everyCommandButtonIsATabStop()
{
    openGoodsBook();
    const QList<QPushButton *> buttons{m_entry->bt_isprazni, m_entry->bt_dodaj, m_entry->bt_promijeni,
                                       m_entry->bt_spremi, m_entry->bt_ispis};
    startAt(buttons.first());
    // Tab goes through the five buttons in screen order, and Left walks back through them.
    for (QPushButton *next : buttons.mid(1)) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), next);
    }
    for (qsizetype back = buttons.size() - 2; back >= 0; --back) {
        QTest::keyClick(focused(), Qt::Key_Left);
        QCOMPARE(focused(), buttons[back]);
    }
    // Enter gives the focused button's command.
    QTest::keyClick(focused(), Qt::Key_Tab);
    // Tab from bt_isprazni reaches bt_dodaj, and Return adds the first entry.
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(m_entry->statusText(0), "R. br.: 1");
}

// The form opens in the company choice; Tab from the last command wraps to
// the selection row without passing anything that cannot be seen.
void TestKeyboard::theWindowOpensInItsFirstControlAndTabStopsAreVisible()
{
    // The focus is checked before any book is opened.
    QCOMPARE(focused(), m_entry->cb_drustva);
    openGoodsBook();
    startAt(m_entry->bt_uvoz_tablice);
    // None of the three Tab stops after bt_uvoz_tablice may be hidden.
    for (int tab = 0; tab < 3; ++tab) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        QVERIFY2(focused()->isVisible(), qPrintable(focused()->objectName()));
    }
    startAt(m_entry->bt_uvoz_tablice);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_entry->btDrustva);
}

// The command row's captions mark Alt letters, and the letters give the
// commands wherever the focus stands.
void TestKeyboard::altLettersGiveTheCommands()
{
    openGoodsBook();
    MessageBoxAnswerer answerer;
    for (QPushButton *button : {m_entry->bt_isprazni, m_entry->bt_dodaj, m_entry->bt_promijeni, m_entry->bt_spremi,
                                m_entry->bt_ispis, m_entry->bt_izvoz, m_entry->bt_uvoz_tablice})
        QVERIFY2(button->text().count('&') == 1, qPrintable(button->text()));
    QLineEdit *partner = m_entry->findChild<QLineEdit *>("p_roba_3");
    startAt(partner);
    // Typed while the partner field has the focus, so the Alt letters are given from there.
    QTest::keyClicks(partner, "Alfa");
    // A mnemonic clicks its button a moment later, as the button is shown pressed.
    QTest::keyClick(focused(), Qt::Key_D, Qt::AltModifier); // Dodaj u novi red
    QTRY_COMPARE(m_fixture->book.cell(3, 1), "Alfa");
    QTest::keyClick(focused(), Qt::Key_S, Qt::AltModifier); // Spremi
    // The saved file is read again until it holds the partner cell.
    QTRY_VERIFY(fileBytes(m_fixture->bookPath("100", 2026, 0)).contains("3,1,Alfa\r\n"));
    QTest::keyClick(focused(), Qt::Key_I, Qt::AltModifier); // Isprazni
    QTRY_VERIFY(partner->text().isEmpty());
    QCOMPARE(answerer.texts, QStringList());
}

void TestKeyboard::typingIntoDateFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("reported");

    QTest::newRow("into an empty field") << "p_roba_1" << "" << "15.03.2026" << "15.03.2026" << false;
    // A day and month without leading zeros are filled out to two digits.
    QTest::newRow("without zeros") << "p_roba_1" << "01.01.2026" << "15.3.2026" << "15.03.2026" << false;
    QTest::newRow("eight digits") << "p_roba_8_1" << "" << "15032026" << "15.03.2026" << false;
    QTest::newRow("deleting empties the field") << "p_roba_2_2" << "01.01.2026" << "" << "" << false;
    // An impossible month is refused with one message, and the field keeps its previous date.
    QTest::newRow("no date keeps the date") << "p_roba_11_2" << "01.01.2026" << "15.13.2026" << "01.01.2026" << true;
    // A word is refused the same way, and an empty field stays empty.
    QTest::newRow("no date keeps the empty field") << "p_roba_1" << "" << "sutra" << "" << true;
}

void TestKeyboard::typingIntoDateFields()
{
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, reported);

    openGoodsBook();
    auto *date = m_entry->findChild<DateField *>(field);
    date->setDate(readDateText(shown));
    MessageBoxAnswerer answerer;
    startAt(date);
    // Ctrl+A and Delete clear the field before typing, as a user overwriting it would.
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused(), Qt::Key_Delete);
    // In the deleting row nothing is typed, so the field is left empty.
    if (!typed.isEmpty())
        QTest::keyClicks(focused(), typed);
    QTest::keyClick(focused(), Qt::Key_Tab);

    QVERIFY(focused() != date);
    QCOMPARE(date->text(), kept);
    QCOMPARE(date->isEmpty(), kept.isEmpty());
    if (!kept.isEmpty())
        QCOMPARE(dateText(date->date()), kept);
    QCOMPARE(answerer.texts.size(), reported ? 1 : 0);
    if (reported)
        QVERIFY(answerer.texts[0].startsWith("Upisani tekst nije datum: " + typed));
}

void TestKeyboard::calendarPicksADate()
{
    openGoodsBook();
    auto *date = m_entry->findChild<DateField *>("p_roba_1");
    QVERIFY(date->isEmpty());
    startAt(date);
    // F4 opens the field's calendar.
    QTest::keyClick(focused(), Qt::Key_F4);
    QCalendarWidget *calendar = date->calendar();
    QVERIFY(calendar->isVisible());
    // An empty field opens the calendar on today's date.
    QCOMPARE(calendar->selectedDate(), QDate::currentDate());
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    QCOMPARE(calendar->locale().standaloneMonthName(3), "ožujak");
    calendar->setSelectedDate(QDate(2026, 3, 15));
    // Return goes to the calendar's inner focus widget when it has one.
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(date->text(), "15.03.2026");
    QCOMPARE(focused(), date);
    // Return in the field moves on to p_roba_5, the next field in screen order.
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(focused(), m_entry->findChild<QWidget *>("p_roba_5"));
    QCOMPARE(date->date(), QDate(2026, 3, 15));
}

// F4 and Alt+Down open a field's list; typing offers the entries holding the
// typed text anywhere, case ignored.
void TestKeyboard::rememberedListsByKeyboard()
{
    openGoodsBook();
    auto *list = m_entry->findChild<QComboBox *>("cb_p_roba_3");
    // Entries are added straight to the list behind p_roba_3.
    list->addItems({"Adria Trade GmbH", "Milano Forniture S.p.A.", "Češka strojírna"});
    auto *field = m_entry->findChild<QLineEdit *>("p_roba_3");
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::AltModifier, Qt::Key_Down)}) {
        // Both key combinations must open the list, and Escape must close it.
        startAt(field);
        QTest::keyClick(field, key.key(), key.keyboardModifiers());
        QTRY_VERIFY(list->view()->isVisible());
        QTest::keyClick(list->view(), Qt::Key_Escape);
        QTRY_VERIFY(!list->view()->isVisible());
    }
    startAt(field);
    QTest::keyClick(field, Qt::Key_F4);
    QTRY_VERIFY(list->view()->isVisible());
    QCOMPARE(list->view()->currentIndex().row(), 0); // none picked: the first is highlighted
    QTest::keyClick(list->view(), Qt::Key_Down);
    QCOMPARE(list->view()->currentIndex().row(), 1);
    QVERIFY(list->view()->selectionModel()->isSelected(list->view()->currentIndex()));
    // Return copies the highlighted entry into the field and moves the focus on to the next field.
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(field->text(), "Milano Forniture S.p.A.");
    QCOMPARE(focused()->objectName(), "p_roba_4");
    // Opened again, the list stands on the entry the field shows.
    startAt(field);
    QTest::keyClick(field, Qt::Key_F4);
    QTRY_VERIFY(list->view()->isVisible());
    QCOMPARE(list->view()->currentIndex().data().toString(), "Milano Forniture S.p.A.");
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(!list->view()->isVisible());

    startAt(field);
    field->clear();
    // Upper-case TRADE still finds Adria Trade GmbH, matched in the middle of its text; the other
    // two entries do not hold it.
    QTest::keyClicks(field, "TRADE");
    QCompleter *completer = field->completer();
    QTRY_VERIFY(completer->popup()->isVisible());
    QCOMPARE(completer->completionCount(), 1);
    // Down highlights the only suggestion, and Return takes it.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCOMPARE(field->text(), "Adria Trade GmbH");
    QCOMPARE(focused()->objectName(), "p_roba_4");
}

// Enter on a suggestion takes it and moves on, so that the next text goes
// into the next field and nothing glued together enters the list.
void TestKeyboard::enterOnASuggestionMovesOn_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a suggestion chosen by Down") << true << "Müller GmbH";
    // Without Down, Return keeps only the typed Mül.
    QTest::newRow("the typed text, no suggestion chosen") << false << "Mül";
}

void TestKeyboard::enterOnASuggestionMovesOn()
{
    QFETCH(bool, chosen);
    QFETCH(QString, kept);
    openGoodsBook();
    auto *list = m_entry->findChild<QComboBox *>("cb_p_roba_3");
    list->addItem("Müller GmbH");
    auto *field = m_entry->findChild<QLineEdit *>("p_roba_3");
    startAt(field);
    // Sent one character at a time as text, so that ü arrives as typed.
    for (const QChar character : QString("Mül"))
        QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(character), Qt::NoModifier);
    QAbstractItemView *suggestions = field->completer()->popup();
    QTRY_VERIFY(suggestions->isVisible());
    if (chosen)
        QTest::keyClick(suggestions, Qt::Key_Down);
    // Return closes the suggestions in both cases.
    QTest::keyClick(suggestions, Qt::Key_Return);
    QVERIFY(!suggestions->isVisible());
    QCOMPARE(focused()->objectName(), "p_roba_4");
    // Njemačka must land in p_roba_4, not be appended to p_roba_3.
    enter("Njemačka");
    QCOMPARE(field->text(), kept);
    QCOMPARE(m_entry->findChild<QLineEdit *>("p_roba_4")->text(), "Njemačka");
    // Neither the typed prefix nor the chosen entry is added to the list.
    QCOMPARE(list->count(), 1);
}

// After "Isprazni" the amounts carry the currency the window shows, not the
// code typed into the last entry.
void TestKeyboard::isprazniLeavesNoCurrencyOfTheLastEntry()
{
    openGoodsBook();
    MessageBoxAnswerer answerer;
    QCOMPARE(m_entry->ed_valuta->text(), "EUR");
    startAt(m_entry->findChild<QWidget *>("p_roba_8_2"));
    enter("980,5 usd");
    // The typed lower-case code is shown in upper case, with two decimals.
    QCOMPARE(m_entry->findChild<AmountEdit *>("p_roba_8_2")->text(), "980,50 USD");
    startAt(m_entry->bt_isprazni);
    QTest::keyClick(focused(), Qt::Key_Return);
    // Emptying returns the focus to the first goods field.
    QCOMPARE(focused()->objectName(), "p_roba_1");
    enter("27.01.2026");
    enter("2500");             // 5
    startAt(m_entry->findChild<QWidget *>("p_roba_8_1"));
    enter("27.01.2026");
    enter("2500");             // 8_2
    enter("virman");
    enter("");                 // b_p_roba_8
    startAt(m_entry->bt_dodaj);
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(answerer.texts, QStringList());
    // Amounts typed without a code after emptying get EUR, not the USD typed before.
    QCOMPARE(m_fixture->book.cell(5, 1), "2.500,00 EUR");
    QCOMPARE(m_fixture->book.cell(8, 1), "27.01.2026; 2.500,00 EUR; virman");
}

void TestKeyboard::typingIntoRateFields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");

    const QString outOfRange = "Postotak ili stopa mora biti između -1000 i 1000: ";
    QTest::newRow("a currency code is no rate") << 4 << "p_kredit_15_1" << 0.0 << "9375 EUR" << "0,00"
                                                << "Upisani iznos nije broj: 9375 EUR";
    QTest::newRow("a rate over a rate") << 4 << "p_kredit_15_1" << 9375.0 << "0,5" << "0,50" << "";
    // Eight date digits read as a number far past 1000, so 2,50 stays.
    QTest::newRow("a date typed by mistake") << 0 << "p_roba_7" << 2.5 << "01032026" << "2,50" << outOfRange + "01032026";
    QTest::newRow("just past the bound") << 4 << "p_kredit_13" << 0.0 << "1000,01" << "0,00" << outOfRange + "1000,01";
    // -1000 itself is accepted and shown with a thousands separator.
    QTest::newRow("the bound itself") << 4 << "p_kredit_13" << 0.0 << "-1000" << "-1.000,00" << "";
}

// A percentage or a rate is a plain number of a sensible size: what is no
// rate is refused and the field keeps its value.
void TestKeyboard::typingIntoRateFields()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(double, shown);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, message);

    openBook(kind);
    auto *rate = m_entry->findChild<AmountEdit *>(field);
    rate->setValue(shown);
    MessageBoxAnswerer answerer;
    startAt(rate);
    // The typed text replaces the shown value, as the row with 9375 shown and 0,50 kept bears out.
    QTest::keyClicks(focused(), typed);
    QTest::keyClick(focused(), Qt::Key_Return);

    QVERIFY(focused() != rate);
    QCOMPARE(rate->text(), kept);
    // A rate never carries a currency code.
    QCOMPARE(rate->amount().code, "");
    // Only the message's first line is compared. With no message, value(0) gives an empty string,
    // which matches the rows expecting none.
    QCOMPARE(answerer.texts.value(0).section('\n', 0, 0), message);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
