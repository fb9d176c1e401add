/*
 * Checks the program on a machine whose locale writes numbers with a decimal comma. The test
 * binary has two roles, chosen in main(). Run plainly, it executes the QTest slots. Started with
 * kChildSwitch set, it runs runExportingCopy, which enters goods entries, saves the book and
 * exports it. The parent test starts that copy under hr_HR.UTF-8 and waits for it to end, then
 * checks the workbook's raw XML and compares every cell with the saved book through expectedText.
 * A second test checks that Qt's own dialogs show Croatian texts.
 */
#include "cellfile.h"
#include "fieldwidgets.h"
#include "programsupport.h"
#include "sheettable.h"
#include "startup.h"
#include "testsupport.h"
#include "xlsxsupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QToolBar>
#include <QToolButton>

#include <clocale>
#include <string_view>

namespace {

// Set only by this test for the copy it starts: the path to export to.
constexpr char kChildSwitch[] = "NK_TEST_CROATIAN_MACHINE_EXPORT";
// Book row r is compared with sheet row kTableTop + r, so the book's title row 0 lands on sheet
// row 6.
constexpr int kTableTop = 6; // sheet rows above the column titles

// Each call fills the form's fields and adds one row to the open book with bt_dodaj; b_p_roba_5 is
// clicked after the amount is set and before p_roba_7 gets the commission.
void addGoodsEntry(Program &program, const QDate &date, const QString &partner, double value, double commission)
{
    program.entry.findChild<DateField *>("p_roba_1")->setDate(date);
    program.entry.findChild<QLineEdit *>("p_roba_3")->setText(partner);
    program.entry.findChild<AmountEdit *>("p_roba_5")->setValue(value);
    QTest::mouseClick(program.entry.findChild<QToolButton *>("b_p_roba_5"), Qt::LeftButton);
    program.entry.findChild<AmountEdit *>("p_roba_7")->setValue(commission);
    QTest::mouseClick(program.entry.bt_dodaj, Qt::LeftButton);
}

// The copy, started with the machine's locale in its environment as a
// Croatian desktop sets it: the program starts as main() starts it, a user
// adds entries with decimals, saves the book and exports it.
int runExportingCopy(QApplication &application, const QString &exportPath)
{
    // The application object was built in main(), so the C library's decimal point now reflects
    // the environment; a comma here proves the copy really runs under hr_HR, without which the
    // test would pass for the wrong reason.
    if (std::localeconv()->decimal_point != std::string_view(","))
        qFatal("the application object did not take hr_HR.UTF-8 from the environment");
    prepareApplication(application);
    // prepareApplication must set the C number format back to a decimal point; qFatal ends the
    // copy abnormally, which the parent's exit-status check reports.
    if (std::localeconv()->decimal_point != std::string_view("."))
        qFatal("the C library still writes numbers with a decimal comma");
    prepareProgramFolder();
    Program program;
    nameFirstCompany(program, QStringLiteral("Čakovečki mlinovi d.d."));
    openGoodsBook(program);
    // Both dates fall in 2012, the year whose book file the parent loads, and both amounts have
    // fractional parts, which the decimal comma would affect.
    addGoodsEntry(program, QDate(2012, 3, 15), QStringLiteral("Škoda d.d."), 9999.99, 2.5);
    addGoodsEntry(program, QDate(2012, 12, 31), QStringLiteral("Đurđević Žagar S.r.l."), 1234567.8, 0.01);
    // The book is saved before the export so the parent can read the saved file and compare it
    // with the workbook.
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    // Both answerers must exist before the click, because the export's file dialog and message box
    // open during it; the file dialog is answered with exportPath.
    MessageBoxAnswerer messages;
    FileDialogAnswerer dialogs({exportPath});
    QTest::mouseClick(program.entry.bt_izvoz, Qt::LeftButton);
    // The result is 0 only if exactly one message box appeared and its text names exportPath; a
    // different text or an extra box gives 1, which the parent's exit-code check reports.
    return messages.texts == QStringList{QStringLiteral("Nadzorna knjiga je izvezena u ") + exportPath} ? 0 : 1;
}

// What the import's reader gives back for a book cell (see the export's read
// back test): dates in the program's one form, amounts and running numbers
// as numbers with a decimal comma and without their currency.
QString expectedText(const QString &cell, int column, int row)
{
    // Row 0 holds the column titles, which the reader gives back as they are.
    if (row == 0)
        return cell;
    if (column == 0)
        return cell;
    // For amount columns, the text before the first space is kept, dropping a currency such as "
    // EUR", and the thousands dots are removed. Trailing zeros after the comma and then a bare
    // trailing comma are cut. For example, "9.999,99 EUR" becomes "9999,99", "2,50" becomes "2,5"
    // and "100,00" becomes "100".
    if (column == 5 || column == 7) {
        QString number = cell.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('.'));
        // The check for a comma keeps the zeros of a whole number: "1000" stays "1000".
        while (number.endsWith(QLatin1Char('0')) && number.contains(QLatin1Char(',')))
            number.chop(1);
        if (number.endsWith(QLatin1Char(',')))
            number.chop(1);
        return number;
    }
    // Every other column is expected in the sheet exactly as the book stores it.
    return cell;
}

} // namespace

class TestCroatianMachine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exportUnderCroatianLocaleReadsBack();
    void qtDialogsSpeakCroatian();
};

// The program started under hr_HR.UTF-8 (decimal comma): its workbook opens
// and every cell reads back through the import's reader.
void TestCroatianMachine::exportUnderCroatianLocaleReadsBack()
{
    // Both temporary folders are in place before the copy starts; the copy inherits this process's
    // environment, so it writes into the same data home that loadCellFile reads below.
    const TempDataHome home;
    const TempDocuments documents;
    const QString exportPath = documents.path() + QStringLiteral("/knjiga.xlsx");
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildSwitch, exportPath);
    // LC_ALL overrides every LC_* category inherited from the parent, so the copy gets the decimal
    // comma even if the machine sets LC_NUMERIC.
    environment.insert("LANG", "hr_HR.UTF-8");
    environment.insert("LC_ALL", "hr_HR.UTF-8");
    copy.setProcessEnvironment(environment);
    // The copy's stderr, including any qFatal text, appears in this test's output.
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The copy is this same binary; kChildSwitch in its environment makes its main() run
    // runExportingCopy instead of the tests.
    copy.start(QCoreApplication::applicationFilePath(), {});
    // The copy gets up to 240000 ms, four minutes, to start, add the entries, save and export.
    QVERIFY(copy.waitForFinished(240000));
    QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy.exitCode(), 0);

    // The raw sheet XML must hold numbers and margins with a decimal point, whatever the locale;
    // its first 600 bytes are printed on failure.
    const QByteArray sheetXml = xlsxParts(exportPath).value("xl/worksheets/sheet1.xml");
    QVERIFY2(sheetXml.contains("<v>9999.99</v>"), sheetXml.left(600).constData());
    QVERIFY2(sheetXml.contains(R"(<pageMargins left="0.7" right="0.7")"), sheetXml.left(600).constData());

    TextGridModel book(80);
    QString error;
    // The saved book is read directly, so its cells keep their stored texts such as "9.999,99
    // EUR", which expectedText turns into what the sheet reader returns.
    QVERIFY2(loadCellFile(book, AppFolders(MapaSustava()).bookFilePath("100", 2012, *bookKind(0)), error),
             qPrintable(error));
    QCOMPARE(book.cell(5, 1), QStringLiteral("9.999,99 EUR"));
    QCOMPARE(book.cell(7, 2), QStringLiteral("0,01"));
    SheetTable sheet;
    QVERIFY2(readXlsxSheet(exportPath, 0, sheet, error), qPrintable(error));
    // Sheet cell (0, 0) holds the company's name, above the table.
    QCOMPARE(sheet.text(0, 0).toString(), QStringLiteral("Čakovečki mlinovi d.d."));
    // Every book row, titles included, has exactly one sheet row, and no rows follow.
    QCOMPARE(sheet.rowCount(), kTableTop + book.rowCount());
    // The cells are compared one by one; a failure names the column, the row, the sheet's text and
    // the expected text.
    for (int row = 0; row < book.rowCount(); ++row)
        for (int column = 0; column < book.columnCount(); ++column) {
            const QString expected = expectedText(book.cell(column, row), column, row);
            QVERIFY2(sheet.text(column, kTableTop + row) == expected,
                     qPrintable(QStringLiteral("%1,%2: %3 instead of %4")
                                    .arg(column)
                                    .arg(row)
                                    .arg(sheet.text(column, kTableTop + row).toString(), expected)));
        }
    // The amounts must be numeric cells in the workbook, not text that merely reads the same.
    QVERIFY(sheet.isNumber(5, kTableTop + 1));
    QVERIFY(sheet.isNumber(7, kTableTop + 2));
}

// Qt's own windows, as the program shows them: file dialogs, the print
// preview's toolbar, message-box buttons.
void TestCroatianMachine::qtDialogsSpeakCroatian()
{
    // prepareApplication runs in this process too, so the checks below see Qt's texts as the
    // program shows them after its start-up.
    QVERIFY(prepareApplication(*qApp));

    QFileDialog files(nullptr, QStringLiteral("Spremi PDF"));
    // Qt's own dialog is required, since only it has widgets named lookInLabel, fileNameLabel and
    // buttonBox; with a native dialog, findChild would return null.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(files.findChild<QLabel *>("lookInLabel")->text(), QStringLiteral("Pogledaj u:"));
    QCOMPARE(files.findChild<QLabel *>("fileNameLabel")->text(), QStringLiteral("&Ime datoteke:"));
    const QDialogButtonBox *buttons = files.findChild<QDialogButtonBox *>("buttonBox");
    QCOMPARE(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Spremi"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Odustani"));

    QPrinter printer;
    QPrintPreviewDialog preview(&printer);
    QStringList englishTips;
    // Separators are skipped, and any action whose text is still one of Qt's English defaults is
    // collected, so a failure lists the untranslated ones.
    for (const QAction *action : preview.findChild<QToolBar *>()->actions())
        if (!action->isSeparator() && QStringList{"Next page", "Previous page", "First page", "Last page", "Fit width",
                                                   "Fit page", "Zoom in", "Zoom out", "Portrait", "Landscape",
                                                   "Show single page", "Show facing pages",
                                                   "Show overview of all pages", "Print", "Page setup"}
                                           .contains(action->text()))
            englishTips << action->text();
    QCOMPARE(englishTips, QStringList());

    // The message box is built with Yes and No buttons so that both button texts can be read.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Da"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Ne"));
}

// QApplication is built before the switch is read in both roles, so the copy takes its locale from
// its environment as a real start does.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The variable is only present in the copy started by exportUnderCroatianLocaleReadsBack.
    if (qEnvironmentVariableIsSet(kChildSwitch))
        return runExportingCopy(application, qEnvironmentVariable(kChildSwitch));
    TestCroatianMachine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_croatianmachine.moc"
