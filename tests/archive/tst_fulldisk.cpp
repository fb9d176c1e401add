/*
 * Runs a restore or the archive on exit in a child copy of this test binary, where the file size
 * limit makes every write past kWriteLimit fail. It then checks that every file under the program
 * folder is as expected and that the child's message names the cause. Each test row gets a fresh
 * temporary home from init and snapshots every file with programFolderFiles. It launches the child
 * through runChild and compares the snapshot afterwards. main picks the role: with kChildSwitch
 * set it runs runLimited and exits, otherwise it runs the Qt tests.
 */
#include "archiveslots.h"
#include "exitarchive.h"
#include "paths.h"
#include "restore.h"
#include "zipsupport.h"
#include "zipwriter.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Environment variable whose presence turns a run of this binary into the child; its value is
// "<app data>|<operation>", split on '|' by runLimited.
const char *const kChildSwitch = "NK_FULL_DISK_CHILD";
// Fixed day handed to Arhiv so the slot it picks does not depend on the clock; the slot numbered
// kSlotOfToday is given this day as its modification time.
const QDate kToday(2026, 3, 16);
// The slot dated kToday in archiveOnAFullDisk, which the test expects the archive to rewrite and
// return as its exit code.
constexpr int kSlotOfToday = 3;
// Every write past this offset fails, as on a disk that is full.
constexpr qint64 kWriteLimit = 2 << 20;

// Seeding with seed makes equal arguments give equal bytes, and random bytes do not deflate, so
// their zipped size stays near their raw size. fillRange writes size / 4 32-bit words, which
// covers the whole array for the multiples of 4 used here.
QByteArray noise(int seed, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(static_cast<quint32>(seed));
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// The child: every file it writes ends at kWriteLimit bytes, the write past
// it failing with EFBIG; it restores or archives and prints what it would say.
int runLimited(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char('|'));
    // RLIMIT_FSIZE caps every file this process writes at kWriteLimit. If it cannot be set, the
    // child exits with 100, which no row expects, so the test fails instead of running unlimited.
    const rlimit limit{.rlim_cur = kWriteLimit, .rlim_max = kWriteLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 100;
    // Without ignoring SIGXFSZ, a write past the limit would kill the child; with it ignored, the
    // write fails with EFBIG and the code under test must report it.
    std::signal(SIGXFSZ, SIG_IGN);
    const AppFolders folders(parts[0]);
    // The archive's result is its exit code and nothing is printed; any other operation string is
    // the path of an archive to restore.
    if (parts[1] == QLatin1String("archive"))
        return Arhiv(folders, nullptr, kToday);
    const RestoreOutcome outcome = SigurKopZamijeni(folders, parts[1], nullptr);
    // The parent reads the message from stdout and the status from the exit code.
    std::fputs(restoreMessage(outcome, parts[1]).toUtf8().constData(), stdout);
    return int(outcome.status);
}

} // namespace

// A full disk in each phase of a restore and of the archive on exit: every
// file of the data folder and every slot is afterwards its old bytes or its
// new bytes, whole, and the message names the file and the cause.
class TestFullDisk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void restoreOnAFullDisk_data();
    void restoreOnAFullDisk();
    void archiveOnAFullDisk_data();
    void archiveOnAFullDisk();

private:
    QString data(const QString &name) const { return m_folders.dataFolder() + '/' + name; }
    QMap<QString, QByteArray> programFolderFiles() const;
    int runChild(const QString &operation, QByteArray &said);

    // Held by pointer so init can replace it for every row, which deletes the previous directory.
    std::unique_ptr<QTemporaryDir> m_home;
    AppFolders m_folders;
};

// Runs before every row of every test function, so no row sees files another row left.
void TestFullDisk::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_folders = AppFolders(m_home->path());
    QVERIFY(QDir().mkpath(m_folders.dataFolder()));
    QVERIFY(QDir().mkpath(m_folders.archiveFolder()));
}

// Hidden files are included and keys are relative to the home, so one comparison covers the data
// folder, the slots and any work files a child leaves.
QMap<QString, QByteArray> TestFullDisk::programFolderFiles() const
{
    QMap<QString, QByteArray> files;
    QDirIterator found(m_home->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        files[QDir(m_home->path()).relativeFilePath(path)] = fileBytes(path);
    }
    return files;
}

// Launches this same binary with kChildSwitch set, so its main runs runLimited. Returns -1 if the
// child has not finished after two minutes or did not exit normally, which matches no expected
// status; otherwise returns its exit code and puts its stdout in said.
int TestFullDisk::runChild(const QString &operation, QByteArray &said)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildSwitch), m_folders.appData() + '|' + operation);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    said = child.readAllStandardOutput();
    return child.exitCode();
}

void TestFullDisk::restoreOnAFullDisk_data()
{
    // message is a prefix of the child's output. In "staging" the 3 MiB entry cannot be unpacked
    // under 2 MiB. In "safety copy" four 700 KiB random books, 2,800 KiB that do not compress,
    // make an archive of the current folder larger than 2 MiB.
    QTest::addColumn<int>("bigBooks");
    QTest::addColumn<QByteArray>("slotBytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // Unpacking the large book fails: nothing is renamed.
    QTest::newRow("staging") << 0
                             << craftZip({{.name = "a.txt", .bytes = "archived"},
                                          {.name = "stari/velika.txt", .bytes = noise(1, 3 << 20)}}, true)
                             << int(RestoreOutcome::Status::StagingFailed)
                             << "Datoteku „stari/velika.txt” iz sigurnosne kopije nije moguće raspakirati: Datoteka je "
                                "prevelika za disk.\nVraćanje nije provedeno, ništa nije promijenjeno.\n(";
    // The data folder outgrows what can be written: no undo, so no restore.
    QTest::newRow("safety copy") << 4 << craftZip({{.name = "a.txt", .bytes = "archived"}})
                                 << int(RestoreOutcome::Status::SafetyCopyFailed)
                                 << "Trenutne knjige nije moguće arhivirati u ";
}

void TestFullDisk::restoreOnAFullDisk()
{
    QFETCH(int, bigBooks);
    QFETCH(QByteArray, slotBytes);
    QFETCH(int, status);
    QFETCH(QString, message);
    // A small current a.txt, bigBooks large books, the archive to restore in slot 2 and an earlier
    // pre-restore archive: all of it must survive the failure unchanged.
    QVERIFY(writeBytes(data("a.txt"), "current"));
    for (int book = 0; book < bigBooks; ++book)
        QVERIFY(writeBytes(data(QString("100_2026_knjiga_%1.txt").arg(book)), noise(10 + book, 700 << 10)));
    QVERIFY(writeBytes(m_folders.archiveSlotPath(2), slotBytes));
    QVERIFY(writeBytes(m_folders.preRestoreArchivePath(), craftZip({{.name = "a.txt", .bytes = "undo of the last"}})));
    const QMap<QString, QByteArray> before = programFolderFiles();

    QByteArray said;
    // The child's exit code is the int value of RestoreOutcome::status.
    QCOMPARE(runChild(m_folders.archiveSlotPath(2), said), status);

    QVERIFY2(QString::fromUtf8(said).startsWith(message), said.constData());
    QVERIFY2(said.contains("Datoteka je prevelika za disk"), said.constData());
    // Nothing under the home has changed, not even leftover work files, and cleanup afterwards
    // must delete none of the files that were there before.
    QCOMPARE(programFolderFiles(), before);
    removeRestoreLeftovers(m_folders);
    QCOMPARE(programFolderFiles(), before);
}

void TestFullDisk::archiveOnAFullDisk_data()
{
    QTest::addColumn<int>("books");
    QTest::addColumn<bool>("fits");

    QTest::newRow("small folder") << 2 << true;
    QTest::newRow("large folder") << 5 << false;
}

void TestFullDisk::archiveOnAFullDisk()
{
    QFETCH(int, books);
    QFETCH(bool, fits);
    for (int book = 0; book < books; ++book)
        QVERIFY(writeBytes(data(QString("stari/100_2026_knjiga_%1.txt").arg(book)), noise(20 + book, 600 << 10)));
    // Each slot gets distinct old bytes; slot kSlotOfToday is dated kToday, and slot n otherwise
    // 10 - n days earlier.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        QVERIFY(writeBytes(m_folders.archiveSlotPath(slot), "old slot " + QByteArray::number(slot)));
        QFile file(m_folders.archiveSlotPath(slot));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(slot == kSlotOfToday ? kToday : kToday.addDays(slot - 10), QTime(9, 0)),
                                 QFileDevice::FileModificationTime));
    }
    // Two 600 KiB books, 1,200 KiB, fit under the 2 MiB limit; five, 3,000 KiB, do not.
    QMap<QString, QByteArray> expected = programFolderFiles();

    QByteArray said;
    // The archive's exit code is the slot it wrote, or 0 when it wrote none.
    QCOMPARE(runChild("archive", said), fits ? kSlotOfToday : 0);

    // Path of slot kSlotOfToday relative to the home, the one file allowed to change when the
    // archive fits.
    const QString slot = "LumbracPartneri/Raravazo veveve/Arhiva/arhiva_3.fxc";
    QMap<QString, QByteArray> after = programFolderFiles();
    // This file is left out of the comparison, so the test does not check whether it changes.
    after.remove("LumbracPartneri/Raravazo veveve/arhiviranje.ini");
    // The next start tells a failed archive: when, why, and the newest slot that reads whole (none here).
    const std::optional<ExitArchiveFailure> told = takeExitArchiveFailure(m_folders);
    QCOMPARE(told.has_value(), !fits);
    if (!fits) {
        QCOMPARE(told->cause, "Datoteka je prevelika za disk");
        // The recorded time must lie within ten minutes of now.
        QVERIFY(qAbs(told->when.secsTo(QDateTime::currentDateTime())) < 600);
        const QString message = exitArchiveFailureMessage(*told, m_folders);
        QVERIFY2(message.startsWith("Pri posljednjem zatvaranju programa (") && message.contains(") arhiva nije zapisana: "
                 "Datoteka je prevelika za disk.\nNema nijedne ispravne arhive.\n"), qPrintable(message));
    }
    if (fits) {
        // The slot holds exactly one entry per book, each byte-equal to the file of that name in
        // the data folder.
        QCOMPARE(readZip(m_folders.archiveSlotPath(kSlotOfToday)).size(), books);
        for (const auto &[name, entry] : readZip(m_folders.archiveSlotPath(kSlotOfToday)).asKeyValueRange())
            QCOMPARE(entry.bytes, fileBytes(data(name)));
        // Only the rewritten slot may differ from the snapshot; when the archive fails, every
        // file, that slot included, must keep its old bytes.
        expected[slot] = after[slot];
    }
    QCOMPARE(after, expected);
}

int main(int argc, char *argv[])
{
    // Dispatches before QCoreApplication or QTest exist, so the child runs only runLimited.
    if (qEnvironmentVariableIsSet(kChildSwitch))
        return runLimited(qEnvironmentVariable(kChildSwitch));
    QCoreApplication application(argc, argv);
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
