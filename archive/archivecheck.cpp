/*
 * Checks a zip file as a backup. It reads every entry through libarchive, counts the unpacked
 * bytes against a limit, and then compares what it read with the central directory. Checker
 * carries the result and the progress reporting through the whole walk. Every result goes through
 * finish, which sets the status and, once progress has started, reports its end. The user can stop
 * the check between data blocks.
 */
#include "archivecheck.h"

#include "archiveprogress.h"
#include "zipdirectory.h"
#include "zipreading.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using Status = ArchiveCheck::Status;

class Checker {
public:
    Checker(const QString &path, ArchiveProgress *progress, qint64 sizeLimit)
        : m_path(path), m_size(QFileInfo(path).size()), m_progress(progress), m_limit(sizeLimit)
    {
    }

    ArchiveCheck check()
    {
        // A missing file returns before any progress is reported, so no end phase is sent.
        if (!QFileInfo(m_path).isFile())
            return finish(Status::Missing);
        const Utf8Names names;
        ReadArchive zip = openZip(m_path, m_result.error);
        if (!zip)
            return finish(Status::Unreadable);
        m_progress.overall(0, ArchiveProgress::Phase::Start);
        m_started = true;
        archive_entry *header = nullptr;
        for (int read; (read = archive_read_next_header(zip.get(), &header)) != ARCHIVE_EOF;) {
            // A warning on a header is about its name, which the name check judges.
            if (read < ARCHIVE_WARN) {
                m_result.error = archiveError(zip.get());
                return finish(Status::Unreadable);
            }
            CheckedEntry entry;
            entry.name = entryName(header, entry.nameUnreadable);
            entry.kind = kindOf(header);
            // -1 when the header gives no size; this never triggers the limit test below.
            const qint64 declared = archive_entry_size_is_set(header) ? archive_entry_size(header) : -1;
            // The subtraction form avoids overflow. With a limit of 100, 70 already unpacked and
            // 40 declared, 40 is greater than 30, so the result is TooLarge with 110 recorded.
            if (declared > m_limit - m_result.unpackedSize)
                return tooLarge(entry.name, m_result.unpackedSize + declared);
            const Status read_ = readData(zip.get(), entry, declared);
            if (read_ != Status::Whole)
                return finish(read_);
            m_result.entries << entry;
        }
        // Reached only after every local entry was read whole.
        return finish(agreesWithCentralDirectory());
    }

private:
    // The walk through the local headers met every entry the central
    // directory names, with the sizes it gives them; an archive without a
    // single file restores nothing and is no backup.
    Status agreesWithCentralDirectory()
    {
        const CentralDirectory central = readCentralDirectory(m_path);
        if (!central.fault.isEmpty())
            return damaged({}, central.fault);
        if (central.entries.size() != m_result.entries.size())
            return damaged({}, QStringLiteral("središnji popis navodi %1 zapisa, a u arhivi ih je %2")
                                   .arg(central.entries.size())
                                   .arg(m_result.entries.size()));
        for (qsizetype at = 0; at < central.entries.size(); ++at) {
            const CheckedEntry &entry = m_result.entries[at];
            // Entries are paired by position, so both lists must be in the same order; only files
            // have their sizes compared.
            if (entry.kind == EntryKind::File && static_cast<quint64>(entry.size) != central.entries[at].size)
                return damaged(entry.name, QStringLiteral("veličina se ne slaže sa središnjim popisom zapisa"));
        }
        if (std::none_of(m_result.entries.cbegin(), m_result.entries.cend(),
                         [](const CheckedEntry &entry) { return entry.kind == EntryKind::File; }))
            return damaged({}, QStringLiteral("u arhivi nema nijedne datoteke"));
        return Status::Whole;
    }

    Status damaged(const QString &entry, const QString &why)
    {
        m_result.entry = entry;
        m_result.error = why;
        return Status::Damaged;
    }

    Status readData(archive *zip, CheckedEntry &entry, qint64 declared)
    {
        m_progress.file(entry.name, 0);
        const void *block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        // The entry size grows to the furthest block end, and only that growth counts toward the
        // total. For example, a block at 0 with length 4096 adds 4096, and a later block at 4096
        // with length 100 adds 100. Overlapping data is not counted twice.
        for (int read; (read = archive_read_data_block(zip, &block, &length, &offset)) != ARCHIVE_EOF;) {
            // Unlike headers, any warning while reading data counts as damage.
            if (read != ARCHIVE_OK) {
                m_result.entry = entry.name;
                m_result.error = archiveError(zip);
                return Status::Damaged;
            }
            const qint64 end = offset + static_cast<qint64>(length);
            m_result.unpackedSize += qMax<qint64>(0, end - entry.size);
            entry.size = qMax(entry.size, end);
            // Stops as soon as data passes the entry's declared size or the total passes the
            // limit.
            if ((declared >= 0 && entry.size > declared) || m_result.unpackedSize > m_limit) {
                tooLarge(entry.name, m_result.unpackedSize);
                return Status::TooLarge;
            }
            m_progress.file(entry.name, percentOf(entry.size, declared));
            // Overall progress is the share of the file's bytes read so far.
            m_progress.overall(percentOf(archive_filter_bytes(zip, -1), m_size), ArchiveProgress::Phase::Running);
            // Checked after each block, so a stop request ends the check within one block.
            if (m_progress.stopped())
                return Status::Cancelled;
        }
        // Data shorter than declared is damage only for files.
        if (entry.kind == EntryKind::File && declared > entry.size)
            return damaged(entry.name, QStringLiteral("podaci su kraći od veličine koju arhiva navodi"));
        return Status::Whole;
    }

    ArchiveCheck tooLarge(const QString &entry, qint64 unpacked)
    {
        m_result.entry = entry;
        m_result.unpackedSize = unpacked;
        return finish(Status::TooLarge);
    }

    ArchiveCheck finish(Status status)
    {
        m_result.status = status;
        if (m_started)
            m_progress.overall(100, ArchiveProgress::Phase::End);
        return m_result;
    }

    QString m_path;
    qint64 m_size;
    ProgressSink m_progress;
    qint64 m_limit;
    ArchiveCheck m_result;
    // Set once the first progress report is made, so finish reports an end only for a check that
    // has started.
    bool m_started = false;
};

} // namespace

ArchiveCheck checkArchive(const QString &path, ArchiveProgress *progress, qint64 sizeLimit)
{
    // Each call uses a fresh Checker, so no state carries over between archives.
    return Checker(path, progress, sizeLimit).check();
}
