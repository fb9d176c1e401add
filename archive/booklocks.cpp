/*
 * Takes the lock of each book that a restore may replace, one lock per lock path. The books are
 * those found in the data folder and those named by archive paths at the top level. Each lock
 * taken is kept in m_held. If a book is held by another program or its lock fails, it is listed
 * and every lock taken so far is released, so the caller holds either every lock or none.
 */
#include "booklocks.h"

#include "bookwalk.h"
#include "catalogue.h"
#include "paths.h"
#include "sharedlock.h"
#include "workstation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

namespace {

// This program's own open book: its window rereads the restored file.
bool heldHere(const LockHolder &holder)
{
    // A lock held by this very process on this computer does not stop the restore and is not
    // listed.
    return holder.computer == thisComputer() && holder.process == QCoreApplication::applicationPid();
}

} // namespace

BookLocks::BookLocks() = default;
BookLocks::~BookLocks() = default;

QStringList BookLocks::takeAll(const AppFolders &folders, const QStringList &archivedPaths)
{
    QList<BookFile> books = findBookFiles(folders.dataFolder());
    // Only paths without a slash, files at the top of the data folder, are looked up as books.
    for (const QString &path : archivedPaths)
        if (!path.contains(QLatin1Char('/')))
            if (const std::optional<BookFile> book = bookFileOf(folders.dataFolder(), path))
                books.append(*book);
    QStringList inUse;
    QSet<QString> seen;
    for (const BookFile &book : books) {
        const QString lockPath = folders.bookLockPath(book.company, book.year, *bookKind(book.kind));
        // Books that share one lock path are locked and reported once.
        if (seen.contains(lockPath))
            continue;
        seen.insert(lockPath);
        auto lock = std::make_unique<SharedLock>(lockPath);
        const QString name = QFileInfo(book.path).fileName();
        switch (lock->take()) {
        case SharedLock::Result::Taken:
            m_held.push_back(std::move(lock));
            break;
        case SharedLock::Result::HeldElsewhere:
            if (!heldHere(lock->holder()))
                inUse << name + QStringLiteral(" – uređuje ") + lockHolderText(lock->holder());
            break;
        case SharedLock::Result::Failed:
            inUse << name + QStringLiteral(" – ") + lock->error();
            break;
        }
    }
    if (!inUse.isEmpty())
        m_held.clear();
    return inUse;
}
