#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Replaces the file with the bytes, or leaves the old file whole: the bytes go
// to a temporary file beside it, which is renamed over the old one only when
// complete, and the folder is synced so that the rename itself survives a
// power cut. On failure error is "Cannot Create " and the native path.
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString &error);

// Puts the complete file `from` in the place of `path` (beside it, on the same
// disk): synced, then renamed over it, the folder synced after. False, with
// the old file as it was, when any step fails.
bool replaceFileWith(const QString &from, const QString &path);

// Creates a new file beside target, named target + "." + six letters or
// digits, and opens it for reading and writing. Unlike a QTemporaryFile, it
// lets go of the file when closed: a Samba share refuses to rename a file that
// is still open. The caller removes it when it is not renamed into place.
bool openFileBeside(const QString &target, QFile &file);

// Makes a rename or a new file in the folder of the path durable (POSIX; a
// no-op elsewhere). False when the folder cannot be synced.
bool syncFolderOf(const QString &path);

// The whole file, or false with "Cannot open file " and the native path, or
// with a Croatian message when a read fails on the way.
bool readWholeFile(const QString &path, QByteArray &bytes, QString &error);
