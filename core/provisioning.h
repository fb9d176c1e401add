#pragma once

#include <QString>

class AppFolders;

// What an installer would do, done at start-up: creates the missing folders
// of the program tree and copies every shipped file (kng/, rtm/ below
// shippedRoot) that is missing. Existing files are never overwritten, but
// for a report layout that is byte for byte as an earlier version shipped it.
// A chosen program folder that is not there (a share that is not mounted) is
// never made anew: error says it is not available.
// On failure error names the folder or file that could not be made.
bool provisionProgramFolder(const AppFolders &folders, QString &error,
                            const QString &shippedRoot = QStringLiteral(":/shipped"));
