/*
 * Kills the archive on exit at spread-out moments and checks after each kill that the slot being
 * rewritten holds its old or its new bytes whole and that every other slot is untouched. It also
 * checks that a kill during the write is recorded for the next start. This binary becomes the
 * child when kChildSwitch is set, and startKillableCopy launches that copy. One unkilled run first
 * measures how long an archive takes and captures the new slot bytes that later checks compare
 * against. setSlots resets every slot before each run, and a final in-process archive must remove
 * every temporary file the kills left.
 */
#include "archiveslots.h"
#include "exitarchive.h"
#include "killsupport.h"
#include "paths.h"
#include "zipsupport.h"
#include "zipwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Number of killed runs; each index 0..15 is passed with archiveNs and this count to
// killAtItsMoment.
constexpr int kKills = 16;
// The slot setSlots dates kToday; Arhiv is expected to return it as the slot it wrote.
constexpr int kSlotWritten = 3;
const char *const kChildSwitch = "NK_ARCHIVE_FOR_A_KILL";
const QDate kToday(2026, 3, 16);

// Text that deflates about as a book does: numbers that do not repeat.
QByteArray bookLikeBytes(int seed, int rows)
{
    QByteArray bytes;
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int row = 1; row <= rows; ++row) {
        state = state * 1664525u + 1013904223u;
        bytes += QByteArray::number(row) + ",1," + QByteArray::number(state % 100000) + "," + QByteArray::number(state)
                 + " EUR,Partner " + QByteArray::number(state >> 20) + " d.o.o.\r\n";
    }
    return bytes;
}

// The child: announces itself, then archives the data folder as on exit.
int archiveAndExit(const QString &appData)
{
    announceReady();
    // The exit code is the slot Arhiv returns, compared with kSlotWritten in the timed run.
    return Arhiv(AppFolders(appData), nullptr, kToday);
}

} // namespace

// The archive on exit killed at moments spread over its work: the slot it
// rewrites is after each kill the old archive or the new one, whole, the
// other slots are untouched, and the next archive leaves no temporary file.
class TestKilledArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aKilledArchiveLeavesTheOldSlotWhole();

private:
    void setSlots();
    QStringList archiveFolderFiles() const;

    QTemporaryDir m_dir;
    AppFolders m_folders;
    // Old contents of slots 1..kSlotCount at index slot - 1, built once so setSlots writes the
    // same bytes every time.
    QList<QByteArray> m_oldSlots;
};

void TestKilledArchive::initTestCase()
{
    m_folders = AppFolders(m_dir.path());
    QVERIFY(QDir().mkpath(m_folders.dataFolder() + "/stari"));
    QVERIFY(QDir().mkpath(m_folders.archiveFolder()));
    // 24 books of 12,000 rows: those with book % 4 == 0 (0, 4, ..., 20, six in all) go into
    // stari/, the other 18 into the data folder itself.
    for (int book = 0; book < 24; ++book)
        QVERIFY(writeBytes(m_folders.dataFolder() + (book % 4 ? "/" : "/stari/") + QString("100_2026_knjiga_%1.txt").arg(book),
                           bookLikeBytes(book, 12000)));
    for (int slot = 1; slot <= kSlotCount; ++slot)
        m_oldSlots << "stari arhiv " + QByteArray::number(slot) + bookLikeBytes(100 + slot, 2000);
}

// Slot 3 carries today's date, so it is the one rewritten; the others are older.
void TestKilledArchive::setSlots()
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const QString path = m_folders.archiveSlotPath(slot);
        QVERIFY(writeBytes(path, m_oldSlots[slot - 1]));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Slot n other than 3 is dated 10 - n days before kToday; slot 1 is nine days back, slot 2
        // eight.
        const QDate day = slot == kSlotWritten ? kToday : kToday.addDays(-10 + slot);
        QVERIFY(file.setFileTime(QDateTime(day, QTime(9, 0)), QFileDevice::FileModificationTime));
    }
}

QStringList TestKilledArchive::archiveFolderFiles() const
{
    // Any name besides the slot files is a temporary left by an archive.
    return QDir(m_folders.archiveFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void TestKilledArchive::aKilledArchiveLeavesTheOldSlotWhole()
{
    QStringList slotFiles;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        slotFiles << QStringLiteral("arhiva_%1.fxc").arg(slot);

    // The unkilled run yields archiveNs and newSlot; later checks rely on another archive of the
    // same books on kToday producing these same bytes.
    setSlots();
    QProcess timed;
    QVERIFY(startKillableCopy(timed, kChildSwitch, m_folders.appData()));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(timed.waitForFinished(120000));
    const qint64 archiveNs = clock.nsecsElapsed();
    QCOMPARE(timed.exitCode(), kSlotWritten);
    const QByteArray newSlot = fileBytes(m_folders.archiveSlotPath(kSlotWritten));
    QCOMPARE(readZip(m_folders.archiveSlotPath(kSlotWritten)).size(), 24);

    int oldSeen = 0;
    QSet<QString> temporariesSeen;
    for (int kill = 0; kill < kKills; ++kill) {
        setSlots();
        QProcess child;
        QVERIFY(startKillableCopy(child, kChildSwitch, m_folders.appData()));
        killAtItsMoment(child, archiveNs, kill, kKills);
        QVERIFY(child.waitForFinished(60000));

        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const QByteArray bytes = fileBytes(m_folders.archiveSlotPath(slot));
            if (slot != kSlotWritten)
                QVERIFY2(bytes == m_oldSlots[slot - 1], qPrintable(QString("kill %1: slot %2").arg(kill).arg(slot)));
            else
                QVERIFY2(bytes == m_oldSlots[slot - 1] || bytes == newSlot,
                         qPrintable(QString("kill %1: %2 bytes in the slot").arg(kill).arg(bytes.size())));
        }
        // oldSeen counts the kills that left the old slot, for the summary at the end.
        const bool old = fileBytes(m_folders.archiveSlotPath(kSlotWritten)) == m_oldSlots[kSlotWritten - 1];
        oldSeen += old;
        // An archive killed while it wrote the new slot is told at the next start.
        const bool writing = archiveFolderFiles() != slotFiles;
        const std::optional<ExitArchiveFailure> told = takeExitArchiveFailure(m_folders);
        if (old && writing) {
            // The record carries an empty cause, and the message built from it contains the phrase
            // checked below.
            QVERIFY2(told && told->cause.isEmpty(), qPrintable(QString("kill %1").arg(kill)));
            QVERIFY(exitArchiveFailureMessage(*told, m_folders).contains("nije dovršeno"));
        }
        for (const QString &name : archiveFolderFiles())
            if (!slotFiles.contains(name))
                temporariesSeen.insert(name);
    }
    // A normal archive after the kills must return slot 3, remove every temporary gathered above,
    // leave only the slot files and record no failure.
    setSlots();
    QCOMPARE(Arhiv(m_folders, nullptr, kToday), kSlotWritten);
    QCOMPARE(archiveFolderFiles(), slotFiles);
    QVERIFY(!takeExitArchiveFailure(m_folders));
    qInfo("%d of %d kills left the old slot, the rest the new one; %d temporary files were left and the next archive "
          "removed them",
          oldSeen, kKills, static_cast<int>(temporariesSeen.size()));
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kChildSwitch))
        return archiveAndExit(qEnvironmentVariable(kChildSwitch));
    QCoreApplication application(argc, argv);
    TestKilledArchive test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedarchive.moc"
