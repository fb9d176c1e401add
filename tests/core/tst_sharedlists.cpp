/*
 * Tests that changes to a remembered list made by two processes, each posing as a different
 * computer, are merged on disk. The test binary starts itself again as a child: when kChildSwitch
 * is set, main runs runOtherComputer instead of the tests. That child either applies one change
 * through changeListFile, starting from an empty list, or takes the list's lock and exits while
 * holding it. changeOnOtherComputer starts the child with the data folder and computer name in its
 * environment. Each test then calls changeListFile in this process and checks the file's bytes,
 * the returned list and the lock file.
 */
#include "listfile.h"
#include "paths.h"
#include "sambashare.h"
#include "sharedlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

// Remembered lists that the programs of several computers change on one
// program folder: each change is made to the list as it stands on disk.

namespace {

// Environment variable whose value is the child's job, such as "+Alpen GmbH", "-Alpen GmbH" or
// "die"; main checks it before running any test.
constexpr char kChildSwitch[] = "NK_POPIS_DRUGI";
const QString kList = QStringLiteral("p_roba_3");

// The other computer, as its program changes the list: "+ITEM" learns a
// value, "-ITEM" forgets it, with its list as it read it at start (empty);
// "die" takes the list's lock and dies holding it.
int runOtherComputer(const QString &job)
{
    const AppFolders folders(MapaSustava());
    if (job == QLatin1String("die")) {
        SharedLock lock(folders.listLockPath(kList));
        // _exit ends the process without unwinding, so the lock's destructor never runs and the
        // lock file stays behind. The exit code is 0 only if the lock was taken, and 3 otherwise.
        _exit(lock.take() == SharedLock::Result::Taken ? 0 : 3);
    }
    QStringList items;
    QString error;
    // A leading '+' means Add and any other first character means Remove; mid(1) drops that
    // character, so "-Čakovec trgovina d.o.o." removes "Čakovec trgovina d.o.o.".
    const ListChange change{.kind = job.startsWith(u'+') ? ListChange::Kind::Add : ListChange::Kind::Remove,
                            .item = job.mid(1)};
    // Exit code 4 marks a failed change, kept apart from the 3 used by a failed "die".
    return changeListFile(folders.listFilePath(kList), folders.listLockPath(kList), change, items, error) ? 0 : 4;
}

bool changeOnOtherComputer(const QString &appData, const QString &job, const QByteArray &computer = "URED-2")
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildSwitch, job);
    // The child gets the same data folder as the caller, whether that is the temporary folder or
    // the share's mount.
    environment.insert("XDG_DATA_HOME", appData);
    environment.insert("NK_RACUNALO", QString::fromLatin1(computer));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    // True only if the child finishes within 60 s, exits normally and returns 0. A timeout, crash,
    // 3 or 4 all give false.
    return child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing file gives a marker text instead of empty bytes, so a failing QCOMPARE shows that
    // the file was never written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(nema datoteke)");
}

} // namespace

class TestSharedLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void savesOfTwoComputersMerge_data();
    void savesOfTwoComputersMerge();
    void aListSavedElsewhereIsWaitedForAndItsSaverNamed();
    void aListLockLeftByAGoneComputerIsTakenOverOnceStale();

private:
    QTemporaryDir m_dir;
};

void TestSharedLists::init()
{
    // Every test starts as URED-1, so the child's default URED-2 always counts as another
    // computer.
    qputenv("NK_RACUNALO", "URED-1");
    // Wiping and recreating the folder keeps a list or lock left by an earlier test or data row
    // from leaking into the next one.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(AppFolders(m_dir.path()).dataFolder()));
}

void TestSharedLists::savesOfTwoComputersMerge_data()
{
    QTest::addColumn<bool>("onSamba");
    QTest::newRow("one disk") << false;
    QTest::newRow("Samba share") << true;
}

// This computer's list was read before the other computer learned a value:
// its own save keeps that value, and a value forgotten there stays forgotten.
void TestSharedLists::savesOfTwoComputersMerge()
{
    QFETCH(bool, onSamba);
    std::unique_ptr<SambaShare> share;
    QString appData = m_dir.path();
    if (onSamba) {
        share = std::make_unique<SambaShare>();
        SKIP_WITHOUT_SAMBA(*share);
        // With Samba, both this process and the child work through the share's mounted folder.
        appData = share->folder();
        QVERIFY(QDir().mkpath(AppFolders(appData).dataFolder()));
    }
    const AppFolders folders(appData);
    const QString path = folders.listFilePath(kList);
    const QString lock = folders.listLockPath(kList);
    QStringList mine;
    QString error;

    QVERIFY(changeOnOtherComputer(appData, "+Čakovec trgovina d.o.o."));
    QVERIFY2(changeListFile(path, lock, {.kind = ListChange::Kind::Add, .item = "Alpen GmbH"}, mine, error),
             qPrintable(error));
    // `mine` was empty, yet the file ends with both entries, the other computer's first and each
    // ended by CR LF. This shows the add was made to the list as read from disk.
    QCOMPARE(fileBytes(path), QByteArray("\xC8" "akovec trgovina d.o.o.\r\nAlpen GmbH\r\n"));
    QCOMPARE(mine, (QStringList{"Čakovec trgovina d.o.o.", "Alpen GmbH"}));

    // Learned there already, in other letters: not twice.
    QVERIFY(changeOnOtherComputer(appData, "+ALPEN GMBH"));
    QVERIFY(changeOnOtherComputer(appData, "-Čakovec trgovina d.o.o."));
    QVERIFY2(changeListFile(path, lock, {.kind = ListChange::Kind::Add, .item = "Bora S.p.A.", .sorted = true}, mine,
                            error),
             qPrintable(error));
    // `mine` still held the Čakovec entry, but the file no longer did, so the removal stands.
    // "ALPEN GMBH" was not added a second time, and the first spelling is kept. With sorted set,
    // Bora goes after Alpen.
    QCOMPARE(fileBytes(path), QByteArray("Alpen GmbH\r\nBora S.p.A.\r\n"));
    // A finished save leaves no lock file behind.
    QVERIFY(!QFile::exists(lock));
    if (onSamba)
        QCOMPARE(fileBytes(share->serverFolder() + path.mid(appData.size())), fileBytes(path));
}

void TestSharedLists::aListSavedElsewhereIsWaitedForAndItsSaverNamed()
{
    const AppFolders folders(m_dir.path());
    const QString path = folders.listFilePath(kList);
    const QByteArray before = "Alpen GmbH\r\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    // The computer name is set before take() so the lock records URED-2; it is then set back so
    // the save below runs as URED-1.
    qputenv("NK_RACUNALO", "URED-2");
    SharedLock other(folders.listLockPath(kList));
    QCOMPARE(other.take(), SharedLock::Result::Taken);
    qputenv("NK_RACUNALO", "URED-1");

    QStringList mine{"Alpen GmbH"};
    QString error;
    QVERIFY(!changeListFile(path, folders.listLockPath(kList), {.kind = ListChange::Kind::Add, .item = "Bora"}, mine,
                            error));
    // On failure the error names the list's file (the list name plus .txt) and the computer
    // holding its lock.
    QVERIFY2(error.contains(QStringLiteral("p_roba_3.txt upravo sprema ")) && error.contains("na računalu URED-2"),
             qPrintable(error));
    QCOMPARE(fileBytes(path), before);
    // A refused save changes neither the file nor the caller's list.
    QCOMPARE(mine, QStringList{"Alpen GmbH"});

    // Once released, the same change succeeds and appends to the entry already in the file.
    other.release();
    QVERIFY(changeListFile(path, folders.listLockPath(kList), {.kind = ListChange::Kind::Add, .item = "Bora"}, mine,
                           error));
    QCOMPARE(fileBytes(path), QByteArray("Alpen GmbH\r\nBora\r\n"));
}

// A computer switched off in the middle of a save never refreshes its lock:
// seen standing still for the stale time, it is taken over.
void TestSharedLists::aListLockLeftByAGoneComputerIsTakenOverOnceStale()
{
    // Both this process and the child read this value; the child inherits it because
    // systemEnvironment() is taken after qputenv.
    qputenv("NK_BRAVA_MS", "1000");
    const AppFolders folders(m_dir.path());
    // URED-9 differs from this computer's URED-1, so the lock can only be taken over after it has
    // stood still long enough.
    QVERIFY(changeOnOtherComputer(m_dir.path(), "die", "URED-9"));
    QVERIFY(QFile::exists(folders.listLockPath(kList)));

    QStringList mine;
    QString error;
    QElapsedTimer waited;
    waited.start();
    QVERIFY2(changeListFile(folders.listFilePath(kList), folders.listLockPath(kList),
                            {.kind = ListChange::Kind::Add, .item = "Bora"}, mine, error),
             qPrintable(error));
    // The save must have waited at least the 1000 ms set above before taking over.
    QVERIFY(waited.elapsed() >= 1000);
    QCOMPARE(fileBytes(folders.listFilePath(kList)), QByteArray("Bora\r\n"));
    qunsetenv("NK_BRAVA_MS");
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // In the child, only the job runs and its result becomes the exit code; no test is started.
    if (const QString job = qEnvironmentVariable(kChildSwitch); !job.isEmpty())
        return runOtherComputer(job);
    TestSharedLists test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedlists.moc"
