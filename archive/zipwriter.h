#pragma once

#include "diskerror.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class AppFolders;
class ArchiveProgress;

// The files of the data folder tree an archive takes, "/"-separated and
// relative to it: every *.txt, *.xls, *.xlsx and *.pdf (any case), hidden and
// read-only ones too, but nothing in the program's own work folder, the
// locks' folder or the folder that archives keep for the register. Links are
// neither taken nor followed.
QStringList archivedFiles(const QString &dataFolder);

// Bytes of the archived files of the data folder.
qint64 archivedBytes(const QString &dataFolder);

enum class ArchiveOutcome { Written, Cancelled, Failed };
enum class Compression { Deflate, Store };

// An entry that is not a file of the data folder.
struct ExtraEntry {
    QString name;
    QByteArray bytes;
};

// Packs the archived files of the data folder, then the extra entries, into
// a zip (deflate at the fastest level or stored, UTF-8 names, modes and
// last-write times). The archive goes to a temporary file beside the target,
// is synced and read back whole (every entry, its size and CRC), and only
// then renamed over the target: a failure or a stop leaves the old file and
// no temporary file. On failure error says why.
ArchiveOutcome writeArchive(const QString &dataFolder, const QString &target, ArchiveProgress *progress,
                            DiskError &error, Compression compression = Compression::Deflate,
                            const QList<ExtraEntry> &extras = {});

// The company register, postavke.ini and the saved column mappings, each an
// entry of its own under the register's folder; those missing are left out.
QList<ExtraEntry> programFileEntries(const AppFolders &folders);

// Copies an archive that writeArchive wrote (so read back whole), with its
// last-write time: to a temporary file beside the target, synced, read back
// and compared byte for byte, then renamed; with replace off, only while the
// target's name is free. On failure error says why.
bool copyArchive(const QString &from, const QString &to, bool replace, DiskError &error);

// The archive on exit into the slot of the day, the company register with
// the data folder, under the archive lock: while another computer archives,
// this one skips. Nothing is written while the newest slot holds the data
// as it stands. The first archive (no slot 1)
// goes to slot 1 and is copied, with its date, to every missing slot, each
// copy read back whole before it takes its name. Nothing happens without a
// data or archive folder; a failure never stops the end of the program, but
// it is noted, and so is an archive that does not live to its end, for the
// next start to tell. Temporary files that a killed archive left in the
// archive folder go first.
// Returns the slot written, 0 when none was.
int Arhiv(const AppFolders &folders, ArchiveProgress *progress, const QDate &today = QDate::currentDate());

// Temporary files that a killed archive left in the archive folder: each
// could be as large as an archive.
void removeLeftTemporaries(const AppFolders &folders);
