/*
 * Reads a zip's central directory on its own and holds every entry against its local header and,
 * when bit 3 of the flags is set, its data descriptor. readCentralDirectory hands the path to a
 * Reader: findDirectory finds the end record, and the zip64 end record through its locator, in the
 * file's tail. The whole directory block is then parsed record by record, with zip64 extra fields
 * standing in for 32-bit fields set to all ones. The entries are sorted by local offset and walked
 * in that order; nextFree carries the end of the last entry's data across the walk, which exposes
 * overlaps. Fields turns every read outside a block into a missing value, so a cut-short file
 * gives a fault text rather than a read past the block.
 */
#include "zipdirectory.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace {

// Record signatures as the zip format defines them. A 32-bit size, count or offset equal to kSee64
// means the true value is in the zip64 extra field or the zip64 end record.
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kDescriptorSignature = 0x08074b50;
constexpr quint16 kZip64ExtraId = 0x0001;
constexpr quint16 kSizesAfterData = 0x0008;
constexpr quint32 kSee64 = 0xffffffff;
// The end record is 22 bytes plus a comment of at most 65535 bytes, since the comment length is a
// 16-bit field. So it lies within the file's last 65557 bytes.
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kLongestComment = 0xffff;
// The fixed parts of a central record and of a local header; name, extra field and comment follow
// them.
constexpr qint64 kCentralRecordSize = 46;
constexpr qint64 kLocalHeaderSize = 30;

// Little-endian fields of a block of the file; a field past its end reads as
// missing.
class Fields {
public:
    explicit Fields(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const { return m_bytes.size(); }
    const QByteArray &bytes() const { return m_bytes; }

    // Lowest byte first: the bytes 34 12 at 0 with width 2 give 0x1234. nullopt when any of the
    // width bytes lies outside the block, including a negative at.
    std::optional<quint64> number(qint64 at, int width) const
    {
        if (at < 0 || at + width > m_bytes.size())
            return std::nullopt;
        quint64 value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | static_cast<quint8>(m_bytes[at + i]);
        return value;
    }
    // A missing field gives 0 and clears ok, so a run of reads needs one check of ok at its end.
    quint64 u16(qint64 at, bool &ok) const { return take(at, 2, ok); }
    quint64 u32(qint64 at, bool &ok) const { return take(at, 4, ok); }
    quint64 u64(qint64 at, bool &ok) const { return take(at, 8, ok); }

private:
    quint64 take(qint64 at, int width, bool &ok) const
    {
        const std::optional<quint64> value = number(at, width);
        // ok is only ever cleared here, so each caller starts it at true.
        ok = ok && value.has_value();
        return value.value_or(0);
    }

    QByteArray m_bytes;
};

// Fewer than length bytes come back when the file ends first. A negative position, one past the
// end, or a failed seek gives an empty block, so every field of it then reads as missing.
Fields readAt(QFile &file, qint64 at, qint64 length)
{
    if (at < 0 || length < 0 || at > file.size() || !file.seek(at))
        return Fields({});
    return Fields(file.read(qMin(length, file.size() - at)));
}

// The sizes and offset that a 32-bit field leaves to the zip64 extra field,
// in the order the format gives them: size, compressed size, offset.
bool takeZip64(const QByteArray &extra, quint64 &size, quint64 &compressed, quint64 *offset)
{
    // Each extra block is a 2-byte id and a 2-byte length, followed by that many bytes of data.
    const Fields fields(extra);
    for (qint64 at = 0; at + 4 <= fields.size();) {
        bool ok = true;
        const quint64 id = fields.u16(at, ok);
        const quint64 length = fields.u16(at + 2, ok);
        if (id == kZip64ExtraId) {
            qint64 field = at + 4;
            // Only a value still equal to kSee64 takes the next 8 bytes; a value that fit in 32
            // bits has no place in the zip64 field. offset is null for a local header, which has
            // no offset field.
            for (quint64 *value : {&size, &compressed, offset}) {
                if (!value || *value != kSee64)
                    continue;
                *value = fields.u64(field, ok);
                field += 8;
            }
            // Example: size and compressed size both all ones use 16 bytes, so field ends at at +
            // 20 and the block's length must be at least 16.
            return ok && field <= at + 4 + static_cast<qint64>(length);
        }
        // A block of another id is skipped whole; a length that runs past the extra field ends the
        // loop.
        at += 4 + static_cast<qint64>(length);
    }
    // Without a zip64 block this succeeds only when no value asked for one.
    return size != kSee64 && compressed != kSee64 && (!offset || *offset != kSee64);
}

struct DirectoryPlace {
    quint64 offset = 0;
    quint64 size = 0;
    quint64 count = 0;
    // Where the directory must end: the zip64 end record, or the end record.
    qint64 end = 0;
};

// Scans backwards from the last place an end record can start, so the candidate nearest the end is
// tried first.
std::optional<DirectoryPlace> findDirectory(QFile &file)
{
    // Example: a file of 1000 bytes gives tailStart = max(0, 1000 - 22 - 65535) = 0, and the tail
    // is the whole file.
    const qint64 tailStart = qMax<qint64>(0, file.size() - kEndRecordSize - kLongestComment);
    const Fields tail = readAt(file, tailStart, file.size() - tailStart);
    for (qint64 at = tail.size() - kEndRecordSize; at >= 0; --at) {
        if (tail.number(at, 4) != kEndSignature)
            continue;
        bool ok = true;
        // The comment length at offset 20 must reach exactly the end of the file. This rejects
        // signature bytes that happen to appear inside a comment or inside data. Example: a
        // candidate at 978 in a 1000-byte tail needs a comment length of 0.
        if (static_cast<qint64>(tail.u16(at + 20, ok)) != tail.size() - at - kEndRecordSize)
            continue;
        // End-record fields at 16, 12 and 10: directory offset, directory size, and total entry
        // count. end is the end record's place in the file.
        DirectoryPlace place{.offset = tail.u32(at + 16, ok),
                             .size = tail.u32(at + 12, ok),
                             .count = tail.u16(at + 10, ok),
                             .end = tailStart + at};
        // A zip64 end record, when there is one, stands between the directory and the end record.
        const Fields locator = readAt(file, place.end - 20, 20);
        // The locator is the 20 bytes just before the end record; bytes 8 to 15 hold the zip64 end
        // record's offset. When the end record sits less than 20 bytes into the file, the block is
        // empty and this falls to the plain case.
        const std::optional<quint64> zip64End = locator.number(8, 8);
        // With no locator, no all-ones marker may remain in the end record, since the true value
        // would then be in a record that is absent.
        if (locator.number(0, 4) != kZip64LocatorSignature || !zip64End)
            return place.offset != kSee64 && place.size != kSee64 && place.count != 0xffff ? std::optional(place)
                                                                                           : std::nullopt;
        // zip64 end-record fields at 32, 40 and 48: total entries, directory size and directory
        // offset.
        const Fields end64 = readAt(file, static_cast<qint64>(*zip64End), 56);
        if (end64.number(0, 4) != kZip64EndSignature)
            return std::nullopt;
        // The directory must now end where the zip64 end record begins, not where the end record
        // does.
        place = {.offset = end64.u64(48, ok), .size = end64.u64(40, ok), .count = end64.u64(32, ok),
                 .end = static_cast<qint64>(*zip64End)};
        return ok ? std::optional(place) : std::nullopt;
    }
    return std::nullopt;
}

// One value as the local header (or its data descriptor) and the central
// directory give it: the local header may leave it 0 when the sizes come
// after the data.
bool agrees(quint64 local, quint64 central, bool sizesAfterData)
{
    // Example: with bit 3 set, a local CRC of 0 agrees with any central CRC. Without it, 0 agrees
    // only with 0.
    return local == central || (sizesAfterData && local == 0);
}

class Reader {
public:
    explicit Reader(const QString &path) : m_file(path) {}

    CentralDirectory read()
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return fault(QStringLiteral("datoteka se ne može pročitati"));
        const std::optional<DirectoryPlace> place = findDirectory(m_file);
        if (!place)
            return fault(QStringLiteral("nema ispravnog kraja središnjeg popisa zapisa"));
        // No gap and no overlap between the directory and the record after it. Example: offset
        // 5000 and size 300 need end to be 5300.
        if (place->offset + place->size != static_cast<quint64>(place->end))
            return fault(QStringLiteral("središnji popis zapisa nije na mjestu koje arhiva navodi"));
        const Fields directory = readAt(m_file, static_cast<qint64>(place->offset), static_cast<qint64>(place->size));
        // A short read means the file ends inside the directory.
        if (static_cast<quint64>(directory.size()) != place->size)
            return fault(QStringLiteral("središnji popis zapisa je krnji"));
        qint64 at = 0;
        // Records lie back to back, and the count comes from the end record. A record that fails
        // stops the walk with its 1-based number.
        for (quint64 n = 0; n < place->count; ++n)
            if (!readCentralRecord(directory, at))
                return fault(QStringLiteral("središnji popis zapisa je oštećen (zapis %1)").arg(n + 1));
        // at never passes the block's size, because each record is checked to fit. So any
        // difference here means bytes are left after the last counted record.
        if (at != directory.size())
            return fault(QStringLiteral("središnji popis zapisa ima više zapisa nego što arhiva navodi"));
        // Local-offset order lets one pass find overlaps. Two entries with the same offset are
        // reported as overlapping, because the first already moved nextFree past its header.
        std::sort(m_result.entries.begin(), m_result.entries.end(),
                  [](const CentralEntry &a, const CentralEntry &b) { return a.localOffset < b.localOffset; });
        // Starts at 0, so an entry at offset 0 is accepted. An empty archive, with a count and
        // size of 0, returns no entries and no fault.
        quint64 nextFree = 0;
        for (const CentralEntry &entry : m_result.entries) {
            if (entry.localOffset < nextFree)
                return fault(QStringLiteral("zapisi „%1” i prethodni preklapaju se").arg(QString::fromUtf8(entry.name)));
            if (const QString local = checkLocal(entry, nextFree); !local.isEmpty())
                return fault(QStringLiteral("lokalno zaglavlje zapisa „%1” ne slaže se sa središnjim popisom (%2)")
                                 .arg(QString::fromUtf8(entry.name), local));
        }
        // The last entry's data, or its descriptor, must end at or before the directory's start.
        if (nextFree > place->offset)
            return fault(QStringLiteral("podaci zapisa sežu u središnji popis zapisa"));
        return m_result;
    }

private:
    bool readCentralRecord(const Fields &directory, qint64 &at)
    {
        // ok begins as the signature test and then collects every field read.
        bool ok = directory.number(at, 4) == kCentralSignature;
        // Central-record fields at 16, 20, 24 and 42: CRC, compressed size, size, and local header
        // offset; 28, 30 and 32 hold the lengths of name, extra field and comment.
        CentralEntry entry{.crc = static_cast<quint32>(directory.u32(at + 16, ok)),
                           .compressedSize = directory.u32(at + 20, ok),
                           .size = directory.u32(at + 24, ok),
                           .localOffset = directory.u32(at + 42, ok)};
        const qint64 nameLength = static_cast<qint64>(directory.u16(at + 28, ok));
        const qint64 extraLength = static_cast<qint64>(directory.u16(at + 30, ok));
        const qint64 commentLength = static_cast<qint64>(directory.u16(at + 32, ok));
        const qint64 end = at + kCentralRecordSize + nameLength + extraLength + commentLength;
        // The whole record, with its name, extra field and comment, must fit in the directory
        // block.
        if (!ok || end > directory.size())
            return false;
        // The name is kept as raw bytes, so the comparison with the local name is exact.
        entry.name = directory.bytes().mid(at + kCentralRecordSize, nameLength);
        // The zip64 extra field replaces any of size, compressed size or offset that reads as all
        // ones.
        if (!takeZip64(directory.bytes().mid(at + kCentralRecordSize + nameLength, extraLength), entry.size,
                       entry.compressedSize, &entry.localOffset))
            return false;
        m_result.entries.append(entry);
        // at moves on only after a record is taken whole, so a failure leaves it at the bad
        // record.
        at = end;
        return true;
    }

    // Empty when the local header, and the data descriptor when the sizes
    // follow the data, say what the central directory says. nextFree moves
    // past the entry's data.
    QString checkLocal(const CentralEntry &entry, quint64 &nextFree)
    {
        // Local-header fields at 6, 14, 18, 22, 26 and 28: flags, CRC, compressed size, size, name
        // length and extra length.
        const Fields header = readAt(m_file, static_cast<qint64>(entry.localOffset), kLocalHeaderSize);
        bool ok = header.number(0, 4) == kLocalSignature;
        const bool sizesAfterData = header.u16(6, ok) & kSizesAfterData;
        quint64 crc = header.u32(14, ok);
        quint64 compressed = header.u32(18, ok);
        quint64 size = header.u32(22, ok);
        const qint64 nameLength = static_cast<qint64>(header.u16(26, ok));
        const qint64 extraLength = static_cast<qint64>(header.u16(28, ok));
        if (!ok)
            return QStringLiteral("zaglavlja nema");
        const Fields nameAndExtra =
            readAt(m_file, static_cast<qint64>(entry.localOffset) + kLocalHeaderSize, nameLength + extraLength);
        // A short read gives a shorter name, which then differs too; a single flipped bit also
        // makes the bytes differ.
        if (nameAndExtra.bytes().left(nameLength) != entry.name)
            return QStringLiteral("ime");
        // No offset is passed, since a local header carries none. Zero sizes from a header with
        // bit 3 set need no zip64 block.
        if (!takeZip64(nameAndExtra.bytes().mid(nameLength, extraLength), size, compressed, nullptr))
            return QStringLiteral("veličine");
        if (!agrees(crc, entry.crc, sizesAfterData))
            return QStringLiteral("CRC");
        if (!agrees(size, entry.size, sizesAfterData) || !agrees(compressed, entry.compressedSize, sizesAfterData))
            return QStringLiteral("veličine");
        // The data ends by the central compressed size after the local name and extra field.
        // Example: offset 0, a name of 8 bytes, no extra field and 100 compressed bytes give 138.
        const quint64 dataEnd = entry.localOffset + kLocalHeaderSize + static_cast<quint64>(nameLength + extraLength)
                                + entry.compressedSize;
        nextFree = dataEnd;
        if (!sizesAfterData)
            return {};
        return checkDescriptor(entry, dataEnd, nextFree);
    }

    // The data descriptor after the data: its signature is optional, its
    // sizes 8 bytes each in a zip64 entry.
    QString checkDescriptor(const CentralEntry &entry, quint64 at, quint64 &nextFree)
    {
        // At most 24 bytes: an optional 4-byte signature, the CRC, and two sizes of 4 or 8 bytes
        // each.
        const Fields descriptor = readAt(m_file, static_cast<qint64>(at), 24);
        const qint64 start = descriptor.number(0, 4) == kDescriptorSignature ? 4 : 0;
        if (descriptor.number(start, 4) != entry.crc)
            return QStringLiteral("CRC iza podataka");
        // The 8-byte reading is chosen only when both wide sizes match; otherwise both sizes are
        // read as 4 bytes.
        const bool wide =
            descriptor.number(start + 4, 8) == entry.compressedSize && descriptor.number(start + 12, 8) == entry.size;
        const int width = wide ? 8 : 4;
        if (descriptor.number(start + 4, width) != entry.compressedSize
            || descriptor.number(start + 4 + width, width) != entry.size)
            return QStringLiteral("veličine iza podataka");
        // Example: with a signature and 4-byte sizes the descriptor takes 16 bytes; with a
        // signature and 8-byte sizes it takes 24.
        nextFree = at + static_cast<quint64>(start + 4 + 2 * width);
        return {};
    }

    // The result keeps whatever entries were read before the fault, along with its text.
    CentralDirectory fault(const QString &text)
    {
        m_result.fault = text;
        return m_result;
    }

    QFile m_file;
    CentralDirectory m_result;
};

} // namespace

CentralDirectory readCentralDirectory(const QString &path)
{
    // Each call opens the file afresh in its own Reader.
    return Reader(path).read();
}
