#pragma once

#include "restoreentry.h"

#include <QList>
#include <QString>

#include <limits>

class ArchiveProgress;

struct ArchiveCheck {
    enum class Status { Whole, Missing, Unreadable, Damaged, TooLarge, Cancelled };

    Status status = Status::Whole;
    QList<CheckedEntry> entries;
    // Bytes of every entry, unpacked.
    qint64 unpackedSize = 0;
    // The entry that failed, when one did.
    QString entry;
    // The library's own text.
    QString error;
};

// Reads every entry of a zip to its end, so that the library checks its CRC
// and sizes: a damaged archive is told before anything is written from it.
// Names without the zip's UTF-8 flag are read as code page 437. Reading stops
// as TooLarge once the unpacked bytes pass sizeLimit, or once an entry yields
// more than its header declares.
ArchiveCheck checkArchive(const QString &path, ArchiveProgress *progress = nullptr,
                          qint64 sizeLimit = std::numeric_limits<qint64>::max());
