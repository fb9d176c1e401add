/*
 * Checks the program as it starts. This covers the version label rule, the seven windows' captions
 * and sizes, the start window's controls, and how its button and Enter show the entry window. It
 * also covers the folders handed on at closing, window places kept between runs, and the messages
 * shown when the manual is missing or cannot be opened. All tests share the m_home member, so data
 * and settings written by one test function remain for the later ones.
 */
#include "program.h"
#include "programsupport.h"
#include "windowplacement.h"
#include "testsupport.h"
#include "versionlabel.h"
#include "windowsupport.h"

#include <QDir>
#include <QFile>

#include <QPushButton>
#include <QScreen>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionLabel_data();
    void versionLabel();
    void sevenWindowsWithTheirCaptions();
    void startWindow();
    void bigButtonShowsTheEntryWindow();
    void closingTheStartWindowEndsWithTheFolders();
    void windowsStandWhereTheyWereLeft_data();
    void windowsStandWhereTheyWereLeft();
    void manualMessages_data();
    void manualMessages();

private:
    // Lives as long as the test object, so every test function sees the same temporary data home.
    TempDataHome m_home;
};

void TestStartup::versionLabel_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("label");

    QTest::newRow("four numbers") << "1.3.1.6" << "1.3";
    QTest::newRow("two numbers") << "2.10" << "2.10";
    QTest::newRow("one number") << "7" << "";
    QTest::newRow("none") << "" << "";
}

void TestStartup::versionLabel()
{
    QFETCH(QString, version);
    QFETCH(QString, label);
    QCOMPARE(::versionLabel(version), label);
}

void TestStartup::sevenWindowsWithTheirCaptions()
{
    Program program;
    const QList<QWidget *> windows{&program.start, &program.entry, &program.bookView, &program.companies,
                                   &program.progress, &program.archive, &program.clientImport};
    const QStringList captions{"Raravazo veveve", "Forma za unos podataka", "Nadzorna knjiga", "Društva",
                               "Napredovanje", "Arhiva", "Karbunica Bravin d.o.o."};
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QCOMPARE(windows[i]->windowTitle(), captions[i]);
        QVERIFY(windows[i]->isWindow());
        // Building a Program shows none of its windows.
        QVERIFY(!windows[i]->isVisible());
    }
    QCOMPARE(program.entry.folders().appData(), m_home.path());
    // Three fields a line, where the screen is wide enough.
    QCOMPARE(program.entry.size(),
             QSize(std::min(880, program.entry.screen()->availableGeometry().width()), 508));
    QCOMPARE(program.bookView.size(), QSize(800, 600));
    QCOMPARE(program.companies.size(), QSize(632, 451));
}

void TestStartup::startWindow()
{
    Program program;
    program.start.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.start));
    QCOMPARE(program.start.size(), QSize(533, 200));
    QCOMPARE(program.start.lb_verzija->text(), "1.3"); // the program is version 1.3.1.6
    QCOMPARE(program.start.bt_nk1->text(), "NADZORNE KNJIGE");
    QCOMPARE(program.start.bt_nk1->toolTip(), "oTVARANJE NADZORNIH KNJIGA");
    QCOMPARE(program.start.lb_upute->text(), "UPUTE");
    QCOMPARE(program.start.lb_upute->toolTip(), "upute_nk.pdf");
    // The start window offers only a close button, with no minimize or maximize.
    QVERIFY(!(program.start.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(program.start.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(program.start.windowFlags() & Qt::WindowCloseButtonHint);
}

void TestStartup::bigButtonShowsTheEntryWindow()
{
    Program program;
    program.start.show();
    auto *button = program.start.findChild<QPushButton *>("bt_nk1");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(program.entry.isVisible());

    // Closing the entry window only hides it; the button shows it again.
    program.entry.close();
    QVERIFY(!program.entry.isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(program.entry.isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(program.entry.isVisible());

    // Enter in the start window does what the button does.
    program.entry.close();
    QTest::keyClick(&program.start, Qt::Key_Return);
    QVERIFY(program.entry.isVisible());
}

void TestStartup::closingTheStartWindowEndsWithTheFolders()
{
    Program program;
    program.start.show();
    QString archivedFrom;
    // FormClose carries the folders the program ends with; the lambda records their data path.
    connect(&program.start, &Tfr_nk::FormClose, this,
            [&](const AppFolders &folders) { archivedFrom = folders.appData(); });
    QVERIFY(program.start.close());
    QCOMPARE(archivedFrom, m_home.path());
}

void TestStartup::windowsStandWhereTheyWereLeft_data()
{
    QTest::addColumn<QRect>("bookViewPlace");
    QTest::addColumn<bool>("bookViewShown");
    QTest::addColumn<bool>("bookViewKept");
    QTest::newRow("side by side") << QRect(740, 60, 500, 400) << true << true;
    QTest::newRow("the book view over the form is placed anew") << QRect(240, 60, 500, 400) << true << false;
    QTest::newRow("a book view never shown keeps no place") << QRect(740, 60, 500, 400) << false << false;
}

void TestStartup::windowsStandWhereTheyWereLeft()
{
    QFETCH(QRect, bookViewPlace);
    QFETCH(bool, bookViewShown);
    QFETCH(bool, bookViewKept);
    const QRect entryPlace(30, 40, 700, 520);
    // Settings live in the shared temporary home, so any file left by an earlier test is removed
    // first.
    const QString settings = AppFolders(m_home.path()).windowSettingsPath();
    QFile::remove(settings);
    {
        Program program;
        program.entry.setGeometry(entryPlace);
        program.bookView.setGeometry(bookViewPlace);
        program.start.show();
        program.entry.show();
        if (bookViewShown)
            program.bookView.show();
        QVERIFY(program.start.close());
    }
    QVERIFY(!readWindowGeometry(settings, "fr_nk_00").isEmpty());
    // Closing the start window writes the entry window's place, but writes the book view's place
    // only if it was shown.
    QCOMPARE(readWindowGeometry(settings, "fr_nk_grid").isEmpty(), !bookViewShown);
    prepareProgramFolder();
    Program program;
    // The new Program restores the entry window's place from the settings before the window is
    // shown.
    QCOMPARE(program.entry.geometry(), entryPlace);
    program.entry.show();
    nameFirstCompany(program, "Alfa d.o.o.");
    openGoodsBook(program);
    QVERIFY(program.bookView.isVisible());
    // The book view keeps its saved place only when it was shown and does not lie over the entry
    // window. Since the entry window spans x 30 to 730, a book view at x 240 overlaps it and is
    // placed anew, while one at x 740 stands beside it.
    QCOMPARE(program.bookView.geometry() == bookViewPlace, bookViewKept);
}

void TestStartup::manualMessages_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("message");

    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    // Without an installed manual, the message names the cleaned path under share/nadzorne-knjige,
    // in native separators.
    QTest::newRow("no manual") << false
                               << "Upute nisu dostupne: "
                                      + QDir::toNativeSeparators(
                                          QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                          + "/../share/nadzorne-knjige/upute_nk.pdf"));
    // The test platform has no program to open documents with.
    QTest::newRow("no reader") << true
                               << "Upute nije moguće otvoriti: na računalu nema programa za čitanje PDF datoteka. "
                                  "Upute su u datoteci "
                                      + folder + QDir::separator() + "upute_nk.pdf";
}

void TestStartup::manualMessages()
{
    QFETCH(bool, installed);
    QFETCH(QString, message);
    const QString manual = QCoreApplication::applicationDirPath() + "/upute_nk.pdf";
    // The manual is removed before and after each row, so every row starts without it and none is
    // left beside the test program.
    QFile::remove(manual);
    if (installed) {
        QFile file(manual);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A minimal PDF header is enough for the file to count as installed.
        file.write("%PDF-1.4\n");
    }
    Program program;
    program.start.show();
    MessageBoxAnswerer answerer;
    // Emitting the signal directly stands for clicking the UPUTE label.
    Q_EMIT program.start.uputeClick();
    QFile::remove(manual);
    QCOMPARE(answerer.texts, QStringList{message});
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
