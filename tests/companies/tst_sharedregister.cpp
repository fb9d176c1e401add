#include "bookwalk.h"
#include "killsupport.h"
#include "paths.h"
#include "sambashare.h"
#include "textgridview.h"
#include "tfr_drustva.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

// Two computers on one program folder: a second copy of this test program,
// with a computer name of its own, opens the register window as the other
// computer's program does.

namespace {

constexpr char kChildSwitch[] = "NK_REGISTAR_DRUGI";

void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The other computer: "dodaj:NAME" adds a company, saves and tells its
// number; "drzi:FILE" keeps the register open until FILE appears.
int runOtherComputer(const QString &job)
{
    const AppFolders folders(MapaSustava());
    Tfr_drustva window(folders);
    window.show();
    if (job.startsWith(QLatin1String("dodaj:"))) {
        click(window.bt_novi_red);
        window.sg_drustva->model()->setData(window.sg_drustva->currentIndex(), job.mid(6));
        click(window.bt_spremi);
        std::puts(qPrintable(window.currentRowText(0)));
        window.reject();
        return 0;
    }
    const QString releaseFile = job.mid(5);
    announceReady();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (QFile::exists(releaseFile))
            window.reject();
    });
    poll.start(50);
    window.exec();
    return 0;
}

QProcessEnvironment otherComputer(const QString &appData, const QString &job)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildSwitch, job);
    environment.insert("XDG_DATA_HOME", appData);
    environment.insert("NK_RACUNALO", "URED-2");
    environment.insert("NK_KORISNIK", "ana");
    return environment;
}

// The number the other computer gave its new company.
QString addOnOtherComputer(const QString &appData, const QString &name)
{
    QProcess child;
    child.setProcessEnvironment(otherComputer(appData, QStringLiteral("dodaj:") + name));
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return QStringLiteral("(neuspjeh)");
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

QStringList savedNumbers(const AppFolders &folders)
{
    QStringList numbers;
    for (const RegisteredCompany &company : savedCompanies(folders.registerPath()))
        numbers << company.number;
    return numbers;
}

} // namespace

class TestSharedRegister : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void registersEditedInTurnNeverGiveOneNumberTwice_data();
    void registersEditedInTurnNeverGiveOneNumberTwice();
    void aRegisterEditedElsewhereIsReadOnlyAndNamesItsHolder();
};

void TestSharedRegister::init()
{
    qputenv("NK_RACUNALO", "URED-1");
    qputenv("NK_KORISNIK", "marko");
    // The other's lock is tried again every half second.
    qputenv("NK_BRAVA_MS", "2000");
}

void TestSharedRegister::registersEditedInTurnNeverGiveOneNumberTwice_data()
{
    QTest::addColumn<bool>("onSamba");
    QTest::newRow("one disk") << false;
    QTest::newRow("Samba share") << true;
}

// This computer read the register before the other added to it: the numbers
// come from the register as it stands on disk under the lock, never from
// what a window read earlier.
void TestSharedRegister::registersEditedInTurnNeverGiveOneNumberTwice()
{
    QFETCH(bool, onSamba);
    QTemporaryDir local;
    std::unique_ptr<SambaShare> share;
    QString appData = local.path();
    if (onSamba) {
        share = std::make_unique<SambaShare>();
        SKIP_WITHOUT_SAMBA(*share);
        appData = share->folder();
    }
    const AppFolders folders(appData);
    QVERIFY(QDir().mkpath(folders.dataFolder()));
    Tfr_drustva mine(folders);
    QCOMPARE(addOnOtherComputer(appData, "Alfa d.o.o."), "100");

    mine.show();
    QCOMPARE(mine.savedCompanyNames(), QStringList{"Alfa d.o.o."});
    click(mine.bt_novi_red);
    QCOMPARE(mine.currentRowText(0), "101");
    mine.sg_drustva->model()->setData(mine.sg_drustva->currentIndex(), "Beta d.d.");
    click(mine.bt_spremi);
    mine.reject();

    QCOMPARE(addOnOtherComputer(appData, "Gama j.d.o.o."), "102");
    QCOMPARE(savedNumbers(folders), (QStringList{"100", "101", "102"}));
    // Seen here when a window of this program comes to the front.
    mine.rereadIfChanged();
    QCOMPARE(mine.savedCompanyNames(), (QStringList{"Alfa d.o.o.", "Beta d.d.", "Gama j.d.o.o."}));
    QVERIFY(!QFile::exists(folders.registerLockPath()));
}

void TestSharedRegister::aRegisterEditedElsewhereIsReadOnlyAndNamesItsHolder()
{
    QTemporaryDir local;
    const AppFolders folders(local.path());
    QVERIFY(QDir().mkpath(folders.dataFolder()));
    const QString releaseFile = local.filePath("pusti");
    QProcess other;
    other.setProcessEnvironment(otherComputer(local.path(), QStringLiteral("drzi:") + releaseFile));
    other.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(other.waitForReadyRead(60000));
    QCOMPARE(other.readLine(), "ready\n");

    Tfr_drustva mine(folders);
    mine.show();
    QVERIFY(mine.lb_brava->isVisible());
    QVERIFY2(mine.lb_brava->text().contains(QStringLiteral("uređuje ana na računalu URED-2 od ")),
             qPrintable(mine.lb_brava->text()));
    for (QPushButton *button : {mine.bt_novi_red, mine.bt_oduzmi_red, mine.bt_spremi})
        QVERIFY(!button->isEnabled());
    QVERIFY(!(mine.sg_drustva->model()->index(1, 1).flags() & Qt::ItemIsEditable));

    // Held while its holder lives, past the time a dead holder's lock goes stale.
    QTest::qWait(2500);
    QVERIFY(mine.lb_brava->isVisible());

    QFile release(releaseFile);
    QVERIFY(release.open(QIODevice::WriteOnly));
    release.close();
    QVERIFY(other.waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!mine.lb_brava->isVisible(), 5000);
    QVERIFY(mine.bt_novi_red->isEnabled());
    QVERIFY(mine.sg_drustva->model()->index(1, 1).flags() & Qt::ItemIsEditable);
    mine.reject();
    QVERIFY(!QFile::exists(folders.registerLockPath()));
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (const QString job = qEnvironmentVariable(kChildSwitch); !job.isEmpty())
        return runOtherComputer(job);
    TestSharedRegister test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedregister.moc"
