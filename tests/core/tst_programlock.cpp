/*
 * Tests the per-user lock on a program folder by starting this same test binary as separate holder
 * processes. main switches to holdLock when NK_HOLD_LOCK is set. startHolder sets that variable
 * together with the data home, computer and user variables, starts the child and reads its
 * one-line answer. Closing a child's input makes it release its lock. NK_DIE_HOLDING makes the
 * child exit at once without releasing, which the takeover test relies on.
 */
#include "paths.h"
#include "programfolder.h"
#include "programlock.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

// A copy of the program on this computer's local folder (XDG_DATA_HOME) and
// the program folder NK_HOLD_LOCK names: it takes the lock, says whether it
// got it, and holds it until its input closes, or dies holding it.
static int holdLock()
{
    // Combines the local folder from MapaSustava with the program folder named in the environment.
    const AppFolders folders = withProgramFolder(AppFolders(MapaSustava()), qEnvironmentVariable("NK_HOLD_LOCK"));
    auto lock = lockProgramFolder(folders);
    std::printf("%s\n", lock ? "held" : "refused");
    std::fflush(stdout);
    // _exit skips destructors and exit handlers, so the lock is never released, just as if the
    // process had crashed.
    if (qEnvironmentVariableIsSet("NK_DIE_HOLDING"))
        _exit(0);
    char byte;
    // Blocks until the parent closes the write channel; end of input or an error ends the loop,
    // and the lock is released when lock goes out of scope.
    while (::read(0, &byte, 1) > 0) {
    }
    return 0;
}

class TestProgramLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSecondCopyIsRefusedWhileTheFirstRuns();
    void onlyTheSameUserOnTheSameFolderIsRefused_data();
    void onlyTheSameUserOnTheSameFolderIsRefused();
    void otherComputersOnOneSharedFolderAreNotRefused();
    void theLockOfACopyThatDiedIsTakenOver();
};

// Started as another program: its local folder, its computer's name, its user.
static QString startHolder(QProcess &holder, const QString &home, const QString &programFolder,
                           const QString &computer, const QString &user, bool die = false)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NK_HOLD_LOCK", programFolder);
    environment.insert("XDG_DATA_HOME", home);
    environment.insert("NK_RACUNALO", computer);
    environment.insert("NK_KORISNIK", user);
    if (die)
        environment.insert("NK_DIE_HOLDING", "1");
    holder.setProcessEnvironment(environment);
    // The child is this same executable with no arguments; the environment alone sends main into
    // the holdLock branch.
    holder.start(QCoreApplication::applicationFilePath(), {});
    if (!holder.waitForReadyRead(30000))
        return "no answer";
    // Returns held or refused, or no answer if nothing arrives within 30 seconds.
    return QString::fromLatin1(holder.readLine()).trimmed();
}

void TestProgramLock::aSecondCopyIsRefusedWhileTheFirstRuns()
{
    TempDataHome home;
    const AppFolders folders(MapaSustava());
    auto first = lockProgramFolder(folders);
    QVERIFY(first);
    // A second attempt in the same process is refused while first is alive; resetting first
    // releases the lock for the next attempt.
    QVERIFY(!lockProgramFolder(folders));
    first.reset();
    QVERIFY(lockProgramFolder(folders));
}

void TestProgramLock::onlyTheSameUserOnTheSameFolderIsRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("otherFolder");
    QTest::addColumn<QString>("answer");

    QTest::newRow("same user, same folder") << "ana" << false << "refused";
    QTest::newRow("same user, another folder") << "ana" << true << "held";
    // The local folder of Windows serves every user of the computer.
    QTest::newRow("another user, same folder") << "marko" << false << "held";
}

void TestProgramLock::onlyTheSameUserOnTheSameFolderIsRefused()
{
    QFETCH(QString, user);
    QFETCH(bool, otherFolder);
    QFETCH(QString, answer);

    QTemporaryDir home, shared, other;
    QProcess first, second;
    QCOMPARE(startHolder(first, home.path(), shared.path(), "RACUNALO-A", "ana"), "held");
    QCOMPARE(startHolder(second, home.path(), otherFolder ? other.path() : shared.path(), "RACUNALO-A", user), answer);
    // Closing each holder's input lets it leave its read loop and exit, releasing its lock.
    for (QProcess *holder : {&first, &second}) {
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(30000));
    }
}

// Two computers reach one program folder on a server; each has its own local folder.
void TestProgramLock::otherComputersOnOneSharedFolderAreNotRefused()
{
    QTemporaryDir homeA, homeB, shared;
    QProcess first, second;
    QCOMPARE(startHolder(first, homeA.path(), shared.path(), "RACUNALO-A", "ana"), "held");
    QCOMPARE(startHolder(second, homeB.path(), shared.path(), "RACUNALO-B", "ana"), "held");
    // Both holders got the lock and nothing was written into the shared folder, so the lock is
    // kept in each computer's local folder.
    QVERIFY2(QDir(shared.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             "the program lock is local: nothing of it goes to the shared folder");
    for (QProcess *holder : {&first, &second}) {
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(30000));
    }
}

void TestProgramLock::theLockOfACopyThatDiedIsTakenOver()
{
    TempDataHome home;
    QTemporaryDir shared;
    QProcess holder;
    QCOMPARE(startHolder(holder, home.path(), shared.path(), "RACUNALO-A", "ana", true), "held");
    // The child has exited with its lock file still on disk, as the next check confirms.
    QVERIFY(holder.waitForFinished(30000));
    // The user variable is set to the dead holder's user so this process asks for the same lock,
    // and it is unset afterwards.
    qputenv("NK_KORISNIK", "ana");
    const AppFolders folders = withProgramFolder(AppFolders(MapaSustava()), shared.path());
    QVERIFY(QFile::exists(programLockPath(folders)));

    // Taking the lock succeeds even though the lock file exists, because its holder is gone.
    QVERIFY(lockProgramFolder(folders));
    qunsetenv("NK_KORISNIK");
}

int main(int argc, char *argv[])
{
    // This check comes before QCoreApplication is created, so a holder child never runs the tests
    // itself.
    if (qEnvironmentVariableIsSet("NK_HOLD_LOCK"))
        return holdLock();
    QCoreApplication application(argc, argv);
    TestProgramLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programlock.moc"
