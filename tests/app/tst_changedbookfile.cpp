/*
 * Checks that "Spremi", and leaving a changed book for another, ask before writing over a book
 * file that something else changed since it was opened or last saved. actOutside changes the file
 * in one way and returns the bytes then on disk. Each row states whether the question appears and
 * whether our bytes or theirs end in the file. A file with only its time changed, or one removed,
 * is not asked about. A same-size rewrite with the time put back is asked about.
 */
#include "cellfile.h"
#include "programsupport.h"
#include "testsupport.h"

#include <QFileInfo>

namespace {

// What another program does to the book file while the book is open.
enum class Outside { Nothing, Rewrite, RewriteSameSizeAndTime, TouchOnly, Remove, CreateWhileNew };

QString question(const QString &path)
{
    // The question names the file's modification time as read at the call, to the second.
    return QStringLiteral("Datoteka knjige promijenjena je izvan programa otkako je otvorena (%1). Spremiti ipak i "
                          "zamijeniti je?")
        .arg(QFileInfo(path).lastModified().toString("dd.MM.yyyy HH:mm:ss"));
}

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    // The file is opened ReadWrite only so that its time can be set; its bytes are not touched.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(time, QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
}

// Does it to the book file; returns the bytes the file then holds.
QByteArray actOutside(Outside outside, const QString &path)
{
    const QByteArray before = fileBytes(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    // theirs starts as the current bytes, so Nothing and TouchOnly return the file unchanged.
    QByteArray theirs = before;
    switch (outside) {
    case Outside::Nothing:
        break;
    case Outside::Rewrite:
    case Outside::CreateWhileNew:
        theirs = "14,2\r\n0,1,1\r\n3,1,Tuđi zapis\r\n";
        writeFile(path, theirs);
        break;
    case Outside::RewriteSameSizeAndTime:
        // "Alfa" and "Beta" are the same length, so the size stays. The old time is then put back,
        // leaving only the content different.
        theirs.replace("Alfa", "Beta");
        writeFile(path, theirs);
        setModified(path, modified);
        break;
    case Outside::TouchOnly:
        setModified(path, modified.addSecs(3600));
        break;
    case Outside::Remove:
        QFile::remove(path);
        // After the removal, the expected bytes are empty, which is also what fileBytes gives for
        // a missing file.
        theirs.clear();
        break;
    }
    return theirs;
}

} // namespace

// "Spremi" after the book file changed on disk since the book was opened or
// last saved: it asks, and "Ne" (the default) writes nothing.
class TestChangedBookFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void spremiAsksBeforeWritingOverAnotherWrite_data();
    void spremiAsksBeforeWritingOverAnotherWrite();
    void leavingTheBookAsksToo();
};

void TestChangedBookFile::spremiAsksBeforeWritingOverAnotherWrite_data()
{
    QTest::addColumn<Outside>("outside");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("oursWritten");

    // An empty answer list leaves the question to its default, which must keep the outside bytes.
    // For rows that are not asked, the list stays empty.
    QTest::newRow("own save only") << Outside::Nothing << QStringList{} << false << true;
    QTest::newRow("rewritten, Ne") << Outside::Rewrite << QStringList{"Ne"} << true << false;
    QTest::newRow("rewritten, default") << Outside::Rewrite << QStringList{} << true << false;
    QTest::newRow("rewritten, Da") << Outside::Rewrite << QStringList{"Da"} << true << true;
    QTest::newRow("same size and time") << Outside::RewriteSameSizeAndTime << QStringList{"Ne"} << true << false;
    QTest::newRow("touched only") << Outside::TouchOnly << QStringList{} << false << true;
    QTest::newRow("removed") << Outside::Remove << QStringList{} << false << true;
    QTest::newRow("made while new, Ne") << Outside::CreateWhileNew << QStringList{"Ne"} << true << false;
}

void TestChangedBookFile::spremiAsksBeforeWritingOverAnotherWrite()
{
    QFETCH(Outside, outside);
    QFETCH(QStringList, answers);
    QFETCH(bool, asked);
    QFETCH(bool, oursWritten);
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    nameFirstCompany(program, "Alfa d.o.o.");
    openGoodsBook(program);
    const QString path = goodsBookPath(program);
    addEntry(program, "Alfa");
    // CreateWhileNew skips the first save, so the file first appears from outside while the book
    // has never been saved.
    if (outside != Outside::CreateWhileNew) {
        QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
        QCOMPARE(fileBytes(path), cellFileBytes(program.book.grid()));
    }
    const QByteArray theirs = actOutside(outside, path);
    // Named before "Da" writes the file anew, perhaps a second later.
    const QString expected = question(path);
    // A second entry makes the book differ from the disk, so "Spremi" has something to write.
    addEntry(program, "Gama");
    const QByteArray ours = cellFileBytes(program.book.grid());

    MessageBoxAnswerer answerer(answers);
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);

    QCOMPARE(answerer.texts, asked ? QStringList{expected} : QStringList{});
    QCOMPARE(fileBytes(path), oursWritten ? ours : theirs);
    QCOMPARE(program.entry.bookChanged(), !oursWritten);
    QCOMPARE(program.entry.statusText(1).startsWith("Spremljeno u "), oursWritten);
    if (!oursWritten)
        QCOMPARE(program.entry.statusText(1), "nespremljene promjene");
}

// The question to save a changed book before another opens leads to the same
// question; "Ne" there keeps the changed book open.
void TestChangedBookFile::leavingTheBookAsksToo()
{
    TempDataHome home;
    prepareProgramFolder();
    Program program;
    nameFirstCompany(program, "Alfa d.o.o.");
    openGoodsBook(program);
    const QString path = goodsBookPath(program);
    addEntry(program, "Alfa");
    QTest::mouseClick(program.entry.bt_spremi, Qt::LeftButton);
    const QByteArray theirs = actOutside(Outside::Rewrite, path);
    addEntry(program, "Gama");

    MessageBoxAnswerer answerer({"Da", "Ne"});
    // Picking another kind first asks to save the changed book. "Da" leads to the outside-change
    // question, and "Ne" there keeps kind 0 open with "Gama" still in the book.
    pick(program.entry.cb_nk, 1);

    QCOMPARE(answerer.texts, (QStringList{"Knjiga je promijenjena. Spremiti promjene?", question(path)}));
    QCOMPARE(fileBytes(path), theirs);
    QCOMPARE(program.entry.cb_nk->currentIndex(), 0);
    QCOMPARE(program.book.cell(3, 2), "Gama");
}

QTEST_MAIN(TestChangedBookFile)
#include "tst_changedbookfile.moc"
