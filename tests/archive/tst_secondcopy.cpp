/*
 * Tests the dated second copy of archive slot 1 that copyOnExit writes into a chosen folder. Each
 * test builds a temporary data home with one book and a register, runs Arhiv to fill a slot, calls
 * copyOnExit, then checks the folder's listing, the copy's bytes and the failure record that
 * takeSecondCopyFailure hands out once. A failing place is simulated by removing the folder,
 * storing another disk in the settings, dropping write permission (with the superuser's overrides
 * removed) or capping the file size. When kChildSwitch is set, main runs only the copy, so the
 * kill test can start it as a child and stop it partway.
 */
#include "archiveslots.h"
#include "killsupport.h"
#include "paths.h"
#include "secondcopy.h"
#include "testsupport.h"
#include "zipsupport.h"
#include "zipwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSettings>
#include <QTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

namespace {

// Environment variable that turns this program into the copying child; its value is the app data
// folder the child works on.
const char *const kChildSwitch = "NK_SECOND_COPY_FOR_A_KILL";
// A fixed "today" for Arhiv and copyOnExit, so copy names and the 30-date pruning do not depend on
// the real clock.
const QDate kToday(2026, 12, 13);

QStringList filesIn(const QString &folder)
{
    // Hidden and System are included so that no leftover file escapes the listings the tests
    // compare.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Runs the work on a thread that, like a user, cannot write where the
// permissions say no: the superuser who runs the tests otherwise could. The
// threads it starts inherit that.
template <typename Work>
void asAUser(Work work)
{
    // work is captured by reference; join() below waits for the thread before asAUser returns.
    std::thread([&work] {
        // When not running as root, the work runs with the thread's capabilities unchanged.
        if (geteuid() == 0) {
            // Version 3 uses two 32-bit data words, hence data[2]; pid 0 in the header means the
            // calling thread.
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2]{};
            syscall(SYS_capget, &header, data);
            // Each capability picks its word with /32 and its bit with %32: CAP_DAC_OVERRIDE is 1,
            // so word 0, bit 1. Without these three, permission and owner checks apply to root as
            // they would to a user.
            for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[capability / 32].effective &= ~(1u << (capability % 32));
            // Capabilities are per thread, so only this thread and the threads it starts lose
            // them; the test thread keeps its own for cleanup.
            syscall(SYS_capset, &header, data);
        }
        work();
    }).join();
}

// The child: copies the slot into the stick's folder and says how long that took.
int copyAndExit(const QString &appData)
{
    const AppFolders folders(appData);
    // Called before the clock starts, so the measured time covers only the copy.
    announceReady();
    QElapsedTimer clock;
    clock.start();
    // The fixed identity "racunalo-1" lets the parent know the copy's name without reading this
    // child's settings.
    const bool made = copyToSecondPlace(folders.archiveSlotPath(1), appData + "/stick", {}, "racunalo-1", kToday).made;
    // The elapsed nanoseconds go to stdout as one line, which the parent reads to spread its kills
    // over the copy.
    std::printf("%lld\n", static_cast<long long>(clock.nsecsElapsed()));
    // Exit code 0 only when the copy was made; the parent checks it after the untimed run.
    return made ? 0 : 1;
}

} // namespace

// The dated copies in the second place: whole or absent, the newest 30
// dates kept, and a place that fails never costing the slot or the end of
// the program more than the time limit.
class TestSecondCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void copiesAreWholeAndTheNewest30DatesStay();
    void copiesDatedInTheFutureKeepTodays();
    void twoDataFoldersShareOnePlace();
    void aPlaceThatFailsIsToldAtTheNextStart_data();
    void aPlaceThatFailsIsToldAtTheNextStart();
    void aHangingPlaceDoesNotHoldTheEnd();
    void noSlotNoCopy();
    void aKilledCopyNeverTakesTheName();

private:
    QString stick() const { return m_home->path() + "/stick"; }
    // The name depends on this data folder's identity as well as the day, so two data folders
    // sharing one place get different names.
    QString copyName(const QDate &day) const { return secondCopyName(secondPlaceIdentity(m_folders), day); }
    // QVERIFY failing here returns from this helper only; the calling test goes on.
    void chooseStick() { QVERIFY(setSecondPlaceFolder(m_folders, stick())); }

    // Created fresh in init and reset in cleanup, so each test starts from an empty temporary
    // home.
    std::unique_ptr<TempDataHome> m_home;
    AppFolders m_folders;
};

void TestSecondCopy::init()
{
    m_home = std::make_unique<TempDataHome>();
    m_folders = AppFolders(m_home->path());
    // Slot paths live in the archive folder, which must exist before Arhiv writes.
    QVERIFY(QDir().mkpath(m_folders.archiveFolder()));
    QVERIFY(QDir().mkpath(stick()));
    // The book and the register are what Arhiv zips; the first test expects the book under its own
    // name and the register under _registar/.
    QVERIFY(writeBytes(m_folders.dataFolder() + "/100_2026_roba_uvoz_v_10.txt", "14,2\r\ncw 0,40\r\n"));
    QVERIFY(writeBytes(m_folders.registerPath(), "5,2\r\n0,1,100\r\n1,1,Alfa d.o.o.\r\n"));
}

void TestSecondCopy::cleanup()
{
    // The read-only case leaves the stick without write permission; restoring it first lets the
    // temporary home be removed.
    QFile::setPermissions(stick(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_home.reset();
}

void TestSecondCopy::copiesAreWholeAndTheNewest30DatesStay()
{
    QStringList older;
    // 32 older dated copies, days -1 to -32; with today's that makes 33, of which 30 are expected
    // to stay.
    for (int day = 1; day <= 32; ++day)
        older << copyName(kToday.addDays(-day));
    for (const QString &name : older + QStringList{copyName(kToday)})
        QVERIFY(writeBytes(stick() + '/' + name, "an older copy"));
    // Another computer's copies, and those of a version that named none, are never this one's to prune.
    QStringList theUsers{"biljeska.txt", "nadzorne_knjige_2020-01-01.fxc.bak", "nadzorne_knjige_sutra.fxc",
                         "nadzorne_knjige_2026-10-01.fxc"};
    // 41 days of copies under another identity, all expected to survive although they are more
    // than 30.
    for (int day = 0; day <= 40; ++day)
        theUsers << secondCopyName("drugo-a1b2c3", kToday.addDays(-day));
    for (const QString &name : theUsers)
        QVERIFY(writeBytes(stick() + '/' + name, "the user's"));
    // What a copy killed two hours ago left, and one that may be running now.
    QVERIFY(writeBytes(stick() + "/nadzorne_knjige_2026-12-01.fxc.Ab12Cd", "half a copy"));
    {
        QFile killedLongAgo(stick() + "/nadzorne_knjige_2026-12-01.fxc.Ab12Cd");
        QVERIFY(killedLongAgo.open(QIODevice::ReadWrite));
        QVERIFY(killedLongAgo.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    }
    // The same shape of name but fresh, so it is expected to stay as a copy that may still be
    // running.
    QVERIFY(writeBytes(stick() + "/nadzorne_knjige_2026-12-13.fxc.Xy34Zw", "another computer's copy"));
    chooseStick();
    // Arhiv returns the number of the slot it wrote, 0 when it wrote none.
    QCOMPARE(Arhiv(m_folders, nullptr, kToday), 1);

    copyOnExit(m_folders, 1, kToday);

    const QByteArray slot = fileBytes(m_folders.archiveSlotPath(1));
    QCOMPARE(fileBytes(stick() + '/' + copyName(kToday)), slot);
    QCOMPARE(readZip(stick() + '/' + copyName(kToday)).keys(),
             (QStringList{"100_2026_roba_uvoz_v_10.txt", "_registar/nk_drustva_txt.txt", "_registar/postavke.ini"}));
    // Of the older copies only days -1 to -29 (mid(0, 29)) stay, which with today's makes 30; days
    // -30 to -32 are pruned.
    QStringList expected = theUsers + older.mid(0, 29)
                           + QStringList{copyName(kToday), "nadzorne_knjige_2026-12-13.fxc.Xy34Zw"};
    expected.sort();
    QCOMPARE(filesIn(stick()), expected);
    // The newest copy in the place is now today's.
    QCOMPARE(newestSecondCopy(m_folders), kToday);
    QVERIFY(!takeSecondCopyFailure(m_folders));

    // The day's last exit wins.
    QVERIFY(writeBytes(m_folders.dataFolder() + "/100_2026_roba_uvoz_v_10.txt", "14,3\r\n"));
    QCOMPARE(Arhiv(m_folders, nullptr, kToday), 1);
    copyOnExit(m_folders, 1, kToday);
    // A second exit on the same day replaces the copy under the same name, so the listing below is
    // unchanged.
    QCOMPARE(readZip(stick() + '/' + copyName(kToday))["100_2026_roba_uvoz_v_10.txt"].bytes, "14,3\r\n");
    QCOMPARE(filesIn(stick()), expected);
}

// A clock once set wrong left 30 copies dated in the future: today's copy
// stays, and the oldest of the rest goes.
void TestSecondCopy::copiesDatedInTheFutureKeepTodays()
{
    // 30 copies dated +1 to +30 days, all newer than today.
    for (int day = 1; day <= 30; ++day)
        QVERIFY(writeBytes(stick() + '/' + copyName(kToday.addDays(day)), "from the future"));
    chooseStick();
    QCOMPARE(Arhiv(m_folders, nullptr, kToday), 1);

    copyOnExit(m_folders, 1, kToday);

    QCOMPARE(fileBytes(stick() + '/' + copyName(kToday)), fileBytes(m_folders.archiveSlotPath(1)));
    // Day +1 is the oldest of the future copies, so it is the one removed to make room for
    // today's, leaving 30 files.
    QVERIFY(!QFileInfo::exists(stick() + '/' + copyName(kToday.addDays(1))));
    QCOMPARE(filesIn(stick()).size(), kSecondCopyDays);
    QVERIFY(!takeSecondCopyFailure(m_folders));
}

// Two computers, each with its data folder, name one network folder: each
// exit leaves its own copy, none replacing the other's.
void TestSecondCopy::twoDataFoldersShareOnePlace()
{
    TempDataHome otherHome;
    const AppFolders other(otherHome.path());
    QVERIFY(QDir().mkpath(other.archiveFolder()));
    QVERIFY(writeBytes(other.dataFolder() + "/200_2026_roba_uvoz_v_10.txt", "14,2\r\n0,1,drugo\r\n"));
    chooseStick();
    QVERIFY(setSecondPlaceFolder(other, stick()));
    // Different identities give different copy names, which is what keeps the two copies apart.
    QVERIFY(secondPlaceIdentity(other) != secondPlaceIdentity(m_folders));
    QCOMPARE(Arhiv(m_folders, nullptr, kToday), 1);
    QCOMPARE(Arhiv(other, nullptr, kToday), 1);

    copyOnExit(m_folders, 1, kToday);
    copyOnExit(other, 1, kToday);

    QCOMPARE(fileBytes(stick() + '/' + copyName(kToday)), fileBytes(m_folders.archiveSlotPath(1)));
    QCOMPARE(fileBytes(stick() + '/' + secondCopyName(secondPlaceIdentity(other), kToday)),
             fileBytes(other.archiveSlotPath(1)));
    // Exactly two files: one copy per data folder, neither replacing the other.
    QCOMPARE(filesIn(stick()).size(), 2);
    QVERIFY(!takeSecondCopyFailure(m_folders));
    QVERIFY(!takeSecondCopyFailure(other));
}

void TestSecondCopy::aPlaceThatFailsIsToldAtTheNextStart_data()
{
    // cause is the exact text expected in the failure record and quoted in its message.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("cause");
    QTest::newRow("the stick is not plugged in") << "absent" << "Mapa ne postoji ili nije priključena";
    QTest::newRow("the mount point left without the stick")
        << "unmounted"
        << "Mapa više nije na disku na kojem je bila kad je odabrana (USB stick ili mrežni disk nije priključen)";
    QTest::newRow("a read-only folder") << "read-only" << "Pristup datoteci nije dopušten";
    QTest::newRow("a stick that takes no more") << "full" << "Datoteka je prevelika za disk";
}

void TestSecondCopy::aPlaceThatFailsIsToldAtTheNextStart()
{
    QFETCH(QString, fault);
    QFETCH(QString, cause);
    chooseStick();
    // A first copy dated three days back (10.12.2026 from kToday) gives the place a newest copy
    // that the failure must report.
    QCOMPARE(Arhiv(m_folders, nullptr, kToday.addDays(-3)), 1);
    copyOnExit(m_folders, 1, kToday.addDays(-3));
    QVERIFY(QFileInfo::exists(stick() + '/' + copyName(QDate(2026, 12, 10))));
    // 40000 random bytes barely compress, so the zip exceeds the 8000-byte limit used in the
    // "full" case.
    QByteArray incompressible(40000, '\0');
    for (char &byte : incompressible)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    QVERIFY(writeBytes(m_folders.dataFolder() + "/100_2026_roba_uvoz_v_10.txt", incompressible));
    QCOMPARE(Arhiv(m_folders, nullptr, kToday), 1);
    const QByteArray slot = fileBytes(m_folders.archiveSlotPath(1));
    if (fault == "absent")
        QVERIFY(QDir(stick()).removeRecursively());
    if (fault == "unmounted")
        QSettings(m_folders.settingsPath(), QSettings::IniFormat).setValue("DrugaKopija/disk", "/media/korisnik/STICK");
    if (fault == "read-only")
        QVERIFY(QFile::setPermissions(stick(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Snapshot of the place before the failing copy: afterwards not even a temporary file may
    // remain.
    const QStringList onTheStick = filesIn(stick());

    if (fault == "full") {
        // The limit lives until the end of this block, so it covers only this copy.
        const FileSizeLimit fullStick(8000);
        copyOnExit(m_folders, 1, kToday);
    } else {
        // Without the override capabilities root too is refused by the read-only folder; the other
        // faults take the same path.
        asAUser([this] { copyOnExit(m_folders, 1, kToday); });
    }

    // A failing place must leave the slot itself untouched.
    QCOMPARE(fileBytes(m_folders.archiveSlotPath(1)), slot);
    QCOMPARE(filesIn(stick()), onTheStick);
    const std::optional<SecondCopyFailure> failure = takeSecondCopyFailure(m_folders);
    QVERIFY(failure);
    QCOMPARE(failure->folder, stick());
    QCOMPARE(failure->cause, cause);
    QCOMPARE(failure->newest, QDate(2026, 12, 10));
    // The failure's time must be within ten minutes of now.
    QVERIFY(qAbs(failure->when.secsTo(QDateTime::currentDateTime())) < 600);
    const QString message = secondCopyFailureMessage(*failure);
    QVERIFY2(message.contains("kopija arhive nije spremljena u drugu mapu:\n" + QDir::toNativeSeparators(stick())
                              + "\nUzrok: " + cause + ".\nNajnovija kopija u toj mapi je od 10.12.2026. ("
                              + copyName(QDate(2026, 12, 10)) + ")."),
             qPrintable(message));
    // Said once.
    QVERIFY(!takeSecondCopyFailure(m_folders));
    // The failure does not clear the chosen folder.
    QCOMPARE(secondPlaceFolder(m_folders), stick());
}

// The work stands for a network folder that does not answer: it is still
// blocked when the wait gives up.
void TestSecondCopy::aHangingPlaceDoesNotHoldTheEnd()
{
    // answer is released only after the wait has given up, so the work stays blocked past the
    // limit.
    QSemaphore answer;
    QSemaphore ended;
    // With a 100 ms limit, withinTimeLimit returns a result that was not made, with ETIMEDOUT,
    // while the work is still blocked.
    const SecondCopyResult result = withinTimeLimit(
        [&answer, &ended] {
            answer.acquire();
            ended.release();
            return SecondCopyResult{.made = true};
        },
        std::chrono::milliseconds(100));
    QVERIFY(!result.made);
    QCOMPARE(result.error.code, ETIMEDOUT);
    // Lets the abandoned work finish; waiting on ended makes sure it has returned before these
    // semaphores on the stack go away.
    answer.release();
    ended.acquire();
    // Work that ends within the limit gives its own result.
    QVERIFY(withinTimeLimit([] { return SecondCopyResult{.made = true}; }, std::chrono::seconds(60)).made);
}

void TestSecondCopy::noSlotNoCopy()
{
    // No place chosen: nothing is copied and no failure is recorded.
    copyOnExit(m_folders, 1, kToday);
    QVERIFY(filesIn(stick()).isEmpty());
    QVERIFY(!takeSecondCopyFailure(m_folders));

    chooseStick();
    // Slot 0 means no slot was written at exit; with a place chosen this is recorded as a failure.
    copyOnExit(m_folders, 0, kToday);
    QVERIFY(filesIn(stick()).isEmpty());
    const std::optional<SecondCopyFailure> failure = takeSecondCopyFailure(m_folders);
    QVERIFY(failure);
    QCOMPARE(failure->cause, "Arhiva pri zatvaranju nije zapisana, pa nije bilo što kopirati");
    // The place holds no copy at all, and the message says so.
    QVERIFY(secondCopyFailureMessage(*failure).contains("U toj mapi nema nijedne kopije."));

    // An empty folder clears the choice and removes its key from the settings.
    QVERIFY(setSecondPlaceFolder(m_folders, {}));
    QCOMPARE(secondPlaceFolder(m_folders), QString());
    QVERIFY(!QSettings(m_folders.settingsPath(), QSettings::IniFormat).contains("DrugaKopija/mapa"));
}

// Killed at moments spread over the copy, the day's copy is after each kill
// absent or the slot byte for byte.
void TestSecondCopy::aKilledCopyNeverTakesTheName()
{
    // 16 books of 20000 rows each make the copy long enough for the kills to land at distinct
    // moments.
    for (int book = 0; book < 16; ++book) {
        QByteArray rows;
        for (int row = 0; row < 20000; ++row)
            rows += QByteArray::number(row * 7919 % 100003 + book) + ",1," + QByteArray::number(row * 31 + book)
                    + " EUR,Partner d.o.o.\r\n";
        QVERIFY(writeBytes(m_folders.dataFolder() + QString("/100_2026_knjiga_%1.txt").arg(book), rows));
    }
    QCOMPARE(Arhiv(m_folders, nullptr, kToday), 1);
    const QByteArray slot = fileBytes(m_folders.archiveSlotPath(1));
    const QString copy = stick() + '/' + secondCopyName("racunalo-1", kToday);

    // An untimed run first measures how long the copy takes and checks that its result is the
    // slot.
    QProcess timed;
    QVERIFY(startKillableCopy(timed, kChildSwitch, m_folders.appData()));
    QVERIFY(timed.waitForFinished(120000));
    QCOMPARE(timed.exitCode(), 0);
    const qint64 copyNs = timed.readLine().trimmed().toLongLong();
    QVERIFY(copyNs > 0);
    QCOMPARE(fileBytes(copy), slot);

    constexpr int kKills = 12;
    int absent = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // Removed before each run, so any file under the name after the kill comes from this run.
        QFile::remove(copy);
        QVERIFY(!QFileInfo::exists(copy));
        QProcess child;
        QVERIFY(startKillableCopy(child, kChildSwitch, m_folders.appData()));
        // Gets the measured duration and this kill's index out of kKills.
        killAtItsMoment(child, copyNs, kill, kKills);
        QVERIFY(child.waitForFinished(60000));
        // A file under the day's name must be the whole slot; an absent one is counted.
        if (QFileInfo::exists(copy))
            QVERIFY2(fileBytes(copy) == slot, qPrintable(QString("kill %1").arg(kill)));
        else
            ++absent;
    }
    // Only reports the split; neither count is asserted.
    qInfo("%d of %d kills left no copy under the day's name, the rest the whole copy", absent, kKills);
}

int main(int argc, char *argv[])
{
    // Checked before QCoreApplication is made, so the child only copies and exits.
    if (qEnvironmentVariableIsSet(kChildSwitch))
        return copyAndExit(qEnvironmentVariable(kChildSwitch));
    QCoreApplication application(argc, argv);
    TestSecondCopy test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secondcopy.moc"
