/*
 * Checks the recovery copy of an unsaved book across a killed run and the next start. main picks
 * the role: with the switch set, this executable is the child that edits a new book and waits to
 * be killed. Otherwise it runs the tests, where runAndKillChild starts the child in a temporary
 * data home and waits for its "ready" line before killing it. The other tests show that a copy no
 * newer than the saved book is removed without a question. They also show that the copy goes once
 * nothing is left unsaved, whether by saving, declining or undoing.
 */
#include "cellfile.h"
#include "programsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Set only by this test for the child it starts and then kills.
constexpr char kChildSwitch[] = "NK_TEST_KILLED_CHILD";

// The child: a user adds two entries to a new book and the machine loses
// power before "Spremi". It reports once the recovery copy is on disk.
int runChildUntilKilled()
{
    prepareProgramFolder();
    Program program;
    nameFirstCompany(program, "Alfa d.o.o.");
    openGoodsBook(program);
    addEntry(program, "Delta");
    addEntry(program, "Epsilon");
    // The copy is written after a delay, so the child polls every 50 ms and prints "ready" only
    // once the file exists; the parent therefore never kills it before the copy is on disk.
    while (!QFile::exists(goodsCopyPath(program)))
        QTest::qWait(50);
    std::printf("ready\n");
    std::fflush(stdout);
    // The event loop keeps the child alive with its edits unsaved until the parent's SIGKILL ends
    // it.
    return QApplication::exec();
}

void runAndKillChild(const QString &dataHome)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildSwitch, "1");
    // XDG_DATA_HOME points the child at the parent's temporary folder, so the copy it leaves is
    // found by the Program the parent builds afterwards.
    environment.insert("XDG_DATA_HOME", dataHome);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    // Output can arrive in pieces, so it is gathered until the whole "ready\n" line is seen; each
    // wait allows up to 120 seconds, and a timeout fails the test.
    while (!output.contains("ready\n")) {
        QVERIFY2(child.waitForReadyRead(120000), "the child never wrote its recovery copy");
        output += child.readAllStandardOutput();
    }
    child.kill(); // SIGKILL: nothing runs after it
    QVERIFY(child.waitForFinished());
    // CrashExit confirms the child was killed rather than quitting on its own, which could have
    // let it save or clean up.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

QStringList partners(const Program &program)
{
    QStringList names;
    // Row 0 is the header, so partners start at row 1, and column 3 holds the partner name.
    for (int row = 1; row < program.book.rowCount(); ++row)
        names << program.book.cell(3, row);
    return names;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Subfolders are walked too, so a copy anywhere under the data folder would be found.
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    return files;
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aKilledRunsChangesAreOfferedAtTheNextStart_data();
    void aKilledRunsChangesAreOfferedAtTheNextStart();
    void aCopyOlderThanTheBookGoesWithoutAQuestion();
    void theCopyGoesWhenNothingIsLeftUnsaved_data();
    void theCopyGoesWhenNothingIsLeftUnsaved();
};

void TestRecovery::aKilledRunsChangesAreOfferedAtTheNextStart_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Da") << "Da";
    QTest::newRow("Ne") << "Ne";
}

void TestRecovery::aKilledRunsChangesAreOfferedAtTheNextStart()
{
    QFETCH(QString, answer);
    TempDataHome home;
    runAndKillChild(home.path());
    // A failed QVERIFY inside runAndKillChild returns only from that helper, so the failure is
    // checked here to stop before working with a folder that has no copy.
    if (QTest::currentTestFailed())
        return;

    Program program;
    QVERIFY(QFile::exists(goodsCopyPath(program)));
    // The child never saved, so only the copy exists and the book file does not.
    QVERIFY(!QFile::exists(goodsBookPath(program)));
    // Archives take the data folder: the copy is not in it.
    QVERIFY(filesUnder(program.entry.folders().dataFolder()).filter(QFileInfo(goodsCopyPath(program)).fileName()).isEmpty());
    QVERIFY(!goodsCopyPath(program).startsWith(program.entry.folders().dataFolder() + "/"));
    {
        // The answerer gives this row's answer to the single question asked while the book opens;
        // its scope ends before the save below.
        MessageBoxAnswerer answerer({answer});
        openGoodsBook(program);
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(answerer.texts[0].startsWith("Pronađene su nespremljene promjene ove knjige od "));
        QVERIFY(answerer.texts[0].endsWith(". Vratiti ih?"));
    }
    if (answer == "Da") {
        QCOMPARE(partners(program), (QStringList{"Delta", "Epsilon"}));
        QVERIFY(program.entry.bookChanged());
        QVERIFY(!QFile::exists(goodsBookPath(program)));
        QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
        // Book lines are column,row,value with CRLF: "0,1,1" is the running number 1 in row 1 and
        // "3,1,Delta" its partner, so both restored rows reached the file.
        QVERIFY(fileBytes(goodsBookPath(program)).endsWith("0,1,1\r\n3,1,Delta\r\n0,2,2\r\n3,2,Epsilon\r\n"));
    } else {
        // Declining leaves the new book with one row whose partner column is empty.
        QCOMPARE(partners(program), QStringList{""});
        QVERIFY(!program.entry.bookChanged());
    }
    // Either answer removes the copy: restored, its rows live in the book; declined, they are
    // dropped.
    QVERIFY(!QFile::exists(goodsCopyPath(program)));
}

// Left by a run killed after its save: the book holds all of it. (A copy with
// other rows is offered even when older: another computer may have saved.)
void TestRecovery::aCopyOlderThanTheBookGoesWithoutAQuestion()
{
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    nameFirstCompany(program, "Alfa d.o.o.");
    openGoodsBook(program);
    // Saving writes the book file, so the copy below can be a byte-for-byte duplicate of it.
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    QVERIFY(QDir().mkpath(program.entry.folders().recoveryFolder()));
    writeFile(goodsCopyPath(program), fileBytes(goodsBookPath(program)));
    QFile copy(goodsCopyPath(program));
    QVERIFY(copy.open(QIODevice::ReadWrite));
    // Dating the copy a day back makes it older than the book, the case that must be dropped
    // silently.
    QVERIFY(copy.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    copy.close();

    MessageBoxAnswerer answerer;
    // Switching to another book and back reopens the goods book, which is when the copy is
    // examined.
    pick(program.entry.cb_nk, 1);
    pick(program.entry.cb_nk, 0);
    QVERIFY(answerer.texts.isEmpty());
    QVERIFY(!QFile::exists(goodsCopyPath(program)));
    QCOMPARE(program.book.cell(3, 1), "");
}

void TestRecovery::theCopyGoesWhenNothingIsLeftUnsaved_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Spremi") << "Spremi";
    QTest::newRow("Ne to the question before another book") << "Ne";
    QTest::newRow("undone to the saved state") << "undo";
}

void TestRecovery::theCopyGoesWhenNothingIsLeftUnsaved()
{
    QFETCH(QString, how);
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    nameFirstCompany(program, "Alfa d.o.o.");
    openGoodsBook(program);
    addEntry(program, "Delta");
    // The copy is not written at once after an edit; the next check waits up to 10 seconds for it.
    QVERIFY(!QFile::exists(goodsCopyPath(program)));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(goodsCopyPath(program)), 10000);
    // The copy holds exactly the bytes the grid would have as a book file.
    QCOMPARE(fileBytes(goodsCopyPath(program)), cellFileBytes(program.book.grid()));
    QVERIFY(!QFile::exists(goodsBookPath(program)));

    if (how == "Spremi") {
        QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    } else if (how == "Ne") {
        // Picking another book asks about the unsaved changes, and declining them discards them
        // together with the copy.
        MessageBoxAnswerer answerer({"Ne"});
        pick(program.entry.cb_nk, 1);
        QCOMPARE(answerer.texts.size(), 1);
    } else {
        // Undoing the only addition returns the book to the state it was opened in, leaving
        // nothing unsaved.
        program.history.undo();
    }
    QVERIFY(!QFile::exists(goodsCopyPath(program)));
    // Waiting 2.5 seconds lets any pending delayed write run, showing it does not bring the copy
    // back.
    QTest::qWait(2500);
    QVERIFY(!QFile::exists(goodsCopyPath(program)));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The environment variable selects the child role before any test runs.
    if (qEnvironmentVariableIsSet(kChildSwitch))
        return runChildUntilKilled();
    TestRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
