#pragma once

#include <QString>

// Settings files are plain text in Windows-1250, one "key=value" line each
// under "[section]" lines, read and written as they stand: a folder
// "C:\Karbunica\Uvoz" is that text on disk, with no escaping.

// The value of an INI file's key, or the default when the file has none or
// an empty one.
QString ProcitajPostavku(const QString &file, const QString &section, const QString &key, const QString &defaultValue);

// Writes the value, creating the file when needed and keeping its other
// lines, atomically; false when writing failed or the value cannot be
// written as it stands.
bool SpremiPostavku(const QString &file, const QString &section, const QString &key, const QString &value);

// The folder as typed, without surrounding blanks and without one final
// "\" or "/".
QString tidiedFolder(const QString &typed);
