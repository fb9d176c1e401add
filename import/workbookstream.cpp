#include "workbookstream.h"

#include "biffcells.h"
#include "biffrecords.h"

#include <QFile>
#include <QtEndian>

namespace {

// The compound file's header and its first directory entry.
constexpr qint64 kHeaderSize = 512;
constexpr qsizetype kSectorShiftAt = 0x1E;
constexpr qsizetype kFirstDirectorySectorAt = 0x30;
constexpr qsizetype kEntryTypeAt = 0x42;
constexpr char kRootStorage = 5;
constexpr qsizetype kLeftSiblingAt = 0x44;
constexpr qsizetype kRightSiblingAt = 0x48;
constexpr quint32 kNoEntry = 0xFFFFFFFF;

// The first entry is the root, which has no siblings: libgsf takes whatever
// stands there for the root and loses the siblings it finds beside it.
bool rootIsSound(QFile &file)
{
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() < kHeaderSize)
        return true;
    const quint16 shift = qFromLittleEndian<quint16>(header.constData() + kSectorShiftAt);
    if (shift != 9 && shift != 12)
        return true;
    const quint64 sectorSize = quint64(1) << shift;
    const quint64 offset = (quint64(qFromLittleEndian<quint32>(header.constData() + kFirstDirectorySectorAt)) + 1) * sectorSize;
    if (offset > quint64(file.size()) || !file.seek(qint64(offset)))
        return true;
    const QByteArray entry = file.read(128);
    if (entry.size() < 128)
        return true;
    return entry[kEntryTypeAt] == kRootStorage && qFromLittleEndian<quint32>(entry.constData() + kLeftSiblingAt) == kNoEntry
           && qFromLittleEndian<quint32>(entry.constData() + kRightSiblingAt) == kNoEntry;
}

constexpr quint16 kBof = 0x0809;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kBiff8 = 0x0600;

// Only BIFF8 is read; older formats are laid out otherwise. Every record
// lies inside the stream (fewer than four bytes after the last are padding).
// Past a FILEPASS record the bodies are encrypted.
WorkbookStreamCheck checkRecords(QByteArrayView stream)
{
    BiffRecordReader records(stream, 0);
    BiffRecord record;
    if (!records.next(record) || record.type != kBof || u16(record.body, 0) != kBiff8)
        return WorkbookStreamCheck::Unsound;
    do {
        if (record.type == kFilePass)
            return WorkbookStreamCheck::Protected;
    } while (records.next(record));
    return stream.size() - records.position() < 4 ? WorkbookStreamCheck::Sound : WorkbookStreamCheck::Unsound;
}

} // namespace

WorkbookStreamCheck readGuardedWorkbookStream(const QString &path, QByteArray &stream)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !rootIsSound(file) || !readWorkbookStream(path, stream))
        return WorkbookStreamCheck::Unsound;
    return checkRecords(stream);
}
