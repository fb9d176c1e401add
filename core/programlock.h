#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

class AppFolders;

// Held for the whole run: two copies of the program of one user on one
// program folder would open the same book and save over each other's rows.
// It lives in the local folder, named for the user and the program folder, so
// other computers of an office, other users of a shared computer and the same
// user on another program folder never meet it. A lock left by a copy that
// died is taken over. Null when a running copy holds it.
std::unique_ptr<QLockFile> lockProgramFolder(const AppFolders &folders);
QString programLockPath(const AppFolders &folders);
