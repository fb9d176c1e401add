/*
 * Exercises Arhiv, the exit archive, over a temporary data home. Each test writes files into the
 * data folder, calls Arhiv with an optional stop object and an optional date, and reads back the
 * slot files in the archive folder. Arhiv returns the slot number it wrote, or 0 when it wrote
 * nothing. Slots are checked as raw bytes or through readZip, and slot choice is steered by
 * setting the slot files' modification times. Every test starts with both folders present and one
 * book in the data folder.
 */
#include "archiveslots.h"
#include "exitarchive.h"
#include "paths.h"
#include "testsupport.h"
#include "zipsupport.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

// The archive on exit: which files it takes, how the zip holds them, which
// slot it writes, and that nothing is lost when it fails or is stopped.
class TestArchiveOnExit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void snapshotHoldsEveryMaskedFile();
    void zipIsDeflatedWithUtf8Names();
    void firstExitFillsSevenSlots();
    void firstArchiveKeepsPresentSlots();
    void eightDaysRotateThroughTheSlots();
    void deletedSlotIsTakenNext();
    void stopLeavesThePreviousSlot();
    void failingArchiveLeavesThePreviousSlot();
    void missingFoldersWriteNothing();
    void aNewFolderHasNothingToArchive();
    void temporariesOfAKilledArchiveGo();

private:
    QString data(const QString &name) const { return m_folders.dataFolder() + '/' + name; }
    void setSlotDate(int slot, const QDate &day);
    QStringList archiveFolderFiles() const;

    std::unique_ptr<TempDataHome> m_home;
    AppFolders m_folders;
};

void TestArchiveOnExit::init()
{
    m_home = std::make_unique<TempDataHome>();
    m_folders = AppFolders(m_home->path());
    QVERIFY(QDir().mkpath(m_folders.dataFolder()));
    QVERIFY(QDir().mkpath(m_folders.archiveFolder()));
    QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), "14,2\r\ncw 0,40\r\n"));
}

void TestArchiveOnExit::cleanup()
{
    m_home.reset();
}

// Changes only the slot's modification time, to noon of the given day; ReadWrite opens the
// existing file without truncating it.
void TestArchiveOnExit::setSlotDate(int slot, const QDate &day)
{
    QFile file(m_folders.archiveSlotPath(slot));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
}

QStringList TestArchiveOnExit::archiveFolderFiles() const
{
    // Lists hidden entries and folders too, so a leftover temporary file, or a folder standing in
    // a slot's place, is counted.
    return QDir(m_folders.archiveFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestArchiveOnExit::snapshotHoldsEveryMaskedFile()
{
    // The files below test the masks. .txt, .xlsx, .xls and upper-case .PDF are taken, including
    // hidden, read-only and subfolder files; biljeska.doc and a file named just txt are not.
    QVERIFY(writeBytes(data(".skriveni.txt"), "hidden"));
    QVERIFY(writeBytes(data("zakljucana.txt"), "read-only"));
    QVERIFY(QFile::setPermissions(data("zakljucana.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(writeBytes(data("stari/2020/100_2020_usluge_primljene_v_10.txt"), "old book"));
    QVERIFY(writeBytes(data("Izvod.PDF"), "%PDF"));
    QVERIFY(writeBytes(data("tablica.xlsx"), "PK"));
    QVERIFY(writeBytes(data("tablica.xls"), "xls"));
    QVERIFY(writeBytes(data("biljeska.doc"), "no mask"));
    QVERIFY(writeBytes(data("txt"), "no mask either"));
    // A file and a folder outside the data folder, reached through symbolic links inside it;
    // neither link may show in the zip.
    QVERIFY(writeBytes(m_home->path() + "/izvan/tudje.txt", "outside"));
    QVERIFY(QFile::link(m_home->path() + "/izvan/tudje.txt", data("poveznica.txt")));
    QVERIFY(QFile::link(m_home->path() + "/izvan", data("mapa_poveznica")));
    // The register's folder in archives is no place for data files.
    QVERIFY(writeBytes(data("_registar/nk_drustva_txt.txt"), "not the register"));
    QVERIFY(writeBytes(data("_REGISTAR/drugi.txt"), "nor this"));
    // The register is written to its own path and must appear in the zip under _registar/ with
    // exactly these bytes. The data folder's own _registar and _REGISTAR files stay out.
    const QByteArray register_ = "5,2\r\n0,1,100\r\n1,1,\xc8okolada d.o.o.\r\n";
    QVERIFY(writeBytes(m_folders.registerPath(), register_));
    // The book's modification time, which its zip entry must carry to the second.
    const QDateTime written(QDate(2025, 1, 31), QTime(8, 30, 14));
    {
        QFile book(data("100_2026_roba_uvoz_v_10.txt"));
        QVERIFY(book.open(QIODevice::ReadWrite));
        QVERIFY(book.setFileTime(written, QFileDevice::FileModificationTime));
    }

    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    const QMap<QString, ZipEntry> zip = readZip(m_folders.archiveSlotPath(1));
    // zip is a QMap, so its keys come in sorted QString order (dot, digits, upper case,
    // underscore, lower case), not in the order the archive stores them.
    QCOMPARE(zip.keys(), (QStringList{".skriveni.txt", "100_2026_roba_uvoz_v_10.txt", "Izvod.PDF",
                                      "_registar/nk_drustva_txt.txt", "stari/2020/100_2020_usluge_primljene_v_10.txt",
                                      "tablica.xls", "tablica.xlsx", "zakljucana.txt"}));
    QCOMPARE(zip["_registar/nk_drustva_txt.txt"].bytes, register_);
    QCOMPARE(zip["stari/2020/100_2020_usluge_primljene_v_10.txt"].bytes, "old book");
    QCOMPARE(zip[".skriveni.txt"].bytes, "hidden");
    // 0100440 is a regular file readable by owner and group only, matching the permissions set
    // above.
    QCOMPARE(zip["zakljucana.txt"].mode, 0100440);
    // The file-type bits (0170000) must say regular file (0100000).
    QCOMPARE(zip["100_2026_roba_uvoz_v_10.txt"].mode & 0170000, 0100000);
    QCOMPARE(zip["100_2026_roba_uvoz_v_10.txt"].mtime, written.toSecsSinceEpoch());
    QCOMPARE(zip["100_2026_roba_uvoz_v_10.txt"].bytes, "14,2\r\ncw 0,40\r\n");
}

// Method 8 (deflate) in the local header; bit 11 of the flags says the
// names are UTF-8, and the name's bytes are UTF-8.
void TestArchiveOnExit::zipIsDeflatedWithUtf8Names()
{
    // With the book gone, the PDF is the only entry, so its local header starts at byte 0.
    QVERIFY(QFile::remove(data("100_2026_roba_uvoz_v_10.txt")));
    QVERIFY(writeBytes(data("račun.pdf"), QByteArray(5000, 'a')));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    const QByteArray zip = fileBytes(m_folders.archiveSlotPath(1));
    QVERIFY(zip.startsWith(QByteArray("PK\x03\x04", 4)));
    // Byte 8 is the low byte of the compression method field, and byte 7 is the high byte of the
    // flags, where flag bit 11 is 0x08.
    QCOMPARE(static_cast<unsigned char>(zip[8]), 8u);
    QVERIFY(static_cast<unsigned char>(zip[7]) & 0x08);
    // The fixed part of a local header is 30 bytes, so the name begins at byte 30: ra, the two
    // bytes of č and un.pdf make 10 bytes.
    QCOMPARE(zip.mid(30, 10), QByteArray("ra\xc4\x8d" "un.pdf"));
    // 5000 repeated bytes in under 1000 bytes of zip shows that the data was compressed.
    QVERIFY(zip.size() < 1000);
    QCOMPARE(readZip(m_folders.archiveSlotPath(1))["račun.pdf"].bytes, QByteArray(5000, 'a'));
}

void TestArchiveOnExit::firstExitFillsSevenSlots()
{
    // On a first exit, slot 1 is written, and slots 2 to kSlotCount get the same bytes and
    // modification time.
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    const QByteArray first = fileBytes(m_folders.archiveSlotPath(1));
    QVERIFY(!first.isEmpty());
    for (int slot = 2; slot <= kSlotCount; ++slot) {
        QCOMPARE(fileBytes(m_folders.archiveSlotPath(slot)), first);
        QCOMPARE(GetFileDateTime(m_folders.archiveSlotPath(slot)), GetFileDateTime(m_folders.archiveSlotPath(1)));
    }
    // Exactly kSlotCount entries means no temporary file was left behind.
    QCOMPARE(archiveFolderFiles().size(), kSlotCount);

    // A second exit the same day writes slot 1 only.
    QVERIFY(writeBytes(data("novo.txt"), "new"));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    QVERIFY(readZip(m_folders.archiveSlotPath(1)).contains("novo.txt"));
    QCOMPARE(fileBytes(m_folders.archiveSlotPath(2)), first);
}

// Slot 1 missing while others exist: the first-archive road, copying only
// into the slots that are missing.
void TestArchiveOnExit::firstArchiveKeepsPresentSlots()
{
    // With slot 1 missing, this exit takes the first-archive road; slots 3 and 6 hold bytes that
    // are not zips, and they must not be overwritten.
    QVERIFY(writeBytes(m_folders.archiveSlotPath(3), "slot three"));
    QVERIFY(writeBytes(m_folders.archiveSlotPath(6), "slot six"));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    QCOMPARE(fileBytes(m_folders.archiveSlotPath(3)), "slot three");
    QCOMPARE(fileBytes(m_folders.archiveSlotPath(6)), "slot six");
    for (int slot : {2, 4, 5, 7})
        QCOMPARE(fileBytes(m_folders.archiveSlotPath(slot)), fileBytes(m_folders.archiveSlotPath(1)));
}

void TestArchiveOnExit::eightDaysRotateThroughTheSlots()
{
    const QDate firstDay(2026, 3, 1);
    // Every slot is then dated the first day, so the loop starts from seven equally old slots.
    QCOMPARE(Arhiv(m_folders, nullptr, firstDay), 1);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        setSlotDate(slot, firstDay);
    QList<int> written;
    for (int day = 1; day <= 8; ++day) {
        const QDate today = firstDay.addDays(day);
        const QByteArray book = "day " + QByteArray::number(day);
        QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), book));
        const int slot = Arhiv(m_folders, nullptr, today);
        written << slot;
        setSlotDate(slot, today);
        QCOMPARE(readZip(m_folders.archiveSlotPath(slot))["100_2026_roba_uvoz_v_10.txt"].bytes, book);
    }
    // The order matches taking the slot with the oldest date, the lowest number on a tie. Days 1
    // to 7 walk through slots 1 to 7, and on day 8 slot 1, dated day 1, is oldest again.
    QCOMPARE(written, (QList<int>{1, 2, 3, 4, 5, 6, 7, 1}));
    // Slot 2 still holds day 2's book, since day 8 went to slot 1.
    QCOMPARE(readZip(m_folders.archiveSlotPath(2))["100_2026_roba_uvoz_v_10.txt"].bytes, "day 2");
}

void TestArchiveOnExit::deletedSlotIsTakenNext()
{
    const QDate today(2026, 3, 10);
    QCOMPARE(Arhiv(m_folders, nullptr, today), 1);
    // Slot n is dated n days back, so slot 7 is the oldest; removing slots 5 and 3 leaves two
    // gaps.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        setSlotDate(slot, today.addDays(-slot));
    QVERIFY(QFile::remove(m_folders.archiveSlotPath(5)));
    QVERIFY(QFile::remove(m_folders.archiveSlotPath(3)));
    // Only a change is archived.
    QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), "first change"));
    // A missing slot is taken before the oldest one, the lowest number first: 3, not 5 and not 7.
    QCOMPARE(Arhiv(m_folders, nullptr, today), 3);
    setSlotDate(3, today);
    QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), "second change"));
    // Slot 3, now dated today, is rewritten by a second exit that day, so slot 5 stays missing.
    QCOMPARE(Arhiv(m_folders, nullptr, today), 3);
    QVERIFY(!QFile::exists(m_folders.archiveSlotPath(5)));
}

void TestArchiveOnExit::stopLeavesThePreviousSlot()
{
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    const QByteArray previous = fileBytes(m_folders.archiveSlotPath(1));
    QVERIFY(writeBytes(data("veliki.txt"), QByteArray(3 << 20, 'x')));
    StopAtFirstFile stop;
    // A stopped archive returns 0, keeps slot 1's previous bytes and leaves nothing beside the
    // seven slots.
    QCOMPARE(Arhiv(m_folders, &stop), 0);
    QCOMPARE(fileBytes(m_folders.archiveSlotPath(1)), previous);
    QCOMPARE(archiveFolderFiles().size(), kSlotCount);
}

void TestArchiveOnExit::failingArchiveLeavesThePreviousSlot()
{
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    const QByteArray previous = fileBytes(m_folders.archiveSlotPath(2));
    // A slot that cannot be replaced: a folder of that name.
    QVERIFY(QFile::remove(m_folders.archiveSlotPath(1)));
    QVERIFY(QDir().mkdir(m_folders.archiveSlotPath(1)));
    // Writing slot 1 fails. No other slot is written in its place, and no temporary stays: six
    // slots plus the folder make kSlotCount entries.
    QCOMPARE(Arhiv(m_folders, nullptr), 0);
    QCOMPARE(fileBytes(m_folders.archiveSlotPath(2)), previous);
    QCOMPARE(archiveFolderFiles().size(), kSlotCount);

    QVERIFY(QDir().rmdir(m_folders.archiveSlotPath(1)));
    // Owner read and execute only: the folder can be listed, but no file can be created or removed
    // in it.
    QVERIFY(QFile::setPermissions(m_folders.archiveFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (geteuid() != 0) { // the superuser writes into a read-only folder all the same
        QCOMPARE(Arhiv(m_folders, nullptr), 0);
        // Slot 1 is still missing and nothing new appears, so the count is one short.
        QCOMPARE(archiveFolderFiles().size(), kSlotCount - 1);
    }
    // Write permission is given back so cleanup can remove the temporary home.
    QVERIFY(QFile::setPermissions(m_folders.archiveFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner));
}

void TestArchiveOnExit::missingFoldersWriteNothing()
{
    // Without an archive folder nothing is written, and the folder is not created either.
    QVERIFY(QDir(m_folders.archiveFolder()).removeRecursively());
    QCOMPARE(Arhiv(m_folders, nullptr), 0);
    QVERIFY(!QFileInfo::exists(m_folders.archiveFolder()));

    QVERIFY(QDir().mkpath(m_folders.archiveFolder()));
    // Without a data folder, nothing is written into the existing archive folder.
    QVERIFY(QDir(m_folders.dataFolder()).removeRecursively());
    QCOMPARE(Arhiv(m_folders, nullptr), 0);
    QVERIFY(archiveFolderFiles().isEmpty());
}

// The first exit after installing: no register and no book yet. Nothing is
// written, and the next start tells of no failure.
void TestArchiveOnExit::aNewFolderHasNothingToArchive()
{
    QVERIFY(QFile::remove(data("100_2026_roba_uvoz_v_10.txt")));
    // Nothing to take returns 0 and records no failure for takeExitArchiveFailure to report.
    QCOMPARE(Arhiv(m_folders, nullptr), 0);
    QVERIFY(archiveFolderFiles().isEmpty());
    QVERIFY(!takeExitArchiveFailure(m_folders));

    // A register alone, with no book, is enough to write an archive.
    QVERIFY(writeBytes(m_folders.registerPath(), "5,1\r\n"));
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    QVERIFY(!takeExitArchiveFailure(m_folders));
}

// What a killed archive leaves where temporary files have names; nothing else
// in the archive folder is touched.
void TestArchiveOnExit::temporariesOfAKilledArchiveGo()
{
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    const QString folder = m_folders.archiveFolder() + '/';
    // Names of this shape are removed by the next archive: a slot name or
    // arhiva_prije_vracanja.fxc, followed by a dot and a six-character suffix.
    for (const char *left : {"arhiva_3.fxc.Ab12Cd", "arhiva_prije_vracanja.fxc.x9Y8z7"})
        QVERIFY(writeBytes(folder + left, "half an archive"));
    // Each kept name differs in one way: a .bak suffix, slot 8 beyond kSlotCount, a
    // seven-character suffix, another base name, or no archive name at all.
    const QStringList kept{"arhiva_3.fxc.bak", "arhiva_8.fxc.Ab12Cd", "arhiva_3.fxc.Ab12Cd7", "moje.fxc.Ab12Cd",
                           "biljeska.txt"};
    for (const QString &name : kept)
        QVERIFY(writeBytes(folder + name, "the user's"));
    // A changed book makes this exit write an archive, so its cleanup of leftovers runs.
    QVERIFY(writeBytes(data("100_2026_roba_uvoz_v_10.txt"), "a change"));

    QCOMPARE(Arhiv(m_folders, nullptr), 1);

    QStringList expected = kept;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        expected << QStringLiteral("arhiva_%1.fxc").arg(slot);
    expected.sort();
    QCOMPARE(archiveFolderFiles(), expected);
    for (const QString &name : kept)
        QCOMPARE(fileBytes(folder + name), "the user's");
}

QTEST_GUILESS_MAIN(TestArchiveOnExit)
#include "tst_archiveonexit.moc"
