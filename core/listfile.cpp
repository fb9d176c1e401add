#include "listfile.h"

#include "codepage.h"
#include "filewrite.h"
#include "sharedlock.h"
#include "sortedlists.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QThread>

namespace {

// NUL ends the list when it is read.
constexpr QStringView kEndOfList(u"\0", 1);

// A list's lock is held for one read and one write: a holder that keeps it
// longer is waited for this long before the change is given up.
constexpr qint64 kLongestWaitMs = 3000;

QString listLockHeldText(const QString &listPath, const LockHolder &holder)
{
    return QStringLiteral("Popis %1 upravo sprema %2; promjena ostaje u popisu do kraja rada, ali nije spremljena.")
        .arg(QFileInfo(listPath).fileName(), lockHolderText(holder));
}

// The watches live across changes: a lock left by a computer that went away
// is stale only once seen standing still for the stale time.
bool takeListLock(SharedLock &lock, const QString &listPath, QString &error)
{
    static QHash<QString, LockWatch> watches;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        switch (lock.take()) {
        case SharedLock::Result::Taken:
            watches.remove(lock.path());
            return true;
        case SharedLock::Result::Failed:
            error = lock.error();
            return false;
        case SharedLock::Result::HeldElsewhere:
            break;
        }
        auto watch = watches.find(lock.path());
        if (watch == watches.end())
            watch = watches.insert(lock.path(), LockWatch(lock.path()));
        if (watch->look() == LockWatch::State::Stale && lock.takeOver() == SharedLock::Result::Taken) {
            watches.remove(lock.path());
            return true;
        }
        if (waited.elapsed() > kLongestWaitMs) {
            error = listLockHeldText(listPath, lock.holder());
            return false;
        }
        QThread::msleep(50);
    }
}

} // namespace

QStringList applyListChange(QStringList items, const ListChange &change)
{
    if (change.sorted)
        items = sortedList(items);
    if (change.kind == ListChange::Kind::Remove) {
        items.removeOne(change.item);
        return items;
    }
    for (const QString &item : items)
        if (item.compare(change.item, Qt::CaseInsensitive) == 0)
            return items;
    items.insert(change.sorted ? sortedPosition(items, change.item) : items.size(), change.item);
    return items;
}

// Decoded once as a whole: CR and LF are the same characters in the code page.
QStringList parseListBytes(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    const QString text = decodeCp1250(bytes);

    QStringList items;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        items << text.sliced(start, i - start);
        i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size())
        items << text.sliced(start);
    return items;
}

QByteArray listBytes(const QStringList &items)
{
    QByteArray bytes;
    for (const QString &item : items)
        bytes += encodeCp1250(reduceForCodePage(item, kEndOfList)) + "\r\n";
    return bytes;
}

bool readListFile(const QString &path, QStringList &items, QString &error)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes, error))
        return false;
    items = parseListBytes(bytes);
    return true;
}

bool writeListFile(const QString &path, const QStringList &items, QString &error)
{
    return saveFileAtomically(path, listBytes(items), error);
}

bool changeListFile(const QString &path, const QString &lockPath, const ListChange &change, QStringList &items,
                    QString &error)
{
    SharedLock lock(lockPath);
    if (!takeListLock(lock, path, error))
        return false;
    QStringList onDisk = items;
    if (QFileInfo::exists(path) && !readListFile(path, onDisk, error))
        return false;
    const QStringList changed = applyListChange(onDisk, change);
    if (!writeListFile(path, changed, error))
        return false;
    items = changed;
    return true;
}
