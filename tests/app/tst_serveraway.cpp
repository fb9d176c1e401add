// The office's program folder on a real Samba server, mounted through
// smbnetfs, and the share taken away while a book is being saved.

#include "cellfile.h"
#include "goodsbook.h"
#include "programfolder.h"
#include "programsupport.h"
#include "provisioning.h"
#include "sambashare.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QThread>

#include <atomic>

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Takes the share away as soon as the save's file appears beside the book on
// the server: the save is then cut off in its middle.
class UnmountMidSave : public QThread {
public:
    UnmountMidSave(SambaShare &share, QString serverBook) : m_share(share), m_serverBook(std::move(serverBook)) {}

    std::atomic<bool> unmounted = false;

protected:
    void run() override
    {
        const QFileInfo book(m_serverBook);
        for (int wait = 0; wait < 60000 && !unmounted; wait += 5) {
            for (const QString &name : QDir(book.path()).entryList(QDir::Files | QDir::Hidden))
                if (name.startsWith(book.fileName() + '.') && m_share.unmount())
                    unmounted = true;
            QThread::msleep(5);
        }
    }

private:
    SambaShare &m_share;
    QString m_serverBook;
};

} // namespace

class TestServerAway : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSaveCutOffKeepsTheServersBookWholeAndTheWorkHere();
};

void TestServerAway::aSaveCutOffKeepsTheServersBookWholeAndTheWorkHere()
{
    SambaShare share;
    SKIP_WITHOUT_SAMBA(share);
    TempDataHome home;
    prepareProgramFolder();
    {
        Program program;
        nameFirstCompany(program, "Alfa d.o.o.");
    }
    const AppFolders local(MapaSustava());
    const QString office = share.folder() + "/knjige";
    QVERIFY(QDir().mkpath(office));
    QString error;
    QVERIFY2(copyProgramFolder(local, office, error), qPrintable(error));

    // A book large enough that its save takes a while over the share.
    const AppFolders folders = withProgramFolder(local, office);
    TextGrid large(80);
    fillGoodsBook(large, 20000);
    QVERIFY(saveCellFile(large, folders.bookFilePath("100", 2012, *bookKind(0)), error));
    const QString serverBook = share.serverFolder() + "/knjige/Data/" + bookFileName("100", 2012, *bookKind(0));
    const QByteArray before = fileBytes(serverBook);
    QCOMPARE(before, cellFileBytes(large));

    Program program(folders);
    program.start.show();
    openGoodsBook(program);
    QCOMPARE(program.book.rowCount(), 20001);
    addEntry(program, "Dodano na računalu A");

    UnmountMidSave cutOff(share, serverBook);
    cutOff.start();
    MessageBoxAnswerer boxes;
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    cutOff.wait();
    QVERIFY(cutOff.unmounted);

    QCOMPARE(boxes.texts, QStringList{"Mapa s podacima nije dostupna: " + QDir::toNativeSeparators(office)
                                      + "\nKnjiga nije spremljena. Promjene su sačuvane na ovom računalu i bit će "
                                        "ponuđene kad knjigu ponovno otvorite."});
    QCOMPARE(fileBytes(serverBook), before);
    QVERIFY(goodsCopyPath(program).startsWith(local.localFolder() + "/Oporavak/"));
    const QByteArray kept = fileBytes(goodsCopyPath(program));
    QVERIFY(kept.contains("Dodano na ra\xe8unalu A"));
    QVERIFY(kept.size() > before.size());
    // The mount point is empty and stays so: no tree is made behind the user's back.
    QTest::mouseClick(program.companies.findChild<QPushButton *>("bt_spremi"), Qt::LeftButton);
    const QString mountPoint = QFileInfo(QFileInfo(share.folder()).path()).path();
    QVERIFY(QFileInfo(mountPoint).isDir());
    QCOMPARE(entriesOf(mountPoint), QStringList());
}

QTEST_MAIN(TestServerAway)

#include "tst_serveraway.moc"
