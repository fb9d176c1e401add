#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class AppFolders;

// The archive on exit is silent, but a failed or killed one must not stay
// unknown: it is noted while it runs and when it fails, and the next start
// says so.

void noteExitArchiveStarted(const AppFolders &folders);
// cause: why it failed, in Croatian; empty when every slot it meant to write was written.
void noteExitArchiveEnded(const AppFolders &folders, const QString &cause);

struct ExitArchiveFailure {
    QDateTime when;
    // Empty when the program ended before the archive did.
    QString cause;
};

// The failure of the last archive on exit, once: reading it forgets it.
std::optional<ExitArchiveFailure> takeExitArchiveFailure(const AppFolders &folders);

// What the next start says: when, why, and the newest slot that reads back whole.
QString exitArchiveFailureMessage(const ExitArchiveFailure &failure, const AppFolders &folders);
