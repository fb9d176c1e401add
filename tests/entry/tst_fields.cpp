/*
 * Drives the entry window through its named field widgets and checks what reaches the book model
 * and the saved file. Each test gets a fresh EntryFixture from init, opens a book with
 * openGoodsBook, and then either fills fields or sets book cells directly. It then presses the
 * command buttons and compares cells, field texts or file bytes: bt_dodaj adds a row, bt_promijeni
 * rewrites the selected row, bt_isprazni empties the fields and bt_spremi saves. Grid_u_polja(row)
 * loads a book row into the fields, and MessageBoxAnswerer collects the texts of any message boxes
 * shown meanwhile. Book cells are addressed column first, then row, with row 0 coming before the
 * entries.
 */
#include "combos.h"
#include "entryfixture.h"
#include "fieldwidgets.h"
#include "goodsbytes.h"
#include "windowsupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

class TestFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roadOfOneEntry();
    void zeroAmountsInCompositeLines();
    void compositeLinesDropEmptyTexts_data();
    void compositeLinesDropEmptyTexts();
    void emptyDateCellShowsAnEmptyField();
    void unreadableCellsAreReportedOnce();
    void unreadableCellSurvivesPromijeni_data();
    void unreadableCellSurvivesPromijeni();
    void unreadableRowIsReportedOncePerShowing();
    void changingABookWithoutEntries();
    void entryWithoutItsRunningNumberIsKept();
    void defaultsFollowTheOpenBook();
    void charactersTheBookCannotHoldAreNamed();
    void fieldColours_data();
    void fieldColours();
    void columnHintsFromTitles();
    void typedCurrencyJoinsTheList();

private:
    // Looks a widget up by object name anywhere below the entry window. A missing name stops the
    // whole run with qFatal instead of failing just one test, so a renamed field is noticed at
    // once.
    template <typename T>
    T *field(const QString &name)
    {
        auto *found = m_entry->findChild<T *>(name);
        if (!found)
            qFatal("no field %s", qPrintable(name));
        return found;
    }
    // Clicks a field's insert or currency button by name, firing its clicked signal as a user's
    // click would.
    void click(const QString &button) { field<QAbstractButton>(button)->click(); }
    void openGoodsBook();

    // Built anew by init and destroyed by cleanup for each test function, so no book, field or
    // selection carries over between tests; m_entry and m_book point into it and are valid only
    // between the two.
    std::unique_ptr<EntryFixture> m_fixture;
    Tfr_nk_00 *m_entry = nullptr;
    TextGridModel *m_book = nullptr;
};

void TestFields::init()
{
    m_fixture = std::make_unique<EntryFixture>();
    m_entry = &m_fixture->entry;
    m_book = &m_fixture->book;
}

void TestFields::cleanup()
{
    m_fixture.reset();
}

// The year 2012 is set before the company and book picks; the saved file is later looked up under
// that year with bookPath.
void TestFields::openGoodsBook()
{
    m_entry->se_godina->setValue(2012);
    pick(m_entry->cb_drustva, 0);
    pick(m_entry->cb_nk, 0);
}

void TestFields::roadOfOneEntry()
{
    openGoodsBook();
    // Once the first book kind is open, only the goods panel is shown.
    QVERIFY(field<QWidget>("pn_roba")->isVisible());
    QVERIFY(!field<QWidget>("pn_usluge")->isVisible());

    field<DateField>("p_roba_1")->setDate(QDate(2012, 3, 15));
    field<QLineEdit>("p_roba_2_1")->setText("Račun 12/2012");
    field<DateField>("p_roba_2_2")->setDate(QDate(2012, 3, 10));
    // The insert button appends the sub-fields' values as one line of the composite field
    // p_roba_2.
    click("b_p_roba_2");
    field<QLineEdit>("p_roba_3")->setText("Škoda d.d.");
    field<QLineEdit>("p_roba_4")->setText("Češka");

    // Picking a currency in the list puts its code, without the bracketed number, into ed_valuta;
    // b_p_roba_5 then gives the amount that code.
    pick(m_entry->cb_valute, m_entry->cb_valute->findText("USD (840)"));
    QCOMPARE(m_entry->ed_valuta->text(), "USD");
    field<AmountEdit>("p_roba_5")->setValue(1500);
    click("b_p_roba_5");
    QCOMPARE(field<AmountEdit>("p_roba_5")->text(), "1.500,00 USD");

    field<DateField>("p_roba_8_1")->setDate(QDate(2012, 3, 20));
    field<AmountEdit>("p_roba_8_2")->setValue(1000);
    click("b_p_roba_8_2");
    field<QLineEdit>("p_roba_8_3")->setText("virman");
    // Two lines are built in p_roba_8; the second one has an empty text sub-field.
    click("b_p_roba_8");
    field<DateField>("p_roba_8_1")->setDate(QDate(2012, 3, 25));
    field<AmountEdit>("p_roba_8_2")->setValue(500);
    field<QLineEdit>("p_roba_8_3")->clear();
    click("b_p_roba_8");
    field<QLineEdit>("p_roba_11_1")->setText("JCD-778");
    field<DateField>("p_roba_11_2")->setDate(QDate(2012, 3, 12));
    click("b_p_roba_11");

    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    // The status bar shows the running number of the entry just added, and the book now has row 0
    // plus one entry row.
    QCOMPARE(m_entry->statusText(0), "R. br.: 1");
    QCOMPARE(m_book->rowCount(), 2);

    // Emptying clears the texts but keeps the window's currency, so the amount reads zero in USD,
    // not EUR.
    QTest::mouseClick(m_entry->bt_isprazni, Qt::LeftButton);
    QVERIFY(field<QLineEdit>("p_roba_3")->text().isEmpty());
    QCOMPARE(field<AmountEdit>("p_roba_5")->text(), "0,00 USD");
    field<QLineEdit>("p_roba_3")->setText("Beta GmbH");
    field<QLineEdit>("p_roba_6")->setText("usluga");
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    QCOMPARE(m_entry->statusText(0), "R. br.: 2");
    // The current index follows the new row 2.
    QCOMPARE(m_fixture->selection.currentIndex(), m_book->index(2, 1));

    m_fixture->selection.setCurrentIndex(m_book->index(1, 1), QItemSelectionModel::ClearAndSelect);
    // Loading row 1 brings its amount back with the USD code read from the cell.
    m_entry->Grid_u_polja(1);
    QCOMPARE(field<AmountEdit>("p_roba_5")->amount().code, "USD");
    field<QLineEdit>("p_roba_6")->setText("izmijenjeno");
    QTest::mouseClick(m_entry->bt_promijeni, Qt::LeftButton);

    QTest::mouseClick(m_entry->bt_spremi, Qt::LeftButton);
    // Each entry cell is saved as column, row and text, ended by CRLF. Cells left empty, such as
    // the second entry's amount, get no line, and the non-ASCII letters are stored as single bytes
    // of the book's code page. The two lines of column 8 are joined by a tab and a backspace.
    QCOMPARE(fileBytes(m_fixture->bookPath("100", 2012, 0)),
             "14,3\r\n" + kGoodsHead
                 + "0,1,1\r\n1,1,15.03.2012\r\n2,1,Ra\xE8un 12/2012; 10.03.2012\r\n3,1,\x8Akoda d.d.\r\n"
                   "4,1,\xC8" "e\x9Aka\r\n5,1,1.500,00 USD\r\n6,1,izmijenjeno\r\n"
                   "8,1,20.03.2012; 1.000,00 USD; virman\t\b25.03.2012; 500,00 USD; \r\n"
                   "11,1,JCD-778; 12.03.2012\r\n"
                   "0,2,2\r\n3,2,Beta GmbH\r\n6,2,usluga\r\n");
}

// A zero amount is left out of its own column but is still written inside a composite line.
void TestFields::zeroAmountsInCompositeLines()
{
    openGoodsBook();
    field<DateField>("p_roba_8_1")->setDate(QDate(2012, 1, 2));
    field<QLineEdit>("p_roba_8_3")->setText("gotovina");
    click("b_p_roba_8");
    // 8_2 was never set, so its zero value is shown with the window's EUR code.
    QCOMPARE(field<QPlainTextEdit>("p_roba_8")->toPlainText(), "02.01.2012; 0,00 EUR; gotovina");
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    QVERIFY(m_book->cell(5, 1).isEmpty()); // an amount of 0 writes nothing
    QCOMPARE(m_book->cell(8, 1), "02.01.2012; 0,00 EUR; gotovina");
}

void TestFields::compositeLinesDropEmptyTexts_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("memo");

    QTest::newRow("mark given") << "Ugovor 7" << "Ugovor 7; 05.05.2012";
    // With no mark, the line starts with the date alone and no leading separator remains.
    QTest::newRow("empty mark and its separator dropped") << "" << "05.05.2012";
}

void TestFields::compositeLinesDropEmptyTexts()
{
    QFETCH(QString, mark);
    QFETCH(QString, memo);
    openGoodsBook();
    field<QLineEdit>("p_roba_2_1")->setText(mark);
    field<DateField>("p_roba_2_2")->setDate(QDate(2012, 5, 5));
    click("b_p_roba_2");
    QCOMPARE(field<QPlainTextEdit>("p_roba_2")->toPlainText(), memo);

    // Sub-fields keep their contents; with every text empty the line is empty.
    field<QLineEdit>("p_roba_10_1")->clear();
    // The memo already holds one line; the button appends below it instead of replacing it.
    field<QPlainTextEdit>("p_roba_10")->setPlainText("1; 2011");
    field<QSpinBox>("p_roba_10_2")->setValue(2012);
    click("b_p_roba_10");
    // The new line has only the year, as the empty text sub-field and its separator are dropped.
    QCOMPARE(field<QPlainTextEdit>("p_roba_10")->toPlainText(), "1; 2011\n2012");
}

void TestFields::emptyDateCellShowsAnEmptyField()
{
    openGoodsBook();
    field<DateField>("p_roba_1")->setDate(QDate(2012, 6, 1));
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    // The entry's date cell is emptied in the model directly, and a second row holding a date is
    // added.
    m_book->setCell(1, 1, "");
    m_book->insertRows(2, 1);
    m_book->setCell(0, 2, "2");
    m_book->setCell(1, 2, "07.06.2012");

    // Showing row 2 first puts a date into the field, so the later showing of row 1 must empty it
    // rather than leave 07.06.2012 behind.
    m_entry->Grid_u_polja(2);
    QCOMPARE(field<DateField>("p_roba_1")->date(), QDate(2012, 6, 7));
    m_entry->Grid_u_polja(1);
    QVERIFY(field<DateField>("p_roba_1")->isEmpty());
    m_fixture->selection.setCurrentIndex(m_book->index(1, 1), QItemSelectionModel::ClearAndSelect);
    // Rewriting row 1 from the empty field leaves its date cell empty instead of writing a date.
    QTest::mouseClick(m_entry->bt_promijeni, Qt::LeftButton);
    QVERIFY(m_book->cell(1, 1).isEmpty());
}

void TestFields::unreadableCellsAreReportedOnce()
{
    openGoodsBook();
    m_book->setCell(0, 1, "1");
    m_book->setCell(1, 1, "15.13.2012");
    m_book->setCell(3, 1, "Partner");
    m_book->setCell(5, 1, "puno USD");
    m_book->setCell(6, 1, "naznaka");
    m_book->setCell(7, 1, "0,50 EUR"); // a percentage holds no currency
    // The fields hold values before the row is loaded, so each unreadable cell is seen to clear
    // its field rather than keep the old value.
    field<DateField>("p_roba_1")->setDate(QDate(2012, 1, 1));
    field<AmountEdit>("p_roba_5")->setValue(99);

    MessageBoxAnswerer answerer;
    m_entry->Grid_u_polja(1);
    // Three unreadable cells give one message, which quotes each cell's text after its column
    // number.
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY(answerer.texts[0].contains("1. stupac: \"15.13.2012\""));
    QVERIFY(answerer.texts[0].contains("5. stupac: \"puno USD\""));
    QVERIFY(answerer.texts[0].contains("7. stupac: \"0,50 EUR\""));
    QCOMPARE(field<AmountEdit>("p_roba_7")->text(), "0,00");
    QVERIFY(field<DateField>("p_roba_1")->isEmpty());
    // The 99 set before loading is replaced by zero.
    QCOMPARE(field<AmountEdit>("p_roba_5")->amount().value, 0.0);
    // Readable cells in the same row are shown as usual.
    QCOMPARE(field<QLineEdit>("p_roba_3")->text(), "Partner");
    QCOMPARE(field<QLineEdit>("p_roba_6")->text(), "naznaka");
}

void TestFields::unreadableCellSurvivesPromijeni_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("dateCell");
    QTest::addColumn<QString>("amountCell");

    // When their fields are left alone, the unreadable cells stay as they were. Typed values
    // replace them, with the amount in the window's EUR rather than the cell's USD.
    QTest::newRow("fields left alone") << false << "2012-03-15" << "puno USD";
    QTest::newRow("fields given values") << true << "20.03.2012" << "12,00 EUR";
}

// A field emptied because its cell could not be shown never erases that cell;
// a value the user puts into it is written as usual.
void TestFields::unreadableCellSurvivesPromijeni()
{
    QFETCH(bool, edited);
    QFETCH(QString, dateCell);
    QFETCH(QString, amountCell);
    openGoodsBook();
    m_book->setCell(0, 1, "1");
    m_book->setCell(1, 1, "2012-03-15");
    m_book->setCell(5, 1, "puno USD");
    m_book->setCell(6, 1, "naznaka");
    m_fixture->selection.setCurrentIndex(m_book->index(1, 1), QItemSelectionModel::ClearAndSelect);
    {
        // The answerer lives only while the row is loaded, where exactly one report is expected.
        MessageBoxAnswerer answerer;
        m_entry->Grid_u_polja(1);
        QCOMPARE(answerer.texts.size(), 1);
    }
    QVERIFY(field<DateField>("p_roba_1")->isEmpty());
    if (edited) {
        field<DateField>("p_roba_1")->setDate(QDate(2012, 3, 20));
        field<AmountEdit>("p_roba_5")->setValue(12);
    }
    field<QLineEdit>("p_roba_6")->setText("izmijenjeno");
    QTest::mouseClick(m_entry->bt_promijeni, Qt::LeftButton);

    QCOMPARE(m_book->cell(1, 1), dateCell);
    QCOMPARE(m_book->cell(5, 1), amountCell);
    QCOMPARE(m_book->cell(6, 1), "izmijenjeno");
}

// A report is given when a row with unreadable cells is shown, but not again when the same row is
// shown straight after. Showing another row in between, or a newly unreadable cell, brings a fresh
// report.
void TestFields::unreadableRowIsReportedOncePerShowing()
{
    openGoodsBook();
    m_book->setCell(0, 1, "1");
    m_book->setCell(1, 1, "15.13.2012");
    m_book->insertRows(2, 1);
    m_book->setCell(0, 2, "2");
    m_book->setCell(1, 2, "01.02.2012");

    MessageBoxAnswerer answerer;
    m_entry->Grid_u_polja(1);
    m_entry->Grid_u_polja(1); // another cell of the same row clicked
    QCOMPARE(answerer.texts.size(), 1);
    m_entry->Grid_u_polja(2);
    m_entry->Grid_u_polja(1); // the row shown again
    QCOMPARE(answerer.texts.size(), 2);
    m_book->setCell(5, 1, "puno USD");
    m_entry->Grid_u_polja(1); // a new fault in the row
    QCOMPARE(answerer.texts.size(), 3);
    // The third message names the newly unreadable cell in column 5.
    QVERIFY(answerer.texts[2].contains("5. stupac: \"puno USD\""));
}

void TestFields::changingABookWithoutEntries()
{
    openGoodsBook();
    field<QLineEdit>("p_roba_3")->setText("Partner");
    MessageBoxAnswerer answerer;
    // With only row 0 in the book there is no row to rewrite: one message is shown and the typed
    // partner reaches no cell.
    QTest::mouseClick(m_entry->bt_promijeni, Qt::LeftButton);
    QCOMPARE(answerer.texts, QStringList{"Knjiga još nema zapisa. Novi zapis dodajte gumbom \"Dodaj u novi red\"."});
    QVERIFY(m_book->cell(3, 1).isEmpty());
}

// The user emptied cell (0, 1) in the book view: row 1 is still an entry.
void TestFields::entryWithoutItsRunningNumberIsKept()
{
    openGoodsBook();
    field<QLineEdit>("p_roba_3")->setText("Prvi");
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    field<QLineEdit>("p_roba_3")->setText("Drugi");
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    // The running number of row 1 is removed in the model, as a user would remove it in the book
    // view.
    m_book->setCell(0, 1, "");

    field<QLineEdit>("p_roba_3")->setText("Treći");
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    // The cleared row is neither overwritten nor dropped: row 1 keeps Prvi, and the new entry gets
    // row 3 with number 3.
    QCOMPARE(m_book->rowCount(), 4);
    QCOMPARE(m_book->cell(3, 1), "Prvi");
    QCOMPARE(m_book->cell(0, 3), "3");
    QCOMPARE(m_book->cell(3, 3), "Treći");
    QCOMPARE(m_entry->statusText(0), "R. br.: 3");

    // "Promijeni" writes such a row too.
    m_fixture->selection.setCurrentIndex(m_book->index(1, 1), QItemSelectionModel::ClearAndSelect);
    field<QLineEdit>("p_roba_3")->setText("Prvi, izmijenjen");
    MessageBoxAnswerer answerer;
    QTest::mouseClick(m_entry->bt_promijeni, Qt::LeftButton);
    // Unlike in an empty book, the selected row without a number is rewritten with no message.
    QCOMPARE(answerer.texts, QStringList{});
    QCOMPARE(m_book->cell(3, 1), "Prvi, izmijenjen");
}

// Year fields start at the open book's year, amounts in euros.
void TestFields::defaultsFollowTheOpenBook()
{
    // Before any book is opened, the window's currency is EUR.
    QCOMPARE(m_entry->ed_valuta->text(), "EUR");
    QCOMPARE(m_entry->currencyCode(), "EUR");
    QCOMPARE(field<AmountEdit>("p_roba_5")->text(), "0,00 EUR");
    QCOMPARE(field<AmountEdit>("p_usluge_8_2")->text(), "0,00 EUR");
    QCOMPARE(field<AmountEdit>("p_roba_7")->text(), "0,00"); // a percentage has no code

    m_entry->se_godina->setValue(2026);
    pick(m_entry->cb_drustva, 0);
    pick(m_entry->cb_nk, 0);
    // The year sub-field starts at the year of the book just opened.
    QCOMPARE(field<QSpinBox>("p_roba_10_2")->value(), 2026);
    field<QSpinBox>("p_roba_10_2")->setValue(2020);
    field<QLineEdit>("p_roba_10_1")->setText("7");
    // Emptying resets the year sub-field to the book's year, not the 2020 typed, and clears the
    // text.
    QTest::mouseClick(m_entry->bt_isprazni, Qt::LeftButton);
    QCOMPARE(field<QSpinBox>("p_roba_10_2")->value(), 2026);
    QCOMPARE(field<QLineEdit>("p_roba_10_1")->text(), "");
    field<QLineEdit>("p_roba_10_1")->setText("7");

    // Changing only the year selector moves the sub-field to 2025 without re-picking the book, and
    // the text typed meanwhile stays.
    m_entry->se_godina->setValue(2025);
    QCOMPARE(field<QSpinBox>("p_roba_10_2")->value(), 2025);
    click("b_p_roba_10");
    QCOMPARE(field<QPlainTextEdit>("p_roba_10")->toPlainText(), "7; 2025");
}

// The book keeps Windows-1250 text: what it changes is named once per entry.
void TestFields::charactersTheBookCannotHoldAreNamed()
{
    openGoodsBook();
    field<QLineEdit>("p_roba_3")->setText("Møller Società");
    field<QLineEdit>("p_roba_6")->setText("Møller, Società, Čakovec");
    MessageBoxAnswerer answerer;
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
    // Both fields hold ø and à, yet the message names each replaced character once; Č needs no
    // replacement and is not named.
    QCOMPARE(answerer.texts, QStringList{"Ovih znakova nema u kodnoj stranici Windows-1250 pa su u knjigu upisani "
                                         "zamijenjeni:\nø → ?\nà → a"});
    // The model cell holds the replaced text.
    QCOMPARE(m_book->cell(3, 1), "M?ller Societa");

    field<QLineEdit>("p_roba_3")->setText("Čakovec");
    field<QLineEdit>("p_roba_6")->setText("roba");
    // Rewriting with text the code page can hold shows no second message.
    QTest::mouseClick(m_entry->bt_promijeni, Qt::LeftButton);
    QCOMPARE(answerer.texts.size(), 1);
    QCOMPARE(m_book->cell(3, 1), "Čakovec");
}

void TestFields::fieldColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");

    // The expected colours are compared exactly.
    QTest::newRow("text") << "p_roba_3" << QColor(209, 232, 250);
    QTest::newRow("amount") << "p_roba_5" << QColor(209, 232, 250);
    QTest::newRow("memo") << "p_roba_8" << QColor(209, 232, 250);
    QTest::newRow("date") << "p_roba_1" << QColor(207, 231, 250);
    QTest::newRow("sub-field") << "p_roba_2_1" << QColor(244, 244, 247);
}

void TestFields::fieldColours()
{
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    openGoodsBook();
    // For a QPlainTextEdit the viewport is grabbed, since its text area is drawn there.
    QWidget *shown = field<QWidget>(name);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(shown))
        shown = memo->viewport();
    const QImage image = shown->grab().toImage();
    // The pixel sampled is centred across the field and three pixels above its bottom edge.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 3), colour);
}

void TestFields::columnHintsFromTitles()
{
    openGoodsBook();
    // Tooltips carry the column titles, line breaks included.
    QCOMPARE(field<QWidget>("p_roba_3")->toolTip(), "Naziv tvrtke nerezidenta");
    QCOMPARE(field<QWidget>("p_roba_12")->toolTip(),
             "Podaci o zemlji u koju se roba uvozi ili iz koje se \nroba izvozi");
    // A sub-field's tooltip starts with its column's title.
    QVERIFY(field<QWidget>("p_roba_8_3")->toolTip().startsWith("Način izvršenog plaćanja ili\nnaplate"));
    QCOMPARE(field<QWidget>("b_p_roba_8")->toolTip(), "Dodaje unijete podatke u novi red donjeg polja.");
    QCOMPARE(field<QWidget>("b_p_roba_8")->property("tag").toInt(), 3);
    QCOMPARE(field<QWidget>("b_p_roba_5")->toolTip(), "Promijeni valutnu oznaku u odabranu valutu");
}

void TestFields::typedCurrencyJoinsTheList()
{
    const QString list = m_entry->folders().listFilePath("valute");
    // Two letters are not taken as a currency, so no list file is written.
    m_entry->ed_valuta->setText("EU");
    Q_EMIT m_entry->ed_valuta->editingFinished();
    QVERIFY(!QFile::exists(list));

    m_entry->ed_valuta->setText("RSD");
    Q_EMIT m_entry->ed_valuta->editingFinished();
    // The new code is sorted in after PLN and kept without a bracketed number.
    QCOMPARE(m_entry->cb_valute->itemText(m_entry->cb_valute->findText("RSD") - 1), "PLN (985)");
    // The whole list is written, one entry per CRLF line.
    QCOMPARE(fileBytes(list), "AUD (036)\r\nCAD (124)\r\nCHF (756)\r\nCZK (203)\r\nDKK (208)\r\nEUR (978)\r\n"
                              "GBP (826)\r\nHRK (191)\r\nHUF (348)\r\nJPY (392)\r\nNOK (578)\r\nPLN (985)\r\n"
                              "RSD\r\nSEK (752)\r\nUSD (840)\r\n");

    m_entry->ed_valuta->clear();
    Q_EMIT m_entry->ed_valuta->editingFinished();
    // An empty field adds nothing, so the list keeps the 15 entries written above.
    QCOMPARE(m_entry->cb_valute->count(), 15);
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
