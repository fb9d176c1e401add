#pragma once

#include "diskerror.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class AppFolders;

// Beside the seven slots, each exit leaves a dated copy of its archive in a
// second place the user names (a USB stick, a network folder), so that a
// dead disk does not take every backup with the books.

inline constexpr int kSecondCopyDays = 30;
// An absent stick or a network folder that hangs never holds the end of the
// program longer than this.
inline constexpr std::chrono::seconds kSecondCopyTimeLimit{5};

// Several data folders (several computers) may name one shared folder: each
// names its copies with an identity of its own, made once and kept in the
// program's settings: the computer's name and a random part.
QString secondPlaceIdentity(const AppFolders &folders);

// "nadzorne_knjige_RACUNALO-1a2b3c_2026-12-13.fxc"
QString secondCopyName(const QString &identity, const QDate &day);

struct SecondCopyResult {
    bool made = false;
    // Why the copy was not made.
    DiskError error = {};
    // The folder could be listed: newest is then the newest copy in it
    // after the attempt, null when there is none.
    bool folderRead = false;
    QDate newest = {};
};

// Copies the archive into the folder as the day's copy, replacing an earlier
// copy of the day, through a temporary file that takes the name only when it
// reads back whole. Then, of this identity's copies only, those beyond the
// newest kSecondCopyDays go, the day's copy always staying, and so do
// temporary files that copies killed over an hour ago left. Made only when
// the day's copy is then there and reads back whole.
// A folder no longer on the disk it was on when chosen (diskRoot, the root
// of its file system then; empty: not known) is a mount point whose stick
// or share is gone: nothing is written there.
SecondCopyResult copyToSecondPlace(const QString &archive, const QString &folder, const QString &diskRoot,
                                   const QString &identity, const QDate &today);

// Runs the work on a thread of its own and waits no longer than the limit;
// work still running then is left to end on its own, reported as not done.
SecondCopyResult withinTimeLimit(std::function<SecondCopyResult()> work, std::chrono::milliseconds limit);

// Why copies cannot go into the folder (it cannot be written), in Croatian;
// empty when they can.
QString secondPlaceProblem(const QString &folder);

// Whether the folder lies on the disk of the data folder, where a dead disk
// would take the copies with the books.
bool onDataDisk(const AppFolders &folders, const QString &folder);

// The second place, remembered in the program's settings file with the root
// of its file system; empty when there is none. Setting the empty folder
// turns the copies off. False when the settings file could not be written.
QString secondPlaceFolder(const AppFolders &folders);
bool setSecondPlaceFolder(const AppFolders &folders, const QString &folder);

// The newest copy the program knows of in the second place, null when none.
QDate newestSecondCopy(const AppFolders &folders);

// After the archive on exit (slot 0: none was written): the slot's copy in
// the second place, when one is named, and what became of it remembered
// for the next start.
void copyOnExit(const AppFolders &folders, int slot, const QDate &today = QDate::currentDate(),
                std::chrono::milliseconds limit = kSecondCopyTimeLimit);

struct SecondCopyFailure {
    QDateTime when;
    QString folder;
    // Why, in Croatian.
    QString cause;
    // The newest copy the program knows of there, null when none.
    QDate newest;
    QString identity;
};

// A postavke.ini restored from an archive keeps its second place, but what
// it tells of copies, and the identity of its copies, belong to another time
// or computer: they are forgotten.
void forgetSecondCopyNotes(const AppFolders &folders);

// The failure of the last copy, once: reading it forgets it.
std::optional<SecondCopyFailure> takeSecondCopyFailure(const AppFolders &folders);

// What the next start says about it.
QString secondCopyFailureMessage(const SecondCopyFailure &failure);
