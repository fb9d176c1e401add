/*
 * Tests the recovery copy of an open book. leftBehindCopy decides whether a copy found at start is
 * offered, and loadRecoveryCopy puts a copy into a grid model. RecoveryCopy writes the grid to its
 * followed path a delay after bookChanged calls. init gives every test a fresh temporary
 * directory, and copyPath puts the copy in a subfolder that no test creates beforehand. Fixed
 * times and the kTwoEntriesBytes cell file let the tests compare timestamps and bytes exactly.
 */
#include "gridsupport.h"
#include "recovery.h"
#include "textgridmodel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime kEarlier(QDate(2026, 3, 5), QTime(14, 7, 9));
const QDateTime kLater(QDate(2026, 3, 6), QTime(8, 0, 0));

// The time is set after writing and flushing, since a later write would move it again.
void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.flush();
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TextGrid twoEntries()
{
    return gridOf({40, 90}, {{"R. br.", "Naziv"}, {"1", "\u0160koda"}, {"2", "Erste"}});
}

// The cell file of twoEntries, as the book file would hold it.
const QByteArray kTwoEntriesBytes = "2,3\r\ncw 0,40\r\ncw 1,90\r\n0,0,R. br.\r\n1,0,Naziv\r\n"
                                    "0,1,1\r\n1,1,\x8Akoda\r\n0,2,2\r\n1,2,Erste\r\n";

} // namespace

class TestRecoveryCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void aCopyIsOfferedUnlessTheBookIsNewerWithItsRows_data();
    void aCopyIsOfferedUnlessTheBookIsNewerWithItsRows();
    void theQuestionNamesWhenTheCopyWasWritten();
    void loadingACopyReplacesTheWholeGrid();
    void aChangeIsWrittenAfterADelayAsACellFile();
    void discardingRemovesTheCopyAndAPendingWrite();
    void noOpenBookNoCopy();
    void aFailingWriteIsReportedOnce();

private:
    QString copyPath() const { return m_dir->filePath(QStringLiteral("Oporavak/100_2026_roba_uvoz_v_10.txt")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRecoveryCopy::init()
{
    // Recreated before each test so files from one test never reach the next; replacing it removes
    // the old directory.
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestRecoveryCopy::aCopyIsOfferedUnlessTheBookIsNewerWithItsRows_data()
{
    QTest::addColumn<bool>("copyExists");
    QTest::addColumn<QDateTime>("bookWritten");
    QTest::addColumn<QByteArray>("bookBytes");
    QTest::addColumn<int>("state");

    // Columns are whether a copy exists, when the book was written (invalid for no book), the
    // book's bytes and the expected state. The copy is always written at kEarlier.
    QTest::newRow("no copy") << false << kLater << kTwoEntriesBytes << int(LeftBehindCopy::None);
    QTest::newRow("no book file") << true << QDateTime() << QByteArray() << int(LeftBehindCopy::Offered);
    // A book written a minute before the copy leaves the copy offered.
    QTest::newRow("book older") << true << kEarlier.addSecs(-60) << kTwoEntriesBytes << int(LeftBehindCopy::Offered);
    // A book newer than the copy that holds the same rows makes the copy stale.
    QTest::newRow("book newer") << true << kLater << kTwoEntriesBytes << int(LeftBehindCopy::Stale);
    // Saved later by another computer, which took the book over.
    QTest::newRow("book newer, other rows") << true << kLater << QByteArray("14,2\r\n0,1,1\r\n3,1,Tuđi\r\n")
                                            << int(LeftBehindCopy::Offered);
}

void TestRecoveryCopy::aCopyIsOfferedUnlessTheBookIsNewerWithItsRows()
{
    QFETCH(bool, copyExists);
    QFETCH(QDateTime, bookWritten);
    QFETCH(QByteArray, bookBytes);
    QFETCH(int, state);
    const QString copy = m_dir->filePath(QStringLiteral("copy.txt"));
    const QString book = m_dir->filePath(QStringLiteral("book.txt"));
    if (copyExists)
        writeFile(copy, kTwoEntriesBytes, kEarlier);
    if (bookWritten.isValid())
        writeFile(book, bookBytes, bookWritten);

    const LeftBehindCopy found = leftBehindCopy(copy, book);
    QCOMPARE(int(found.state), state);
    // When a copy exists, its own modification time is reported, whatever state it gets.
    if (found.state != LeftBehindCopy::None)
        QCOMPARE(found.written, kEarlier);
}

void TestRecoveryCopy::theQuestionNamesWhenTheCopyWasWritten()
{
    // The time appears as day.month.year hour:minute:second, which for kEarlier gives 05.03.2026
    // 14:07:09.
    QCOMPARE(recoveryQuestion(kEarlier),
             QStringLiteral("Pronađene su nespremljene promjene ove knjige od 05.03.2026 14:07:09. Vratiti ih?"));
}

// Cells the copy does not list were emptied before the crash: none may come back.
void TestRecoveryCopy::loadingACopyReplacesTheWholeGrid()
{
    TextGridModel book(80);
    book.edit([](TextGrid &grid) {
        // Four rows and three columns, more than the copy holds, so any cell kept from this grid
        // would make the comparison fail.
        grid = gridOf({40, 90, 70}, {{"R. br.", "Naziv", "Iznos"}, {"1", "stari", "5,00"}, {"2", "x", "y"}, {"3", "z", ""}});
    });
    const QString copy = m_dir->filePath(QStringLiteral("copy.txt"));
    writeFile(copy, kTwoEntriesBytes);
    QString error;
    QVERIFY(loadRecoveryCopy(book, copy, error));
    QCOMPARE(book.grid(), twoEntries());
}

void TestRecoveryCopy::aChangeIsWrittenAfterADelayAsACellFile()
{
    TextGridModel book(80);
    book.edit([](TextGrid &grid) { grid = twoEntries(); });
    RecoveryCopy recovery(&book);
    recovery.follow(copyPath());
    // Two changes in a row give one delayed write; right after them, nothing is on disk yet.
    recovery.bookChanged();
    recovery.bookChanged();
    QVERIFY(!QFile::exists(copyPath()));
    // Waits up to three delays for the write, leaving room for timer slack.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copyPath()), 3 * RecoveryCopy::kDelayMs);
    QCOMPARE(fileBytes(copyPath()), kTwoEntriesBytes);
}

void TestRecoveryCopy::discardingRemovesTheCopyAndAPendingWrite()
{
    TextGridModel book(80);
    book.edit([](TextGrid &grid) { grid = twoEntries(); });
    RecoveryCopy recovery(&book);
    recovery.follow(copyPath());
    recovery.bookChanged();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copyPath()), 3 * RecoveryCopy::kDelayMs);

    // A change after the first write queues a second one; discard must cancel it and delete the
    // file already written.
    book.setCell(1, 2, "Addiko");
    recovery.bookChanged();
    recovery.discard();
    QVERIFY(!QFile::exists(copyPath()));
    // Waiting past the delay shows that no queued write comes back.
    QTest::qWait(RecoveryCopy::kDelayMs + 500);
    QVERIFY(!QFile::exists(copyPath()));
}

void TestRecoveryCopy::noOpenBookNoCopy()
{
    TextGridModel book(80);
    RecoveryCopy recovery(&book);
    recovery.follow(copyPath());
    // Following an empty path stops following, so the change below writes nothing.
    recovery.follow({});
    recovery.bookChanged();
    QTest::qWait(RecoveryCopy::kDelayMs + 500);
    QVERIFY(!QFile::exists(copyPath()));
}

void TestRecoveryCopy::aFailingWriteIsReportedOnce()
{
    // A plain file stands where the recovery subfolder has to go, so creating the copy fails.
    writeFile(m_dir->filePath(QStringLiteral("Oporavak")), "a file where the folder should be");
    TextGridModel book(80);
    RecoveryCopy recovery(&book);
    QSignalSpy failed(&recovery, &RecoveryCopy::writeFailed);
    recovery.follow(copyPath());
    recovery.bookChanged();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 3 * RecoveryCopy::kDelayMs);
    // A second failing write after the first report adds no signal.
    recovery.bookChanged();
    QTest::qWait(RecoveryCopy::kDelayMs + 500);
    QCOMPARE(failed.count(), 1);
    // The signal's first argument is the error text.
    QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("Cannot Create ")));
}

QTEST_MAIN(TestRecoveryCopy)
#include "tst_recoverycopy.moc"
