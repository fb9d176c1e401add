/*
 * Exercises the entry window's export command, which writes the open book to an .xlsx file the
 * user chooses. Each test builds a temporary documents folder, an output folder and a fresh entry
 * fixture whose company lookup knows only company 100. FileDialogAnswerer supplies and records the
 * save dialogs, and MessageBoxAnswerer records the messages. The written workbook is read back
 * with readXlsx so its cells and formats can be checked.
 */
#include "combos.h"
#include "entryfixture.h"
#include "testsupport.h"
#include "fieldwidgets.h"
#include "windowsupport.h"
#include "xlsxsupport.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class TestExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void izvozStandsBesideIspis();
    void unsavedRowsGoOutAndTheBookFileStays();
    void nothingChosenStopsBeforeTheDialog_data();
    void nothingChosenStopsBeforeTheDialog();
    void unwritableFolderGivesAMessageAndNoFile();
    void existingFileIsReplacedOnlyWhenTheUserSays();
    void theFolderLastSavedIntoIsOfferedNext();

private:
    void openGoodsBook();
    void addEntry();
    void clickIzvoz() { QTest::mouseClick(m_entry->bt_izvoz, Qt::LeftButton); }

    std::unique_ptr<TempDocuments> m_documents;
    std::unique_ptr<EntryFixture> m_fixture;
    Tfr_nk_00 *m_entry = nullptr;
    std::unique_ptr<QTemporaryDir> m_out; // where the user saves
};

void TestExport::init()
{
    m_documents = std::make_unique<TempDocuments>();
    m_out = std::make_unique<QTemporaryDir>();
    m_fixture = std::make_unique<EntryFixture>();
    m_entry = &m_fixture->entry;
    // Only company number 100 gets the three address lines; any other number gets none.
    m_entry->setCompanyLinesLookup([](const QString &number) {
        return number == "100" ? CompanyLines{"Alfa d.o.o.", "Ilica 1", "Zagreb"} : CompanyLines{};
    });
}

void TestExport::cleanup()
{
    // The fixture goes first, then the documents folder, then the output folder.
    m_fixture.reset();
    m_documents.reset();
    m_out.reset();
}

void TestExport::openGoodsBook()
{
    m_entry->se_godina->setValue(2012);
    pick(m_entry->cb_drustva, 0);
    pick(m_entry->cb_nk, 0);
}

void TestExport::addEntry()
{
    // One goods entry: a date, a partner, USD, an amount of 1500, a click on the button beside the
    // amount field, then add.
    m_entry->findChild<DateField *>("p_roba_1")->setDate(QDate(2012, 3, 15));
    m_entry->findChild<QLineEdit *>("p_roba_3")->setText("Škoda d.d.");
    pick(m_entry->cb_valute, m_entry->cb_valute->findText("USD (840)"));
    m_entry->findChild<AmountEdit *>("p_roba_5")->setValue(1500);
    QTest::mouseClick(m_entry->findChild<QToolButton *>("b_p_roba_5"), Qt::LeftButton);
    QTest::mouseClick(m_entry->bt_dodaj, Qt::LeftButton);
}

void TestExport::izvozStandsBesideIspis()
{
    // The export button lives inside the command bar and stays hidden until a book is open.
    QCOMPARE(m_entry->bt_izvoz, m_entry->bg_komande->findChild<QPushButton *>("bt_izvoz"));
    QCOMPARE(m_entry->bt_izvoz->text(), "I&zvoz"); // Alt+Z
    QCOMPARE(m_entry->bt_izvoz->toolTip(), "Izvoz nadzorne knjige u tablicu (.xlsx)");
    QVERIFY(!m_entry->bt_izvoz->isVisible());

    openGoodsBook();
    QVERIFY(m_entry->bt_izvoz->isVisible());
    QCOMPARE(m_entry->bt_izvoz->y(), m_entry->bt_ispis->y());
    // It sits directly right of bt_ispis on the same row.
    QCOMPARE(m_entry->bt_izvoz->x(), m_entry->bt_ispis->x() + m_entry->bt_ispis->width());
    // The whole command bar fits the window as created.
    QVERIFY(m_entry->bt_izvoz->mapTo(m_entry, QPoint(m_entry->bt_izvoz->width(), 0)).x() <= m_entry->width());
}

void TestExport::unsavedRowsGoOutAndTheBookFileStays()
{
    openGoodsBook();
    addEntry();
    QVERIFY(m_entry->bookChanged());
    const QString path = m_out->filePath("knjiga.xlsx");
    FileDialogAnswerer dialogs({path});
    MessageBoxAnswerer messages;
    clickIzvoz();

    // The first dialog offers the documents folder and a name built from company, year and book.
    QCOMPARE(dialogs.offered, QStringList{m_documents->path() + "/100_2012_roba_uvoz_v_10.xlsx"});
    QCOMPARE(messages.texts, QStringList{"Nadzorna knjiga je izvezena u " + QDir::toNativeSeparators(path)});
    const XlsxWorkbook book = readXlsx(path);
    QCOMPARE(book.sheetNames, QStringList{"NK - trgovina robom, uvoz"});
    // Rows 1 and 3 hold the first and third company lines from the lookup, row 5 the title, row 7
    // the column titles and row 8 the first entry.
    QCOMPARE(book.cells.value("A1").value, "Alfa d.o.o.");
    QCOMPARE(book.cells.value("A3").value, "Zagreb");
    QCOMPARE(book.cells.value("A5").value, "Nadzorna knjiga - trgovina robom, uvoz - 2012. godina");
    QCOMPARE(book.cells.value("A7").value, "R. br.");
    QCOMPARE(book.cells.value("A8").value, "1");
    // The date is stored as a spreadsheet serial day number: 15 March 2012 is 40983 in the 1900
    // date system.
    QCOMPARE(book.cells.value("B8").value, "40983");
    QCOMPARE(book.cells.value("D8").value, "Škoda d.d.");
    QCOMPARE(book.cells.value("F8").value, "1500");
    // The amount cell's number format carries the chosen currency code.
    QCOMPARE(book.styleOf("F8").numberFormat, R"(#,##0.00 "USD")");

    // Export writes nothing to the book file and leaves the book marked as changed.
    QVERIFY(!QFile::exists(m_fixture->bookPath("100", 2012, 0)));
    QVERIFY(m_entry->bookChanged());
}

void TestExport::nothingChosenStopsBeforeTheDialog_data()
{
    QTest::addColumn<bool>("companyChosen");
    QTest::addColumn<QString>("message");

    QTest::newRow("no company") << false << "Nije odabrano drustvo. Provjerite.";
    QTest::newRow("no book") << true << "Nije odabrana nadzorna knjiga. Provjerite.";
}

void TestExport::nothingChosenStopsBeforeTheDialog()
{
    QFETCH(bool, companyChosen);
    QFETCH(QString, message);

    FileDialogAnswerer dialogs({m_out->filePath("knjiga.xlsx")});
    MessageBoxAnswerer messages;
    if (companyChosen) {
        // A template that cannot be read leaves the command bar shown and no
        // book open.
        pick(m_entry->cb_drustva, 0);
        QVERIFY(QFile::remove(m_entry->folders().templatePath(*bookKind(0))));
    }
    pick(m_entry->cb_nk, 0);
    QVERIFY(m_entry->bt_izvoz->isVisible());
    // Messages from picking are dropped, so only the export's own message is compared.
    messages.texts.clear();
    clickIzvoz();

    QCOMPARE(messages.texts, QStringList{message});
    // Export stops before any save dialog is shown, and nothing reaches the output folder.
    QVERIFY(dialogs.offered.isEmpty());
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void TestExport::unwritableFolderGivesAMessageAndNoFile()
{
    openGoodsBook();
    QFile file(m_out->filePath("datoteka.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The chosen path runs through a regular file, so no folder can exist there and the write
    // fails.
    const QString path = m_out->filePath("datoteka.txt/knjiga.xlsx");
    FileDialogAnswerer dialogs({path});
    MessageBoxAnswerer messages;
    clickIzvoz();

    QCOMPARE(messages.texts, QStringList{"Izvoz nije uspio: datoteku " + QDir::toNativeSeparators(path)
                                         + " nije moguće zapisati. Provjerite postoji li mapa i smije li se u nju "
                                           "pisati."});
    // Afterwards the output folder holds only that file, still empty.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"datoteka.txt"});
    QCOMPARE(file.size(), 0);
}

void TestExport::existingFileIsReplacedOnlyWhenTheUserSays()
{
    openGoodsBook();
    addEntry();
    const QString path = m_out->filePath("knjiga.xlsx");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("stara tablica");
    old.close();
    const QString question = "Datoteka " + QDir::toNativeSeparators(path) + " već postoji. Zamijeniti je?";
    {
        // "Ne" brings the dialog back; cancelling it writes nothing.
        FileDialogAnswerer dialogs({path});
        MessageBoxAnswerer messages({"Ne"});
        clickIzvoz();
        // Two dialogs were opened: after Ne the dialog comes back, and the second finds no answer
        // left.
        QCOMPARE(dialogs.offered.size(), 2);
        QCOMPARE(messages.texts, QStringList{question});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), "stara tablica");
        old.close();
    }
    FileDialogAnswerer dialogs({path});
    MessageBoxAnswerer messages({"Da"});
    clickIzvoz();
    QCOMPARE(messages.texts.value(0), question);
    // After Da, the old bytes are replaced by a workbook holding the new entry.
    QCOMPARE(readXlsx(path).cells.value("D8").value, "Škoda d.d.");
}

// Documents the first time, then where the user saved last, unless that
// folder is gone meanwhile; never the program's hidden data folder.
void TestExport::theFolderLastSavedIntoIsOfferedNext()
{
    openGoodsBook();
    addEntry();
    const QString name = "100_2012_roba_uvoz_v_10.xlsx";
    const QString chosen = m_out->filePath("Klijenti/Alfa");
    QVERIFY(QDir().mkpath(chosen));
    MessageBoxAnswerer messages;
    // Two answers serve the first two exports; the third dialog finds none, so only two success
    // messages follow.
    FileDialogAnswerer dialogs({chosen + "/ozujak.xlsx", chosen + "/travanj.xlsx"});
    clickIzvoz();
    clickIzvoz();
    QVERIFY(QDir(chosen).removeRecursively());
    clickIzvoz();

    QCOMPARE(dialogs.offered,
             QStringList({m_documents->path() + "/" + name, chosen + "/" + name, m_documents->path() + "/" + name}));
    QCOMPARE(messages.texts.size(), 2);
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
