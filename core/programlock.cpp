#include "programlock.h"

#include "paths.h"
#include "workstation.h"

#include <QDir>

QString programLockPath(const AppFolders &folders)
{
    // The local folder of Windows serves every user of the computer.
    return folders.localFolder() + QStringLiteral("/nadzorne_knjige_") + thisUser() + QLatin1Char('_')
           + folders.programFolderKey() + QStringLiteral(".lock");
}

std::unique_ptr<QLockFile> lockProgramFolder(const AppFolders &folders)
{
    QDir().mkpath(folders.localFolder());
    auto lock = std::make_unique<QLockFile>(programLockPath(folders));
    // Only a dead owner makes a lock stale: a long run must not lose it.
    lock->setStaleLockTime(0);
    if (!lock->tryLock())
        return nullptr;
    return lock;
}
