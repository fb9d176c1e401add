/*
 * Tests two programs on one program folder and its book lock. This process runs the tests, and a
 * second copy of the same executable, started with NK_DRUGO_RACUNALO, plays the other computer.
 * OtherProgram writes one command line to that copy's standard input and reads one reply line
 * back. OtherComputer, inside the copy, runs the command on its own Program and replies with its
 * edit state, its window title and any message texts, separated by tabs. ProgramFolder places the
 * folder on local disk or on a Samba share through XDG_DATA_HOME.
 */
#include "cellfile.h"
#include "programsupport.h"
#include "recovery.h"
#include "sambashare.h"
#include "testsupport.h"

#include <QClipboard>
#include <QProcess>
#include <QSocketNotifier>
#include <QToolButton>

#include <csignal>
#include <unistd.h>

// Two computers of an office on one program folder: this test program is one,
// a copy of it started with NK_DRUGO_RACUNALO is the other. The copy runs the
// program's windows and takes one command a line on its standard input.

namespace {

// In the copy: what the other computer's bookkeeper does, and what the
// program then says, as one line.
class OtherComputer : public QObject {
public:
    // Printing "ready" after the notifier is set up tells OtherProgram::start that the copy can
    // take commands.
    OtherComputer() : m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_input, &QSocketNotifier::activated, this, &OtherComputer::readInput);
        std::puts("ready");
        std::fflush(stdout);
    }

private:
    void readInput()
    {
        char bytes[512];
        // A read may hold part of a line or several lines, so bytes are gathered in m_line; each
        // complete line runs in order, and the rest waits for the next read.
        const ssize_t read = ::read(STDIN_FILENO, bytes, sizeof bytes);
        // End of input or a read error, as when the test closes the write channel, ends the copy's
        // event loop.
        if (read <= 0) {
            qApp->quit();
            return;
        }
        m_line.append(bytes, read);
        while (m_line.contains('\n')) {
            const qsizetype end = m_line.indexOf('\n');
            run(QString::fromUtf8(m_line.left(end)));
            m_line.remove(0, end + 1);
        }
    }

    void run(const QString &line)
    {
        const QString command = line.section(' ', 0, 0);
        // Unknown commands such as "rows" do nothing but still get a reply, which lets the test
        // poll the copy's state.
        if (command == "open")
            openGoodsBook(m_program);
        else if (command == "add")
            addEntry(m_program, line.section(' ', 1));
        else if (command == "save")
            QTest::mouseClick(m_program.entry.bt_spremi, Qt::LeftButton);
        // The short wait lets queued events and message boxes happen before the state is reported.
        QTest::qWait(50);
        // Newlines in message texts become spaces, so the reply stays one line that the test can
        // split on tabs.
        QStringList reply{m_program.entry.isReadOnly() ? "samo za čitanje" : "uređuje", m_program.entry.windowTitle()};
        for (const QString &text : std::as_const(m_answerer.texts))
            reply << QString(text).replace('\n', ' ');
        // Clearing the texts makes each message appear in exactly one reply.
        m_answerer.texts.clear();
        std::puts(reply.join('\t').toUtf8().constData());
        std::fflush(stdout);
    }

    Program m_program;
    MessageBoxAnswerer m_answerer;
    QSocketNotifier m_input;
    QByteArray m_line;
};

// In the test: the other computer's program, started and told what to do.
class OtherProgram {
public:
    ~OtherProgram()
    {
        // SIGCONT wakes a copy left stopped by a test, so that closing its input can end it; if it
        // has not ended within 10 seconds, it is killed.
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT);
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool start(const QString &computer)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("NK_DRUGO_RACUNALO", "1");
        environment.insert("NK_RACUNALO", computer);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        // Succeeds only if the copy both launches and prints its ready line.
        return m_process.waitForStarted(30000) && reply() == "ready";
    }

    // Its state, its entry window's title and what it was told, by tabs.
    QStringList tell(const QString &command)
    {
        const QByteArray line = command.toUtf8() + '\n';
        // A short write gives a one-item "not told:" list, so checks on its first value fail and
        // name the command.
        if (m_process.write(line) != line.size())
            return {QStringLiteral("not told: ") + command};
        return reply().split('\t');
    }

    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }

    void killHard()
    {
        signal(SIGKILL);
        m_process.waitForFinished(10000);
    }

private:
    // This program's own windows and locks keep running while it waits.
    QString reply()
    {
        QElapsedTimer waited;
        waited.start();
        // Polls with QTest::qWait so this process keeps handling its own events while waiting, up
        // to 60 seconds or until the copy stops running.
        while (!m_process.canReadLine() && waited.elapsed() < 60000 && m_process.state() == QProcess::Running)
            QTest::qWait(10);
        // chopped(1) drops the trailing newline, leaving the tab-separated fields.
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }

    QProcess m_process;
};

// The program folder on this machine's disk, or on a Samba share.
class ProgramFolder {
public:
    explicit ProgramFolder(bool onShare)
    {
        // The share is used only if whyNot reports nothing against it; otherwise XDG_DATA_HOME is
        // left unset and the test skips.
        if (onShare && m_share.emplace().whyNot().isEmpty())
            qputenv("XDG_DATA_HOME", m_share->folder().toLocal8Bit());
        else if (!onShare)
            m_local.emplace();
    }
    ~ProgramFolder() { qunsetenv("XDG_DATA_HOME"); }

    std::optional<SambaShare> m_share;
    std::optional<TempDataHome> m_local;
};

QStringList partners(const Program &program)
{
    QStringList names;
    for (int row = 1; row < program.book.rowCount(); ++row)
        names << program.book.cell(3, row);
    return names;
}

// Reads the book file afresh and compares column 3 of each row after the header. It returns "as
// expected", the names found joined by commas, or the load error, so a failed comparison shows
// what is really in the file.
QByteArray bookWith(const QString &path, const QStringList &partnerNames)
{
    TextGridModel book(80);
    QString error;
    DiskStamp stamp;
    if (!loadCellFile(book, path, error, stamp))
        return "unreadable: " + error.toUtf8();
    QStringList names;
    for (int row = 1; row < book.rowCount(); ++row)
        names << book.cell(3, row);
    return names == partnerNames ? QByteArray("as expected") : names.join(',').toUtf8();
}

using Command = std::function<void(Program &)>;

} // namespace

// Registering Command lets data rows carry a function to run on the Program.
Q_DECLARE_METATYPE(Command)

class TestSharedFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void aBookLockedByOneIsReadOnlyInTheOther_data();
    void aBookLockedByOneIsReadOnlyInTheOther();
    void aKilledHolderIsTakenOverAfterTheTimeout_data();
    void aKilledHolderIsTakenOverAfterTheTimeout();
    void aHolderWhoseLockWasTakenOverCannotSave();
    void noCommandChangesABookTakenOver_data();
    void noCommandChangesABookTakenOver();
};

// Each test starts from the same variables, since some tests change NK_RACUNALO while they run.
void TestSharedFolder::init()
{
    qputenv("NK_RACUNALO", "URED-1");
    qputenv("NK_KORISNIK", "ana");
    qputenv("NK_BRAVA_MS", "1600");
}

void TestSharedFolder::aBookLockedByOneIsReadOnlyInTheOther_data()
{
    QTest::addColumn<bool>("onShare");
    QTest::newRow("this disk") << false;
    QTest::newRow("Samba share") << true;
}

// What the read-only program can and cannot do is judged by the book file.
void TestSharedFolder::aBookLockedByOneIsReadOnlyInTheOther()
{
    QFETCH(bool, onShare);
    ProgramFolder folder(onShare);
    if (onShare)
        SKIP_WITHOUT_SAMBA((*folder.m_share));
    prepareProgramFolder();
    // Held by pointer so that reset() below can close the holder's program in the middle of the
    // test.
    auto program = std::make_unique<Program>();
    nameFirstCompany(*program, "Međunarodna špedicija Čakovec d.o.o.");
    openGoodsBook(*program);
    addEntry(*program, "Alfa");
    QTest::mouseClick(program->entry.bt_spremi, Qt::LeftButton);
    const QString path = goodsBookPath(*program);
    const QByteArray saved = fileBytes(path);

    OtherProgram other;
    QVERIFY(other.start("URED-2"));
    const QStringList opened = other.tell("open");
    // The book is locked by this process, so the copy opens it read-only.
    QVERIFY2(opened.value(0) == "samo za čitanje", qPrintable(opened.join("|")));
    QCOMPARE(opened.value(1), "Forma za unos podataka - samo za čitanje");
    QVERIFY2(opened.value(2).startsWith("Knjigu uređuje ana na računalu URED-1 od "), qPrintable(opened.join('|')));
    other.tell("add Gama");
    other.tell("save");
    // The read-only copy's add and save leave the file exactly as saved here.
    QCOMPARE(fileBytes(path), saved);

    // The holder saves: the other is offered the saved book.
    addEntry(*program, "Beta");
    QTest::mouseClick(program->entry.bt_spremi, Qt::LeftButton);
    QStringList seen;
    // Each poll appends only the message texts of one reply, skipping state and title, until the
    // question shows up within 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((seen += other.tell("rows").mid(2)).join('|').contains("Učitati spremljenu knjigu?"),
                             10000);
    QVERIFY2(seen.contains("Knjiga je u međuvremenu spremljena na računalu URED-1 (ana). Učitati spremljenu knjigu?"),
             qPrintable(seen.join('|')));

    // The holder closes the book: the other may edit it, after reading it again.
    program.reset();
    seen.clear();
    // Here state and title are kept too, because reaching "uređuje" is itself what is awaited.
    QTRY_VERIFY_WITH_TIMEOUT((seen += other.tell("rows")).contains("uređuje"), 10000);
    QVERIFY2(seen.contains("Knjigu više nitko ne uređuje. Otvoriti je za uređivanje?"), qPrintable(seen.join('|')));
    other.tell("add Delta");
    QCOMPARE(other.tell("save").value(0), "uređuje");
    // Delta follows Alfa and Beta, so the copy reloaded the saved book before editing.
    QCOMPARE(bookWith(path, {"Alfa", "Beta", "Delta"}), "as expected");
}

void TestSharedFolder::aKilledHolderIsTakenOverAfterTheTimeout_data()
{
    QTest::addColumn<QString>("otherComputer");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("asked");

    QTest::newRow("another computer")
        << "URED-2" << QStringList{"Otvori samo za čitanje", "Da"}
        << QStringList{"Knjigu uređuje ana na računalu URED-2 od ", "Preuzeti uređivanje?"};
    // Its process is seen to be gone: nothing to wait for, nothing to ask.
    QTest::newRow("this computer") << "URED-1" << QStringList{} << QStringList{};
}

void TestSharedFolder::aKilledHolderIsTakenOverAfterTheTimeout()
{
    QFETCH(QString, otherComputer);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, asked);
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    nameFirstCompany(program, "Alfa d.o.o.");
    OtherProgram other;
    QVERIFY(other.start(otherComputer));
    // The copy opens first and holds the lock.
    QCOMPARE(other.tell("open").value(0), "uređuje");
    other.tell("add Alfa");
    other.tell("save");

    MessageBoxAnswerer answerer(answers);
    // From another computer, this program first opens read-only and the holder is killed while it
    // waits; from the same computer, the dead process is seen at opening.
    if (otherComputer == "URED-2") {
        openGoodsBook(program);
        QVERIFY(program.entry.isReadOnly());
        other.killHard();
    } else {
        other.killHard();
        openGoodsBook(program);
    }
    // Waits up to 15 seconds for the take-over to make the book editable.
    QTRY_VERIFY_WITH_TIMEOUT(!program.entry.isReadOnly(), 15000);
    QCOMPARE(answerer.texts.size(), asked.size());
    for (int i = 0; i < asked.size(); ++i)
        QVERIFY2(answerer.texts[i].contains(asked[i]), qPrintable(answerer.texts[i]));
    // The taken-over book holds the row the killed holder saved.
    QCOMPARE(partners(program), QStringList{"Alfa"});
    addEntry(program, "Beta");
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    QCOMPARE(bookWith(goodsBookPath(program), {"Alfa", "Beta"}), "as expected");
}

// A holder stopped (a computer asleep) past the stale time is taken over; woken,
// it cannot save, and its unsaved rows are kept as a recovery copy.
void TestSharedFolder::aHolderWhoseLockWasTakenOverCannotSave()
{
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    nameFirstCompany(program, "Alfa d.o.o.");
    OtherProgram other;
    QVERIFY(other.start("URED-2"));
    other.tell("open");
    other.tell("add Alfa");
    other.tell("save");
    other.tell("add Gama");
    const QString copy = goodsCopyPath(program);
    // Waiting for the recovery copy puts the copy's unsaved row on disk before SIGSTOP freezes the
    // copy while it still holds the lock.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 10000);
    other.signal(SIGSTOP);

    // The sleeper's copy lies in this folder too until copies are kept per computer.
    MessageBoxAnswerer answerer({"Otvori samo za čitanje", "Da", "Ne"});
    openGoodsBook(program);
    QTRY_VERIFY_WITH_TIMEOUT(!program.entry.isReadOnly(), 15000);
    QCOMPARE(partners(program), QStringList{"Alfa"});
    addEntry(program, "Beta");
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    const QByteArray ours = fileBytes(goodsBookPath(program));

    // Once resumed, the copy finds its lock taken; the polls below wait until its reply says so.
    other.signal(SIGCONT);
    QStringList told;
    QTRY_VERIFY_WITH_TIMEOUT((told += other.tell("rows")).join('|').contains("Knjigu sada uređuje"), 10000);
    QVERIFY2(told.join('|').contains("Knjigu sada uređuje ana na računalu URED-1 od "), qPrintable(told.join('|')));
    QVERIFY2(told.join('|').contains("sačuvane su kao kopija za oporavak"), qPrintable(told.join('|')));
    // The copy stays read-only, and its save leaves this program's file unchanged.
    QCOMPARE(other.tell("save").value(0), "samo za čitanje");
    QCOMPARE(fileBytes(goodsBookPath(program)), ours);
    // The copy's unsaved rows, Alfa and Gama, were kept in the recovery copy.
    QCOMPARE(bookWith(copy, {"Alfa", "Gama"}), "as expected");
    QCOMPARE(leftBehindCopy(copy, goodsBookPath(program)).state, LeftBehindCopy::Offered);
}

void TestSharedFolder::noCommandChangesABookTakenOver_data()
{
    // Each row is one way to change the book or its file; after the take-over, every one must
    // leave both untouched.
    QTest::addColumn<Command>("command");
    QTest::newRow("typing into a field") << Command([](Program &p) {
        auto *field = p.entry.findChild<QLineEdit *>("p_roba_3");
        field->setFocus();
        QTest::keyClicks(field, "Drugi");
        QTest::mouseClick(p.entry.bt_promijeni, Qt::LeftButton);
    });
    QTest::newRow("Dodaj u novi red") << Command([](Program &p) { QTest::mouseClick(p.entry.bt_dodaj, Qt::LeftButton); });
    QTest::newRow("Obriši odabranoga") << Command([](Program &p) {
        selectCell(p, 1, 3);
        QTest::mouseClick(p.bookView.bt_brisi, Qt::LeftButton);
    });
    QTest::newRow("Delete") << Command([](Program &p) {
        selectCell(p, 1, 3);
        press(&p.bookView, Qt::Key_Delete);
    });
    QTest::newRow("Ctrl+X") << Command([](Program &p) {
        selectCell(p, 1, 3);
        press(&p.bookView, Qt::Key_X, Qt::ControlModifier);
    });
    QTest::newRow("Ctrl+V") << Command([](Program &p) {
        // A two-by-two block on the clipboard, pasted at row 1, column 3.
        QGuiApplication::clipboard()->setText("a\tb\nc\td\n");
        selectCell(p, 1, 3);
        press(&p.bookView, Qt::Key_V, Qt::ControlModifier);
    });
    QTest::newRow("typing into a cell") << Command([](Program &p) {
        selectCell(p, 1, 3);
        press(&p.bookView, Qt::Key_T);
        press(&p.bookView, Qt::Key_Return);
    });
    QTest::newRow("Ctrl+Z") << Command([](Program &p) { press(&p.entry, Qt::Key_Z, Qt::ControlModifier); });
    QTest::newRow("Ctrl+Z in the book view") << Command([](Program &p) {
        selectCell(p, 1, 3);
        press(&p.bookView, Qt::Key_Z, Qt::ControlModifier);
    });
    QTest::newRow("imports") << Command([](Program &p) {
        QTest::mouseClick(p.entry.bt_karbunica, Qt::LeftButton);
        QTest::mouseClick(p.entry.bt_uvoz_tablice, Qt::LeftButton);
    });
    QTest::newRow("Spremi") << Command([](Program &p) { QTest::mouseClick(p.entry.bt_spremi, Qt::LeftButton); });
}

// The book shown after a take-over is what was typed here; it stays as it
// is, and only the export and the printout take it further.
void TestSharedFolder::noCommandChangesABookTakenOver()
{
    QFETCH(Command, command);
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    nameFirstCompany(program, "Alfa d.o.o.");
    program.entry.show();
    openGoodsBook(program);
    addEntry(program, "Alfa");
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    addEntry(program, "Gama");
    // The grid as shown, including the unsaved Gama, is the reference compared after the command.
    const QByteArray shown = cellFileBytes(program.book.grid());

    // Posing as URED-2 while taking the lock makes the take-over come from another computer; the
    // name is restored right after.
    qputenv("NK_RACUNALO", "URED-2");
    SharedLock other(program.entry.folders().bookLockPath("100", 2012, *bookKind(0)));
    QCOMPARE(other.takeOver(), SharedLock::Result::Taken);
    qputenv("NK_RACUNALO", "URED-1");
    const QByteArray theirs = "14,2\r\n0,1,1\r\n3,1,Tuđi\r\n";
    // The file now holds other content, which no command here may overwrite.
    writeFile(goodsBookPath(program), theirs);
    {
        MessageBoxAnswerer answerer;
        // This program notices the take-over by itself and shows exactly one message.
        QTRY_VERIFY_WITH_TIMEOUT(program.entry.isReadOnly(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts.size(), 1, 5000);
    }
    QCOMPARE(program.entry.windowTitle(), "Forma za unos podataka - samo za čitanje");
    QVERIFY(program.bookView.windowTitle().endsWith(" - 2012 - samo za čitanje"));

    // "Ne" answers any question the command raises.
    MessageBoxAnswerer answerer({"Ne"});
    command(program);
    QCOMPARE(cellFileBytes(program.book.grid()), shown);
    QCOMPARE(fileBytes(goodsBookPath(program)), theirs);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The copy started by OtherProgram runs only OtherComputer's event loop and none of the tests.
    if (qEnvironmentVariableIsSet("NK_DRUGO_RACUNALO")) {
        OtherComputer computer;
        return application.exec();
    }
    TestSharedFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedfolder.moc"
