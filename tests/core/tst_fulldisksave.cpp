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

// A book of entries so alike that its workbook packs far smaller than its
// sheet: 100 make a file and a workbook larger than 2 KiB, 5,000 a sheet
// larger than 64 KiB in a workbook smaller.
TextGrid longBook(int entries)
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
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("message"); // %1 the file, %2 the temporary folder; empty: any
        QTest::newRow("book file") << false << 100 << 2048 << QString();
        QTest::newRow("export") << true << 100 << 2048
                                << "Izvoz nije uspio: datoteku %1 nije moguće zapisati. Provjerite ima li na disku "
                                   "dovoljno mjesta i smije li se u mapu pisati.";
        // The workbook library writes its scratch files unchecked: with no
        // room for them, the cells went missing from a workbook small enough
        // to fit, and the export said it was done.
        QTest::newRow("export without room for its scratch files")
            << true << 5000 << 64 * 1024
            << "Izvoz nije uspio: tablica %1 nije zapisana cijela. Provjerite ima li dovoljno mjesta na disku i u "
               "privremenoj mapi %2.";
    }

    void aSaveOntoAFullDiskFailsAndKeepsTheOldFile()
    {
        QFETCH(bool, exported);
        QFETCH(int, entries);
        QFETCH(int, limit);
        QFETCH(QString, message);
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
            const FileSizeLimit full(static_cast<rlim_t>(limit));
            saved = exported ? exportBook(longBook(entries), *bookKind(0), {}, path, error)
                             : saveCellFile(longBook(entries), path, error);
        }
        QVERIFY(!saved);
        if (message.isEmpty())
            QVERIFY(!error.isEmpty());
        else
            QCOMPARE(error, message.arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(QDir::tempPath())));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisksave.moc"
