/*
 * Tests the exit archive (Arhiv) and the restore (SigurKopZamijeni, finishCutShortUndo) while
 * another computer holds a SharedLock on the same folders. The other computer is this program
 * started again by OtherComputer with kHoldSwitch and its own NK_RACUNALO and NK_KORISNIK; main
 * sends it to holdLock, which takes the lock, announces ready and runs an event loop until the
 * release file appears. The tests check that a held archive lock skips the archive and records a
 * message given once, that a dead holder's lock is taken over only after the stale time between
 * two exits, that unchanged data writes no slot, and that restores refuse while a book lock is
 * held.
 */
#include "archiveslots.h"
#include "catalogue.h"
#include "exitarchive.h"
#include "killsupport.h"
#include "paths.h"
#include "restore.h"
#include "restoreentry.h"
#include "sharedlock.h"
#include "testsupport.h"
#include "zipsupport.h"
#include "zipwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <memory>

// The archive on exit and the restore when the programs of several computers
// share one program folder. The other computer is a second copy of this
// test program, with a computer name of its own, holding a lock.

namespace {

constexpr char kHoldSwitch[] = "NK_ARHIVA_DRZI";
constexpr char kReleaseSwitch[] = "NK_ARHIVA_PUSTI";

// Holds the lock, refreshed as a live program refreshes it, until the
// release file appears.
int holdLock(const QString &lockPath)
{
    SharedLock lock(lockPath);
    // Exit code 3 without announcing, so the parent's readLine never sees "ready".
    if (lock.take() != SharedLock::Result::Taken)
        return 3;
    announceReady();
    const QString releaseFile = qEnvironmentVariable(kReleaseSwitch);
    QTimer poll;
    // Checks every 50 ms for the release file; the lock object lives until exec() returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFile::exists(releaseFile))
            QCoreApplication::quit();
    });
    poll.start(50);
    return QCoreApplication::exec();
}

// The other computer holding a lock for as long as it lives.
class OtherComputer {
public:
    OtherComputer(const QString &lockPath, const QString &releaseFile) : m_releaseFile(releaseFile)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kHoldSwitch, lockPath);
        environment.insert(kReleaseSwitch, releaseFile);
        // The child's computer and user names, which the skip and refusal messages are expected to
        // quote.
        environment.insert("NK_RACUNALO", "URED-2");
        environment.insert("NK_KORISNIK", "ana");
        m_process.setProcessEnvironment(environment);
        // Started without arguments; the kHoldSwitch variable makes main run holdLock instead of
        // the tests.
        m_process.start(QCoreApplication::applicationFilePath(), {});
        // Ready only if the first line within 60 seconds is exactly "ready\n".
        m_ready = m_process.waitForReadyRead(60000) && m_process.readLine() == "ready\n";
    }
    // Releasing on destruction ends the child even when a test fails early.
    ~OtherComputer() { release(); }

    bool isReady() const { return m_ready; }
    // Switched off, its lock left behind.
    void die()
    {
        // Killed without its release step, so the lock file stays behind as a switched-off
        // computer would leave it.
        m_process.kill();
        m_process.waitForFinished(30000);
    }

    bool release()
    {
        // A child already killed by die() counts as released.
        if (m_process.state() == QProcess::NotRunning)
            return true;
        writeBytes(m_releaseFile, "");
        // Exit code 0 means it quit through its event loop after seeing the release file.
        return m_process.waitForFinished(30000) && m_process.exitCode() == 0;
    }

private:
    QString m_releaseFile;
    QProcess m_process;
    bool m_ready = false;
};

const BookKind &firstKind()
{
    // The first book kind names the book and lock paths every test uses.
    return *bookKind(0);
}

} // namespace

class TestSharedArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void anArchiveElsewhereSkipsTheExitArchive();
    void aLockLeftByAGoneComputerIsTakenOverAtALaterExit();
    void anUnchangedFolderLeavesNoNewSlot_data();
    void anUnchangedFolderLeavesNoNewSlot();
    void aRestoreWaitsForEveryBookOpenElsewhere();
    void aKilledUndoWaitsForTheBooksToo();

private:
    QString book() const { return m_folders.bookFilePath("100", 2026, firstKind()); }
    QString releaseFile() const { return m_home->path() + "/pusti"; }

    std::unique_ptr<TempDataHome> m_home;
    AppFolders m_folders;
};

void TestSharedArchive::init()
{
    // This computer's names, set in the test process; OtherComputer gives its child other ones.
    qputenv("NK_RACUNALO", "URED-1");
    qputenv("NK_KORISNIK", "marko");
    m_home = std::make_unique<TempDataHome>();
    m_folders = AppFolders(m_home->path());
    QVERIFY(QDir().mkpath(m_folders.dataFolder()));
    QVERIFY(QDir().mkpath(m_folders.archiveFolder()));
    QVERIFY(writeBytes(book(), "14,2\r\ncw 0,40\r\n"));
}

void TestSharedArchive::cleanup()
{
    m_home.reset();
}

// The skip is told at the next start only while no slot holds this
// computer's last change.
void TestSharedArchive::anArchiveElsewhereSkipsTheExitArchive()
{
    {
        OtherComputer other(m_folders.archiveLockPath(), releaseFile());
        QVERIFY(other.isReady());
        // While the other computer holds the archive lock, Arhiv writes nothing and returns 0.
        QCOMPARE(Arhiv(m_folders, nullptr), 0);
        QVERIFY(QDir(m_folders.archiveFolder()).isEmpty());
        const std::optional<QString> told = takeExitArchiveSkipMessage(m_folders);
        QVERIFY(told);
        QVERIFY2(told->contains(QStringLiteral("arhivirao ana na računalu URED-2 od ")), qPrintable(*told));
        QVERIFY(!takeExitArchiveSkipMessage(m_folders));

        // A second skipped exit during the same hold.
        QCOMPARE(Arhiv(m_folders, nullptr), 0);
        QVERIFY(other.release());
    }
    // The other computer's archive, written after the skipped exit.
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    QVERIFY(!takeExitArchiveSkipMessage(m_folders));
    QVERIFY(!QFile::exists(m_folders.archiveLockPath()));
}

// No clock of another computer is trusted: this computer saw the same lock
// at an exit at least the stale time before.
void TestSharedArchive::aLockLeftByAGoneComputerIsTakenOverAtALaterExit()
{
    // A stale time of 600 ms for this test.
    qputenv("NK_BRAVA_MS", "600");
    OtherComputer other(m_folders.archiveLockPath(), releaseFile());
    QVERIFY(other.isReady());
    other.die();
    // First sighting of the dead holder's lock: not yet taken over.
    QCOMPARE(Arhiv(m_folders, nullptr), 0);
    QTest::qWait(300);
    // About 300 ms after the first sighting, still under 600 ms.
    QCOMPARE(Arhiv(m_folders, nullptr), 0);
    QTest::qWait(400);
    // About 700 ms after the first sighting, past 600 ms, so the lock is taken over and the
    // archive written.
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    QVERIFY(!QFile::exists(m_folders.archiveLockPath()));
    qunsetenv("NK_BRAVA_MS");
}

void TestSharedArchive::anUnchangedFolderLeavesNoNewSlot_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("archived");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("a book, same size, same second") << "book" << true;
    QTest::newRow("a new list") << "list" << true;
    QTest::newRow("a list removed") << "removed" << true;
    QTest::newRow("the register") << "register" << true;
    // Only a book's lock file appears, which must not count as a change.
    QTest::newRow("a lock") << "lock" << false;
}

void TestSharedArchive::anUnchangedFolderLeavesNoNewSlot()
{
    QFETCH(QString, change);
    QFETCH(bool, archived);
    const QDate yesterday = QDate::currentDate().addDays(-1);
    QVERIFY(writeBytes(m_folders.listFilePath("p_roba_3"), "Alpen GmbH\r\n"));
    QCOMPARE(Arhiv(m_folders, nullptr, yesterday), 1);
    QByteArray before;
    // All slots concatenated, so any slot written afterwards shows up in the comparison.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        before += fileBytes(m_folders.archiveSlotPath(slot));

    std::unique_ptr<SharedLock> held;
    if (change == "book") {
        // Only the bytes tell this change.
        const QDateTime written = QFileInfo(book()).lastModified();
        // "40" becomes "41": the same size, and the modification time is set back below, so only
        // the contents differ.
        QVERIFY(writeBytes(book(), "14,2\r\ncw 0,41\r\n"));
        QFile file(book());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    else if (change == "list")
        QVERIFY(writeBytes(m_folders.listFilePath("p_roba_4"), "Italija\r\n"));
    else if (change == "removed")
        QVERIFY(QFile::remove(m_folders.listFilePath("p_roba_3")));
    else if (change == "register")
        QVERIFY(writeBytes(m_folders.registerPath(), "5,2\r\n0,1,100\r\n"));
    else if (change == "lock") {
        // Taking a book lock adds a lock file the archive must ignore.
        held = std::make_unique<SharedLock>(m_folders.bookLockPath("100", 2026, firstKind()));
        QCOMPARE(held->take(), SharedLock::Result::Taken);
    }

    const int written = Arhiv(m_folders, nullptr);
    QCOMPARE(written != 0, archived);
    QByteArray after;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        after += fileBytes(m_folders.archiveSlotPath(slot));
    QCOMPARE(after == before, !archived);
    if (archived)
        QCOMPARE(readZip(m_folders.archiveSlotPath(written)).contains("p_roba_3.txt"), change != "removed");
}

// A book open elsewhere would be saved over the restored file: the restore
// waits until it is closed, and the locks' folder is never restored into.
void TestSharedArchive::aRestoreWaitsForEveryBookOpenElsewhere()
{
    const QString slot = m_folders.archiveSlotPath(1);
    const QByteArray archived = "14,2\r\ncw 0,40\r\n0,1,arhivirano\r\n";
    // The slot also carries an entry in the locks' folder; the check at the end that no archive
    // lock exists shows it was not restored.
    QVERIFY(writeBytes(slot, craftZip({{.name = bookFileName("100", 2026, firstKind()).toUtf8(), .bytes = archived},
                                       {.name = ".brave/arhiviranje.brava", .bytes = "podmetnuto"}})));
    const QByteArray current = "14,2\r\ncw 0,40\r\n0,1,danas\r\n";
    QVERIFY(writeBytes(book(), current));
    {
        // The other computer holds this book's lock, as if editing it.
        OtherComputer other(m_folders.bookLockPath("100", 2026, firstKind()), releaseFile());
        QVERIFY(other.isReady());
        const RestoreOutcome refused = SigurKopZamijeni(m_folders, slot, nullptr);
        QCOMPARE(refused.status, RestoreOutcome::Status::BooksInUse);
        QCOMPARE(refused.booksInUse.size(), 1);
        QVERIFY2(refused.booksInUse.first().startsWith(bookFileName("100", 2026, firstKind())
                                                       + QStringLiteral(" – uređuje ana na računalu URED-2 od ")),
                 qPrintable(refused.booksInUse.first()));
        QVERIFY(restoreMessage(refused, slot).contains(refused.booksInUse.first()));
        // Refused: the book keeps today's contents and no pre-restore archive is written.
        QCOMPARE(fileBytes(book()), current);
        QVERIFY(!QFile::exists(m_folders.preRestoreArchivePath()));
        QVERIFY(other.release());
    }
    // Once the lock is released, the same restore goes through.
    const RestoreOutcome restored = SigurKopZamijeni(m_folders, slot, nullptr);
    QCOMPARE(restored.status, RestoreOutcome::Status::Restored);
    QCOMPARE(fileBytes(book()), archived);
    QVERIFY(!QFileInfo::exists(m_folders.archiveLockPath()));
    QVERIFY(!QFileInfo::exists(m_folders.bookLockPath("100", 2026, firstKind())));
}

// Refused, it is still offered at the next start: the data folder holds
// books of both states until it is finished.
void TestSharedArchive::aKilledUndoWaitsForTheBooksToo()
{
    const QByteArray before = "14,2\r\ncw 0,40\r\n0,1,prije\r\n";
    const QString safetyCopy = m_folders.preRestoreArchivePath();
    // The safety copy holds the book's state from before the restore.
    QVERIFY(writeBytes(safetyCopy, craftZip({{.name = bookFileName("100", 2026, firstKind()).toUtf8(), .bytes = before}})));
    QVERIFY(QDir().mkpath(workFolderOf(m_folders.dataFolder())));
    // The in-progress marker in the work folder, naming the safety copy, as a cut-short undo
    // leaves it.
    QVERIFY(writeBytes(workFolderOf(m_folders.dataFolder()) + "/vracanje_u_tijeku",
                       safetyCopy.toUtf8() + "\nponistavanje\nzamjena\n"));
    {
        OtherComputer other(m_folders.bookLockPath("100", 2026, firstKind()), releaseFile());
        QVERIFY(other.isReady());
        // Refused while the book is locked elsewhere, and still pending afterwards.
        QCOMPARE(finishCutShortUndo(m_folders, nullptr).status, RestoreOutcome::Status::BooksInUse);
        QVERIFY(restoreWasCutShort(m_folders));
        QVERIFY(other.release());
    }
    // After the release the undo finishes, clears the pending state and puts back the safety
    // copy's book.
    QCOMPARE(finishCutShortUndo(m_folders, nullptr).status, RestoreOutcome::Status::Restored);
    QVERIFY(!restoreWasCutShort(m_folders));
    QCOMPARE(fileBytes(book()), before);
}

int main(int argc, char *argv[])
{
    // Made before holdLock, which needs it to run its event loop.
    QCoreApplication application(argc, argv);
    if (const QString lockPath = qEnvironmentVariable(kHoldSwitch); !lockPath.isEmpty())
        return holdLock(lockPath);
    TestSharedArchive test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedarchive.moc"
