/*
 * Checks the archive window Tfr_konfiguracija and the progress window TfrmProgress over a
 * temporary data home. Slot files are made as empty dated files, as real archives from Arhiv, or
 * as hand-made zips from craftZip. The window is shown modally through ModalFormKon, with
 * zero-delay timers pressing its buttons inside that loop. MessageBoxAnswerer and
 * FileDialogAnswerer answer the window's questions and record their texts, and chosenArchive tells
 * which file an accepted window picked. The progress tests call the window's two callbacks
 * directly, where true means the work should stop.
 */
#include "archiveslots.h"
#include "paths.h"
#include "secondcopy.h"
#include "testsupport.h"
#include "tfr_konfiguracija.h"
#include "tfrmprogress.h"
#include "windowsupport.h"
#include "zipsupport.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace {

// Reads one column's item texts from top to bottom, in the grid's current row order.
QStringList column(QTableWidget *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, column)->text();
    return texts;
}

// Makes an empty slot file dated 10:00 on the given day, creating the archive folder first;
// WriteOnly truncates any earlier content.
void writeSlot(const AppFolders &folders, int slot, const QDate &day)
{
    QDir().mkpath(folders.archiveFolder());
    QFile file(folders.archiveSlotPath(slot));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.setFileTime(QDateTime(day, QTime(10, 0)), QFileDevice::FileModificationTime));
}

// Shows the window modally and closes it with the button, or with the close
// box when none is given; returns what ModalFormKon returned.
bool showAndClose(Tfr_konfiguracija &window, QAbstractButton *button)
{
    // A zero-delay timer fires once ModalFormKon has started its own event loop, so the click or
    // close reaches the shown window.
    QTimer::singleShot(0, &window, [&window, button] {
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            window.close();
    });
    return window.ModalFormKon();
}

} // namespace

class TestArchiveWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sevenZeroRowsWithoutSlots();
    void rowsSortedByDateAndCurrentRowKept();
    void placeholdersReplaced();
    void okCancelAndCloseBox();
    void undoButtonFollowsItsFile();
    void openWithoutDataFolder();
    void slotsAreCheckedInTheBackground();
    void secondPlaceIsChosenAndTurnedOff();
    void restoreFromAPickedFile();
    void progressWindowPhases();
    void cancelOnlyStopsTheCurrentWork();
    void longRefusalListScrolls();

private:
    std::unique_ptr<TempDataHome> m_home;
    AppFolders m_folders;
};

void TestArchiveWindow::init()
{
    m_home = std::make_unique<TempDataHome>();
    m_folders = AppFolders(m_home->path());
}

void TestArchiveWindow::cleanup()
{
    m_home.reset();
}

void TestArchiveWindow::sevenZeroRowsWithoutSlots()
{
    Tfr_konfiguracija window(m_folders);
    window.show();
    QTableWidget *grid = window.findChild<QTableWidget *>("sg_pricuva");
    QVERIFY(grid);
    QCOMPARE(window.windowTitle(), "Arhiva");
    QCOMPARE(window.size(), QSize(680, 440));
    QCOMPARE(window.findChild<QTabWidget *>()->tabText(0), "Sigurnosne kopije");
    QCOMPARE(window.findChild<QLabel *>("Label60")->text(),
             "Odabrati sigurnosnu kopiju (kliknuti na određeni red) i kliknuti na \"OK\"");
    // With no slot files, the grid still has one row for each of the seven slots, numbered and
    // named, all with the same date.
    QCOMPARE(grid->rowCount(), 7);
    QCOMPARE(grid->columnCount(), 4);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), "Red. broj");
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), "Datum dokumenta");
    QCOMPARE(grid->horizontalHeaderItem(2)->text(), "Naziv dokumenta");
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), "Provjera");
    QVERIFY(grid->columnWidth(0) >= 60 && grid->columnWidth(1) >= 95 && grid->columnWidth(2) >= 100);
    // The four columns together fit in half the window's width.
    QVERIFY(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2) + grid->columnWidth(3) <= 680 / 2);
    QCOMPARE(column(grid, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    QCOMPARE(column(grid, 1), QStringList(7, "30.12.1899"));
    QCOMPARE(column(grid, 2), (QStringList{"arhiva_1.fxc", "arhiva_2.fxc", "arhiva_3.fxc", "arhiva_4.fxc",
                                           "arhiva_5.fxc", "arhiva_6.fxc", "arhiva_7.fxc"}));
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(window.focusWidget(), grid);
    // Rows can be chosen but not edited.
    QVERIFY(grid->editTriggers() == QAbstractItemView::NoEditTriggers);
    // Every row and every column title whole at the window's size.
    for (int row = 0; row < 7; ++row)
        QVERIFY2(grid->viewport()->rect().contains(grid->visualItemRect(grid->item(row, 3))), qPrintable(QString::number(row)));
    for (int column = 0; column < 4; ++column) {
        QVERIFY2(grid->horizontalHeader()->sectionSizeHint(column) <= grid->columnWidth(column),
                 qPrintable(grid->horizontalHeaderItem(column)->text()));
    }
}

void TestArchiveWindow::rowsSortedByDateAndCurrentRowKept()
{
    // Dating slots slot % 3 days after 10 March puts slots 3 and 6 on the 10th, slots 1, 4 and 7
    // on the 11th, and slots 2 and 5 on the 12th.
    for (int slot = 1; slot <= 7; ++slot)
        writeSlot(m_folders, slot, QDate(2026, 3, 10).addDays(slot % 3));
    Tfr_konfiguracija window(m_folders);
    QTableWidget *grid = window.findChild<QTableWidget *>("sg_pricuva");
    QCOMPARE(showAndClose(window, window.BitBtn2), false);
    // Rows are sorted by date, oldest first, and slots with the same date keep their number order.
    QCOMPARE(column(grid, 2), (QStringList{"arhiva_3.fxc", "arhiva_6.fxc", "arhiva_1.fxc", "arhiva_4.fxc",
                                           "arhiva_7.fxc", "arhiva_2.fxc", "arhiva_5.fxc"}));
    QCOMPARE(column(grid, 0), (QStringList{"3", "6", "1", "4", "7", "2", "5"}));
    QCOMPARE(column(grid, 1).mid(0, 3), (QStringList{"10.03.2026", "10.03.2026", "11.03.2026"}));

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(4, 1)).center());
    QCOMPARE(grid->currentRow(), 4);
    // Redating slot 7 to the oldest day moves it to the top when the window is shown again. The
    // current row stays at index 4 rather than following its slot.
    writeSlot(m_folders, 7, QDate(2026, 1, 1));
    MessageBoxAnswerer answerer({"Da"});
    QCOMPARE(showAndClose(window, window.BitBtn1), true);
    QCOMPARE(column(grid, 2).first(), "arhiva_7.fxc");
    QCOMPARE(grid->currentRow(), 4);
    // The chosen archive is the file named in the current row after the new sort.
    QCOMPARE(window.chosenArchive(), m_folders.archiveFolder() + "/" + grid->item(4, 2)->text());
}

void TestArchiveWindow::placeholdersReplaced()
{
    Tfr_konfiguracija window(m_folders);
    const QString text = window.findChild<QTextEdit *>("reArhiva")->toPlainText();
    // Every [x] placeholder in the help text is replaced, and both folders appear between angle
    // brackets in native form.
    QVERIFY(!text.contains("[x]"));
    QVERIFY(text.contains("<" + QDir::toNativeSeparators(m_folders.dataFolder()) + ">"));
    QVERIFY(text.contains("<" + QDir::toNativeSeparators(m_folders.archiveFolder()) + ">"));
    QVERIFY(text.contains("Kad korisnik u programu klikne gumb Spremi, program sprema dokumente u sljedeću mapu:"));
    QVERIFY(!text.contains("nepovratna"));
    QVERIFY(text.contains("Vraćanje se može jednom poništiti gumbom Poništi vraćanje"));
    QVERIFY(window.findChild<QTextEdit *>("reArhiva")->isReadOnly());
    QCOMPARE(window.findChild<QLabel *>("lb_data")->text(), QDir::toNativeSeparators(m_folders.dataFolder()));
    // withFolders replaces [x] with the home given to AppFolders, here /d, and the result matches
    // the native-separator form of each path.
    QCOMPARE(withFolders("[x]\\LumbracPartneri\\Raravazo veveve\\Arhiva|[x]\\LumbracPartneri\\Raravazo veveve\\Data",
                         AppFolders("/d")),
             QDir::toNativeSeparators("/d/LumbracPartneri/Raravazo veveve/Arhiva|/d/LumbracPartneri/Raravazo veveve/Data"));
    QCOMPARE(window.findChild<QPushButton *>("Button1")->text(), "Otvori");
    QCOMPARE(window.findChild<QPushButton *>("Button1")->toolTip(),
             "Otvaranje mape s nadzornim knjigama u zadanom pregledniku ");
}

void TestArchiveWindow::okCancelAndCloseBox()
{
    for (int slot = 1; slot <= 7; ++slot)
        writeSlot(m_folders, slot, QDate(2026, 3, 10));
    Tfr_konfiguracija window(m_folders);
    QCOMPARE(window.findChild<QPushButton *>("BitBtn1")->text(), "OK");
    QCOMPARE(window.findChild<QPushButton *>("BitBtn2")->text(), "Odustani");
    QCOMPARE(showAndClose(window, nullptr), false);
    QCOMPARE(showAndClose(window, window.BitBtn2), false);
    {   // Enter on the list or on OK presses nothing; OK asks first, and the
        // question's default answer keeps the books.
        MessageBoxAnswerer answerer;
        // stillOpen is read right after the click on OK, whose question this answerer closes with
        // its default answer; Odustani then ends the loop with false.
        bool stillOpen = false;
        QTimer::singleShot(0, &window, [&] {
            QTest::keyClick(window.sg_pricuva, Qt::Key_Return);
            window.BitBtn1->setFocus();
            QTest::keyClick(window.BitBtn1, Qt::Key_Enter);
            QTest::keyClick(&window, Qt::Key_Return);
            QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
            stillOpen = window.isVisible();
            QTest::mouseClick(window.BitBtn2, Qt::LeftButton);
        });
        QCOMPARE(window.ModalFormKon(), false);
        QVERIFY(stillOpen);
        // One question means none of the Enter presses asked anything. The date comes from slot 1,
        // the top row when all dates are equal.
        QCOMPARE(answerer.texts, QStringList{"Vratiti podatke iz arhive od 10.03.2026? Sadašnji podaci spremaju se i "
                                             "vraćanje se može poništiti."});
    }
    MessageBoxAnswerer answerer({"Da"});
    // Da on the question accepts the window, and the top row's slot 1 is chosen.
    QCOMPARE(showAndClose(window, window.BitBtn1), true);
    QCOMPARE(window.chosenArchive(), m_folders.archiveSlotPath(1));
}

void TestArchiveWindow::undoButtonFollowsItsFile()
{
    Tfr_konfiguracija window(m_folders);
    auto *undo = window.findChild<QPushButton *>("bt_ponisti");
    QCOMPARE(undo->text(), "Poništi vraćanje");
    window.show();
    // The button's state is settled when the window is shown: disabled while the file that undoes
    // a restore is absent.
    QVERIFY(!undo->isEnabled());
    window.hide();
    QDir().mkpath(m_folders.archiveFolder());
    QFile file(m_folders.preRestoreArchivePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    window.show();
    // Enabled once that file exists and the window is shown again.
    QVERIFY(undo->isEnabled());
    window.hide();
    MessageBoxAnswerer answerer({"Da"});
    QCOMPARE(showAndClose(window, undo), true);
    QVERIFY(answerer.texts.value(0).startsWith("Poništiti posljednje vraćanje"));
    // Accepting the undo question chooses the pre-restore archive itself.
    QCOMPARE(window.chosenArchive(), m_folders.preRestoreArchivePath());
}

void TestArchiveWindow::openWithoutDataFolder()
{
    Tfr_konfiguracija window(m_folders);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QCOMPARE(answerer.texts, QStringList{"Mapa nije kreirana."});
}

// Every slot is read whole while the window is open: a damaged one says so
// before it is needed.
void TestArchiveWindow::slotsAreCheckedInTheBackground()
{
    QVERIFY(QDir().mkpath(m_folders.archiveFolder()));
    QVERIFY(writeBytes(m_folders.dataFolder() + "/100_2026_roba_uvoz_v_10.txt", QByteArray(20000, 'k') + "kraj"));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    QByteArray damaged = fileBytes(m_folders.archiveSlotPath(3));
    // Flipping one bit at byte 60 of slot 3 must be reported as damage, the same as slot 6, which
    // is no zip at all; the removed slot 5 reads as nema je.
    damaged[60] = static_cast<char>(damaged[60] ^ 0x10);
    QVERIFY(writeBytes(m_folders.archiveSlotPath(3), damaged));
    QVERIFY(writeBytes(m_folders.archiveSlotPath(6), "no zip at all"));
    QVERIFY(QFile::remove(m_folders.archiveSlotPath(5)));

    Tfr_konfiguracija window(m_folders);
    window.show();
    QTableWidget *grid = window.findChild<QTableWidget *>("sg_pricuva");
    const auto verdicts = [grid] {
        QMap<QString, QString> bySlot;
        for (int row = 0; row < grid->rowCount(); ++row)
            bySlot[grid->item(row, 2)->text()] = grid->item(row, 3)->text();
        return bySlot;
    };
    // QTRY_COMPARE keeps the event loop running and retries, since the verdicts arrive from the
    // background check.
    QTRY_COMPARE(verdicts(), (QMap<QString, QString>{{"arhiva_1.fxc", "ispravna"},
                                                     {"arhiva_2.fxc", "ispravna"},
                                                     {"arhiva_3.fxc", "OŠTEĆENA"},
                                                     {"arhiva_4.fxc", "ispravna"},
                                                     {"arhiva_5.fxc", "nema je"},
                                                     {"arhiva_6.fxc", "OŠTEĆENA"},
                                                     {"arhiva_7.fxc", "ispravna"}}));
    // Closed and shown again, the slots are checked again.
    QVERIFY(writeBytes(m_folders.archiveSlotPath(3), fileBytes(m_folders.archiveSlotPath(1))));
    // Closing and showing the window again starts a new check, which now finds slot 3 whole.
    QCOMPARE(showAndClose(window, window.BitBtn2), false);
    window.show();
    QTRY_COMPARE(verdicts()["arhiva_3.fxc"], "ispravna");
}

void TestArchiveWindow::secondPlaceIsChosenAndTurnedOff()
{
    const QString stick = m_home->path() + "/USB stick";
    QVERIFY(QDir().mkpath(stick));
    QVERIFY(QDir().mkpath(m_folders.dataFolder()));
    Tfr_konfiguracija window(m_folders);
    window.show();
    auto *shown = window.findChild<QLabel *>("lb_druga_kopija");
    // Without a second place, the label says so and bt_iskljuci is disabled.
    QCOMPARE(shown->text(), "isključena: kopije su samo na ovom disku");
    QVERIFY(!window.bt_iskljuci->isEnabled());
    const QString sameDisk = "Mapa " + QDir::toNativeSeparators(stick)
                             + " je na istom disku kao knjige: ako disk otkaže, propast će i knjige i kopije. Bolje je "
                               "odabrati USB stick ili mrežnu mapu.\nIpak odabrati ovu mapu?";
    {   // The test's folders share one disk: the question comes, and Ne keeps the copies off.
        // FileDialogAnswerer hands back the stick folder as the chosen folder.
        FileDialogAnswerer folders({stick});
        MessageBoxAnswerer answerer({"Ne"});
        QTest::mouseClick(window.bt_odaberi, Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList{sameDisk});
        // Ne leaves no second place stored.
        QCOMPARE(secondPlaceFolder(m_folders), QString());
    }
    {
        FileDialogAnswerer folders({stick});
        MessageBoxAnswerer answerer({"Da"});
        QTest::mouseClick(window.bt_odaberi, Qt::LeftButton);
        QCOMPARE(answerer.texts, QStringList{sameDisk});
    }
    QCOMPARE(secondPlaceFolder(m_folders), stick);
    QCOMPARE(shown->text(), QDir::toNativeSeparators(stick));
    QVERIFY(window.bt_iskljuci->isEnabled());
    // The choice is kept in the settings file, which now exists.
    QVERIFY(QFileInfo::exists(m_folders.settingsPath()));

    QTest::mouseClick(window.bt_iskljuci, Qt::LeftButton);
    // bt_iskljuci clears the stored folder, and the label goes back to the off text.
    QCOMPARE(secondPlaceFolder(m_folders), QString());
    QCOMPARE(shown->text(), "isključena: kopije su samo na ovom disku");
}

void TestArchiveWindow::restoreFromAPickedFile()
{
    const QString picked = m_home->path() + "/stick/nadzorne_knjige_2026-12-10.fxc";
    QVERIFY(writeBytes(picked, "PK"));
    Tfr_konfiguracija window(m_folders);
    {   // Odustani in the file dialog leaves the window open.
        // An empty answer list cancels the file dialog.
        FileDialogAnswerer files({});
        QTimer::singleShot(0, &window, [&window] { QTest::mouseClick(window.bt_iz_datoteke, Qt::LeftButton); });
        // Pressed 300 ms later to end the loop, because cancelling the file dialog leaves the
        // window open; offered shows the dialog appeared once.
        QTimer::singleShot(300, &window, [&window] { QTest::mouseClick(window.BitBtn2, Qt::LeftButton); });
        QCOMPARE(window.ModalFormKon(), false);
        QCOMPARE(files.offered.size(), 1);
    }
    FileDialogAnswerer files({picked});
    MessageBoxAnswerer answerer({"Da"});
    // The picked file only has to exist: accepting the question makes it the chosen archive, even
    // though it holds just two bytes.
    QCOMPARE(showAndClose(window, window.bt_iz_datoteke), true);
    QCOMPARE(window.chosenArchive(), picked);
}

void TestArchiveWindow::progressWindowPhases()
{
    TfrmProgress progress;
    // The panels stay hidden until the first Start.
    QVERIFY(!progress.pn_glavni->isVisibleTo(&progress));
    QCOMPARE(progress.btCancel->text(), "&Odustani");
    QCOMPARE(progress.windowModality(), Qt::ApplicationModal);
    // False means the work goes on; Start shows the window at the top-left corner with both
    // panels.
    QVERIFY(!progress.fcArhivaOverallProgress(0, ArchiveProgress::Phase::Start));
    QVERIFY(progress.isVisible());
    QVERIFY(progress.pn_glavni->isVisible() && progress.pn_drugi->isVisible());
    QCOMPARE(progress.pos(), QPoint(0, 0));
    QCOMPARE(progress.height(), 187);
    QCOMPARE(progress.windowTitle(), "Arhiviram. Molim pričekajte.");
    QVERIFY(!progress.fcArhivaFileProgress("100_2026_roba_uvoz_v_10.txt", 49.6));
    // Percentages are rounded to whole numbers: 49.6 shows as 50, and 12.4 below shows as 12.
    QCOMPARE(progress.gFile->value(), 50);
    QCOMPARE(progress.lbFile->text(), "100_2026_roba_uvoz_v_10.txt");
    QVERIFY(!progress.fcArhivaOverallProgress(12.4, ArchiveProgress::Phase::Running));
    QCOMPARE(progress.gOverall->value(), 12);
    QVERIFY(!progress.fcArhivaOverallProgress(100, ArchiveProgress::Phase::End));
    // End hides the window.
    QVERIFY(!progress.isVisible());
}

void TestArchiveWindow::cancelOnlyStopsTheCurrentWork()
{
    TfrmProgress progress;
    progress.fcArhivaOverallProgress(0, ArchiveProgress::Phase::Start);
    QTest::mouseClick(progress.btCancel, Qt::LeftButton);
    // After Odustani, both callbacks return true until the End of that work.
    QVERIFY(progress.fcArhivaFileProgress("a.txt", 10));
    QVERIFY(progress.fcArhivaOverallProgress(100, ArchiveProgress::Phase::End));
    // A new Start clears the cancel, so the next work runs.
    QVERIFY(!progress.fcArhivaOverallProgress(0, ArchiveProgress::Phase::Start));
}


// Hundreds of refused entries: the box shows a few lines, the details all.
void TestArchiveWindow::longRefusalListScrolls()
{
    // One ordinary entry and 300 whose names climb out of the data folder with ../; every slot
    // holds this same zip.
    QList<CraftedEntry> entries{{.name = "valute.txt", .bytes = "EUR"}};
    for (int n = 0; n < 300; ++n)
        entries.append({.name = "../izvan_" + QByteArray::number(n) + ".txt", .bytes = "x"});
    for (int slot = 1; slot <= 7; ++slot)
        QVERIFY(writeBytes(m_folders.archiveSlotPath(slot), craftZip(entries)));
    QVERIFY(QDir().mkpath(m_folders.dataFolder()));
    Tfr_konfiguracija window(m_folders);
    {
        MessageBoxAnswerer answerer({"Da"});
        // Accepting with Da chooses the top row's slot as the archive that SigurKopZamijeni
        // restores.
        QCOMPARE(showAndClose(window, window.BitBtn1), true);
    }
    QString shown;
    QString details;
    QTimer grab;
    // A repeating 5 ms timer catches the report box that appears during the restore, records its
    // text and details, and accepts it so the call can return.
    QObject::connect(&grab, &QTimer::timeout, &window, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            details = box->detailedText();
            box->accept();
        }
    });
    grab.start(5);
    window.SigurKopZamijeni();
    // The box text stays within 16 line breaks however many entries are refused, while the details
    // list the refused entries one per line, with the reason on each.
    QVERIFY2(shown.count('\n') <= 16, qPrintable(shown));
    QVERIFY2(shown.startsWith("Vraćeno datoteka: 1.\nOvi zapisi arhive nisu vraćeni:\n"), qPrintable(shown));
    QVERIFY(details.endsWith("../izvan_299.txt – put vodi izvan mape s knjigama"));
    QCOMPARE(details.count('\n'), 301);
}

QTEST_MAIN(TestArchiveWindow)
#include "tst_archivewindow.moc"
