/*
 * Tests ProcitajPostavku and SpremiPostavku, which read and write one key of one section in
 * karbunica.ini. Each case puts exact bytes on disk with fileWith, calls the function, then
 * compares the value read or the bytes left. Reading covers encodings, section and key matching,
 * blanks and characters taken literally, and the default for a missing or empty value. Writing
 * covers a new file, a replaced or added key, an added section, the kept encoding and BOM, and
 * refused values that leave the file untouched.
 */
#include "importsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// karbunica.ini as bytes: plain lines in Windows-1250, no INI escaping.
class TestImportSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readAsItStands_data();
    void readAsItStands();
    void writtenAsItStands_data();
    void writtenAsItStands();
    void refusedWritesLeaveTheFile();

private:
    // Truncates, so no bytes of an earlier case remain. An empty path signals a failed write,
    // which the callers check.
    QString fileWith(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath("karbunica.ini");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }
    QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        // A marker instead of empty bytes, so an unreadable file can never match an expected
        // content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }

    QTemporaryDir m_dir;
};

void TestImportSettings::readAsItStands_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("folder");
    QTest::newRow("backslashes") << QByteArray("[Postavke]\r\nMapa=C:\\Karbunica\\Uvoz\r\n") << "C:\\Karbunica\\Uvoz";
    QTest::newRow("Windows-1250 letter") << QByteArray("[Postavke]\r\nMapa=D:\\Klijenti\\\xC8" "akovec \x9A\r\n")
                                         << "D:\\Klijenti\\Čakovec š";
    // The Mapa key in another section is ignored. Section and key match regardless of case, and
    // blanks around the key and value are trimmed.
    QTest::newRow("other section first, LF, blanks, case")
        << QByteArray("[Drugo]\nMapa=X:\\krivo\n\n[postavke]\n mapa = E:\\Uvoz 2025 \n") << "E:\\Uvoz 2025";
    QTest::newRow("quotes, semicolons and percent kept")
        << QByteArray("[Postavke]\r\nMapa=\"C:\\a;b\\%c\"\r\n") << "\"C:\\a;b\\%c\"";
    QTest::newRow("UTF-8 from an editor") << QByteArray("[Postavke]\r\nMapa=D:\\Klijenti\\Čakovec š\r\n")
                                          << "D:\\Klijenti\\Čakovec š";
    QTest::newRow("UTF-8 with a BOM") << QByteArray("\xEF\xBB\xBF[Postavke]\r\nMapa=D:\\Đakovo\r\n") << "D:\\Đakovo";
    // A missing key and an empty value both return the default passed as the last argument.
    QTest::newRow("no key") << QByteArray("[Postavke]\r\nDrugo=1\r\n") << "zadano";
    QTest::newRow("empty value") << QByteArray("[Postavke]\r\nMapa=\r\n") << "zadano";
}

void TestImportSettings::readAsItStands()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, folder);
    const QString path = fileWith(bytes);
    QVERIFY(!path.isEmpty());
    QCOMPARE(ProcitajPostavku(path, "Postavke", "Mapa", "zadano"), folder);
}

void TestImportSettings::writtenAsItStands_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray() << QByteArray("[Postavke]\r\nMapa=D:\\Klijenti\\\xC8" "akovec\r\n");
    QTest::newRow("key replaced, other lines kept")
        << QByteArray("; napomena\r\n[Drugo]\r\nMapa=X\r\n[Postavke]\r\nMapa=C:\\Stara\r\nOstalo=1\r\n")
        << QByteArray("; napomena\r\n[Drugo]\r\nMapa=X\r\n[Postavke]\r\nMapa=D:\\Klijenti\\\xC8" "akovec\r\nOstalo=1\r\n");
    // The key goes at the end of its section, before the blank line, and all line ends become CR
    // LF.
    QTest::newRow("key added to its section")
        << QByteArray("[Postavke]\nOstalo=1\n\n[Drugo]\nA=2\n")
        << QByteArray("[Postavke]\r\nOstalo=1\r\nMapa=D:\\Klijenti\\\xC8" "akovec\r\n\r\n[Drugo]\r\nA=2\r\n");
    QTest::newRow("UTF-8 stays UTF-8")
        << QByteArray("; Šime\r\n[Postavke]\r\nMapa=C:\\Stara\r\n")
        << QByteArray("; Šime\r\n[Postavke]\r\nMapa=D:\\Klijenti\\Čakovec\r\n");
    QTest::newRow("UTF-8 keeps its BOM")
        << QByteArray("\xEF\xBB\xBF[Postavke]\r\nMapa=C:\\Stara\r\n")
        << QByteArray("\xEF\xBB\xBF[Postavke]\r\nMapa=D:\\Klijenti\\Čakovec\r\n");
    // A missing section is appended at the end of the file.
    QTest::newRow("section added") << QByteArray("[Drugo]\r\nA=2\r\n")
                                   << QByteArray("[Drugo]\r\nA=2\r\n[Postavke]\r\nMapa=D:\\Klijenti\\\xC8" "akovec\r\n");
}

void TestImportSettings::writtenAsItStands()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QString path = m_dir.filePath("karbunica.ini");
    // Starts with no file so that the "new file" case really creates one.
    QFile::remove(path);
    if (!before.isEmpty())
        path = fileWith(before);
    QVERIFY(SpremiPostavku(path, "Postavke", "Mapa", "D:\\Klijenti\\Čakovec"));
    QCOMPARE(bytesOf(path), after);
    // Whatever was written must read back as the same value.
    QCOMPARE(ProcitajPostavku(path, "Postavke", "Mapa", ""), "D:\\Klijenti\\Čakovec");
}

void TestImportSettings::refusedWritesLeaveTheFile()
{
    const QByteArray before("[Postavke]\r\nMapa=C:\\Uvoz\r\n");
    const QString path = fileWith(before);
    // Windows-1250 has no "ñ": written as "?" it would name another folder.
    QVERIFY(!SpremiPostavku(path, "Postavke", "Mapa", "C:\\España"));
    // A value holding a line break would add lines, here a section heading, so it is refused.
    QVERIFY(!SpremiPostavku(path, "Postavke", "Mapa", "C:\\a\r\n[Drugo]"));
    // Neither refused write changed the file.
    QCOMPARE(bytesOf(path), before);
    // A folder that does not exist makes the write fail.
    QVERIFY(!SpremiPostavku(m_dir.filePath("nema/karbunica.ini"), "Postavke", "Mapa", "C:\\Uvoz"));
}

QTEST_GUILESS_MAIN(TestImportSettings)
#include "tst_importsettings.moc"
