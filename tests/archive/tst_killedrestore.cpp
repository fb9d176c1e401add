/*
 * Kills a restore, or the undo of one, at set shares of its progress and checks what the next
 * start finds. Every book is whole in one of its two versions, and the journal names the job and
 * the phase. removeRestoreLeftovers deletes the staging folders, and the data folder can be
 * brought back as it was before the restore. init archives 40 books to slot 1 and records that as
 * m_restored, then changes them and records m_before. killChild runs this binary as a child that
 * raises SIGKILL on itself through KillAt.
 */
#include "archiveprogress.h"
#include "paths.h"
#include "restore.h"
#include "zipsupport.h"
#include "zipwriter.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const char *const kChildSwitch = "NK_RESTORE_FOR_A_KILL";
constexpr int kBooks = 40;

// 3,000 rows carrying state, so the archived and today's versions of a book differ in every row.
QByteArray book(int number, const QByteArray &state)
{
    QByteArray bytes;
    for (int row = 1; row <= 3000; ++row)
        bytes += QByteArray::number(row) + "," + state + "," + QByteArray::number(number * 7919 + row) + " EUR\r\n";
    return bytes;
}

// Kills its own process the moment the restore has done a given share of its work.
class KillAt : public ArchiveProgress {
public:
    explicit KillAt(double percent) : m_percent(percent) {}
    // SIGKILL cannot be caught, so the restore stops at once with no cleanup of its own; what it
    // leaves is what the next start must handle.
    bool fcArhivaOverallProgress(double percent, Phase) override
    {
        if (percent >= m_percent)
            std::raise(SIGKILL);
        return false;
    }
    bool fcArhivaFileProgress(const QString &, double) override { return false; }

private:
    double m_percent;
};

// "<data home>|<percent>|<archive>"
int restoreUntilKilled(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char('|'));
    const AppFolders folders(parts[0]);
    KillAt kill(parts[1].toDouble());
    // Reached only if progress never hits the percent; killChild then fails because the exit is
    // normal.
    return int(SigurKopZamijeni(folders, parts[2], &kill).status);
}

using Phase = CutShortRestore::Phase;

} // namespace

// A restore killed in each of its phases: the next start removes what it
// staged, and when it was killed among its renames the next start knows,
// and the undo brings back the data folder exactly as it was.
class TestKilledRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void killedRestore_data();
    void killedRestore();
    void killedUndo_data();
    void killedUndo();

private:
    void killChild(const QString &archive, double killAt);
    QString data(const QString &name) const { return m_folders.dataFolder() + '/' + name; }
    QMap<QString, QByteArray> dataFolderFiles() const;

    std::unique_ptr<QTemporaryDir> m_home;
    AppFolders m_folders;
    // The data folder after today's changes, and what it holds after restoring slot 1.
    QMap<QString, QByteArray> m_before;
    QMap<QString, QByteArray> m_restored;
};

void TestKilledRestore::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_folders = AppFolders(m_home->path());
    QVERIFY(QDir().mkpath(m_folders.archiveFolder()));
    for (int number = 0; number < kBooks; ++number)
        QVERIFY(writeBytes(data(QString("stari/100_2026_knjiga_%1.txt").arg(number)), book(number, "arhivirano")));
    // The first archive is expected in slot 1 and holds the books with the "arhivirano" rows.
    QCOMPARE(Arhiv(m_folders, nullptr), 1);
    m_restored = dataFolderFiles();
    // Today's work: every book changed, one gone, one new.
    for (int number = 0; number < kBooks; ++number)
        QVERIFY(writeBytes(data(QString("stari/100_2026_knjiga_%1.txt").arg(number)), book(number, "danas")));
    // Book 7 is in m_restored but not in m_before, and 100_2026_nova.txt the other way round, so
    // the restore must both add and delete.
    QVERIFY(QFile::remove(data("stari/100_2026_knjiga_7.txt")));
    QVERIFY(writeBytes(data("100_2026_nova.txt"), "samo danas"));
    m_before = dataFolderFiles();
}

QMap<QString, QByteArray> TestKilledRestore::dataFolderFiles() const
{
    QMap<QString, QByteArray> files;
    QDirIterator found(m_folders.dataFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        const QString relative = QDir(m_folders.dataFolder()).relativeFilePath(path);
        // Files under this subfolder are left out of every comparison.
        if (!relative.startsWith(".Raravazo_Veveve/"))
            files[relative] = fileBytes(path);
    }
    return files;
}

void TestKilledRestore::killChild(const QString &archive, double killAt)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildSwitch),
                       m_folders.appData() + '|' + QString::number(killAt) + '|' + archive);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(120000));
    // CrashExit shows the kill happened before the restore could finish.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

void TestKilledRestore::killedRestore_data()
{
    QTest::addColumn<double>("killAt");
    QTest::addColumn<int>("phase");

    // Only 99 percent falls among the renames; the lower thresholds stop the restore before it,
    // and the journal's phase must say which.
    QTest::newRow("checking") << 10.0 << int(Phase::Preparing);
    QTest::newRow("unpacking") << 50.0 << int(Phase::Preparing);
    QTest::newRow("safety copy") << 80.0 << int(Phase::Preparing);
    QTest::newRow("renames") << 99.0 << int(Phase::Renaming);
}

void TestKilledRestore::killedRestore()
{
    QFETCH(double, killAt);
    QFETCH(int, phase);
    killChild(m_folders.archiveSlotPath(1), killAt);

    const QMap<QString, QByteArray> killed = dataFolderFiles();
    // Each file holds one of its two whole versions; a name missing from a map compares against an
    // empty QByteArray.
    for (const auto &[name, bytes] : killed.asKeyValueRange())
        QVERIFY2(bytes == m_before.value(name) || bytes == m_restored.value(name), qPrintable(name));
    const std::optional<CutShortRestore> journal = cutShortRestore(m_folders);
    QVERIFY(journal);
    QCOMPARE(journal->job, CutShortRestore::Job::Restore);
    QCOMPARE(int(journal->phase), phase);
    QCOMPARE(journal->archive, m_folders.archiveSlotPath(1));
    // Killed among the renames, some books are already swapped and some not, so the folder equals
    // neither snapshot; killed earlier, it is untouched.
    const bool cutShort = phase == int(Phase::Renaming);
    if (cutShort) {
        QVERIFY(killed != m_before);
        QVERIFY(killed != m_restored);
    } else {
        QCOMPARE(killed, m_before);
    }

    // Cleanup must remove every Vracanje-* staging folder in the work folder.
    removeRestoreLeftovers(m_folders);
    QCOMPARE(QDir(workFolderOf(m_folders.dataFolder())).entryList({"Vracanje-*"}, QDir::Dirs | QDir::Hidden),
             QStringList());
    if (cutShort) {
        // The undo restores the pre-restore archive the killed run wrote, bringing back m_before
        // and clearing the cut-short mark.
        const RestoreOutcome undo = SigurKopZamijeni(m_folders, m_folders.preRestoreArchivePath(), nullptr);
        QCOMPARE(undo.status, RestoreOutcome::Status::Restored);
        QVERIFY(!restoreWasCutShort(m_folders));
    }
    QCOMPARE(dataFolderFiles(), m_before);
}

void TestKilledRestore::killedUndo_data()
{
    // Reuses the same thresholds and expected phases.
    killedRestore_data();
}

// A: the archive restored; B: the books before it. The undo killed in any
// phase leaves every book A or B whole, and the next start can finish it.
void TestKilledRestore::killedUndo()
{
    QFETCH(double, killAt);
    QFETCH(int, phase);
    // A full restore of slot 1 first writes the safety copy at preRestoreArchivePath; the undo
    // from it is what gets killed.
    QCOMPARE(SigurKopZamijeni(m_folders, m_folders.archiveSlotPath(1), nullptr).status, RestoreOutcome::Status::Restored);
    const QMap<QString, QByteArray> restored = dataFolderFiles();
    const QByteArray safetyCopy = fileBytes(m_folders.preRestoreArchivePath());
    killChild(m_folders.preRestoreArchivePath(), killAt);

    for (const auto &[name, bytes] : dataFolderFiles().asKeyValueRange())
        QVERIFY2(bytes == m_before.value(name) || bytes == restored.value(name), qPrintable(name));
    // The killed undo must leave the safety copy intact, since it is the only way back to
    // m_before.
    QCOMPARE(fileBytes(m_folders.preRestoreArchivePath()), safetyCopy);
    const std::optional<CutShortRestore> journal = cutShortRestore(m_folders);
    QVERIFY(journal);
    QCOMPARE(journal->job, CutShortRestore::Job::Undo);
    QCOMPARE(int(journal->phase), phase);

    removeRestoreLeftovers(m_folders);
    QCOMPARE(fileBytes(m_folders.preRestoreArchivePath()), safetyCopy);
    // Cut among the renames, the undo is completed by finishCutShortUndo; cut earlier, nothing was
    // moved, so the undo runs again from the safety copy.
    const RestoreOutcome undo = phase == int(Phase::Renaming)
                                    ? finishCutShortUndo(m_folders, nullptr)
                                    : SigurKopZamijeni(m_folders, m_folders.preRestoreArchivePath(), nullptr);
    QCOMPARE(undo.status, RestoreOutcome::Status::Restored);
    QVERIFY(!restoreWasCutShort(m_folders));
    QCOMPARE(dataFolderFiles(), m_before);
}

int main(int argc, char *argv[])
{
    // Dispatches before the Qt test setup, so the child runs only restoreUntilKilled.
    if (qEnvironmentVariableIsSet(kChildSwitch))
        return restoreUntilKilled(qEnvironmentVariable(kChildSwitch));
    QCoreApplication application(argc, argv);
    TestKilledRestore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedrestore.moc"
