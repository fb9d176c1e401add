#pragma once

#include "sharedlock.h"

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

// One archive at a time on a program folder that several computers share.
// A lock that this computer saw standing unchanged at an earlier exit, at
// least the stale time before (on its own clock), was left by a computer
// that went away, and is taken over.
SharedLock::Result takeArchiveLock(SharedLock &lock, const AppFolders &folders);

// Another computer was archiving when this one ended: noted with the time of
// the data's last change, so that the next start says so only while no slot
// is newer than that change.
void noteExitArchiveSkipped(const AppFolders &folders, const LockHolder &archiving);
// What the next start says of a skipped archive, once; nothing when a slot
// written since holds the change.
std::optional<QString> takeExitArchiveSkipMessage(const AppFolders &folders);

// Whether the newest slot already holds the data folder and the program's
// files as they stand: the same files, each of the same size, last write and
// bytes (by their CRC), and the same register, settings and mappings. A
// changed folder is told by the entries' headers alone; an unchanged one
// costs one read of the data, no packing and no writing.
bool newestSlotHoldsDataFolder(const AppFolders &folders);
