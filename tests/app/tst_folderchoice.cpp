/*
 * Tests what happens when the user picks a data folder from the start window, and what the program
 * does when that folder is gone. chooseFolder clicks bt_mapa with a FileDialogAnswerer that types
 * the folder and a MessageBoxAnswerer that gives the answers in turn, and it returns every message
 * text shown. init() gives each test a fresh TempDataHome, while m_office, a temporary directory
 * living as long as the test object, holds the office and server folders. The checks read back the
 * choice saved in the settings file, the folders handed on through nextFolders(), and the exact
 * contents of folders that must stay untouched.
 */
#include "folderchoice.h"
#include "programfolder.h"
#include "programsupport.h"
#include "provisioning.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QStringList entriesOf(const QString &folder)
{
    // Hidden and system entries are listed too, sorted by name, so a comparison notices any file
    // the program leaves behind.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QString native(const QString &path)
{
    // Messages show paths with native separators, so the expected texts are built with this.
    return QDir::toNativeSeparators(path);
}

// "Mapa s podacima..." on the start window, the folder typed into the dialog,
// the questions answered in turn.
QStringList chooseFolder(Program &program, const QString &folder, const QStringList &answers)
{
    // Both answerers must exist before the click, since the dialog and the boxes open during it;
    // the answers are used in the order the boxes appear.
    FileDialogAnswerer dialog({folder});
    MessageBoxAnswerer boxes(answers);
    QTest::mouseClick(program.start.bt_mapa, Qt::LeftButton);
    return boxes.texts;
}

QString savedChoice()
{
    // Reads key Podaci/mapa from the INI settings file; an empty string means no folder choice was
    // saved.
    return QSettings(AppFolders(MapaSustava()).settingsPath(), QSettings::IniFormat).value("Podaci/mapa").toString();
}

// A program folder another computer of the office made, with its register.
void makeOfficeFolder(const QString &folder)
{
    QString error;
    // The folder gets the Data and kng subfolders, then is provisioned as seen through AppFolders
    // pointed at it; any failure ends the test run.
    if (!QDir().mkpath(folder + "/Data") || !QDir().mkpath(folder + "/kng")
        || !provisionProgramFolder(withProgramFolder(AppFolders(MapaSustava()), folder), error))
        qFatal("%s", qPrintable(error));
    // The register is copied from this computer's data home, so callers must create a company
    // there first.
    writeFile(folder + "/nk_drustva_txt.txt", fileBytes(AppFolders(MapaSustava()).registerPath()));
}

} // namespace

class TestProgramFolderChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void aProgramFolderIsJoined();
    void anEmptyFolderTakesACopyOfTheSettledBook();
    void otherFoldersAreRefused_data();
    void otherFoldersAreRefused();
    void aMissingFolderAtStartIsNotMadeAnew();
    void aServerGoneAwayLosesNothingAndGetsNothing();

private:
    // It is held by pointer so that init() can end the previous home before the next one begins.
    std::unique_ptr<TempDataHome> m_home;
    // One temporary directory serves every test of this class; each test works in named subfolders
    // of it.
    QTemporaryDir m_office;
};

void TestProgramFolderChoice::init()
{
    // One home at a time: the old one's end unsets XDG_DATA_HOME.
    m_home.reset();
    m_home = std::make_unique<TempDataHome>();
    prepareProgramFolder();
}

void TestProgramFolderChoice::aProgramFolderIsJoined()
{
    {
        // This first program, ended at the closing brace, only creates the company and register
        // that makeOfficeFolder copies.
        Program program;
        nameFirstCompany(program, "Alfa d.o.o.");
    }
    const QString office = m_office.filePath("knjige");
    makeOfficeFolder(office);

    Program program;
    program.start.show();
    // A single "Da" answers the question about joining the folder; only the first line of that
    // question is compared.
    const QStringList texts = chooseFolder(program, office, {"Da"});
    QCOMPARE(texts.value(0).section('\n', 0, 0), "U mapi " + native(office) + " su podaci programa.");
    // Joining hands the new folders on through nextFolders() and hides the start window.
    QVERIFY(program.nextFolders());
    QCOMPARE(program.nextFolders()->programFolder(), office);
    QVERIFY(!program.start.isVisible());
    QCOMPARE(savedChoice(), office);

    // A program started from the handed-on folders reads its data from the office's Data subfolder
    // and shows the folder in lb_mapa's tooltip.
    Program next(*program.nextFolders());
    QCOMPARE(next.entry.folders().dataFolder(), office + "/Data");
    QCOMPARE(next.start.lb_mapa->toolTip(), native(office));
    // What is this computer's stays where it was.
    QCOMPARE(next.entry.folders().windowSettingsPath(), AppFolders(MapaSustava()).windowSettingsPath());
}

void TestProgramFolderChoice::anEmptyFolderTakesACopyOfTheSettledBook()
{
    const QString office = m_office.filePath("prazna");
    QVERIFY(QDir().mkpath(office));
    // The book holds an unsaved entry when the folder is chosen, which is what brings up the
    // second question.
    Program program;
    program.start.show();
    nameFirstCompany(program, "Alfa d.o.o.");
    openGoodsBook(program);
    addEntry(program, "Delta");

    // The copy question, then the unsaved book's: it is saved before the copy.
    const QStringList texts = chooseFolder(program, office, {"Da", "Da"});
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts.at(0).startsWith("Mapa " + native(office) + " je prazna."));
    QCOMPARE(texts.at(1), "Knjiga je promijenjena. Spremiti promjene?");
    QVERIFY(program.nextFolders());
    const AppFolders copied = *program.nextFolders();
    QCOMPARE(copied.programFolder(), office);
    // Delta in the local book file shows the save happened; the copied book must then match that
    // file byte for byte, and the register must match too.
    QVERIFY(fileBytes(goodsBookPath(program)).contains("Delta"));
    QCOMPARE(fileBytes(copied.bookFilePath("100", 2012, *bookKind(0))), fileBytes(goodsBookPath(program)));
    QCOMPARE(fileBytes(copied.registerPath()), fileBytes(program.entry.folders().registerPath()));
    // These exact five entries, hidden ones included, show the copy added nothing else.
    QCOMPARE(entriesOf(office), QStringList({"Arhiva", "Data", "kng", "nk_drustva_txt.txt", "rtm"}));
}

void TestProgramFolderChoice::otherFoldersAreRefused_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");

    // FOLDER is a placeholder that the test replaces with the folder's native path; this row's
    // folder is a subfolder of m_office.
    QTest::newRow("not empty") << "tablice"
                               << "U mapi FOLDER nema podataka programa, a nije ni prazna.\nOdaberite mapu u kojoj su "
                                  "podaci programa (s mapama Data i kng) ili praznu mapu u koju će se kopirati sadašnji "
                                  "podaci.";
    // LOCAL stands for this computer's own data folder, which the program already uses.
    QTest::newRow("the same") << "LOCAL" << "Program već radi s podacima u mapi FOLDER.";
}

void TestProgramFolderChoice::otherFoldersAreRefused()
{
    QFETCH(QString, folder);
    QFETCH(QString, message);

    // The LOCAL token is mapped to the real local folder; any other name becomes a subfolder of
    // m_office.
    folder = folder == "LOCAL" ? AppFolders(MapaSustava()).localFolder() : m_office.filePath(folder);
    QVERIFY(QDir().mkpath(folder));
    // A file is written so the folder is not empty, the local folder included; an unchanged entry
    // list afterwards shows the refusal wrote nothing.
    writeFile(folder + "/popis.csv", "a;b\r\n");
    const QStringList before = entriesOf(folder);
    Program program;
    program.start.show();

    // No answers are given, and exactly one message with the placeholder filled in is expected.
    QCOMPARE(chooseFolder(program, folder, {}), QStringList{message.replace("FOLDER", native(folder))});
    // A refusal hands nothing on, leaves the start window open and saves no choice.
    QVERIFY(!program.nextFolders());
    QVERIFY(program.start.isVisible());
    QCOMPARE(savedChoice(), QString());
    QCOMPARE(entriesOf(folder), before);
}

// A share that is not mounted at start: its mount point is an empty folder.
void TestProgramFolderChoice::aMissingFolderAtStartIsNotMadeAnew()
{
    const QString mountPoint = m_office.filePath("mnt");
    QVERIFY(QDir().mkpath(mountPoint));
    // The saved choice points at the empty mount point, so the folders found at start name it, as
    // the messages below show.
    QVERIFY(saveProgramFolderChoice(AppFolders(MapaSustava()), mountPoint));
    const AppFolders folders = findAppFolders({});

    // waitForProgramFolder returns false once its box is answered "Zatvori program".
    MessageBoxAnswerer boxes({"Zatvori program"});
    QVERIFY(!waitForProgramFolder(folders));
    QCOMPARE(boxes.texts, QStringList{"Mapa s podacima nije dostupna: " + native(mountPoint)
                                      + "\nProvjerite je li mrežni disk priključen i poslužitelj uključen."});
    QString error;
    // Provisioning refuses as well, with the first line of the same message as its error.
    QVERIFY(!provisionProgramFolder(folders, error));
    QCOMPARE(error, "Mapa s podacima nije dostupna: " + native(mountPoint));
    // The mount point stays empty: neither step created Data, kng or anything else there.
    QCOMPARE(entriesOf(mountPoint), QStringList());
}

// The share is unmounted while a book is open: what is on the server stays
// as it was, the work stays on this computer, the empty mount point gets nothing.
void TestProgramFolderChoice::aServerGoneAwayLosesNothingAndGetsNothing()
{
    const QString office = m_office.filePath("knjige");
    {
        // As in aProgramFolderIsJoined, this first program only creates the register that
        // makeOfficeFolder copies.
        Program program;
        nameFirstCompany(program, "Alfa d.o.o.");
    }
    makeOfficeFolder(office);
    const AppFolders folders = withProgramFolder(AppFolders(MapaSustava()), office);
    Program program(folders);
    program.start.show();
    openGoodsBook(program);
    addEntry(program, "Delta");
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    // The saved book holds Delta, while Epsilon, added next, stays unsaved when the share goes
    // away.
    const QByteArray saved = fileBytes(goodsBookPath(program));
    QVERIFY(saved.contains("Delta"));
    addEntry(program, "Epsilon");

    const QString server = m_office.filePath("na_posluzitelju");
    // The folder moves to a new name and an empty folder takes its old name, which is how an
    // unmounted share looks at its mount point.
    QVERIFY(QDir().rename(office, server));
    QVERIFY(QDir().mkpath(office));
    {
        // A new partner typed and left goes to its remembered list, which cannot be written.
        MessageBoxAnswerer boxes;
        auto *partner = program.entry.findChild<QLineEdit *>("p_roba_3");
        partner->setText("Zeta");
        // A FocusOut event sent directly makes the field act as if the user had left it, without
        // moving focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(partner, &out);
        QTest::mouseClick(program.entry.bt_dodaj, Qt::LeftButton);
        // The failed write of the remembered list gives exactly one message.
        QCOMPARE(boxes.texts, QStringList{"Mapa s podacima nije dostupna: " + native(office)});
    }
    {
        MessageBoxAnswerer boxes;
        QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{"Mapa s podacima nije dostupna: " + native(office)
                                          + "\nKnjiga nije spremljena. Promjene su sačuvane na ovom računalu i bit će "
                                            "ponuđene kad knjigu ponovno otvorite."});
    }
    // The server's book is byte for byte the last save, so the failed save wrote nothing there.
    QCOMPARE(fileBytes(server + "/Data/" + bookFileName("100", 2012, *bookKind(0))), saved);
    // The unsaved work goes to a copy under Oporavak in this computer's local folder, and it
    // includes Zeta from the entry just added.
    QVERIFY(goodsCopyPath(program).startsWith(AppFolders(MapaSustava()).localFolder() + "/Oporavak/"));
    QVERIFY(fileBytes(goodsCopyPath(program)).contains("Zeta"));

    {
        MessageBoxAnswerer boxes;
        // Saving the register also fails, with its own message.
        QTest::mouseClick(program.companies.findChild<QPushButton *>("bt_spremi"), Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{"Mapa s podacima nije dostupna: " + native(office) + "\nRegistar nije spremljen."});
    }
    {
        // "Da" saves what can be saved: the work waits on this computer and the program ends.
        MessageBoxAnswerer boxes({"Da", "U redu"});
        program.start.close();
        // Closing brings up two boxes, answered "Da" and "U redu" in that order.
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY(!program.start.isVisible());
    }
    // The copy taken on close holds Epsilon too.
    QVERIFY(fileBytes(goodsCopyPath(program)).contains("Epsilon"));
    // The empty mount point still holds nothing after closing.
    QCOMPARE(entriesOf(office), QStringList());
    // The notes at exitArchiveNotesPath() must say the folder was unavailable; their text is
    // printed on failure.
    const QByteArray notes = fileBytes(folders.exitArchiveNotesPath());
    QVERIFY2(notes.contains("nije dostupna"), notes.constData());
}

QTEST_MAIN(TestProgramFolderChoice)

#include "tst_folderchoice.moc"
