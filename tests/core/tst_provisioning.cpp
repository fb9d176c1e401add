/*
 * Tests provisionProgramFolder, which builds the program folder tree and fills the template and
 * report folders from files shipped as Qt resources. A first start must create every folder and a
 * writable copy of each catalogue template. Files a user already has must be kept, and a default
 * AppFolders must create nothing. A report layout shipped by an earlier version must be replaced
 * only while its bytes are unchanged.
 */
#include "catalogue.h"
#include "paths.h"
#include "provisioning.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestProvisioning : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartMakesTheTree();
    void existingFilesAreLeftAsTheyAre();
    void noApplicationDataFolderMakesNothing();
    void anUnchangedEarlierLayoutIsBroughtUpToDate_data();
    void anUnchangedEarlierLayoutIsBroughtUpToDate();
};

void TestProvisioning::firstStartMakesTheTree()
{
    TempDataHome home;
    const AppFolders folders(MapaSustava());
    QString error;
    QVERIFY2(provisionProgramFolder(folders, error), qPrintable(error));

    for (const QString &folder : {folders.programFolder(), folders.dataFolder(), folders.templateFolder(),
                                  folders.reportFolder(), folders.archiveFolder()})
        QVERIFY2(QDir(folder).exists(), qPrintable(folder));
    // Each copy must match its resource byte for byte and be writable by its owner, since files
    // copied out of Qt resources can keep the resources' read-only mode.
    for (const BookKind &kind : bookCatalogue()) {
        QFile copied(folders.templatePath(kind));
        QVERIFY2(copied.open(QIODevice::ReadOnly), qPrintable(copied.fileName()));
        QVERIFY(copied.permissions() & QFile::WriteOwner);
        QFile shipped(":/shipped/kng/" + QString::fromUtf8(kind.templateName) + ".txt");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), shipped.readAll());
    }
    // The data folder is created but left empty: no book or list file is made.
    QVERIFY(QDir(folders.dataFolder()).isEmpty());
}

void TestProvisioning::existingFilesAreLeftAsTheyAre()
{
    TempDataHome home;
    const AppFolders folders(MapaSustava());
    QVERIFY(QDir().mkpath(folders.templateFolder()));
    const QString own = folders.templatePath(*bookKind(0));
    {
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2,2\r\ncw 0,40\r\ncw 1,90\r\n0,0,R. br.\r\n1,0,Moj naslov\r\n");
    }
    QString error;
    QVERIFY(provisionProgramFolder(folders, error));
    QFile file(own);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("2,2\r\ncw 0,40\r\ncw 1,90\r\n0,0,R. br.\r\n1,0,Moj naslov\r\n"));
    // The kept template does not stop the missing ones from being provided.
    QVERIFY(QFile::exists(folders.templatePath(*bookKind(1))));
}

void TestProvisioning::noApplicationDataFolderMakesNothing()
{
    QString error;
    // A default AppFolders has no data folder, and provisioning still reports success.
    QVERIFY(provisionProgramFolder(AppFolders(), error));
    // Nothing was created at the root, where paths built from an empty base would begin.
    QVERIFY(!QDir(QStringLiteral("/LumbracPartneri")).exists());
}

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

} // namespace

void TestProvisioning::anUnchangedEarlierLayoutIsBroughtUpToDate_data()
{
    // NK_SHIPPED_BEFORE must expand to a string literal, since it is joined with the file name at
    // compile time.
    const QByteArray earlier = bytesOf(QStringLiteral(NK_SHIPPED_BEFORE "/vrt_00.rtm"));
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("as an earlier version shipped it") << earlier << true;
    // A single changed value is enough for the layout to count as the user's own.
    QTest::newRow("changed by its user") << QByteArray(earlier).replace("\"size\": 14", "\"size\": 13") << false;
}

// The landscape layout of an earlier version, never touched, gives way to
// the one shipped now; one that its user changed stays.
void TestProvisioning::anUnchangedEarlierLayoutIsBroughtUpToDate()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, replaced);
    TempDataHome home;
    const AppFolders folders(MapaSustava());
    QVERIFY(QDir().mkpath(folders.reportFolder()));
    const QString layout = folders.reportFolder() + QStringLiteral("/vrt_00.rtm");
    {
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    QString error;
    QVERIFY2(provisionProgramFolder(folders, error), qPrintable(error));
    // Replaced means equal to the resource shipped now; otherwise the bytes written before must be
    // untouched.
    QCOMPARE(bytesOf(layout), replaced ? bytesOf(QStringLiteral(":/shipped/rtm/vrt_00.rtm")) : before);
}

QTEST_APPLESS_MAIN(TestProvisioning)
#include "tst_provisioning.moc"
