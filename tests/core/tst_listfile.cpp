/*
 * Checks list files: parseListBytes splits bytes into items, listBytes turns items into bytes in a
 * single-byte code page, and writeListFile and readListFile carry them to and from disk, reporting
 * a failure in error and leaving both the old file and the caller's list as they were.
 */
#include "listfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestListFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reading_data();
    void reading();
    void writingEndsEveryItemWithCrLf();
    void writingReducesWhatTheCodePageLacks();
    void writingReplacesTheWholeFile();
    void aFailedWriteLeavesTheOldFile();
    void aMissingFolderIsReported();
};

// CR, LF and CR LF each end a line, but LF then CR is two line ends. A last line without an end
// still counts, a NUL byte ends the content, an empty file gives no items, and a lone CR LF gives
// one empty item.
void TestListFile::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("CR LF") << QByteArray("EUR (978)\r\nUSD (840)\r\n") << QStringList{"EUR (978)", "USD (840)"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty line in the middle") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("byte 0 ends the content") << QByteArray("a\r\nb\0c\r\nd\r\n", 11) << QStringList{"a", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("Croatian letters") << QByteArray("\xE8\xE6\xF0\x9A\x9E\r\n\xC8\xC6\xD0\x8A\x8E\r\n")
                                      << QStringList{"čćđšž", "ČĆĐŠŽ"};
}

void TestListFile::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    QCOMPARE(parseListBytes(bytes), items);
}

// An empty list writes no bytes at all, not even a line end.
void TestListFile::writingEndsEveryItemWithCrLf()
{
    QCOMPARE(listBytes({"Italija", "", "Češka"}), QByteArray("Italija\r\n\r\n\xC8" "e\x9Aka\r\n"));
    QCOMPARE(listBytes({}), QByteArray());
}

// The same reduction as the book files: never the converter's Ctrl-Z, and no
// NUL, which would end the list when it is read again.
void TestListFile::writingReducesWhatTheCodePageLacks()
{
    // The à becomes a, while each Cyrillic letter and the NUL become ?.
    QCOMPARE(listBytes({"à la carte", "Жито", QString("a") + QChar(0) + "b"}),
             QByteArray("a la carte\r\n????\r\na?b\r\n"));
}

// The shorter second list leaves nothing of the first behind.
void TestListFile::writingReplacesTheWholeFile()
{
    TempDataHome home;
    const QString path = home.path() + "/p_roba_4.txt";
    QString error;
    QVERIFY(writeListFile(path, {"Austrija", "Njemačka", "Italija"}, error));
    QVERIFY(writeListFile(path, {"Slovenija"}, error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Slovenija\r\n"));

    QStringList items;
    QVERIFY(readListFile(path, items, error));
    QCOMPARE(items, QStringList{"Slovenija"});
}

void TestListFile::aFailedWriteLeavesTheOldFile()
{
#ifdef Q_OS_UNIX
    TempDataHome home;
    const QString path = home.path() + "/p_roba_4.txt";
    const QByteArray old = "Austrija\r\nItalija\r\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    // The disk fills up halfway through the new list.
    const QStringList longList(2000, QStringLiteral("Njemačka"));
    QString error;
    {
        // The limit lives only as long as this block, so the checks below run after it is gone.
        const FileSizeLimit full(1024);
        QVERIFY(!writeListFile(path, longList, error));
    }
    QCOMPARE(error, "Cannot Create " + path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // No file besides the old one is left in the folder.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{"p_roba_4.txt"});
#else
    QSKIP("needs a file size limit");
#endif
}

void TestListFile::aMissingFolderIsReported()
{
    TempDataHome home;
    QString error;
    const QString missingFolder = home.path() + "/nema/valute.txt";
    QVERIFY(!writeListFile(missingFolder, {"EUR"}, error));
    QCOMPARE(error, "Cannot Create " + missingFolder);

    // A failed read must leave the items as the caller had them.
    QStringList items{"stays"};
    QVERIFY(!readListFile(missingFolder, items, error));
    QCOMPARE(error, "Cannot open file " + missingFolder);
    QCOMPARE(items, QStringList{"stays"});
}

QTEST_APPLESS_MAIN(TestListFile)
#include "tst_listfile.moc"
