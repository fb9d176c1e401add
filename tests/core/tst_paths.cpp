/*
 * Checks how AppFolders builds every path the program uses from a base folder and an optional
 * chosen program folder. It also checks how bookFileName, findManual and installedManualPath name
 * files. Each data method fills columns that the matching test method fetches by name, so a
 * column's name and type must match the QFETCH that reads it. The book rows tie a company, a year
 * and a catalogue index to one file name. The folder rows show which paths follow the chosen
 * folder and which stay in the local one, and the manual rows build a small tree under a temporary
 * directory.
 */
#include "catalogue.h"
#include "paths.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bookFileNames_data();
    void bookFileNames();
    void foldersAndFiles_data();
    void foldersAndFiles();
    void applicationDataFolderIsTheUsersDataFolder();
    void manualIsFoundBesideTheProgramOrInItsShareFolder_data();
    void manualIsFoundBesideTheProgramOrInItsShareFolder();
};

void TestPaths::bookFileNames_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("bookFile");
    QTest::addColumn<QString>("templateFile");

    // The kind column is an index passed to bookKind and then dereferenced, so each row must use
    // an index the catalogue has; rows here use 0, 4 and 18.
    QTest::newRow("goods import") << "100" << 2012 << 0 << "100_2012_roba_uvoz_v_10.txt" << "roba_uvoz.txt";
    QTest::newRow("credits granted") << "100" << 2012 << 4 << "100_2012_kredit_odobrenja_v_10.txt"
                                     << "kredit_odobrenje.txt";
    // Only the year differs from the row above, and only the year part of the book file name
    // follows it; the template name depends on the kind alone.
    QTest::newRow("another year, another file") << "100" << 2013 << 4 << "100_2013_kredit_odobrenja_v_10.txt"
                                                << "kredit_odobrenje.txt";
    QTest::newRow("turnover") << "117" << 2100 << 18 << "117_2100_prometa_rn_inozemstvu_v_10.txt"
                              << "depozit_promet.txt";
}

void TestPaths::bookFileNames()
{
    QFETCH(QString, company);
    QFETCH(int, year);
    QFETCH(int, kind);
    QFETCH(QString, bookFile);
    QFETCH(QString, templateFile);

    // With no chosen folder, the book, template and lock paths all hang off the fixed part under
    // the given base.
    const AppFolders folders(QStringLiteral("/srv/podaci"));
    QCOMPARE(bookFileName(company, year, *bookKind(kind)), bookFile);
    QCOMPARE(folders.bookFilePath(company, year, *bookKind(kind)),
             "/srv/podaci/LumbracPartneri/Raravazo veveve/Data/" + bookFile);
    QCOMPARE(folders.templatePath(*bookKind(kind)),
             "/srv/podaci/LumbracPartneri/Raravazo veveve/kng/" + templateFile);
    // The lock path reuses the book file name and adds a suffix, so each book has exactly one lock
    // file.
    QCOMPARE(folders.bookLockPath(company, year, *bookKind(kind)),
             "/srv/podaci/LumbracPartneri/Raravazo veveve/Data/.brave/" + bookFile + ".brava");
}

void TestPaths::foldersAndFiles_data()
{
    QTest::addColumn<QString>("appData");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("recovery");

    const QString programData = "C:/ProgramData/LumbracPartneri/Raravazo veveve";
    // Columns are the base folder, the chosen folder, the expected shared prefix, the expected
    // local folder and the expected recovery folder. With nothing chosen, the prefix and the local
    // folder are the same, and recovery sits directly under it.
    QTest::newRow("found") << "C:/ProgramData" << "" << programData << programData << programData + "/Oporavak";
    // A missing folder still composes paths: they begin with the fixed part.
    QTest::newRow("missing") << "" << "" << "/LumbracPartneri/Raravazo veveve" << "/LumbracPartneri/Raravazo veveve"
                             << "/LumbracPartneri/Raravazo veveve/Oporavak";
    // The office's folder on a server: what is this computer's stays here;
    // its recovery copies apart, under the first 16 hex digits of the
    // folder's SHA-256.
    QTest::newRow("chosen") << "C:/ProgramData" << "//server/knjige" << "//server/knjige" << programData
                            << programData + "/Oporavak/f2b90c4f4b8e0717";
}

void TestPaths::foldersAndFiles()
{
    QFETCH(QString, appData);
    QFETCH(QString, chosen);
    QFETCH(QString, prefix);
    QFETCH(QString, local);
    QFETCH(QString, recovery);

    // Every path below comes from one of two roots: local for per-computer settings and recovery,
    // prefix for everything the office shares.
    const AppFolders folders(appData, chosen);
    QCOMPARE(folders.localFolder(), local);
    QCOMPARE(folders.windowSettingsPath(), local + "/prozori.ini");
    QCOMPARE(folders.settingsPath(), local + "/postavke.ini");
    QCOMPARE(folders.exitArchiveNotesPath(), local + "/arhiviranje.ini");
    QCOMPARE(folders.recoveryFolder(), recovery);
    QCOMPARE(folders.importMappingsFolder(), prefix + "/Uvoz iz tablice");
    QCOMPARE(folders.programFolder(), prefix);
    QCOMPARE(folders.dataFolder(), prefix + "/Data");
    QCOMPARE(folders.templateFolder(), prefix + "/kng");
    QCOMPARE(folders.reportFolder(), prefix + "/rtm");
    QCOMPARE(folders.archiveFolder(), prefix + "/Arhiva");
    // Slot numbers go straight into the file name; 1 and 7 show that no padding is added.
    QCOMPARE(folders.archiveSlotPath(1), prefix + "/Arhiva/arhiva_1.fxc");
    QCOMPARE(folders.archiveSlotPath(7), prefix + "/Arhiva/arhiva_7.fxc");
    // The register sits beside the data folder: archives take it as an entry of its own.
    QCOMPARE(folders.registerPath(), prefix + "/nk_drustva_txt.txt");
    QCOMPARE(folders.importSettingsPath(), prefix + "/karbunica.ini");
    QCOMPARE(folders.listFilePath("p_roba_3"), prefix + "/Data/p_roba_3.txt");
    QCOMPARE(folders.listFilePath("valute"), prefix + "/Data/valute.txt");
    // The recovery copy has the same name as the book file it protects, placed in the recovery
    // folder; for the chosen row, that folder is the hashed subfolder.
    QCOMPARE(folders.recoveryCopyPath("100", 2012, *bookKind(0)), recovery + "/100_2012_roba_uvoz_v_10.txt");
    // The locks hide inside the data folder, where every computer of an office looks.
    QCOMPARE(folders.lockFolder(), prefix + "/Data/.brave");
    QCOMPARE(folders.registerLockPath(), prefix + "/Data/.brave/nk_drustva.brava");
    // List locks put a fixed word before the list name, unlike book locks, which keep the book
    // file name.
    QCOMPARE(folders.listLockPath("valute"), prefix + "/Data/.brave/popis_valute.brava");
    QCOMPARE(folders.archiveLockPath(), prefix + "/Data/.brave/arhiviranje.brava");
}

void TestPaths::applicationDataFolderIsTheUsersDataFolder()
{
    // The comparison holds only if MapaSustava returns the folder that TempDataHome set up while
    // home is alive.
    TempDataHome home;
    QCOMPARE(MapaSustava(), home.path());
}

// Creates the parent folders first, because QFile does not make missing folders, then writes a
// short PDF header so the file is not empty.
static void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
}

void TestPaths::manualIsFoundBesideTheProgramOrInItsShareFolder_data()
{
    QTest::addColumn<QStringList>("manuals");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("found");

    const QString beside = QStringLiteral("usr/bin/upute_nk.pdf");
    const QString installed = QStringLiteral("usr/share/nadzorne-knjige/upute_nk.pdf");
    // Paths are relative to the temporary root; usr/bin stands for the program's folder and is
    // passed as executableFolder.
    QTest::newRow("build tree") << QStringList{beside} << QString() << beside;
    QTest::newRow("installed package") << QStringList{installed} << QString() << installed;
    // When both files exist, the one beside the program is the one found.
    QTest::newRow("beside wins") << QStringList{installed, beside} << QString() << beside;
    QTest::newRow("missing") << QStringList{} << QString() << QString();
    // The share path exists but is a folder, and findManual must not take it for the manual.
    QTest::newRow("a folder of that name is no manual") << QStringList{} << installed << QString();
}

void TestPaths::manualIsFoundBesideTheProgramOrInItsShareFolder()
{
    QFETCH(QStringList, manuals);
    QFETCH(QString, folder);
    QFETCH(QString, found);

    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("usr/bin"));
    if (!folder.isEmpty())
        QDir(root.path()).mkpath(folder);
    for (const QString &manual : manuals)
        writeFile(root.filePath(manual));

    const QString executableFolder = root.filePath(QStringLiteral("usr/bin"));
    // An empty expected value means nothing was found and is compared against a null QString.
    QCOMPARE(findManual(executableFolder), found.isEmpty() ? QString() : root.filePath(found));
    // installedManualPath does not depend on what exists: it is the same share location in every
    // row, including the missing ones.
    QCOMPARE(installedManualPath(executableFolder), root.filePath(QStringLiteral("usr/share/nadzorne-knjige/upute_nk.pdf")));
}

// No application object is created; these tests use only files and strings.
QTEST_APPLESS_MAIN(TestPaths)
#include "tst_paths.moc"
