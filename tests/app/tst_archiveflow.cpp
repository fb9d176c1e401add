/*
 * Drives the archive on exit, the restore and its undo through a whole Program's windows. Each
 * test builds a TempDataHome and a program folder, writes books, registers or archives straight to
 * disk, and then clicks buttons as a user would. Message boxes and file dialogs are answered by
 * answerer objects created before the click. The archive window is shown modally, so the click
 * that opens it does not return until that window closes. For that reason a polling timer is armed
 * beforehand to press a button in that window. Results are checked against file bytes, the book
 * model's rows and cells, the company combo and the texts of the questions asked.
 */
#include "archiveslots.h"
#include "combos.h"
#include "program.h"
#include "testsupport.h"
#include "windowsupport.h"
#include "restore.h"
#include "secondcopy.h"
#include "zipsupport.h"
#include "zipwriter.h"

#include <QSignalSpy>

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

namespace {

// Presses OK in the archive window as soon as it is shown modally.
void pressOkInArchiveWindow(Program &program)
{
    // The timer is parented to the archive window, so it is freed with that window even if no
    // modal showing ever comes. It polls every 5 ms because the click that shows the window blocks
    // in the modal loop.
    auto *timer = new QTimer(&program.archive);
    QObject::connect(timer, &QTimer::timeout, timer, [&program, timer] {
        if (QApplication::activeModalWidget() == &program.archive) {
            // deleteLater is called before the click, so the timer acts on this one showing only
            // and cannot click into a later modal showing of the same window.
            timer->deleteLater();
            QTest::mouseClick(program.archive.BitBtn1, Qt::LeftButton);
        }
    });
    timer->start(5);
}

// Clicks the button of the archive window as soon as it is shown modally.
void clickInArchiveWindow(Program &program, QAbstractButton *button)
{
    auto *timer = new QTimer(&program.archive);
    // This helper polls the same way as the one above, but for any button of the archive window.
    // The button is captured by pointer and must still exist when the window shows.
    QObject::connect(timer, &QTimer::timeout, timer, [&program, timer, button] {
        if (QApplication::activeModalWidget() == &program.archive) {
            timer->deleteLater();
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    timer->start(5);
}

// Every file below the folder with its bytes.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden and system files are included. Keys are paths relative to the folder, so two
    // snapshots compare equal only if the same files hold the same bytes.
    QDirIterator found(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        files[QDir(folder).relativeFilePath(path)] = fileBytes(path);
    }
    return files;
}

QStringList comboItems(const QComboBox *combo)
{
    // Item texts are listed in index order. A combo with one empty item gives {""}, which the
    // register tests use to mean that no company is known.
    QStringList items;
    for (int item = 0; item < combo->count(); ++item)
        items << combo->itemText(item);
    return items;
}

} // namespace

// The archive on exit and the restore, through the real windows.
class TestArchiveFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingTheProgramArchivesTheDataFolder();
    void restoreRereadsTheOpenBook();
    void nothingElseStartsWhileARestoreRuns();
    void aRestoreCutShortIsOfferedForUndoAtStart_data();
    void aRestoreCutShortIsOfferedForUndoAtStart();
    void aNewMachineGetsEverythingBackFromOneFile();
    void aPickedFileWithACrcFaultChangesNothing();
    void exitsCopyToTheSecondPlaceAndTheNextStartTellsAFailure();
};

void TestArchiveFlow::closingTheProgramArchivesTheDataFolder()
{
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    // The book is written straight into the data folder so the exit has something to archive. The
    // test then expects closing the start window to leave a file in every slot from 1 to
    // kSlotCount, and no progress window left showing.
    QFile book(program.entry.folders().dataFolder() + "/100_2026_roba_uvoz_v_10.txt");
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write("14,2\r\n");
    book.close();
    program.start.show();
    QVERIFY(program.start.close());
    for (int slot = 1; slot <= kSlotCount; ++slot)
        QVERIFY(QFile::exists(program.entry.folders().archiveSlotPath(slot)));
    QVERIFY(!program.progress.isVisible());
}

void TestArchiveFlow::restoreRereadsTheOpenBook()
{
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    const AppFolders &folders = program.entry.folders();
    auto *register_ = program.companies.findChild<QTableView *>("sg_drustva");
    // The name goes into row 1, column 1 of the register grid and the register is then saved. Its
    // bytes are kept so the restore below can be shown to leave the register as saved.
    register_->model()->setData(register_->model()->index(1, 1), "Alfa d.o.o.");
    QTest::mouseClick(program.companies.findChild<QPushButton *>("bt_spremi"), Qt::LeftButton);
    const QByteArray registerBytes = fileBytes(folders.registerPath());
    program.entry.se_godina->setValue(2026);
    pick(program.entry.cb_drustva, 0);
    pick(program.entry.cb_nk, 0);
    auto *partner = program.entry.findChild<QLineEdit *>("p_roba_3");
    partner->setText("Prvi");
    QTest::mouseClick(program.entry.bt_dodaj, Qt::LeftButton);
    QVERIFY(program.entry.bt_spremiClick());
    const QString bookPath = folders.dataFolder() + "/100_2026_roba_uvoz_v_10.txt";
    const QByteArray archived = fileBytes(bookPath);
    // Arhiv is called directly, with no parent, and must return 1. The archive then holds the book
    // with only "Prvi", which is what the restores below bring back.
    QCOMPARE(Arhiv(folders, nullptr), 1);

    partner->setText("Drugi");
    QTest::mouseClick(program.entry.bt_dodaj, Qt::LeftButton);
    QVERIFY(program.entry.bt_spremiClick());
    const QByteArray saved = fileBytes(bookPath);
    partner->setText("Treći, nespremljen");
    QTest::mouseClick(program.entry.bt_dodaj, Qt::LeftButton);
    // With three entries added, the model reports 4 rows. The third entry is unsaved, so the
    // window holds a changed book when Arhiva is clicked.
    QCOMPARE(program.book.rowCount(), 4);

    {   // Odustani keeps the changed book and restores nothing.
        // The timer is armed before the blocking click. "Da" answers the restore question and
        // "Odustani" the save question. mid(1) skips the restore question, whose text starts with
        // a date.
        pressOkInArchiveWindow(program);
        MessageBoxAnswerer answerer({"Da", "Odustani"});
        QTest::mouseClick(program.entry.bt_arhiva, Qt::LeftButton);
        QCOMPARE(answerer.texts.mid(1), QStringList{"Knjiga je promijenjena. Spremiti promjene?"});
        QCOMPARE(fileBytes(bookPath), saved);
        QCOMPARE(program.book.rowCount(), 4);
    }
    {   // Ne drops the changes; the restored book is what the window holds.
        pressOkInArchiveWindow(program);
        // "Ne" to the save question drops the unsaved rows. The window must then reread the
        // restored file: 2 rows, "Prvi" at (3,1), not changed, and the register untouched.
        MessageBoxAnswerer answerer({"Da", "Ne"});
        QTest::mouseClick(program.entry.bt_arhiva, Qt::LeftButton);
        QCOMPARE(answerer.texts.size(), 3);
        QVERIFY(answerer.texts[0].startsWith("Vratiti podatke iz arhive od "));
        QVERIFY(answerer.texts[2].startsWith("Vraćeno datoteka: "));
        QCOMPARE(fileBytes(bookPath), archived);
        QCOMPARE(program.book.rowCount(), 2);
        QCOMPARE(program.book.cell(3, 1), "Prvi");
        QVERIFY(!program.entry.bookChanged());
        QCOMPARE(fileBytes(folders.registerPath()), registerBytes);
    }
    {   // A save now writes the restored book, not the one held before.
        // A save right after the restore still gives 2 rows, so the rows held before the restore
        // are not written back.
        QVERIFY(program.entry.bt_spremiClick());
        QCOMPARE(program.book.rowCount(), 2);
    }
    {   // "Poništi vraćanje" brings back the book as saved before the restore.
        // This is clickInArchiveWindow written out for bt_ponisti. The undo returns the book as
        // last saved before the restore, with "Drugi" at (3,2) and 3 rows.
        auto *timer = new QTimer(&program.archive);
        QObject::connect(timer, &QTimer::timeout, timer, [&program, timer] {
            if (QApplication::activeModalWidget() == &program.archive) {
                timer->deleteLater();
                QTest::mouseClick(program.archive.bt_ponisti, Qt::LeftButton);
            }
        });
        timer->start(5);
        MessageBoxAnswerer answerer({"Da"});
        QTest::mouseClick(program.entry.bt_arhiva, Qt::LeftButton);
        QCOMPARE(fileBytes(bookPath), saved);
        QCOMPARE(program.book.rowCount(), 3);
        QCOMPARE(program.book.cell(3, 2), "Drugi");
    }
}

// A second click on "Arhiva" while a restore runs opens nothing: the
// progress window is modal and the windows that reach the data are disabled.
void TestArchiveFlow::nothingElseStartsWhileARestoreRuns()
{
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    const AppFolders &folders = program.entry.folders();
    QByteArray lines;
    // There are four books of 200000 lines each, and each line's first field varies with the line
    // number. The restore must run while the 1 ms timer ticks, and tries > 0 below checks that it
    // did.
    for (int line = 0; line < 200000; ++line)
        lines += QByteArray::number(line * 7919 % 100003) + ",1,Partner d.o.o.\r\n";
    for (int book = 0; book < 4; ++book) {
        QFile file(folders.dataFolder() + QString("/100_2026_knjiga_%1.txt").arg(book));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(lines), lines.size());
    }
    QCOMPARE(Arhiv(folders, nullptr), 1);
    program.entry.show();

    QSignalSpy requests(&program.entry, &Tfr_nk_00::archiveRequested);
    int tries = 0;
    bool entryDisabled = true;
    QTimer secondClick;
    // Each tick that finds the progress window visible records whether the entry window is
    // disabled, then clicks Arhiva again. requests ending at 1 shows that none of those clicks
    // reached archiveRequested.
    QObject::connect(&secondClick, &QTimer::timeout, &secondClick, [&] {
        if (!program.progress.isVisible())
            return;
        ++tries;
        entryDisabled = entryDisabled && !program.entry.isEnabled();
        QTest::mouseClick(program.entry.bt_arhiva, Qt::LeftButton);
    });
    secondClick.start(1);
    pressOkInArchiveWindow(program);
    MessageBoxAnswerer answerer({"Da"});
    QTest::mouseClick(program.entry.bt_arhiva, Qt::LeftButton);
    secondClick.stop();

    QVERIFY(tries > 0);
    QVERIFY(entryDisabled);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(answerer.texts.mid(1), QStringList{"Vraćeno datoteka: 4."});
    QVERIFY(program.entry.isEnabled());
    // The pre-restore archive written by this single restore must read back with 5 entries.
    QCOMPARE(readZip(folders.preRestoreArchivePath()).size(), 5);
}

void TestArchiveFlow::aRestoreCutShortIsOfferedForUndoAtStart_data()
{
    // "Da" runs the undo offered at start; "Ne" leaves the partly restored data as it is.
    QTest::addColumn<QString>("answer");
    QTest::newRow("undo") << "Da";
    QTest::newRow("leave it") << "Ne";
}

// What a restore killed among its renames leaves: some books restored, a
// journal, a staging folder. The next start removes the staging and asks.
void TestArchiveFlow::aRestoreCutShortIsOfferedForUndoAtStart()
{
    QFETCH(QString, answer);
    TempDataHome home;
    prepareProgramFolder();
    const AppFolders folders(MapaSustava());
    const QString book = folders.dataFolder() + "/100_2026_roba_uvoz_v_10.txt";
    QVERIFY(writeBytes(book, "before the restore"));
    DiskError error;
    // The pre-restore archive is written by hand. It holds the book's old bytes plus an entry
    // named by addedFilesEntryName that lists the file the restore added. That list is what lets
    // the undo delete 100_2026_usluge_v_10.txt.
    QCOMPARE(writeArchive(folders.dataFolder(), folders.preRestoreArchivePath(), nullptr, error, Compression::Store, {{.name = addedFilesEntryName(), .bytes = "100_2026_usluge_v_10.txt\n"}}),
             ArchiveOutcome::Written);
    QVERIFY(writeBytes(book, "restored"));
    QVERIFY(writeBytes(folders.dataFolder() + "/100_2026_usluge_v_10.txt", "added by the restore"));
    const QString work = workFolderOf(folders.dataFolder());
    // A staged file in a Vracanje- folder and a journal holding slot 2's path in file-name
    // encoding make restoreWasCutShort true.
    QVERIFY(writeBytes(work + "/Vracanje-Ab12Cd/valute.txt", "staged"));
    QVERIFY(writeBytes(work + "/vracanje_u_tijeku", QFile::encodeName(folders.archiveSlotPath(2))));
    QVERIFY(restoreWasCutShort(folders));

    Program program;
    MessageBoxAnswerer answerer({answer});
    // In both rows, settleCutShortRestore must clear the journal and the staging folder. Only "Da"
    // brings back the old bytes, removes the added file and shows a second message with both
    // counts.
    program.archive.settleCutShortRestore();

    QVERIFY(!restoreWasCutShort(folders));
    QVERIFY(!QFileInfo::exists(work + "/Vracanje-Ab12Cd"));
    QCOMPARE(answerer.texts.size(), answer == "Da" ? 2 : 1);
    QVERIFY(answerer.texts[0].startsWith("Posljednje vraćanje iz arhive nije dovršeno"));
    QCOMPARE(fileBytes(book), answer == "Da" ? "before the restore" : "restored");
    QCOMPARE(QFileInfo::exists(folders.dataFolder() + "/100_2026_usluge_v_10.txt"), answer != "Da");
    if (answer == "Da")
        QCOMPARE(answerer.texts[1], "Vraćeno datoteka: 1.\nUklonjeno datoteka koje je dodalo poništeno vraćanje: 1.");
}

// A dated copy from a dead machine's stick, restored where no register
// exists yet: the books and the companies that name them come back, and the
// undo takes both away again.
void TestArchiveFlow::aNewMachineGetsEverythingBackFromOneFile()
{
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    const AppFolders &folders = program.entry.folders();
    QVERIFY(!QFileInfo::exists(folders.registerPath()));
    // The register and the book are written as raw bytes and must come back byte for byte.
    const QByteArray register_ = "5,3\r\n0,1,100\r\n1,1,\x8e" "eljezara \x9aljunka d.o.o.\r\n0,2,101\r\n1,2,Beta\r\n";
    const QByteArray book = "14,2\r\n0,1,1\r\n3,1,Partner d.o.o.\r\n";
    const QString copy = home.path() + "/stick/nadzorne_knjige_2026-12-12.fxc";
    QVERIFY(writeBytes(copy, craftZip({{.name = "101_2026_roba_uvoz_v_10.txt", .bytes = book},
                                       {.name = "_registar/nk_drustva_txt.txt", .bytes = register_}})));
    // No register exists yet, so the company combo holds one empty item.
    QCOMPARE(comboItems(program.entry.cb_drustva), QStringList{""});

    {
        // bt_iz_datoteke leads to a file dialog, and FileDialogAnswerer picks the crafted copy
        // from the stick folder.
        clickInArchiveWindow(program, program.archive.bt_iz_datoteke);
        FileDialogAnswerer files({copy});
        MessageBoxAnswerer answerer({"Da"});
        QTest::mouseClick(program.entry.bt_arhiva, Qt::LeftButton);
        QCOMPARE(answerer.texts.mid(1),
                 QStringList{"Vraćeno datoteka: 1.\nRegistar društava vraćen je iz sigurnosne kopije."});
    }
    QCOMPARE(fileBytes(folders.registerPath()), register_);
    QCOMPARE(fileBytes(folders.dataFolder() + "/101_2026_roba_uvoz_v_10.txt"), book);
    QCOMPARE(comboItems(program.entry.cb_drustva), (QStringList{"Željezara šljunka d.o.o.", "Beta"}));
    // The restored register is read at once: the combo lists both companies, and Beta is found as
    // 101, the company of the restored book.
    QCOMPARE(program.companies.Trazi(1, 0, "Beta"), "101");

    {
        // The undo removes the register, since none existed before the restore. It also removes
        // the one book the restore added, so 0 files are reported as restored.
        clickInArchiveWindow(program, program.archive.bt_ponisti);
        MessageBoxAnswerer answerer({"Da"});
        QTest::mouseClick(program.entry.bt_arhiva, Qt::LeftButton);
        QCOMPARE(answerer.texts.mid(1), QStringList{"Vraćeno datoteka: 0.\nRegistar društava vraćen je kakav je bio prije "
                                             "vraćanja.\nUklonjeno datoteka koje je dodalo poništeno vraćanje: 1."});
    }
    QVERIFY(!QFileInfo::exists(folders.registerPath()));
    QVERIFY(!QFileInfo::exists(folders.dataFolder() + "/101_2026_roba_uvoz_v_10.txt"));
    QCOMPARE(comboItems(program.entry.cb_drustva), QStringList{""});
}

void TestArchiveFlow::aPickedFileWithACrcFaultChangesNothing()
{
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    const AppFolders &folders = program.entry.folders();
    QVERIFY(writeBytes(folders.registerPath(), "5,2\r\n0,1,100\r\n1,1,Alfa d.o.o.\r\n"));
    QVERIFY(writeBytes(folders.dataFolder() + "/100_2026_roba_uvoz_v_10.txt", "today's book"));
    // 3000 'a' bytes give a run that indexOf can find in the zip bytes. One byte 1000 past its
    // start is changed, so that entry's data no longer reads back without error.
    QByteArray copy = craftZip({{.name = "100_2026_roba_uvoz_v_10.txt", .bytes = QByteArray(3000, 'a') + "old book"},
                                {.name = "_registar/nk_drustva_txt.txt", .bytes = "5,2\r\n0,1,100\r\n"}},
                               true);
    const qsizetype data = copy.indexOf("aaaa");
    copy[data + 1000] = 'b';
    const QString picked = home.path() + "/stick/nadzorne_knjige_2026-12-12.fxc";
    QVERIFY(writeBytes(picked, copy));
    // Every file under the program folder is snapshotted here. The equal snapshot afterwards shows
    // the failed restore wrote nothing anywhere, not even a pre-restore archive.
    const QMap<QString, QByteArray> before = filesBelow(folders.programFolder());

    clickInArchiveWindow(program, program.archive.bt_iz_datoteke);
    FileDialogAnswerer files({picked});
    MessageBoxAnswerer answerer({"Da"});
    QTest::mouseClick(program.entry.bt_arhiva, Qt::LeftButton);

    // Two texts are expected: the restore question, and the report naming the damaged entry and
    // the picked file's native path.
    QCOMPARE(answerer.texts.size(), 2);
    QVERIFY2(answerer.texts[1].startsWith("Sigurnosna kopija je oštećena: zapis „100_2026_roba_uvoz_v_10.txt” u "
                                          + QDir::toNativeSeparators(picked) + " ne može se pročitati bez greške.\n"
                                          "Odaberite drugu sigurnosnu kopiju. Ništa nije promijenjeno."),
             qPrintable(answerer.texts[1]));
    QCOMPARE(filesBelow(folders.programFolder()), before);
}

// Closing the program leaves the day's copy on the stick; with the stick
// gone, the slot is still written and the next start says once why no copy
// was made.
void TestArchiveFlow::exitsCopyToTheSecondPlaceAndTheNextStartTellsAFailure()
{
    TempDataHome home;
    prepareProgramFolder();
    const AppFolders folders(MapaSustava());
    const QString stick = home.path() + "/stick";
    QVERIFY(QDir().mkpath(stick));
    QVERIFY(setSecondPlaceFolder(folders, stick));
    const QString book = folders.dataFolder() + "/100_2026_roba_uvoz_v_10.txt";
    QVERIFY(writeBytes(book, "14,2\r\n"));
    // The copy's name comes from the second place's identity and today's date, so the exit is
    // expected to write exactly this file with slot 1's bytes.
    const QString todaysCopy = stick + "/" + secondCopyName(secondPlaceIdentity(folders), QDate::currentDate());
    {
        Program program;
        program.start.show();
        // Each Program lives in its own block, so it is destroyed before the stick folder is
        // removed or the next Program is built.
        QVERIFY(program.start.close());
    }
    QCOMPARE(fileBytes(todaysCopy), fileBytes(folders.archiveSlotPath(1)));
    QVERIFY(QDir(stick).removeRecursively());
    QVERIFY(writeBytes(book, "14,3\r\n"));
    {
        Program program;
        MessageBoxAnswerer answerer;
        // Right after an exit that copied successfully, the report shows nothing.
        program.archive.reportSecondCopyFailure();
        QVERIFY(answerer.texts.isEmpty());
        program.start.show();
        QVERIFY(program.start.close());
    }
    // With the stick gone, the exit still writes slot 1, now with the new book bytes.
    QCOMPARE(readZip(folders.archiveSlotPath(1))["100_2026_roba_uvoz_v_10.txt"].bytes, "14,3\r\n");
    // Over two starts, the first reports the failure once and the second shows nothing. The
    // message names the folder, the cause and today's date as the newest copy there.
    for (int start = 0; start < 2; ++start) {
        Program program;
        MessageBoxAnswerer answerer;
        program.archive.reportSecondCopyFailure();
        if (start == 1) {
            QVERIFY(answerer.texts.isEmpty());
            break;
        }
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY2(answerer.texts[0].contains("kopija arhive nije spremljena u drugu mapu:\n" + QDir::toNativeSeparators(stick)
                                            + "\nUzrok: Mapa ne postoji ili nije priključena.\nNajnovija kopija u toj mapi je "
                                              "od "
                                            + QDate::currentDate().toString("dd.MM.yyyy.")),
                 qPrintable(answerer.texts[0]));
    }
}

QTEST_MAIN(TestArchiveFlow)
#include "tst_archiveflow.moc"
