#pragma once

#include "paths.h"

#include <QString>
#include <QStringList>

// Where the program folder of this run is: the FOLDER of "--mapa FOLDER" on
// the command line (for this run only), else the folder chosen in the local
// settings, else the local folder.
AppFolders findAppFolders(const QStringList &arguments);

// The same local folder with that program folder; the local folder itself
// is no choice.
AppFolders withProgramFolder(const AppFolders &folders, const QString &programFolder);

// Kept in the local settings: each computer of an office names the share as
// it reaches it. The local folder itself is kept as no choice. False when the
// settings could not be written.
bool saveProgramFolderChoice(const AppFolders &folders, const QString &programFolder);

// What a folder the user points at holds.
enum class FolderContents { ProgramFolder, Empty, Other };
FolderContents examineFolder(const QString &folder);

// A folder holds the program's data when its data and template folders are
// there; a share that is not mounted shows an empty folder or none.
bool holdsProgramFolder(const QString &folder);

// Nothing is written into a shared program folder that is gone: an empty
// mount point would take a fresh tree and hide the books from the office.
// The local folder is always there.
bool programFolderAvailable(const AppFolders &folders);
// "Mapa s podacima nije dostupna: " and the program folder.
QString unavailableMessage(const QString &programFolder);
// What to tell of a write into the program folder that failed with error:
// that the folder is gone, when it is, rather than a path that cannot be made.
QString writeFailure(const AppFolders &folders, const QString &error);

// Copies what the office shares (the register, the data, templates, report
// layouts and archives, the import settings and mappings) of the program
// folder into the empty folder `to`, and reads every file back to compare it
// with its original. The copy is staged in a hidden folder of `to` and moved
// into place only when whole, the data folder last, so that a cut-short copy
// never looks like a program folder. On failure nothing of it stays in `to`
// and error says why, in Croatian.
bool copyProgramFolder(const AppFolders &from, const QString &to, QString &error);
