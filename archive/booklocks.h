#pragma once

#include <QStringList>

#include <memory>
#include <vector>

class AppFolders;
class SharedLock;

// The locks of every book a restore may replace, held while it lives: the
// books of the archive and those of the data folder. A book open for editing
// in another program (another computer's, or another of this one) would be
// saved over the restored file, so then none is held.
class BookLocks {
public:
    BookLocks();
    ~BookLocks();

    // The books that could not be locked, each as "file name – who has it";
    // empty when every lock is held. archivedPaths: the archive's files,
    // relative to the data folder.
    QStringList takeAll(const AppFolders &folders, const QStringList &archivedPaths);

private:
    std::vector<std::unique_ptr<SharedLock>> m_held;
};
