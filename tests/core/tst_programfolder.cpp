/*
 * Tests how the program folder for a run is chosen, saved, examined and copied. findAppFolders
 * reads the command line and the choice saved in the local settings file, and
 * saveProgramFolderChoice writes that choice. examineFolder classifies a folder, and
 * copyProgramFolder moves the shared part of a local tree into an empty office folder. The helpers
 * write and read raw bytes so comparisons see exactly what is on disk. kSharedFiles and
 * kLocalFiles split one sample tree into what a copy must carry and what it must leave behind.
 */
#include "paths.h"
#include "programfolder.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes the parent folders and aborts the whole run with qFatal if any byte is not written, since
// a half-written fixture would make later comparisons meaningless.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Returns the marker (missing) instead of an empty array, so a missing file is never mistaken for
// an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Lists hidden and system entries too, sorted by name, so a dot file or lock that a copy left
// behind shows up in the comparison.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// What the office shares and what stays on this computer, relative to the local folder.
const QList<std::pair<QString, QByteArray>> kSharedFiles{
    {"nk_drustva_txt.txt", "1 5 3 1 1\r\n"},
    {"karbunica.ini", "[Postavke]\r\nMapa=C:\\Karbunica\r\n"},
    {"Uvoz iz tablice/101/Kupci.json", "{\"naziv\":\"Kupci\"}"},
    {"kng/roba_uvoz.txt", "template"},
    {"rtm/vrt_00.rtm", "layout"},
    {"Arhiva/arhiva_3.fxc", "PK\x05\x06 slot"},
    {"Data/100_2024_roba_uvoz_v_10.txt", "book \x9a\x9e\r\n"},
    {"Data/valute.txt", "EUR\r\nHRK\r\n"},
};
// These files belong to this computer only. The copy test writes them into the local tree, and
// none may appear in the office folder.
const QStringList kLocalFiles{"prozori.ini", "postavke.ini", "arhiviranje.ini",
                              "Oporavak/100_2024_roba_uvoz_v_10.txt"};

} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFolderOfThisRun_data();
    void theFolderOfThisRun();
    void aChoiceIsKeptLocally();
    void whatAFolderHolds();
    void aCopyTakesWhatIsSharedAndReadsItBack();
    void aCopyThatFailsLeavesTheFolderEmpty();
    void aCopyGoesOnlyIntoAnEmptyFolder();
};

void TestProgramFolder::theFolderOfThisRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("programFolder");

    // Columns are the command line, the folder saved in the settings (empty for none) and the
    // expected program folder (empty meaning the local folder).
    QTest::newRow("as it always was") << QStringList{"nk"} << "" << "";
    QTest::newRow("chosen") << QStringList{"nk"} << "/srv/knjige" << "/srv/knjige";
    QTest::newRow("--mapa for one run") << QStringList{"nk", "--mapa", "/mnt/ured"} << "/srv/knjige" << "/mnt/ured";
    // A --mapa with no folder after it is ignored, and the saved choice applies.
    QTest::newRow("--mapa without a folder") << QStringList{"nk", "--mapa"} << "/srv/knjige" << "/srv/knjige";
    // The test replaces LOCAL with the real local folder. Naming that folder with --mapa gives a
    // local program folder even though another one is saved.
    QTest::newRow("--mapa naming the local folder") << QStringList{"nk", "--mapa", "LOCAL"} << "/srv/knjige" << "";
}

void TestProgramFolder::theFolderOfThisRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, saved);
    QFETCH(QString, programFolder);

    TempDataHome home;
    const AppFolders local(MapaSustava());
    // The local folder is known only after TempDataHome has run, so the placeholder is swapped
    // here.
    arguments.replaceInStrings("LOCAL", local.localFolder());
    if (!saved.isEmpty())
        QSettings(local.settingsPath(), QSettings::IniFormat).setValue("Podaci/mapa", saved);

    const AppFolders found = findAppFolders(arguments);
    // Whatever the program folder is, the local folder stays the one in the user's data folder.
    QCOMPARE(found.localFolder(), local.localFolder());
    QCOMPARE(found.programFolderIsLocal(), programFolder.isEmpty());
    QCOMPARE(found.programFolder(), programFolder.isEmpty() ? local.localFolder() : programFolder);
}

void TestProgramFolder::aChoiceIsKeptLocally()
{
    TempDataHome home;
    QTemporaryDir office;
    const AppFolders local(MapaSustava());
    // Saving a choice must not touch the chosen folder, which is still empty afterwards.
    QVERIFY(saveProgramFolderChoice(local, office.path()));
    // With an empty argument list, findAppFolders relies on the saved setting alone.
    QCOMPARE(findAppFolders({}).programFolder(), office.path());
    QVERIFY(readFile(local.settingsPath()).contains("[Podaci]"));
    QVERIFY(entriesOf(office.path()).isEmpty());

    // Back to the local folder: no choice stays.
    QVERIFY(saveProgramFolderChoice(local, local.localFolder()));
    // After choosing the local folder, the key is removed from the file rather than set to that
    // path.
    QVERIFY(findAppFolders({}).programFolderIsLocal());
    QVERIFY(!readFile(local.settingsPath()).contains("mapa"));
}

void TestProgramFolder::whatAFolderHolds()
{
    QTemporaryDir root;
    const QString program = root.filePath("program"), empty = root.filePath("prazna"), other = root.filePath("druga"),
                  onlyData = root.filePath("samo_data"), hidden = root.filePath("skrivena");
    // program gets Data and kng, onlyData gets only Data, hidden gets a dot file, other gets a
    // user file, and empty gets nothing.
    for (const QString &folder : {program + "/Data", program + "/kng", empty, other, onlyData + "/Data", hidden})
        QVERIFY(QDir().mkpath(folder));
    writeFile(other + "/popis.xlsx", "x");
    writeFile(hidden + "/.DS_Store", "x");

    QCOMPARE(examineFolder(program), FolderContents::ProgramFolder);
    QCOMPARE(examineFolder(empty), FolderContents::Empty);
    QCOMPARE(examineFolder(other), FolderContents::Other);
    // A folder named Data alone is no program folder, nor empty.
    QCOMPARE(examineFolder(onlyData), FolderContents::Other);
    // A hidden file alone makes a folder Other, not Empty.
    QCOMPARE(examineFolder(hidden), FolderContents::Other);
    // A folder that does not exist is classed as Other as well.
    QCOMPARE(examineFolder(root.filePath("nema")), FolderContents::Other);

    // A mount point whose share is gone: empty, so not available.
    QVERIFY(programFolderAvailable(AppFolders(root.path(), program)));
    // The second constructor argument is the chosen program folder; the first is the base for the
    // local one.
    QVERIFY(!programFolderAvailable(AppFolders(root.path(), empty)));
    // With no chosen folder, the program folder is the local one, which counts as available even
    // though it does not exist here.
    QVERIFY(programFolderAvailable(AppFolders(root.filePath("nema"))));
    // The message shows the path with native separators.
    QCOMPARE(unavailableMessage(empty), "Mapa s podacima nije dostupna: " + QDir::toNativeSeparators(empty));
}

void TestProgramFolder::aCopyTakesWhatIsSharedAndReadsItBack()
{
    QTemporaryDir home, office;
    const AppFolders local(home.path());
    // The local tree gets the shared files, the per-computer files, a lock in the lock folder and
    // a file in the data folder's work subfolder. Only the shared files may reach the office
    // folder.
    for (const auto &[path, bytes] : kSharedFiles)
        writeFile(local.localFolder() + '/' + path, bytes);
    for (const QString &path : kLocalFiles)
        writeFile(local.localFolder() + '/' + path, "local");
    writeFile(local.lockFolder() + "/100_2024_roba_uvoz_v_10.lock", "ana RACUNALO-A");
    writeFile(local.dataFolder() + "/.Raravazo_Veveve/vracanje_u_tijeku", "restore");
    // Slots are dated by their last write.
    const QDateTime slotWritten(QDate(2025, 3, 14), QTime(18, 5, 0));
    QFile slot(local.archiveFolder() + "/arhiva_3.fxc");
    QVERIFY(slot.open(QIODevice::ReadWrite));
    // A known modification time shows whether the copy keeps it or takes the time of copying.
    QVERIFY(slot.setFileTime(slotWritten, QFileDevice::FileModificationTime));
    slot.close();

    QString error;
    QVERIFY2(copyProgramFolder(local, office.path(), error), qPrintable(error));

    for (const auto &[path, bytes] : kSharedFiles)
        QCOMPARE(readFile(office.filePath(path)), bytes);
    // The office folder has no recovery folder, no settings files, and no hidden lock or work
    // folder, either at the top level or in Data.
    QCOMPARE(entriesOf(office.path()),
             QStringList({"Arhiva", "Data", "Uvoz iz tablice", "karbunica.ini", "kng", "nk_drustva_txt.txt", "rtm"}));
    QCOMPARE(entriesOf(office.filePath("Data")), QStringList({"100_2024_roba_uvoz_v_10.txt", "valute.txt"}));
    QCOMPARE(QFileInfo(office.filePath("Arhiva/arhiva_3.fxc")).lastModified(), slotWritten);
    QCOMPARE(examineFolder(office.path()), FolderContents::ProgramFolder);
    // The original stays as it was.
    QCOMPARE(readFile(local.registerPath()), QByteArray("1 5 3 1 1\r\n"));
}

void TestProgramFolder::aCopyThatFailsLeavesTheFolderEmpty()
{
    QTemporaryDir home, office;
    const AppFolders local(home.path());
    for (const auto &[path, bytes] : kSharedFiles)
        writeFile(local.localFolder() + '/' + path, bytes);
    // A 64 KiB book file is bound to exceed the 16 KiB limit set below, so the copy fails partway
    // through.
    writeFile(local.dataFolder() + "/101_2024_roba_izvoz_v_10.txt", QByteArray(64 * 1024, 'x'));

    QString error;
    {
        // The limit object lives only inside this block, so it is gone before the checks below
        // run.
        const FileSizeLimit full(16 * 1024);
        QVERIFY(!copyProgramFolder(local, office.path(), error));
    }
    QCOMPARE(error, "Datoteku nije moguće zapisati (je li disk pun?): "
                        + QDir::toNativeSeparators(office.filePath("Data/101_2024_roba_izvoz_v_10.txt")));
    // Everything written before the failure has been removed, so the office folder is empty rather
    // than half filled.
    QCOMPARE(entriesOf(office.path()), QStringList());
    QCOMPARE(examineFolder(office.path()), FolderContents::Empty);
}

void TestProgramFolder::aCopyGoesOnlyIntoAnEmptyFolder()
{
    QTemporaryDir home, office;
    const AppFolders local(home.path());
    writeFile(local.registerPath(), "1 5 3 1 1\r\n");
    writeFile(office.filePath("tude.txt"), "someone else's");

    QString error;
    // A single foreign file is enough to refuse the copy.
    QVERIFY(!copyProgramFolder(local, office.path(), error));
    QCOMPARE(error, "Mapa nije prazna: " + QDir::toNativeSeparators(office.path()));
    // The foreign file is still there, and nothing was added beside it.
    QCOMPARE(entriesOf(office.path()), QStringList{"tude.txt"});
}

// Runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestProgramFolder)

#include "tst_programfolder.moc"
