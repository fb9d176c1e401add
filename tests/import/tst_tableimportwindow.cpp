/*
 * Drives the table import window on the offscreen platform through its named controls, and judges
 * it by the book it fills. init gives each test a fresh data home with a provisioned program
 * folder, empties the shared book, loads the template for book kind 1 and opens a new window with
 * otvori(1, "101"). Each test then reads a file with typePath, picks source columns with mapMarch
 * and clicks the import button. A MessageBoxAnswerer is kept alive around each click that raises a
 * box, and its texts are compared afterwards.
 */
#include "bookhistory.h"
#include "catalogue.h"
#include "cellfile.h"
#include "paths.h"
#include "provisioning.h"
#include "savedmappings.h"
#include "testsupport.h"
#include "textgridmodel.h"
#include "tfr_uvoz_tablice.h"
#include "windowsupport.h"
#include "workbookbuilder.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

namespace {

// Two data rows under five headings, with semicolon separators, decimal commas and a thousands
// dot, so that amount formatting and the currency column can both be checked.
const QByteArray kMarch = "Račun;Datum;Kupac;Iznos;Valuta\n"
                          "U-1;03.03.2025;Kupac Čakovec;1.234,56;EUR\n"
                          "U-2;04.03.2025;Kupac Graz;99;USD\n";
// Same headings as kMarch, so the mapping saved for March is offered for this file at once; one
// data row, whose amount "10,5" must come out as "10,50 EUR".
const QByteArray kApril = "Račun;Datum;Kupac;Iznos;Valuta\n"
                          "U-3;01.04.2025;Kupac Beč;10,5;EUR\n";

} // namespace

// The window "Uvoz iz tablice" on the offscreen platform, driven through
// its controls by name and judged by the book it fills.
class TestTableImportWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test, so every test gets its own folder, book contents and window.
    void init();
    void mappedOnceThenOfferedNextMonth();
    void unreadableCellsAppendNothingUntilFixed();
    void documentAlreadyInBookAsksFirst();
    void lettersTheBookLacksAreNamedFirst();
    void emptyPartsKeepTheirPlacesWhenChosen();
    void keyboardReachesTheMappingWhereItStands();
    void wheelScrollsThePanelPastUnfocusedChoices();

private:
    // Picks an entry by its visible text in the combo with that object name; fails the test if the
    // combo or the text is missing.
    void choose(const QString &name, const QString &text);
    // Replaces the path field's text and presses Return, which is how the window is asked to read
    // the file.
    void typePath(const QString &path);
    // The mapping for files with the kMarch headings: the key from Račun, book column 1 from
    // Datum, column 2 from Račun and Datum joined as "U-1; 03.03.2025", column 3 from Kupac, and
    // column 5 from Iznos with its currency from Valuta.
    void mapMarch();

    // Declared before m_window, so the window is destroyed before the data home it was opened on.
    std::unique_ptr<TempDataHome> m_home;
    std::unique_ptr<Tfr_uvoz_tablice> m_window;
    TextGridModel m_book{80};
    // Takes the book's address; declared after m_book, so the book already exists when the history
    // is constructed.
    BookHistory m_history{&m_book};
};

void TestTableImportWindow::init()
{
    // Drops the old window before the old home is removed and a new one is made.
    m_window.reset();
    m_home.reset();
    m_home = std::make_unique<TempDataHome>();
    const AppFolders folders(MapaSustava());
    QString error;
    QVERIFY(provisionProgramFolder(folders, error));
    // The test object and its book live across all tests, so the grid is emptied to two blank rows
    // before the template is loaded again.
    m_book.edit([](TextGrid &grid) {
        grid.setColumnCount(14);
        grid.setRowCount(2);
        grid.clearRows(0, 1);
    });
    QVERIFY2(loadCellFile(m_book, folders.templatePath(*bookKind(1)), error), qPrintable(error));
    m_window = std::make_unique<Tfr_uvoz_tablice>(&m_book, &m_history, folders);
    m_window->otvori(1, QStringLiteral("101"));
    m_window->show();
}

// Picking by text keeps tests independent of the order of entries, which starts with "(prazno)"
// and similar placeholders.
void TestTableImportWindow::choose(const QString &name, const QString &text)
{
    auto *combo = m_window->findChild<QComboBox *>(name);
    QVERIFY2(combo, qPrintable(name));
    const int at = combo->findText(text);
    QVERIFY2(at >= 0, qPrintable(name + ": " + text));
    pick(combo, at);
}

void TestTableImportWindow::typePath(const QString &path)
{
    // The field needs focus for keyClicks to reach it, and clear() stops the new path being
    // appended to the previous one.
    m_window->ed_tablica->setFocus();
    m_window->ed_tablica->clear();
    QTest::keyClicks(m_window->ed_tablica, path);
    QTest::keyClick(m_window->ed_tablica, Qt::Key_Return);
}

void TestTableImportWindow::mapMarch()
{
    choose("cb_kljuc", "A: Račun");
    choose("cb_izvor_1_1", "B: Datum");
    choose("cb_izvor_2_1", "A: Račun");
    choose("cb_izvor_2_2", "B: Datum");
    choose("cb_izvor_3_1", "C: Kupac");
    choose("cb_izvor_5_1", "D: Iznos");
    choose("cb_valuta_5_1", "E: Valuta");
}

void TestTableImportWindow::mappedOnceThenOfferedNextMonth()
{
    const QString march = m_home->path() + "/ozujak.csv";
    const QString april = m_home->path() + "/travanj.csv";
    QVERIFY(writeFile(march, kMarch));
    QVERIFY(writeFile(april, kApril));

    typePath(march);
    // Three model rows: the heading line and the two data rows of kMarch.
    QCOMPARE(m_window->sg_tablica->model()->rowCount(), 3);
    mapMarch();
    QCOMPARE(m_window->sg_rezultat->model()->rowCount(), 2);
    m_window->ed_naziv->setText("Kupci mjesečno"); // keyClicks types only ASCII
    {
        MessageBoxAnswerer answerer;
        QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList{"Broj uvezenih redova: 2"});
    }
    // cell takes the column first, then the row. The book grows from 2 to 3 rows for the 2
    // imported rows; column 0 numbers them 1 and 2.
    QCOMPARE(m_book.rowCount(), 3);
    QCOMPARE(m_book.cell(0, 1), "1");
    QCOMPARE(m_book.cell(2, 1), "U-1; 03.03.2025");
    QCOMPARE(m_book.cell(3, 1), "Kupac Čakovec");
    QCOMPARE(m_book.cell(5, 1), "1.234,56 EUR");
    QCOMPARE(m_book.cell(0, 2), "2");
    // The amount "99" is written with two decimals, then a space and the currency: "99,00 USD".
    QCOMPARE(m_book.cell(5, 2), "99,00 USD");
    QCOMPARE(m_book.cell(1, 2), "04.03.2025");
    // Importing saved the mapping as a JSON file named after ed_naziv, in the mapping folder of
    // company "101".
    QVERIFY(QFile::exists(mappingFolder(AppFolders(MapaSustava()).programFolder(), "101") + "/Kupci mjesečno.json"));
    QCOMPARE(m_window->lb_stanje->text(), "Mapiranje \"Kupci mjesečno\". Redaka za uvoz: 2");

    // The import is one step back.
    QCOMPARE(m_history.undoText(), "Uvoz iz tablice");
    // Undo takes the whole import back at once: the row count returns to 2 and both filled rows
    // are empty again.
    m_history.undo();
    QCOMPARE(m_book.rowCount(), 2);
    QCOMPARE(m_book.cell(0, 1), "");
    QCOMPARE(m_book.cell(2, 1), "");
    m_history.redo();
    QCOMPARE(m_book.cell(2, 1), "U-1; 03.03.2025");
    QCOMPARE(m_book.cell(2, 2), "U-2; 04.03.2025");

    // Next month, in a new window: the table with the same headings gets the mapping at once.
    m_window = std::make_unique<Tfr_uvoz_tablice>(&m_book, &m_history, AppFolders(MapaSustava()));
    m_window->otvori(1, QStringLiteral("101"));
    m_window->show();
    typePath(april);
    // The April file has March's headings, so a new window offers the saved mapping and fills in
    // its name without any choice.
    QCOMPARE(m_window->cb_mapiranje->currentText(), "Kupci mjesečno");
    QCOMPARE(m_window->ed_naziv->text(), "Kupci mjesečno");
    {
        MessageBoxAnswerer answerer;
        QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList{"Broj uvezenih redova: 1"});
    }
    // One more row, numbered 3 in column 0, and "10,5" is written as "10,50 EUR".
    QCOMPARE(m_book.rowCount(), 4);
    QCOMPARE(m_book.cell(0, 3), "3");
    QCOMPARE(m_book.cell(2, 3), "U-3; 01.04.2025");
    QCOMPARE(m_book.cell(5, 3), "10,50 EUR");

    // A table with other headings in the same window: the shown mapping's
    // name goes, so that importing it cannot save over that mapping.
    const QString other = m_home->path() + "/drugi.csv";
    QVERIFY(writeFile(other, "Broj;Iznos\nX-1;5\n"));
    typePath(other);
    QCOMPARE(m_window->ed_naziv->text(), "");
    QCOMPARE(m_window->cb_mapiranje->currentText(), "(novo)");
    // Its choices start empty rather than from the other table's columns.
    QCOMPARE(m_window->findChild<QComboBox *>("cb_izvor_5_1")->currentText(), "(prazno)");
    // "(nema)" means no key column is chosen; with nothing mapped the import button stays
    // disabled.
    QCOMPARE(m_window->cb_kljuc->currentText(), "(nema)");
    QVERIFY(!m_window->bt_uvezi->isEnabled());

    // Another company has mappings of its own.
    m_window->otvori(1, QStringLiteral("102"));
    typePath(april);
    QCOMPARE(m_window->cb_mapiranje->currentText(), "(novo)");
    QCOMPARE(m_window->sg_rezultat->model()->rowCount(), 1);
    QCOMPARE(m_window->sg_rezultat->model()->index(0, 2).data().toString(), "");
}

void TestTableImportWindow::unreadableCellsAppendNothingUntilFixed()
{
    const QString path = m_home->path() + "/los.xls"; // a CSV under an .xls name
    // Read by content, not by extension. The blank second line is kept in the numbering, the
    // amount "12,x" is not a number and 30.02.2025 is not a date.
    QVERIFY(writeFile(path, "Račun;Datum;Kupac;Iznos;Valuta\n\nU-1;03.03.2025;A;12,x;EUR\nU-2;30.02.2025;B;5;EUR\n"));
    typePath(path);
    // Nothing mapped yet: it would append empty entries.
    QVERIFY(!m_window->bt_uvezi->isEnabled());
    mapMarch();
    QVERIFY(m_window->bt_uvezi->isEnabled());
    m_window->ed_naziv->setText("Ispravljena");
    const QAbstractItemModel *rows = m_window->sg_rezultat->model();
    QCOMPARE(rows->index(0, 5).data().toString(), "12,x");
    QVERIFY(rows->index(0, 5).data(Qt::BackgroundRole).isValid());
    // Rows by the lines an editor shows them on, the blank line counted.
    QVERIFY(rows->index(0, 5).data(Qt::ToolTipRole).toString().contains("Redak 3, stupac D (Iznos)"));
    const QAbstractItemModel *source = m_window->sg_tablica->model();
    for (const QAbstractItemModel *model : {source, rows})
        QCOMPARE(model->headerData(model->rowCount() - 1, Qt::Vertical).toInt(), 4);
    QVERIFY(!rows->index(0, 3).data(Qt::BackgroundRole).isValid());
    // Three problem lines, so two line breaks: the amount of U-1, and U-2's date once for column 1
    // and once for column 2, which both use Datum.
    QCOMPARE(m_window->mm_problemi->toPlainText().count('\n'), 2); // three cells: the amount, the date twice
    // At its size on a 1366x768 screen the problems leave eight rows in sight.
    QVERIFY(m_window->mm_problemi->isVisible());
    // At least eight result rows must fit beside the problems panel.
    QVERIFY2(m_window->sg_rezultat->viewport()->height() >= 8 * m_window->sg_rezultat->verticalHeader()->defaultSectionSize(),
             qPrintable(QString::number(m_window->sg_rezultat->viewport()->height())));
    MessageBoxAnswerer answerer;
    QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY(answerer.texts.first().startsWith("Neke ćelije tablice nije moguće pročitati; ništa nije uvezeno."));
    QCOMPARE(m_book.rowCount(), 2);
    QCOMPARE(m_book.cell(0, 1), "");
    // A refused import leaves no undo step behind.
    QCOMPARE(m_history.stepCount(), 0);

    // Mended in the spreadsheet and read again: the mapping and the name
    // typed for it stay, and the import saves it under that name.
    QVERIFY(writeFile(path, "Račun;Datum;Kupac;Iznos;Valuta\nU-1;03.03.2025;A;12,5;EUR\nU-2;28.02.2025;B;5;EUR\n"));
    typePath(path);
    QCOMPARE(m_window->ed_naziv->text(), "Ispravljena");
    answerer.texts.clear();
    QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
    QCOMPARE(answerer.texts, QStringList{"Broj uvezenih redova: 2"});
    QCOMPARE(m_book.cell(5, 1), "12,50 EUR");
    QVERIFY(QFile::exists(mappingFolder(AppFolders(MapaSustava()).programFolder(), "101") + "/Ispravljena.json"));

    // A file that cannot be read leaves nothing of the one before to import.
    answerer.texts.clear();
    // The file does not exist: one box reports it, and the previous file's rows are gone from the
    // result.
    typePath(m_home->path() + "/nema.csv");
    QCOMPARE(answerer.texts.size(), 1);
    QCOMPARE(m_window->sg_rezultat->model()->rowCount(), 0);
    QVERIFY(!m_window->bt_uvezi->isEnabled());
}

// The choice is part of the saved mapping: the mapping offered next month
// gives the rows this one gave.
void TestTableImportWindow::emptyPartsKeepTheirPlacesWhenChosen()
{
    const QString path = m_home->path() + "/bez_broja.csv";
    // The key cell and the currency cell of the only row are empty.
    QVERIFY(writeFile(path, "Račun;Datum;Kupac;Iznos;Valuta\n;03.03.2025;Kupac;5;\n"));
    typePath(path);
    mapMarch();
    const QAbstractItemModel *rows = m_window->sg_rezultat->model();
    // By default empty parts are left out, so column 2 shows only the date and the amount has no
    // trailing currency.
    QCOMPARE(rows->index(0, 2).data().toString(), "03.03.2025");
    QCOMPARE(rows->index(0, 5).data().toString(), "5,00");
    auto *keep = m_window->findChild<QCheckBox *>("cb_prazni");
    QVERIFY(keep);
    keep->setFocus();
    QTest::keyClick(keep, Qt::Key_Space);
    // With cb_prazni checked, each empty part keeps its place: "; 03.03.2025" and "5,00 " with the
    // empty currency after the space.
    QCOMPARE(rows->index(0, 2).data().toString(), "; 03.03.2025");
    QCOMPARE(rows->index(0, 5).data().toString(), "5,00 ");
    m_window->ed_naziv->setText("Bez broja");
    // Saves the mapping, with the cb_prazni choice in it, without importing anything.
    QTest::mouseClick(m_window->bt_spremi_mapiranje, Qt::LeftButton);

    m_window = std::make_unique<Tfr_uvoz_tablice>(&m_book, &m_history, AppFolders(MapaSustava()));
    m_window->otvori(1, QStringLiteral("101"));
    m_window->show();
    typePath(path);
    QCOMPARE(m_window->cb_mapiranje->currentText(), "Bez broja");
    QVERIFY(m_window->findChild<QCheckBox *>("cb_prazni")->isChecked());
    QCOMPARE(m_window->sg_rezultat->model()->index(0, 2).data().toString(), "; 03.03.2025");
}

// The key is the key cell whole, "; " and all; by default only the new
// documents go in.
void TestTableImportWindow::documentAlreadyInBookAsksFirst()
{
    const QString march = m_home->path() + "/ozujak.csv";
    const QString again = m_home->path() + "/ozujak2.csv";
    // The first key is a quoted CSV field with doubled quotes and a semicolon inside; it must be
    // read whole as the key.
    QVERIFY(writeFile(march, "Račun;Datum;Kupac;Iznos;Valuta\n"
                             "\"Uplata \"\"predujam\"\"; ugovor 4/26\";03.03.2025;Kupac Čakovec;1.234,56;EUR\n"
                             "U-2;04.03.2025;Kupac Graz;99;USD\n"));
    // The same two documents plus a third whose key is only the start of the first key, so it
    // counts as new.
    QVERIFY(writeFile(again, "Račun;Datum;Kupac;Iznos;Valuta\n"
                             "\"Uplata \"\"predujam\"\"; ugovor 4/26\";03.03.2025;Kupac Čakovec;1.234,56;EUR\n"
                             "U-2;04.03.2025;Kupac Graz;99;USD\n"
                             "\"Uplata \"\"predujam\"\"\";05.03.2025;Kupac Zadar;5;EUR\n"));
    typePath(march);
    mapMarch();
    {
        MessageBoxAnswerer answerer;
        QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
    }
    QCOMPARE(m_book.rowCount(), 3);
    typePath(again);
    mapMarch();
    {
        MessageBoxAnswerer answerer({"Odustani"});
        QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
        // The question names both repeated keys and the count of new rows; "Odustani" imports
        // nothing, so the book keeps 3 rows.
        QCOMPARE(answerer.texts, QStringList{"Dokumenti \"Uplata \"predujam\"; ugovor 4/26\", \"U-2\" već su u knjizi.\n\n"
                                             "Novih redaka: 1. \"Preskoči ponovljene\" uvozi samo njih, \"Uvezi sve\" i "
                                             "ponovljene."});
    }
    QCOMPARE(m_book.rowCount(), 3);
    {
        MessageBoxAnswerer answerer; // "Preskoči ponovljene" by default
        // With no answer given, the default "Preskoči ponovljene" imports only the one new row,
        // numbered 3.
        QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
        QCOMPARE(answerer.texts.last(), "Broj uvezenih redova: 1");
    }
    QCOMPARE(m_book.rowCount(), 4);
    QCOMPARE(m_book.cell(0, 3), "3");
    QCOMPARE(m_book.cell(2, 3), "Uplata \"predujam\"; 05.03.2025");
    {
        MessageBoxAnswerer answerer({"Uvezi sve"});
        QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
    }
    // "Uvezi sve" takes all three file rows again, repeats included: 4 + 3 = 7.
    QCOMPARE(m_book.rowCount(), 7);
}

// As typing does, the import says which letters the book cannot hold, and
// where, before any row goes in; the preview marks those cells.
void TestTableImportWindow::lettersTheBookLacksAreNamedFirst()
{
    const QString path = m_home->path() + "/ozujak.csv";
    // "à" in rows 2 and 4 and "Ø" in row 4 are not in Windows-1250; "Č" in row 3 is, so that row's
    // cell has no mark.
    QVERIFY(writeFile(path, "Račun;Datum;Kupac;Iznos;Valuta\n"
                            "U-1;03.03.2025;Società Adriatica;1;EUR\n"
                            "U-2;04.03.2025;Kupac Čakovec;2;EUR\n"
                            "U-3;05.03.2025;Ørsted à Paris;3;EUR\n"));
    typePath(path);
    mapMarch();
    const QAbstractItemModel *preview = m_window->sg_rezultat->model();
    // The preview already shows the replaced text the book would get.
    QCOMPARE(preview->index(0, 3).data().toString(), "Societa Adriatica");
    QVERIFY(preview->index(0, 3).data(Qt::BackgroundRole).isValid());
    QVERIFY(!preview->index(1, 3).data(Qt::BackgroundRole).isValid());
    QVERIFY(preview->index(2, 3).data(Qt::ToolTipRole).toString().contains("Ø → ?"));
    // Each missing letter is listed once with its replacement and the file lines it appears on.
    const QString question = "Ovih znakova nema u kodnoj stranici Windows-1250 pa će u knjigu biti upisani zamijenjeni:\n"
                             "à → a (retci 2, 4)\nØ → ? (redak 4)\n\nUvesti retke tako?";
    {
        MessageBoxAnswerer answerer({"Ne"});
        QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList{question});
    }
    // "Ne" leaves the book as it was; "Da" then imports all three rows with the replaced letters.
    QCOMPARE(m_book.rowCount(), 2);
    {
        MessageBoxAnswerer answerer({"Da"});
        QTest::mouseClick(m_window->bt_uvezi, Qt::LeftButton);
    }
    QCOMPARE(m_book.rowCount(), 4);
    QCOMPARE(m_book.cell(3, 1), "Societa Adriatica");
    QCOMPARE(m_book.cell(3, 3), "?rsted a Paris");
}

void TestTableImportWindow::keyboardReachesTheMappingWhereItStands()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Tab order starts from the last control before the mapping choices.
    m_window->cb_kraj->setFocus();
    const QStringList expected{"cb_mapiranje", "cb_prazni", "cb_izvor_1_1", "cb_izvor_2_1", "cb_izvor_2_2", "cb_izvor_3_1"};
    QStringList reached;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    // The ed_tekst fields are disabled until "(stalni tekst)" is chosen, so Tab passes them.
    QCOMPARE(reached, expected); // disabled fixed-text fields are passed over
    // Choosing fixed text enables the field right after the combo, and Tab reaches it next.
    choose("cb_izvor_5_1", "(stalni tekst)");
    m_window->findChild<QComboBox *>("cb_izvor_5_1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), "ed_tekst_5_1");

    // Every Alt key of the window reaches one control.
    QStringList keys;
    // The lowercased character after the first '&', or a null QChar when there is none or the '&'
    // is last.
    const auto keyOf = [](const QString &text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    // A label's key counts only if it has a buddy to give focus to.
    for (const QLabel *label : m_window->findChildren<QLabel *>())
        if (const QChar key = keyOf(label->text()); !key.isNull() && label->buddy())
            keys << key;
    for (const QAbstractButton *button : m_window->findChildren<QAbstractButton *>())
        if (const QChar key = keyOf(button->text()); !key.isNull())
            keys << key;
    QVERIFY(keys.size() > 10);
    // The set is as large as the list only if no key appears twice.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

void TestTableImportWindow::wheelScrollsThePanelPastUnfocusedChoices()
{
    const QString path = m_home->path() + "/ozujak.csv";
    QVERIFY(writeFile(path, kMarch));
    typePath(path);
    mapMarch();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    for (const QString name : {"cb_izvor_3_1", "cb_valuta_5_1"}) {
        auto *combo = m_window->findChild<QComboBox *>(name);
        const QString chosen = combo->currentText();
        m_window->ed_naziv->setFocus();
        // The wheel over a combo without focus leaves its choice alone, so scrolling the panel
        // cannot change a mapping by chance.
        turnWheelOver(combo);
        QCOMPARE(combo->currentText(), chosen);
        combo->setFocus();
        // Once the combo has focus, the same wheel turn changes its choice.
        turnWheelOver(combo);
        QVERIFY2(combo->currentText() != chosen, qPrintable(name)); // a chosen combo still takes the wheel
    }
}

QTEST_MAIN(TestTableImportWindow)
#include "tst_tableimportwindow.moc"
