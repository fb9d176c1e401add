/*
 * Tests the print controls of the entry window: the combo choosing the print option, the combo
 * choosing the range, the two running number edits, and the PrintRequest sent when the print
 * button is clicked. PrintFixture swaps template loading for a recorder of file names and collects
 * every printRequested signal, so the tests produce no report. It picks company 0 and book 0 and
 * writes the given running numbers into column 0 of the book, one per row from row 1. Message
 * boxes go through MessageBoxAnswerer, whose recorded texts the tests compare.
 */
#include "combos.h"
#include "entryfixture.h"
#include "runningnumberedit.h"
#include "windowsupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace {

// The goods book of company "Alfa d.o.o." open, its entries numbered as given.
struct PrintFixture : EntryFixture {
    // The grid gets one row more than there are numbers: row r holds numbers[r - 1], and row 0 is
    // left as it is.
    explicit PrintFixture(const QStringList &numbers = {})
    {
        // Records only the file name, without its folder, and always reports success.
        entry.setReportTemplateLoader([this](const QString &path, QString &) {
            loaded << QFileInfo(path).fileName();
            return true;
        });
        QObject::connect(&entry, &Tfr_nk_00::printRequested, &entry,
                         [this](const PrintRequest &request) { requests << request; });
        pick(entry.cb_drustva, 0);
        pick(entry.cb_nk, 0);
        // With no numbers the book is left untouched, which is how a book without entries is
        // tested.
        if (numbers.isEmpty())
            return;
        book.edit([&](TextGrid &grid) {
            grid.setRowCount(static_cast<int>(numbers.size()) + 1);
            for (int row = 1; row < grid.rowCount(); ++row)
                grid.setCell(0, row, numbers[row - 1]);
        });
    }

    // Range option 2 prints by running numbers; option 0 prints the whole book and option 1 the
    // selected entry.
    void printRange(double from, double to)
    {
        entry.cb_ispis_od->setCurrentIndex(2);
        entry.ce_ispis_od->setValue(from);
        entry.ce_ispis_do->setValue(to);
        entry.bt_ispis->click();
    }

    // Template file names, in load order, starting with the load done while the window was built.
    QStringList loaded;
    // One element per printRequested signal.
    QList<PrintRequest> requests;
};

// Inclusive on both ends: numbersFrom(1, 3) gives "1", "2", "3", and a first value above the last
// gives an empty list.
QStringList numbersFrom(int first, int last)
{
    QStringList numbers;
    for (int n = first; n <= last; ++n)
        numbers << QString::number(n);
    return numbers;
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theControlsStartAsTheyShould()
    {
        EntryFixture fixture;
        Tfr_nk_00 &entry = fixture.entry;
        // No print option is chosen at first, so the placeholder text shows.
        QCOMPARE(entry.findChild<QComboBox *>(QStringLiteral("cb_ispis"))->currentIndex(), -1);
        QCOMPARE(entry.cb_ispis->placeholderText(), QStringLiteral("Odabrati..."));
        QCOMPARE(entry.cb_ispis->itemText(1), QStringLiteral("vodoravni ispis"));
        QCOMPARE(entry.findChild<QComboBox *>(QStringLiteral("cb_ispis_od"))->currentIndex(), 0);
        QCOMPARE(entry.findChild<QLabel *>(QStringLiteral("Label57"))->text(), QStringLiteral("Ispis"));
        // Both edits start at 1, shown as "1" with no decimals.
        for (const char *name : {"ce_ispis_od", "ce_ispis_do"}) {
            auto *edit = entry.findChild<RunningNumberEdit *>(QLatin1String(name));
            QCOMPARE(edit->value(), 1.0);
            QCOMPARE(edit->text(), QStringLiteral("1"));
        }
    }

    // The range and its running numbers stand in the status bar: they get the
    // height their text needs, so that "ispis cijele knjige" is not cut below.
    void theRangeControlsAreNotSqueezed()
    {
        EntryFixture fixture;
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.entry));
        for (QWidget *control : {static_cast<QWidget *>(fixture.entry.cb_ispis_od),
                                 static_cast<QWidget *>(fixture.entry.ce_ispis_od),
                                 static_cast<QWidget *>(fixture.entry.ce_ispis_do)}) {
            QVERIFY2(control->height() >= control->sizeHint().height(), qPrintable(control->objectName()));
            // The bottom edge must also lie inside the parent, not only the height.
            QVERIFY2(control->geometry().bottom() < control->parentWidget()->height(), qPrintable(control->objectName()));
        }
    }

    // "vodoravni ispis" and "ispis odabranog zapisa" are shown whole.
    void thePrintCombosAreWideEnoughForTheirItems()
    {
        EntryFixture fixture;
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.entry));
        for (QComboBox *combo : {static_cast<QComboBox *>(fixture.entry.cb_ispis),
                                 static_cast<QComboBox *>(fixture.entry.cb_ispis_od)}) {
            QVERIFY2(combo->width() >= combo->sizeHint().width(), qPrintable(combo->objectName()));
        }
    }

    // Trace: building the window loads hrz_00; book 18 loads rcn_00; options 1, 0, 1 load vrt_00,
    // hrz_00, vrt_00; picking book 18 again reloads rcn_00, and returning to book 0 with option 1
    // still chosen loads vrt_00.
    void templatesFollowTheBookAndTheOption()
    {
        PrintFixture fixture;
        QCOMPARE(fixture.loaded, QStringList{"hrz_00.rtm"});
        pick(fixture.entry.cb_nk, 18);
        pick(fixture.entry.cb_ispis, 1);
        pick(fixture.entry.cb_ispis, 0);
        pick(fixture.entry.cb_ispis, 1);
        pick(fixture.entry.cb_nk, 18);
        pick(fixture.entry.cb_nk, 0);
        QCOMPARE(fixture.loaded, (QStringList{"hrz_00.rtm", "rcn_00.rtm", "vrt_00.rtm", "hrz_00.rtm", "vrt_00.rtm",
                                              "rcn_00.rtm", "vrt_00.rtm"}));
    }

    void nothingPrintsWithoutCompanyOrBook()
    {
        EntryFixture fixture;
        MessageBoxAnswerer answerer;
        // The first click finds no company; once a company is picked, the second click finds no
        // book.
        fixture.entry.bt_ispis->click();
        pick(fixture.entry.cb_drustva, 0);
        fixture.entry.bt_ispis->click();
        QCOMPARE(answerer.texts, (QStringList{"Nije odabrano drustvo. Provjerite.",
                                              "Nije odabrana nadzorna knjiga. Provjerite."}));
    }

    void theWholeBookAndTheSelectedEntry()
    {
        PrintFixture fixture(numbersFrom(1, 10));
        // Default option 0 prints the whole book: it starts at row 1 and has 10 entries.
        fixture.entry.bt_ispis->click();
        // Selects row 4, whose running number is 4; option 1 then prints that entry alone.
        fixture.selection.setCurrentIndex(fixture.book.index(4, 2), QItemSelectionModel::ClearAndSelect);
        fixture.entry.cb_ispis_od->setCurrentIndex(1);
        fixture.entry.bt_ispis->click();
        QCOMPARE(fixture.requests.size(), 2);
        QCOMPARE(fixture.requests[0].first, 1);
        QCOMPARE(fixture.requests[0].count, 10);
        QCOMPARE(fixture.requests[0].titleLine,
                 QStringLiteral("Nadzorna knjiga - trgovina robom, uvoz - %1. godina").arg(QDate::currentDate().year()));
        // A name alone: where it goes is the save dialog's choice.
        QCOMPARE(fixture.requests[0].pdfName,
                 QStringLiteral("100_%1_roba_uvoz_v_10.pdf").arg(QDate::currentDate().year()));
        QCOMPARE(fixture.requests[1].first, 4);
        QCOMPARE(fixture.requests[1].count, 1);
    }

    // A book without entries prints no empty entry: its heading says it has none.
    void aBookWithoutEntriesPrintsNoEntry()
    {
        PrintFixture fixture;
        // Options 0 and 1 each still send a request, with a count of zero.
        for (const int option : {0, 1}) {
            fixture.entry.cb_ispis_od->setCurrentIndex(option);
            fixture.entry.bt_ispis->click();
        }
        QCOMPARE(fixture.requests.size(), 2);
        for (const PrintRequest &request : fixture.requests)
            QCOMPARE(request.count, 0);
    }

    void aRangeOfRunningNumbers_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("endRow");
        // "first" and "endRow" are grid rows and "count" is the number of entries printed; with
        // numbers 1 to 10 the row equals the number.
        QTest::newRow("3 to 5") << numbersFrom(1, 10) << 3.0 << 5.0 << 3 << 3 << 5;
        // "from" 2.5 looks up 2 and "to" 3.5 looks up 4, giving rows 2 to 4, which is three
        // entries.
        QTest::newRow("2.5 looks up 2, 3.5 looks up 4") << numbersFrom(1, 10) << 2.5 << 3.5 << 2 << 3 << 4;
        // Without 4, the rows hold 1, 2, 3, 5 … 14, so 14 sits on row 13; 3 to 14 covers rows 3 to
        // 13, eleven entries, because 4 is not matched inside "14".
        QTest::newRow("4 is not 14") << QStringList{"1", "2", "3"} + numbersFrom(5, 14) << 3.0 << 14.0 << 3 << 11 << 13;
    }

    void aRangeOfRunningNumbers()
    {
        QFETCH(QStringList, numbers);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, endRow);
        PrintFixture fixture(numbers);
        fixture.printRange(from, to);
        QCOMPARE(fixture.requests.size(), 1);
        QCOMPARE(fixture.requests[0].first, first);
        QCOMPARE(fixture.requests[0].count, count);
        // After the print, the current index is on column 0 of the range's last row.
        QCOMPARE(fixture.selection.currentIndex(), fixture.book.index(endRow, 0));
    }

    // Typed "do" first, then "od": no entry lies between them, and no empty page is printed.
    void aRangeWithoutEntriesSaysSo()
    {
        PrintFixture fixture(numbersFrom(1, 10));
        MessageBoxAnswerer answerer;
        fixture.printRange(6, 4);
        // The message quotes the bounds as they were typed, "od" first.
        QCOMPARE(answerer.texts, QStringList{"Raspon od 6 do 4 ne sadrži nijedan zapis. Provjerite."});
        QVERIFY(fixture.requests.isEmpty());
    }

    void aRunningNumberNotInTheBookStopsThePrint()
    {
        PrintFixture fixture(QStringList{"1", "2", "3"} + numbersFrom(5, 14));
        MessageBoxAnswerer answerer;
        // 6 is in the book but 4 is not, and a single missing bound stops the print.
        fixture.printRange(4, 6);
        QCOMPARE(answerer.texts, QStringList{"Nepravilan unos rednih brojeva \"od\" i \"do\". Provjerite."});
        QVERIFY(fixture.requests.isEmpty());
    }

    void theBoundsFollowTheRunningNumbers()
    {
        // Rows 1 to 10 hold running numbers 3 to 12.
        PrintFixture fixture(numbersFrom(3, 12));
        Tfr_nk_00 &entry = fixture.entry;
        entry.ce_ispis_od->setValue(40);
        // Entering "od" clamps 40 down to 12, the largest number in the book.
        entry.ce_ispis_odEnter();
        QCOMPARE(entry.ce_ispis_od->value(), 12.0);
        entry.ce_ispis_od->setValue(7);
        entry.ce_ispis_odExit();
        entry.ce_ispis_doEnter();
        // Entering "do" after "od" was set to 7 puts "do" one number after it.
        QCOMPARE(entry.ce_ispis_do->value(), 8.0);
        entry.ce_ispis_do->setValue(1000);
        // "do" is clamped to the largest number, both in value and in text.
        QCOMPARE(entry.ce_ispis_do->value(), 12.0);
        QCOMPARE(entry.ce_ispis_do->text(), QStringLiteral("12"));
        // "od" on the last entry: "do" still stays on a number the book has.
        entry.ce_ispis_od->setValue(12);
        entry.ce_ispis_odExit();
        entry.ce_ispis_doEnter();
        entry.ce_ispis_do->setValue(1000);
        // Here "do" stays on 12 rather than the 13 that "od" plus one would give.
        QCOMPARE(entry.ce_ispis_do->value(), 12.0);
    }

    void aRunningNumberThatIsNoNumberKeepsTheBounds()
    {
        PrintFixture fixture({QStringLiteral("1"), QStringLiteral("x")});
        MessageBoxAnswerer answerer;
        fixture.entry.ce_ispis_od->setValue(50);
        fixture.entry.ce_ispis_odEnter();
        // The number "x" cannot be read, so a message is shown; QTRY_COMPARE retries until the
        // message has been recorded or it times out.
        QTRY_COMPARE(answerer.texts, QStringList{"Cell does not contain a float value"});
        // Because the bounds could not be read, 50 is kept unclamped.
        QCOMPARE(fixture.entry.ce_ispis_od->value(), 50.0);
    }

    // The focus goes into "od" and on to "do" while a running number is "3a":
    // the fault is told once, every OK leaves the fields usable, and it is
    // told again only after the book has changed.
    void aRunningNumberThatIsNoNumberIsToldOnce()
    {
        PrintFixture fixture({QStringLiteral("1"), QStringLiteral("3a")});
        Tfr_nk_00 &entry = fixture.entry;
        entry.show();
        // The window must be active for the focus changes below to reach the edits.
        entry.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&entry));
        MessageBoxAnswerer answerer;
        // Focus entering "od" tells the fault for the first time.
        entry.ce_ispis_od->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(answerer.texts.size(), 1);
        // The window is activated again after the message box, and focus goes back into "od".
        entry.activateWindow();
        entry.ce_ispis_od->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(entry.ce_ispis_od->hasFocus());
        entry.ce_ispis_od->selectAll();
        QTest::keyClicks(entry.ce_ispis_od, QStringLiteral("2"));
        QTest::keyClick(entry.ce_ispis_od, Qt::Key_Tab);
        // Moving on to "do" with the book unchanged must not repeat the message.
        entry.ce_ispis_do->setFocus(Qt::TabFocusReason);
        QTest::qWait(100);
        QCOMPARE(answerer.texts, QStringList{"Cell does not contain a float value"});
        QCOMPARE(entry.ce_ispis_od->value(), 2.0);

        // Changing row 2 counts as a change of the book, so the fault is told again.
        fixture.book.setCell(0, 2, QStringLiteral("3b"));
        entry.ce_ispis_od->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(answerer.texts.size(), 2);
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
