/*
 * Tests SharedLock, the lock file format written by lockFileBytes and read by lockHolderOf,
 * LockWatch, and saveFileAtomically on a Samba share. The lock file holds key=value lines naming
 * the holder's user, computer, process and start time, plus a mark and a count. NK_RACUNALO names
 * the computer, and NK_BRAVA_MS sets the timing that the refresh and stale checks follow. Most
 * cases put two locks in this one process under different computer names. One case instead starts
 * the binary again as a child with NK_TAKE_LOCK_AND_DIE set, so that a lock outlives its process.
 */
#include "filewrite.h"
#include "sambashare.h"
#include "sharedlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <atomic>
#include <thread>

#include <unistd.h>

// A program of another process that takes the lock and dies holding it.
static int takeLockAndDie(const QString &path)
{
    SharedLock lock(path);
    // _exit skips the lock's destructor, so the lock file stays as a dead holder would leave it.
    _exit(lock.take() == SharedLock::Result::Taken ? 0 : 3);
}

// Sets NK_RACUNALO for as long as the object lives and unsets it afterwards; any earlier value is
// not restored.
class ComputerName {
public:
    explicit ComputerName(const QByteArray &name) { qputenv("NK_RACUNALO", name); }
    ~ComputerName() { qunsetenv("NK_RACUNALO"); }
};

class TestSharedLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void theFileNamesItsHolderInLines();
    void aFileCutShortNamesNobody();
    void aSecondComputerIsToldWhoHoldsTheLock();
    void aGoneProcessOfThisComputerLeavesNoLock_data();
    void aGoneProcessOfThisComputerLeavesNoLock();
    void aLiveHolderNeverGrowsStale();
    void aRefreshNeverShowsACutFile();
    void aTakenOverHolderIsToldItLostTheLock();
    void aHolderLearnsOfATakeOverWhenItAsks();
    void anEmptyMountPointGetsNothing();
    void aSambaShareHonoursTheLockAndLosesItWhenItGoes();

private:
    // Only Data is created by init, yet take() succeeds on this path in several tests, so the
    // .brave folder does not need to exist beforehand.
    QString lockPath() const { return m_dir.filePath("Data/.brave/knjiga.brava"); }
    QTemporaryDir m_dir;
};

void TestSharedLock::init()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.filePath("Data")));
    // Set again before every test, because some tests change it; the 400 ms keeps the stale waits
    // short.
    qputenv("NK_BRAVA_MS", "400");
}

void TestSharedLock::theFileNamesItsHolderInLines()
{
    const LockHolder holder{.user = "Ana Đurić",
                            .computer = "URED-2",
                            .process = 4711,
                            .since = QDateTime(QDate(2026, 12, 13), QTime(9, 14, 5), QTimeZone::utc())};
    const QByteArray bytes = "korisnik=Ana \xc4\x90uri\xc4\x87\nracunalo=URED-2\nproces=4711\n"
                             "od=2026-12-13T09:14:05Z\noznaka=abc\notkucaj=7\n";
    // Fields come out in a fixed order, one per line, ending in '\n'. The time is written in UTC
    // with a trailing Z, and the mark "abc" and count 7 are passed in apart from the holder.
    QCOMPARE(lockFileBytes(holder, "abc", 7), bytes);
    // Reading back restores the four holder fields; the mark and count are not compared.
    const LockHolder read = lockHolderOf(bytes);
    QCOMPARE(read.user, holder.user);
    QCOMPARE(read.computer, holder.computer);
    QCOMPARE(read.process, holder.process);
    QCOMPARE(read.since, holder.since);
}

void TestSharedLock::aFileCutShortNamesNobody()
{
    QVERIFY(!lockHolderOf("").isKnown());
    // Text that ends in the middle of a key names nobody, just as empty text does.
    QVERIFY(!lockHolderOf("korisnik=ana\nracunalo=URED-2\nproc").isKnown());
    // An unknown holder is described with a generic text.
    QCOMPARE(lockHolderText({}), QStringLiteral("drugi korisnik"));
}

void TestSharedLock::aSecondComputerIsToldWhoHoldsTheLock()
{
    SharedLock first(lockPath());
    {
        // The name counts when take() runs, so first's lock records URED-1 even after this scope
        // ends.
        ComputerName name("URED-1");
        QCOMPARE(first.take(), SharedLock::Result::Taken);
    }
    ComputerName name("URED-2");
    SharedLock second(lockPath());
    QCOMPARE(second.take(), SharedLock::Result::HeldElsewhere);
    QCOMPARE(second.holder().computer, QStringLiteral("URED-1"));
    // Both locks live in this process, so the recorded process is this one's; the different
    // computer name alone makes second see HeldElsewhere.
    QCOMPARE(second.holder().process, QCoreApplication::applicationPid());

    first.release();
    QVERIFY(!QFile::exists(lockPath()));
    // After the release the file is gone, and the second lock takes it at once.
    QCOMPARE(second.take(), SharedLock::Result::Taken);
}

void TestSharedLock::aGoneProcessOfThisComputerLeavesNoLock_data()
{
    QTest::addColumn<QByteArray>("childComputer");
    QTest::addColumn<bool>("takenAtOnce");
    QTest::newRow("this computer") << QByteArray("URED-1") << true;
    // The child uses the taker's computer name in one row and a different name in the other; only
    // the first row is taken at once.
    QTest::newRow("another computer") << QByteArray("URED-9") << false;
}

// Another computer's process cannot be asked: its lock must first be seen
// standing still for the stale time, and is then taken over on request.
void TestSharedLock::aGoneProcessOfThisComputerLeavesNoLock()
{
    QFETCH(QByteArray, childComputer);
    QFETCH(bool, takenAtOnce);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NK_TAKE_LOCK_AND_DIE", lockPath());
    environment.insert("NK_RACUNALO", QString::fromUtf8(childComputer));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(QFile::exists(lockPath()));

    ComputerName name("URED-1");
    SharedLock lock(lockPath());
    // A dead holder of this same computer is taken without waiting; another computer's holder is
    // refused at first.
    QCOMPARE(lock.take() == SharedLock::Result::Taken, takenAtOnce);
    if (takenAtOnce)
        return;
    LockWatch watch(lockPath());
    // Right after the child exits, its lock still counts as Live, since it has not stood still for
    // the stale time.
    QCOMPARE(watch.look(), LockWatch::State::Live);
    QCOMPARE(watch.holder().computer, QStringLiteral("URED-9"));
    // With the 400 ms from init, the lock turns Stale well within 5 s, and only then is it taken
    // over on request.
    QTRY_COMPARE_WITH_TIMEOUT(watch.look(), LockWatch::State::Stale, 5000);
    QCOMPARE(lock.takeOver(), SharedLock::Result::Taken);
}

void TestSharedLock::aLiveHolderNeverGrowsStale()
{
    SharedLock holder(lockPath());
    QCOMPARE(holder.take(), SharedLock::Result::Taken);
    LockWatch watch(lockPath());
    QElapsedTimer watching;
    watching.start();
    // 1200 ms is three times the 400 ms setting. qWait processes events between looks, so the
    // holder's event-loop work keeps running.
    while (watching.elapsed() < 1200) {
        QCOMPARE(watch.look(), LockWatch::State::Live);
        QTest::qWait(50);
    }
    holder.release();
    QCOMPARE(watch.look(), LockWatch::State::Gone);
}

// Another computer reading while the holder refreshes must always learn who
// holds the lock.
void TestSharedLock::aRefreshNeverShowsACutFile()
{
    // An 8 ms setting makes the holder rewrite its file many times while the thread reads it.
    qputenv("NK_BRAVA_MS", "8");
    SharedLock holder(lockPath());
    QCOMPARE(holder.take(), SharedLock::Result::Taken);
    std::atomic<bool> reading = true;
    std::atomic<int> reads = 0;
    std::atomic<int> cut = 0;
    std::thread reader([&] {
        while (reading) {
            QFile file(lockPath());
            // A file that could not be opened is not counted as cut; only an opened file that
            // names nobody is.
            if (file.open(QIODevice::ReadOnly) && !lockHolderOf(file.readAll()).isKnown())
                ++cut;
            ++reads;
        }
    });
    QTest::qWait(1500);
    reading = false;
    reader.join();
    // More than 100 reads makes sure the reads really overlapped the rewrites.
    QVERIFY(reads > 100);
    QCOMPARE(cut.load(), 0);
}

void TestSharedLock::aTakenOverHolderIsToldItLostTheLock()
{
    SharedLock holder(lockPath());
    QCOMPARE(holder.take(), SharedLock::Result::Taken);
    // The spy is set before the takeover so the signal cannot be missed.
    QSignalSpy lost(&holder, &SharedLock::lost);
    SharedLock other(lockPath());
    QCOMPARE(other.takeOver(), SharedLock::Result::Taken);
    // The old holder notices the takeover on its own within 5 s; wait() runs the event loop
    // meanwhile.
    QVERIFY(lost.wait(5000));
    QVERIFY(!holder.isHeld());
    QVERIFY(!holder.confirm());
    holder.release();
    // release() by a holder that lost the lock must leave the file in place.
    QVERIFY2(QFile::exists(lockPath()), "the one who lost must not remove the new holder's lock");
}

// A save asks before it writes, not at the next refresh: the lock may have
// been taken over while this computer slept.
void TestSharedLock::aHolderLearnsOfATakeOverWhenItAsks()
{
    // 600000 ms means no refresh happens during the test, so only confirm() can discover the loss.
    qputenv("NK_BRAVA_MS", "600000");
    SharedLock holder(lockPath());
    QCOMPARE(holder.take(), SharedLock::Result::Taken);
    QVERIFY(holder.confirm());
    QSignalSpy lost(&holder, &SharedLock::lost);
    SharedLock other(lockPath());
    QCOMPARE(other.takeOver(), SharedLock::Result::Taken);
    QVERIFY(!holder.confirm());
    // confirm() emits lost right away, exactly once, without the event loop running.
    QCOMPARE(lost.count(), 1);
    QVERIFY(!holder.isHeld());
    QVERIFY(other.confirm());
}

void TestSharedLock::anEmptyMountPointGetsNothing()
{
    QVERIFY(QDir(m_dir.filePath("Data")).removeRecursively());
    SharedLock lock(lockPath());
    // With Data removed, take() fails with an error and does not recreate the folder.
    QCOMPARE(lock.take(), SharedLock::Result::Failed);
    QVERIFY(!lock.error().isEmpty());
    QVERIFY(!QFileInfo::exists(m_dir.filePath("Data")));
}

// The rules above on the engine offices run: the server's exclusive create,
// a save renamed into place on the server, and a share that goes away.
void TestSharedLock::aSambaShareHonoursTheLockAndLosesItWhenItGoes()
{
    SambaShare share;
    SKIP_WITHOUT_SAMBA(share);
    const QString data = share.folder() + "/Data";
    QVERIFY(QDir().mkpath(data));
    const QString path = data + "/.brave/knjiga.brava";
    SharedLock first(path);
    {
        ComputerName name("URED-1");
        QCOMPARE(first.take(), SharedLock::Result::Taken);
    }
    // serverFolder() is the share as the server stores it; folder() is where it is mounted.
    QVERIFY(QFile::exists(share.serverFolder() + "/Data/.brave/knjiga.brava"));
    ComputerName name("URED-2");
    SharedLock second(path);
    QCOMPARE(second.take(), SharedLock::Result::HeldElsewhere);
    QCOMPARE(second.holder().computer, QStringLiteral("URED-1"));

    QString error;
    QVERIFY2(saveFileAtomically(data + "/knjiga.txt", "redak\r\n", error), qPrintable(error));
    QFile saved(share.serverFolder() + "/Data/knjiga.txt");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("redak\r\n"));

    QSignalSpy lost(&first, &SharedLock::lost);
    QVERIFY(share.unmount());
    // Unmounting the share makes the holder emit lost within 5 s.
    QVERIFY(lost.wait(5000));
    SharedLock third(path);
    QCOMPARE(third.take(), SharedLock::Result::Failed);
    // A lock taken after the unmount fails and does not create the mount folder again.
    QVERIFY(!QFileInfo::exists(share.folder()));
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // In the child, takeLockAndDie runs and the tests do not.
    if (const QString path = qEnvironmentVariable("NK_TAKE_LOCK_AND_DIE"); !path.isEmpty())
        return takeLockAndDie(path);
    TestSharedLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedlock.moc"
