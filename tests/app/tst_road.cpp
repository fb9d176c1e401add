/*
 * Follows one entry through the real windows to the saved book file. The start button opens the
 * entry window, and the companies register names the first company. Choosing a year, company and
 * book then opens the book view, where an entry is added, cleared, shown again from its selected
 * row and saved. Checking the saved bytes ties that whole path to the file format.
 */
#include "bookgrid.h"
#include "combos.h"
#include "fieldwidgets.h"
#include "program.h"
#include "testsupport.h"
#include "windowsupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

// The road of one entry through the real windows: start window, register,
// entry window, book view, and the book file at the end.
class TestRoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneEntryFromStartToFile();
};

void TestRoad::oneEntryFromStartToFile()
{
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    program.start.show();
    QTest::mouseClick(program.start.bt_nk1, Qt::LeftButton);
    QVERIFY(program.entry.isVisible());

    auto *register_ = program.companies.findChild<QTableView *>("sg_drustva");
    QVERIFY(register_);
    QCOMPARE(register_->model()->index(1, 0).data().toString(), "100");
    // Row 0 is the header; row 1 holds the first company, with code 100 in column 0, and column 1
    // gets its name.
    register_->model()->setData(register_->model()->index(1, 1), "Alfa d.o.o.");
    QTest::mouseClick(program.companies.findChild<QPushButton *>("bt_spremi"), Qt::LeftButton);
    // Saving the register fills the entry window's company list with that one company.
    QCOMPARE(program.entry.cb_drustva->count(), 1);

    program.entry.se_godina->setValue(2012);
    pick(program.entry.cb_drustva, 0);
    pick(program.entry.cb_nk, 0);
    QVERIFY(program.bookView.isVisible());
    QCOMPARE(program.bookView.windowTitle(), "Alfa d.o.o. - NK - trgovina robom, uvoz - 2012");

    program.entry.findChild<DateField *>("p_roba_1")->setDate(QDate(2012, 4, 2));
    program.entry.findChild<QLineEdit *>("p_roba_3")->setText("Partner d.o.o.");
    QTest::mouseClick(program.entry.bt_dodaj, Qt::LeftButton);
    // The new entry becomes row 1, the first after the header.
    QCOMPARE(program.bookView.currentRow(), 1);
    QTest::mouseClick(program.entry.bt_isprazni, Qt::LeftButton);
    QVERIFY(program.entry.findChild<QLineEdit *>("p_roba_3")->text().isEmpty());

    // Selecting the row in the book view shows it in the fields.
    program.bookView.sg_nk->setCurrentIndex(program.book.index(1, 6));
    QCOMPARE(program.entry.findChild<QLineEdit *>("p_roba_3")->text(), "Partner d.o.o.");
    QCOMPARE(program.entry.statusText(0), "R. br.: 1");

    // Ending the program with the book unsaved asks; Odustani keeps it running.
    {
        MessageBoxAnswerer answerer({"Odustani"});
        // close returns false because the unsaved-book question was answered with Odustani.
        QVERIFY(!program.start.close());
        QCOMPARE(answerer.texts, QStringList{"Knjiga je promijenjena. Spremiti promjene?"});
    }
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);

    // The file name is built from company code 100, year 2012 and the goods book kind.
    QFile book(program.entry.folders().dataFolder() + "/100_2012_roba_uvoz_v_10.txt");
    QVERIFY(book.open(QIODevice::ReadOnly));
    const QByteArray bytes = book.readAll();
    QVERIFY(bytes.startsWith("14,2\r\ncw 0,40\r\n"));
    // After the fixed header lines, row 1 is written as column,row,value lines: running number 1
    // in column 0, the date in column 1 and the partner in column 3.
    QVERIFY(bytes.endsWith("13,0,Podaci o zemlji podrijetla robe\r\n0,1,1\r\n1,1,02.04.2012\r\n3,1,Partner d.o.o.\r\n"));
    // With nothing left unsaved, closing now succeeds without a question.
    QVERIFY(program.start.close());
}

QTEST_MAIN(TestRoad)
#include "tst_road.moc"
