#pragma once

// What reading a zip takes, shared by the whole-archive check and the restore.

#include "restoreentry.h"

#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#ifndef Q_OS_WIN
#include <locale.h>
#endif

struct ReadArchiveFree {
    void operator()(archive *a) const { archive_read_free(a); }
};
using ReadArchive = std::unique_ptr<archive, ReadArchiveFree>;

// libarchive turns the names of a zip into the locale's characters, so under
// a non-UTF-8 locale it would lose every Croatian letter.
class Utf8Names {
public:
    Utf8Names();
    ~Utf8Names();
    Utf8Names(const Utf8Names &) = delete;
    Utf8Names &operator=(const Utf8Names &) = delete;

private:
#ifndef Q_OS_WIN
    locale_t m_utf8 = nullptr;
    locale_t m_previous = nullptr;
#endif
};

// The zip opened for reading, or null with the library's text in error.
// Names without the UTF-8 flag are code page 437, as the zip format says.
ReadArchive openZip(const QString &path, QString &error);

EntryKind kindOf(archive_entry *entry);

// The entry's name as text; unreadable is set, and the name shown as best it
// can be, when the bytes are not text in the name's code page.
QString entryName(archive_entry *entry, bool &unreadable);

// The library's text about the last failure, or the empty text.
QString archiveError(archive *a);
