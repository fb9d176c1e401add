/*
 * Opens a zip for reading with libarchive and turns its entries into kinds, names and error texts.
 * Utf8Names switches the calling thread to a UTF-8 character locale for as long as it lives.
 */
#include "zipreading.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <langinfo.h>
#endif

Utf8Names::Utf8Names()
{
#ifndef Q_OS_WIN
    // Only when the current codeset is not UTF-8 and a C.UTF-8 locale exists. uselocale changes
    // the locale of this thread alone; when newlocale fails, nothing changes and the destructor
    // does nothing.
    if (QByteArray(nl_langinfo(CODESET)) != "UTF-8" && (m_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)))
        m_previous = uselocale(m_utf8);
#endif
}

Utf8Names::~Utf8Names()
{
#ifndef Q_OS_WIN
    if (m_utf8) {
        uselocale(m_previous);
        freelocale(m_utf8);
    }
#endif
}

ReadArchive openZip(const QString &path, QString &error)
{
    ReadArchive zip(archive_read_new());
    // Read with 64 KiB blocks. When any step fails, the returned null pointer frees the archive
    // that was started.
    if (archive_read_support_format_zip(zip.get()) != ARCHIVE_OK
        || archive_read_set_options(zip.get(), "zip:hdrcharset=CP437") != ARCHIVE_OK
        || archive_read_open_filename(zip.get(), QFile::encodeName(path).constData(), 64 * 1024) != ARCHIVE_OK) {
        error = archiveError(zip.get());
        return {};
    }
    return zip;
}

EntryKind kindOf(archive_entry *entry)
{
    // A hard-link entry is tested first, since it can carry a regular file type as well.
    if (archive_entry_hardlink(entry))
        return EntryKind::Link;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
        return EntryKind::File;
    case AE_IFDIR:
        return EntryKind::Folder;
    case AE_IFLNK:
        return EntryKind::Link;
    default:
        return EntryKind::Other;
    }
}

QString entryName(archive_entry *entry, bool &unreadable)
{
    if (const char *name = archive_entry_pathname_utf8(entry)) {
        unreadable = false;
        return QString::fromUtf8(name);
    }
    // The raw bytes are read as UTF-8 for display, or "(bez imena)" when there are none.
    unreadable = true;
    const char *raw = archive_entry_pathname(entry);
    return raw ? QString::fromUtf8(raw) : QStringLiteral("(bez imena)");
}

QString archiveError(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QString();
}
