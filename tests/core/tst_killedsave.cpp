#include "cellfile.h"
#include "filewrite.h"
#include "killsupport.h"
#include "textgrid.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

constexpr int kRows = 100'000;
constexpr int kKills = 20;
const char *const kChildSwitch = "NK_SAVE_BOOK_FOR_A_KILL";

TextGrid book(const QString &edition)
{
    TextGrid grid(64, 10, kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
        grid.setCell(0, r, QString::number(r));
        for (int c = 1; c < 10; ++c)
            grid.setCell(c, r, edition + QString::number(r * 10 + c));
    }
    return grid;
}

// The child: announces itself once its book is built, then saves it.
int saveNewBookAndExit(const QString &path)
{
    const TextGrid grid = book(QStringLiteral("novo "));
    announceReady();
    QString error;
    return saveCellFile(grid, path, error) ? 0 : 2;
}

} // namespace

class TestKilledSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aKilledSaveLeavesTheOldOrTheNewBookWhole();
    void aSaveThatCannotWriteItsBytesLeavesTheOldBook_data();
    void aSaveThatCannotWriteItsBytesLeavesTheOldBook();
    void aFileBesideIsLetGoOnceClosed();

private:
    void writeOldBook();

    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_old;
    QByteArray m_new;
};

void TestKilledSave::initTestCase()
{
    m_path = m_dir.filePath(QStringLiteral("100_2026_roba_uvoz_v_10.txt"));
    m_old = cellFileBytes(book(QStringLiteral("staro ")));
    m_new = cellFileBytes(book(QStringLiteral("novo ")));
}

void TestKilledSave::writeOldBook()
{
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(m_old), m_old.size());
}

// The kills are spread over one whole save, timed first; after each the
// folder holds just the book, the old one or the new one, never a mix, a
// truncated file or a temporary file.
void TestKilledSave::aKilledSaveLeavesTheOldOrTheNewBookWhole()
{
    writeOldBook();
    QProcess timed;
    QVERIFY(startKillableCopy(timed, kChildSwitch, m_path));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(timed.waitForFinished(120000));
    const qint64 saveNs = clock.nsecsElapsed();
    QCOMPARE(timed.exitCode(), 0);

    int oldSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        writeOldBook();
        QProcess child;
        QVERIFY(startKillableCopy(child, kChildSwitch, m_path));
        killAtItsMoment(child, saveNs, kill, kKills);
        QVERIFY(child.waitForFinished(60000));

        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("100_2026_roba_uvoz_v_10.txt")});
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes == m_old || bytes == m_new, qPrintable(QString("kill %1: %2 bytes").arg(kill).arg(bytes.size())));
        oldSeen += bytes == m_old;
    }
    qInfo("%d of %d kills left the old book, the rest the new one", oldSeen, kKills);
}

// A disk that takes no more bytes, made by the file size limit: the save
// fails with its message and the old file stays, byte for byte, whether the
// bytes fail as they are written (a large book) or only when they are
// flushed (a small file, held in the write buffer until then).
void TestKilledSave::aSaveThatCannotWriteItsBytesLeavesTheOldBook_data()
{
    QTest::addColumn<bool>("small");
    QTest::newRow("large book") << false;
    QTest::newRow("small file") << true;
}

void TestKilledSave::aSaveThatCannotWriteItsBytesLeavesTheOldBook()
{
    QFETCH(bool, small);
    writeOldBook();
    const TextGrid newBook = book(QStringLiteral("novo "));
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool saved = small ? saveFileAtomically(m_path, QByteArray(3000, 'x'), error) : saveCellFile(newBook, m_path, error);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QCOMPARE(error, QStringLiteral("Cannot Create ") + QDir::toNativeSeparators(m_path));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("100_2026_roba_uvoz_v_10.txt")});
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == m_old);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kChildSwitch))
        return saveNewBookAndExit(qEnvironmentVariable(kChildSwitch));
    QCoreApplication application(argc, argv);
    TestKilledSave test;
    return QTest::qExec(&test, argc, argv);
}

// A Samba share refuses to rename a file the program still holds open, so a
// file written beside its target must be closed for real before the rename.
void TestKilledSave::aFileBesideIsLetGoOnceClosed()
{
    const QString target = m_dir.filePath(QStringLiteral("kopija.fxc"));
    QFile first;
    QFile second;
    QVERIFY(openFileBeside(target, first));
    QVERIFY(openFileBeside(target, second));
    QVERIFY(first.fileName() != second.fileName());
    for (const QFile *file : {&first, &second})
        QVERIFY2(QFileInfo(file->fileName()).fileName().contains(QRegularExpression(
                     QStringLiteral("^kopija\\.fxc\\.[A-Za-z0-9]{6}$"))),
                 qPrintable(file->fileName()));
    QCOMPARE(first.write("PK"), 2);
    first.close();
    QDirIterator handles(QStringLiteral("/proc/self/fd"), QDir::System | QDir::Files);
    while (handles.hasNext())
        QVERIFY(QFileInfo(handles.next()).symLinkTarget() != QFileInfo(first.fileName()).absoluteFilePath());
    QVERIFY(QFile::rename(first.fileName(), target));
}

#include "tst_killedsave.moc"
