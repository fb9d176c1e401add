#include "bookexport.h"
#include "catalogue.h"
#include "cellfile.h"
#include "gridsupport.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A book whose file and export are larger than the limit below, yet small
// enough to be written in one go when the file is closed.
TextGrid longBook(int entries = 100)
{
    QList<QStringList> rows{{"R. br.", "Datum unosa podataka", "Oznaka i datum isprave", "Naziv tvrtke nerezidenta"}};
    for (int row = 1; row <= entries; ++row)
        rows.append({QString::number(row), "15.03.2012", QString("UR-%1/2012").arg(row), "Šimunić i Đurđević d.o.o."});
    return gridOf({40, 80, 150, 120}, rows);
}

} // namespace

// The disk fills while a file is saved: the save says it failed and the file
// that was there keeps its bytes.
class TestFullDisk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSaveOntoAFullDiskFailsAndKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::newRow("book file") << false;
        QTest::newRow("export") << true;
    }

    void aSaveOntoAFullDiskFailsAndKeepsTheOldFile()
    {
        QFETCH(bool, exported);
        const QTemporaryDir dir;
        const QString path = dir.filePath(exported ? "knjiga.xlsx" : "100_2012_roba_uvoz_v_10.txt");
        const QByteArray old(3000, 'o');
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
        file.close();

        QString error;
        bool saved = true;
        {
            const FileSizeLimit full(2048);
            saved = exported ? exportBook(longBook(), *bookKind(0), {}, path, error)
                             : saveCellFile(longBook(), path, error);
        }
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }

    // The workbook library writes its scratch files unchecked: with no room
    // for them, the cells went missing from a workbook small enough to fit.
    void anExportWithoutRoomForItsScratchFilesFails()
    {
        const QTemporaryDir dir;
        const QString path = dir.filePath("knjiga.xlsx");
        const QByteArray old(3000, 'o');
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
        file.close();

        QString error;
        bool exported = true;
        {
            const FileSizeLimit full(64 * 1024);
            exported = exportBook(longBook(5000), *bookKind(0), {}, path, error);
        }
        QVERIFY(!exported);
        QCOMPARE(error, "Izvoz nije uspio: tablica " + QDir::toNativeSeparators(path)
                            + " nije zapisana cijela. Provjerite ima li dovoljno mjesta na disku i u privremenoj "
                              "mapi "
                            + QDir::toNativeSeparators(QDir::tempPath()) + ".");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"knjiga.xlsx"});
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisksave.moc"
