/*
 * Checks how one company's year of books is laid out for printing, both through layOutYear
 * directly and through the Tfr_ispis_godine window. initTestCase must run first: it provisions the
 * program folder, then writes a book folder, one goods book file and a companies file that every
 * later test reads back through AppFolders(MapaSustava()). The members live for the whole run, and
 * m_out is a QTemporaryDir whose folder is removed when it is destroyed.
 */
#include "bookfolder.h"
#include "pagedump.h"
#include "catalogue.h"
#include "combos.h"
#include "paths.h"
#include "provisioning.h"
#include "testsupport.h"
#include "tfr_ispis_godine.h"
#include "windowsupport.h"
#include "yearprint.h"

#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// A company's year of books in one document: its contents page and its
// page numbers.
class TestYearPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void contentsAndPageNumbers();
    void cancelled();
    void theWindowWritesOnePdf();

private:
    TempDataHome m_home;
    QTemporaryDir m_out;
};

void TestYearPrint::initTestCase()
{
    const AppFolders folders(MapaSustava());
    QString error;
    QVERIFY2(provisionProgramFolder(folders, error), qPrintable(error));
    writeBookFolder(folders.dataFolder());
    // The file name carries company 100 and year 2025, the same company and year the tests below
    // ask for.
    writeBookBytes(folders.dataFolder(), QStringLiteral("100_2025_roba_izvoz_v_10.txt"), "14,2\r\n" + kGoodsHead);
    writeBookBytes(folders.programFolder(), QStringLiteral("nk_drustva_txt.txt"), kTwoCompanies);
}

void TestYearPrint::contentsAndPageNumbers()
{
    QString error;
    const std::optional<YearPrint> print =
        layOutYear(AppFolders(MapaSustava()), QStringLiteral("100"), 2025, QDate(2025, 12, 31), {}, error);
    QVERIFY2(print, qPrintable(error));
    const int total = int(print->pages.size());
    QCOMPARE(print->contents.size(), kBookKindCount);
    // The goods import book (3 entries; the cell outside its rows is no entry) and the services book (2).
    QCOMPARE(print->contents[0].entries, 3);
    // The first page is the contents page, so the first book's pages begin at page 2.
    QCOMPARE(print->contents[0].firstPage, 2);
    // A book without entries gets first page 0 and no pages of its own, but it is still listed on
    // the contents page with the placeholder text checked below.
    QCOMPARE(print->contents[1].entries, 0);
    QCOMPARE(print->contents[1].firstPage, 0);
    QCOMPARE(print->contents[2].entries, 2);
    QVERIFY(print->contents[2].firstPage > 2);
    // The services book starts on the last page: contents is page 1, goods is page 2, services is
    // page 3, which equals total.
    QCOMPARE(print->contents[2].firstPage, total); // one page each

    const QStringList contents = pageTexts(print->pages.first());
    for (const QString &text : {QStringLiteral("Metalka Čakovec d.o.o."), QStringLiteral("Čakovec"),
                                QStringLiteral("Nadzorne knjige - 2025. godina - sadržaj"),
                                QStringLiteral("NK - trgovina robom, uvoz"), QStringLiteral("nema zapisa"),
                                QStringLiteral("NK - prometa po računu u inozemstvu")})
        QVERIFY2(contents.contains(text), qPrintable(text));
    const qsizetype goods = contents.indexOf(QStringLiteral("NK - trgovina robom, uvoz"));
    // Each contents row reads as title, entry count, first page in that order, here 3 entries
    // starting on page 2.
    QCOMPARE(contents.mid(goods, 3), (QStringList{"NK - trgovina robom, uvoz", "3", "2"}));

    // Every page, the contents page included, carries a footer of the form "Stranica n od total".
    for (int number = 1; number <= total; ++number)
        QVERIFY2(pageTexts(print->pages[number - 1]).contains(QStringLiteral("Stranica %1 od %2").arg(number).arg(total)),
                 qPrintable(QString::number(number)));
    QVERIFY(pageTexts(print->pages[1]).contains("Nadzorna knjiga - trgovina robom, uvoz - 2025. godina"));
    QVERIFY(pageTexts(print->pages[1]).contains("Metalka Čakovec d.o.o."));
}

void TestYearPrint::cancelled()
{
    QString error;
    const std::optional<YearPrint> print = layOutYear(AppFolders(MapaSustava()), QStringLiteral("100"), 2025,
                                                      QDate(2025, 12, 31), [](int, int) { return false; }, error);
    QVERIFY(!print);
    // An empty error is what separates a cancel from a failure, since both give no result.
    QVERIFY(error.isEmpty());
}

void TestYearPrint::theWindowWritesOnePdf()
{
    Tfr_ispis_godine window{AppFolders(MapaSustava())};
    window.otvori();
    QCOMPARE(window.cb_drustvo->currentText(), "Metalka Čakovec d.o.o.");
    window.se_godina->setValue(2025);
    const QString path = m_out.filePath("godina.pdf");
    // Both answerers are built before the click because it opens modal dialogs, and their timers
    // answer those dialogs from inside the modal loops.
    FileDialogAnswerer dialogs({path});
    MessageBoxAnswerer messages;
    QTest::mouseClick(window.bt_ispis, Qt::LeftButton);
    QCOMPARE(dialogs.offered.size(), 1);
    // The suggested file name is built from the company number and the year.
    QVERIFY(dialogs.offered.first().endsWith("/100_2025_nadzorne_knjige.pdf"));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().startsWith("Knjige su spremljene u " + path), qPrintable(messages.texts.first()));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Only the PDF signature at the start of the file is checked, not its pages.
    QVERIFY(pdf.readAll().startsWith("%PDF"));
}

QTEST_MAIN(TestYearPrint)
#include "tst_yearprint.moc"
