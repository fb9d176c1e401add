#include "freexlguard.h"

#include "biffformulas.h"
#include "biffrecords.h"
#include "sheettable.h"

#include <QFile>
#include <QSet>
#include <QtEndian>

#include <utility>

namespace {

// The compound file's header and one directory entry, as FreeXL reads them.
constexpr qint64 kHeaderSize = 512;
constexpr qsizetype kSectorShiftAt = 0x1E;
constexpr qsizetype kFirstDirectorySectorAt = 0x30;
constexpr qsizetype kDirectoryEntrySize = 128;
constexpr qsizetype kNameLengthAt = 0x40;
constexpr quint16 kLongestName = 64;
constexpr qsizetype kEntryTypeAt = 0x42;
constexpr char kRootStorage = 5;
constexpr qsizetype kLeftSiblingAt = 0x44;
constexpr qsizetype kRightSiblingAt = 0x48;
constexpr quint32 kNoEntry = 0xFFFFFFFF;

// The first entry is the root, which has no siblings: libgsf takes whatever
// stands there for the root and loses the siblings it finds beside it.
bool isRoot(const char *entry)
{
    return entry[kEntryTypeAt] == kRootStorage && qFromLittleEndian<quint32>(entry + kLeftSiblingAt) == kNoEntry
           && qFromLittleEndian<quint32>(entry + kRightSiblingAt) == kNoEntry;
}

// FreeXL reads the first directory sector into a buffer on its stack and
// converts each entry's name, up to the workbook's, by the entry's own name
// length, which may say up to 65535 bytes where the entry holds 64.
bool directoryIsSound(QFile &file)
{
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() < kHeaderSize)
        return true;
    const quint16 shift = qFromLittleEndian<quint16>(header.constData() + kSectorShiftAt);
    if (shift != 9 && shift != 12)
        return true;
    const quint32 sectorSize = 1u << shift;
    // FreeXL computes the offset in 32 bits, wrapping as it does.
    const quint32 offset = (qFromLittleEndian<quint32>(header.constData() + kFirstDirectorySectorAt) + 1) * sectorSize;
    if (!file.seek(offset))
        return true;
    const QByteArray sector = file.read(sectorSize);
    if (sector.size() < qsizetype(sectorSize))
        return true;
    if (!isRoot(sector.constData()))
        return false;
    for (qsizetype entry = 0; entry < sector.size(); entry += kDirectoryEntrySize)
        if (qFromLittleEndian<quint16>(sector.constData() + entry + kNameLengthAt) > kLongestName)
            return false;
    return true;
}

// A string of a record as FreeXL reads it: a character count, a flags byte
// (bit 0: two bytes per character), then the characters.
struct StringField {
    quint16 recordType = 0;
    qsizetype countAt = 0;
};

// FreeXL copies as many characters as the count says, past the record's end.
constexpr StringField kStringFields[] = {
    {.recordType = 0x041E /* FORMAT: a number format's code */, .countAt = 2},
    {.recordType = 0x0204 /* LABEL: a text cell */, .countAt = 6},
};

bool stringFits(const StringField &field, QByteArrayView body)
{
    const qsizetype flagsAt = field.countAt + 2;
    if (flagsAt >= body.size())
        return false;
    const qsizetype count = u16(body, field.countAt);
    const qsizetype charBytes = (quint8(body[flagsAt]) & 0x01) ? 2 : 1;
    return flagsAt + 1 + count * charBytes <= body.size();
}

bool recordStringsFit(const BiffRecord &record)
{
    for (const StringField &field : kStringFields)
        if (field.recordType == record.type && !stringFits(field, record.body))
            return false;
    return true;
}

// A record that gives cells their values: one cell at the row and column that
// begin the body, or (MULRK) a run of six-byte values from that column on.
struct CellRecord {
    quint16 type = 0;
    bool run = false;
};

// FreeXL overwrites a cell given twice without freeing the text or date it
// already held.
constexpr CellRecord kCellRecords[] = {
    {.type = 0x0006 /* FORMULA */},  {.type = 0x00D6 /* RSTRING */}, {.type = 0x00FD /* LABELSST */},
    {.type = 0x0203 /* NUMBER */},   {.type = 0x0204 /* LABEL */},   {.type = 0x0205 /* BOOLERR */},
    {.type = 0x027E /* RK */},       {.type = 0x00BD /* MULRK */, .run = true},
};

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kDimension = 0x0200;
constexpr quint16 kBiff8 = 0x0600;

// What each worksheet has given so far; a substream nested in a worksheet (a
// chart) gives none of its cells.
class WorksheetRecords {
public:
    // False when the record gives a cell a second value, or the worksheet a
    // second size: FreeXL then takes the new size for cells it keeps in the
    // old one, and on closing frees what lies past them.
    bool firstTime(const BiffRecord &record)
    {
        if (record.type == kBof && m_depth++ == 0) {
            m_cells.clear();
            m_sized = false;
        } else if (record.type == kEof && m_depth > 0) {
            --m_depth;
        }
        if (m_depth != 1)
            return true;
        if (record.type == kDimension) {
            // The rows and columns past the last used one.
            m_claimedCells += qint64(u32(record.body, 4)) * u16(record.body, 10);
            return !std::exchange(m_sized, true);
        }
        for (const CellRecord &cells : kCellRecords)
            if (cells.type == record.type)
                return givenOnce(record.body, cells.run ? (record.body.size() - 6) / 6 : 1);
        return true;
    }

private:
    bool givenOnce(QByteArrayView body, qsizetype count)
    {
        const quint32 row = u16(body, 0);
        const quint32 first = u16(body, 2);
        for (qsizetype i = 0; i < count; ++i) {
            const quint32 cell = row << 16 | quint16(first + i);
            if (m_cells.contains(cell))
                return false;
            m_cells.insert(cell);
        }
        return true;
    }

public:
    // The cells FreeXL allocates for every worksheet's size on opening.
    qint64 claimedCells() const { return m_claimedCells; }

private:
    int m_depth = 0;
    bool m_sized = false;
    qint64 m_claimedCells = 0;
    QSet<quint32> m_cells;
};

// FreeXL takes a record's length as given and reads its body past the end of
// the stream, and follows the version of the first BOF into the parsers of
// older formats, which this check does not cover. Fewer than four bytes after
// the last record are padding. Past a FILEPASS record the bodies are
// encrypted.
WorkbookStreamCheck checkRecords(QByteArrayView stream)
{
    BiffRecordReader records(stream, 0);
    BiffRecord record;
    if (!records.next(record) || record.type != kBof || u16(record.body, 0) != kBiff8)
        return WorkbookStreamCheck::Unsound;
    WorksheetRecords worksheet;
    do {
        if (record.type == kFilePass)
            return WorkbookStreamCheck::Protected;
        if (!recordStringsFit(record) || !worksheet.firstTime(record))
            return WorkbookStreamCheck::Unsound;
    } while (records.next(record));
    if (stream.size() - records.position() >= 4)
        return WorkbookStreamCheck::Unsound;
    return cellCountFits(worksheet.claimedCells(), stream.size()) ? WorkbookStreamCheck::Sound
                                                                   : WorkbookStreamCheck::TooLarge;
}

} // namespace

WorkbookStreamCheck readGuardedWorkbookStream(const QString &path, QByteArray &stream)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !directoryIsSound(file) || !readWorkbookStream(path, stream))
        return WorkbookStreamCheck::Unsound;
    return checkRecords(stream);
}
