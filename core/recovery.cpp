/*
 * Finds, offers, loads and keeps the recovery copy of an open book. RecoveryCopy follows one copy
 * path: bookChanged starts a single-shot timer, write snapshots the grid and hands it to a
 * one-thread pool, and finishWrite comes back by a queued call to report only the first failure of
 * a run. discard, writeNow and the destructor wait for the pool first.
 */
#include "recovery.h"

#include "cellfile.h"
#include "filewrite.h"
#include "textgridmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// A file that cannot be read counts as different.
static bool sameBytes(const QString &first, const QString &second)
{
    QByteArray firstBytes;
    QByteArray secondBytes;
    QString error;
    return readWholeFile(first, firstBytes, error) && readWholeFile(second, secondBytes, error)
           && firstBytes == secondBytes;
}

LeftBehindCopy leftBehindCopy(const QString &copyPath, const QString &bookPath)
{
    const QFileInfo copy(copyPath);
    if (!copy.exists())
        return {};
    const QFileInfo book(bookPath);
    const QDateTime written = copy.lastModified();
    // Stale needs both a strictly later book time and equal bytes. Example: copy 10:00, book 10:05
    // with the same bytes gives Stale; with other bytes, or at the same 10:00, it gives Offered.
    if (book.exists() && book.lastModified() > written && sameBytes(copyPath, bookPath))
        return {LeftBehindCopy::Stale, written};
    return {LeftBehindCopy::Offered, written};
}

QString recoveryQuestion(const QDateTime &written)
{
    return QStringLiteral("Pronađene su nespremljene promjene ove knjige od %1. Vratiti ih?")
        .arg(written.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}

bool loadRecoveryCopy(TextGridModel &book, const QString &copyPath, QString &error)
{
    QByteArray bytes;
    if (!readWholeFile(copyPath, bytes, error))
        return false;
    // The copy is read into a grid of its own, so a refused file leaves the book untouched.
    TextGrid copy(book.grid().defaultColumnWidth());
    if (!readKeptCellBytes(bytes, copy)) {
        error = refusedCellFileText(bytes, copyPath);
        return false;
    }
    // The whole grid is swapped in a single edit of the model.
    book.edit([&](TextGrid &grid) { grid = std::move(copy); });
    return true;
}

RecoveryCopy::RecoveryCopy(const TextGridModel *book, QObject *parent) : QObject(parent), m_book(book)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(kDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &RecoveryCopy::write);
    m_writer.setMaxThreadCount(1);
}

RecoveryCopy::~RecoveryCopy()
{
    // Waiting keeps `this`, which the pool's task captures, alive until the task has posted its
    // result.
    m_writer.waitForDone();
}

void RecoveryCopy::follow(const QString &copyPath)
{
    // Stopping the timer prevents a new write for the old path; one already running still
    // finishes.
    m_delay.stop();
    m_path = copyPath;
}

// The first change after a write starts the wait; later ones join it.
void RecoveryCopy::bookChanged()
{
    // An active timer is not restarted, so a burst of changes is written 2000 ms after its first
    // change, not after its last.
    if (!m_path.isEmpty() && !m_delay.isActive())
        m_delay.start();
}

void RecoveryCopy::discard()
{
    m_delay.stop();
    // Waiting first keeps a write under way from making the file again after it is removed.
    m_writer.waitForDone();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

static bool writeCopy(const TextGrid &book, const QString &path, QString &error)
{
    // The recovery folder is made on demand.
    const bool written = QDir().mkpath(QFileInfo(path).path()) && saveCellFile(book, path, error);
    // Covers a failed mkpath, which sets no error.
    if (!written && error.isEmpty())
        error = QStringLiteral("Cannot Create ") + QDir::toNativeSeparators(path);
    return written;
}

bool RecoveryCopy::writeNow(QString &error)
{
    m_delay.stop();
    // Waiting for the pool lets an earlier write land before this one. Failure here sets m_failing
    // without emitting writeFailed; the caller has the error.
    m_writer.waitForDone();
    if (m_path.isEmpty())
        return false;
    const bool written = writeCopy(m_book->grid(), m_path, error);
    m_failing = !written;
    return written;
}

bool RecoveryCopy::keepNow(QString &error)
{
    // No copy is followed, so there is nothing to keep.
    if (m_path.isEmpty())
        return true;
    if (!writeNow(error))
        return false;
    // Clearing the path stops later changes from scheduling writes and keeps discard from removing
    // the kept copy.
    m_path.clear();
    return true;
}

void RecoveryCopy::write()
{
    // The grid and the path are captured by value, so the writer thread touches neither m_book nor
    // m_path, which may change meanwhile.
    const TextGrid snapshot = m_book->grid();
    const QString path = m_path;
    m_writer.start([this, snapshot, path] {
        QString error;
        const bool written = writeCopy(snapshot, path, error);
        // The result goes back through the event loop of this object's thread, where m_failing is
        // read and written.
        QMetaObject::invokeMethod(this, [this, written, error] { finishWrite(written, error); }, Qt::QueuedConnection);
    });
}

void RecoveryCopy::finishWrite(bool written, const QString &error)
{
    // Emits only on the change from working to failing; a success resets it.
    if (!written && !m_failing)
        Q_EMIT writeFailed(error);
    m_failing = !written;
}
