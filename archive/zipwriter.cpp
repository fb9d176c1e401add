/*
 * Writes the archived files of the data folder, and extra entries held in memory, into a zip
 * through libarchive. The zip goes into a temporary file that is flushed, synced, read back and
 * checked, and only then renamed over the target; archive copies take the same path with a byte
 * comparison. Arhiv runs the exit archive: lock, clean-up, the choice of slot, then writeArchive
 * (PendingArchive::open, ZipWriter::write, PendingArchive::commit). After the first archive it
 * copies slot 1 into the missing slots. A cancel or any failure leaves the target untouched,
 * because the PendingArchive destructor removes the temporary. Failures travel as DiskError, an
 * errno-style code with a text.
 */
#include "zipwriter.h"

#include "archivecheck.h"
#include "archiveprogress.h"
#include "archiveslots.h"
#include "exitarchive.h"
#include "filewrite.h"
#include "paths.h"
#include "restoreentry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Used both as libarchive's block size and as the read buffer for files and copies.
constexpr qint64 kBlockSize = 256 * 1024;

struct ArchiveFree {
    void operator()(archive *a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};
using WriteArchive = std::unique_ptr<archive, ArchiveFree>;
using Entry = std::unique_ptr<archive_entry, EntryFree>;

bool matchesMask(const QString &name)
{
    for (const char *suffix : {".txt", ".xls", ".xlsx", ".pdf"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

// Called at once after the failed call, while errno still tells why.
DiskError fileError(const QFileDevice &file, const QString &what)
{
    // Taken first, because the later calls that build the text may change errno.
    const int code = errno;
    // A full disk reported by Qt becomes ENOSPC; otherwise the saved errno, or EIO when that is 0.
    return {.code = file.error() == QFileDevice::ResourceError ? ENOSPC : code != 0 ? code : EIO,
            .text = what + QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ") + file.errorString()};
}

// Every failed write fails the archive: libarchive is told with the cause.
la_ssize_t writeToFile(archive *a, void *out, const void *buffer, size_t length)
{
    auto *file = static_cast<QFile *>(out);
    // Cleared so that a value left from an earlier call is not reported as this write's cause.
    errno = 0;
    const qint64 written = file->write(static_cast<const char *>(buffer), static_cast<qint64>(length));
    // A partial write counts as a failure.
    if (written == static_cast<qint64>(length))
        return written;
    const DiskError error = fileError(*file, QStringLiteral("Cannot write "));
    // The text is passed through "%s", so a % in a path is not read as a format.
    archive_set_error(a, error.code, "%s", error.text.toUtf8().constData());
    // -1 makes libarchive fail the current call and keep the error set above.
    return -1;
}

int fileMode(const QString &path)
{
    std::error_code failed;
    const auto perms = std::filesystem::status(QFile::encodeName(path).toStdString(), failed).permissions();
    // The low nine permission bits of the source, e.g. 0755 stays 0755; 0644 when the status
    // cannot be read.
    return failed ? 0644 : static_cast<int>(perms) & 0777;
}

struct ArchivedFile {
    QString relative;
    QString path;
    qint64 size;
};

// An archive file that takes its target's name only once it is on the disk
// and reads back as written.
class PendingArchive {
public:
    explicit PendingArchive(const QString &target) : m_target(target) {}
    PendingArchive(const PendingArchive &) = delete;
    PendingArchive &operator=(const PendingArchive &) = delete;
    // Unless commit renamed it, the temporary is closed and removed, which covers a cancel, every
    // failure, and an early return.
    ~PendingArchive()
    {
        if (!m_kept && !m_path.isEmpty()) {
            m_file.close();
            QFile::remove(m_path);
        }
    }

    bool open(DiskError &error)
    {
        if (!openFileBeside(m_target, m_file)) {
            error = fileError(m_file, QStringLiteral("Cannot Create "));
            return false;
        }
        // Read back by name, so the file needs one from the start.
        m_path = m_file.fileName();
        // rw-r--r--, set on the temporary so the renamed archive keeps it.
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther);
        return true;
    }

    QFile &file() { return m_file; }

    // Synced, read back whole and compared entry by entry with what was
    // written, then renamed over the target (or, with replace off, given the
    // target's name only while that is free).
    bool commit(const QList<CheckedEntry> &written, DiskError &error, bool replace = true)
    {
        return commitIf(
            [this, &written](DiskError &failure) {
                const ArchiveCheck check = checkArchive(m_path);
                // The read-back must be whole and list the same names and sizes, in the same
                // order, as were written.
                if (check.status == ArchiveCheck::Status::Whole && sameEntries(check.entries, written))
                    return true;
                // EIO, with the checker's text when it gave one.
                failure = {.code = EIO,
                           .text = QStringLiteral("Cannot Create ") + QDir::toNativeSeparators(m_target) + QStringLiteral(": ")
                                   + (check.error.isEmpty() ? QStringLiteral("read-back differs") : check.error)};
                return false;
            },
            error, replace, {});
    }

    // The same for a copy of an archive that was read back whole when it was
    // written: the copy need only read back as its bytes.
    bool commitCopyOf(const QString &source, DiskError &error, bool replace, const QDateTime &lastWrite)
    {
        return commitIf(
            [this, &source](DiskError &failure) {
                // A copy is checked only byte for byte against its source.
                if (sameBytes(source, m_path))
                    return true;
                failure = {.code = EIO, .text = QStringLiteral("Cannot Create ") + QDir::toNativeSeparators(m_target)
                                                    + QStringLiteral(": read-back differs")};
                return false;
            },
            error, replace, lastWrite);
    }

private:
    bool commitIf(const std::function<bool(DiskError &)> &readsBackWhole, DiskError &error, bool replace,
                  const QDateTime &lastWrite)
    {
        // Flush first, so Qt's buffer reaches the OS before fsync and before the read-back by
        // name.
        errno = 0;
        if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
            error = fileError(m_file, QStringLiteral("Cannot write "));
            return false;
        }
        // The copy keeps its source's modification time, set while the file is still open.
        if (lastWrite.isValid())
            m_file.setFileTime(lastWrite, QFileDevice::FileModificationTime);
#ifdef Q_OS_UNIX
        // Synced before the rename, so the target's name never points at data still only in
        // memory.
        if (::fsync(m_file.handle()) != 0) {
            error = {.code = errno, .text = QStringLiteral("Cannot write ") + QDir::toNativeSeparators(m_target)};
            return false;
        }
#endif
        m_file.close();
        if (!readsBackWhole(error))
            return false;
        // With replace off and the target present, this returns false without filling error, and
        // the destructor removes the temporary.
        if (!replace && QFileInfo::exists(m_target))
            return false;
        std::error_code failed;
        // std::filesystem::rename replaces an existing target.
        std::filesystem::rename(QFile::encodeName(m_path).toStdString(),
                                QFile::encodeName(m_target).toStdString(), failed);
        if (failed) {
            error = {.code = failed.value(), .text = QStringLiteral("Cannot Create ") + QDir::toNativeSeparators(m_target)
                                                      + QStringLiteral(": ") + QString::fromStdString(failed.message())};
            return false;
        }
        // Marks the temporary as kept, so the destructor leaves the renamed file alone.
        m_kept = true;
        syncFolderOf(m_target);
        return true;
    }

    static bool sameEntries(const QList<CheckedEntry> &read, const QList<CheckedEntry> &written)
    {
        // Both ranges are given, so lists of different lengths compare unequal. Only name and size
        // are compared.
        return std::equal(read.begin(), read.end(), written.begin(), written.end(),
                          [](const CheckedEntry &a, const CheckedEntry &b) { return a.name == b.name && a.size == b.size; });
    }

    static bool sameBytes(const QString &one, const QString &other)
    {
        QFile a(one);
        QFile b(other);
        // Differing sizes fail before any byte is read.
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
            return false;
        for (qint64 done = 0; done < a.size();) {
            const QByteArray left = a.read(kBlockSize);
            // An empty read before the end counts as a difference.
            if (left.isEmpty() || b.read(kBlockSize) != left)
                return false;
            done += left.size();
        }
        return true;
    }

    QString m_target;
    QFile m_file;
    QString m_path;
    bool m_kept = false;
};

class ZipWriter {
public:
    ZipWriter(QFile &out, ArchiveProgress *progress, Compression compression)
        : m_zip(archive_write_new()), m_progress(progress), m_block(kBlockSize, Qt::Uninitialized)
    {
        // Any failing step leaves m_ready false, and write then reports the library's error. One
        // byte in the last block means the file is not padded out to 256 KiB. Deflate uses level
        // 1; names are written as UTF-8. The output goes through writeToFile to out.
        m_ready = archive_write_set_format_zip(m_zip.get()) == ARCHIVE_OK
                  && archive_write_set_bytes_per_block(m_zip.get(), static_cast<int>(kBlockSize)) == ARCHIVE_OK
                  && archive_write_set_bytes_in_last_block(m_zip.get(), 1) == ARCHIVE_OK
                  && archive_write_set_options(m_zip.get(),
                                               compression == Compression::Deflate
                                                   ? "zip:compression=deflate,zip:compression-level=1,zip:hdrcharset=UTF-8"
                                                   : "zip:compression=store,zip:hdrcharset=UTF-8")
                         == ARCHIVE_OK
                  && archive_write_open2(m_zip.get(), &out, nullptr, writeToFile, nullptr, nullptr) == ARCHIVE_OK;
    }

    ArchiveOutcome write(const QList<ArchivedFile> &files, const QList<ExtraEntry> &extras, DiskError &error)
    {
        if (!m_ready)
            return fail(error);
        // The total comes from the sizes taken when the files were listed and drives the overall
        // percentage.
        qint64 total = 0;
        for (const ArchivedFile &file : files)
            total += file.size;
        m_total = total;
        m_progress.overall(0, ArchiveProgress::Phase::Start);
        for (const ArchivedFile &file : files) {
            // A stop is checked before each file and inside add after each block.
            if (m_progress.stopped())
                break;
            if (!add(file, error))
                return finish(ArchiveOutcome::Failed);
        }
        // After a stop, no extras are written and the zip is not closed. The caller then leaves
        // the temporary to be removed.
        if (m_progress.stopped())
            return finish(ArchiveOutcome::Cancelled);
        // Extras follow all the files.
        for (const ExtraEntry &extra : extras)
            if (!addBytes(extra, error))
                return finish(ArchiveOutcome::Failed);
        // Closing writes the central directory; its failure fails the archive.
        if (archive_write_close(m_zip.get()) != ARCHIVE_OK)
            return fail(error);
        return finish(ArchiveOutcome::Written);
    }

    // Names and sizes in the order written, to compare with what is read back.
    const QList<CheckedEntry> &written() const { return m_written; }

private:
    bool header(const QString &name, qint64 size, int mode, qint64 mtime, DiskError &error)
    {
        // Freed on return; every exit path, including a failed header, releases the entry.
        const Entry entry(archive_entry_new());
        archive_entry_set_pathname_utf8(entry.get(), name.toUtf8().constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), static_cast<mode_t>(mode));
        archive_entry_set_size(entry.get(), size);
        archive_entry_set_mtime(entry.get(), mtime, 0);
        if (archive_write_header(m_zip.get(), entry.get()) != ARCHIVE_OK)
            return failed(error);
        // Starts at size 0; data() adds each block, so the recorded size is what actually went in.
        m_written.append({.name = name, .kind = EntryKind::File});
        return true;
    }

    bool data(const char *bytes, qint64 length, DiskError &error)
    {
        // A short count from archive_write_data is treated as a failure.
        if (archive_write_data(m_zip.get(), bytes, static_cast<size_t>(length)) != length)
            return failed(error);
        m_written.last().size += length;
        return true;
    }

    bool add(const ArchivedFile &file, DiskError &error)
    {
        QFile in(file.path);
        if (!in.open(QIODevice::ReadOnly)) {
            // Any open failure is reported as EACCES.
            error = {.code = EACCES, .text = QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(file.path)};
            return false;
        }
        // The header's size is the one taken when the files were listed.
        if (!header(file.relative, file.size, fileMode(file.path), QFileInfo(in).lastModified().toSecsSinceEpoch(), error))
            return false;
        qint64 written = 0;
        m_progress.file(file.relative, 0);
        // Stops at the listed size even if the file has grown since. A read of 0 ends the loop
        // early if the file has shrunk.
        while (written < file.size && !m_progress.stopped()) {
            const qint64 read = in.read(m_block.data(), m_block.size());
            if (read < 0) {
                error = fileError(in, QStringLiteral("Cannot read "));
                return false;
            }
            if (read == 0)
                break;
            if (!data(m_block.constData(), read, error))
                return false;
            written += read;
            m_done += read;
            m_progress.file(file.relative, percentOf(written, file.size));
            m_progress.overall(percentOf(m_done, m_total), ArchiveProgress::Phase::Running);
        }
        return true;
    }

    bool addBytes(const ExtraEntry &extra, DiskError &error)
    {
        // Mode 0644 and the current time. An empty extra writes only its header, with size 0.
        return header(extra.name, extra.bytes.size(), 0644, QDateTime::currentSecsSinceEpoch(), error)
               && (extra.bytes.isEmpty() || data(extra.bytes.constData(), extra.bytes.size(), error));
    }

    bool failed(DiskError &error)
    {
        const char *text = archive_error_string(m_zip.get());
        // The code is libarchive's errno, which writeToFile set; when the library gives no text, a
        // Croatian one is used.
        error = {.code = archive_errno(m_zip.get()),
                 .text = text ? QString::fromUtf8(text) : QStringLiteral("Arhiva nije zapisana.")};
        return false;
    }

    ArchiveOutcome fail(DiskError &error)
    {
        failed(error);
        return finish(ArchiveOutcome::Failed);
    }

    ArchiveOutcome finish(ArchiveOutcome outcome)
    {
        // Every return of write passes through here and so sends the End phase.
        m_progress.overall(100, ArchiveProgress::Phase::End);
        return outcome;
    }

    WriteArchive m_zip;
    ProgressSink m_progress;
    bool m_ready = false;
    qint64 m_total = 0;
    qint64 m_done = 0;
    QList<CheckedEntry> m_written;
    // One block for every file: a fresh one each time costs a page fault per page.
    QByteArray m_block;
};

// Sizes are read once here and used both for the headers and for the progress total.
QList<ArchivedFile> filesToArchive(const QString &dataFolder)
{
    QList<ArchivedFile> files;
    const QDir root(dataFolder);
    for (const QString &relative : archivedFiles(dataFolder)) {
        const QString path = root.filePath(relative);
        files.append({.relative = relative, .path = path, .size = QFileInfo(path).size()});
    }
    return files;
}

bool copySlotIfMissing(const QString &from, const QString &to, DiskError &error)
{
    // A target that already exists counts as copied; otherwise the copy never replaces an existing
    // file.
    return QFileInfo::exists(to) || copyArchive(from, to, false, error);
}

// Why the first archive's copies into the slots that were missing failed.
QString missingCopiesCause(const QStringList &slotNames, const DiskError &error)
{
    return QStringLiteral("prva arhiva nije kopirana u %1 (%2)").arg(slotNames.join(QStringLiteral(", ")), diskCause(error));
}

} // namespace

bool copyArchive(const QString &from, const QString &to, bool replace, DiskError &error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        error = fileError(in, QStringLiteral("Cannot open file "));
        return false;
    }
    PendingArchive out(to);
    if (!out.open(error))
        return false;
    QByteArray block(kBlockSize, Qt::Uninitialized);
    // The loop ends when read returns 0 at the end of the source.
    for (qint64 read; (read = in.read(block.data(), block.size())) != 0;) {
        if (read < 0) {
            error = fileError(in, QStringLiteral("Cannot read "));
            return false;
        }
        errno = 0;
        // errno is cleared just before this, so that fileError reports this write's cause.
        if (out.file().write(block.constData(), read) != read) {
            error = fileError(out.file(), QStringLiteral("Cannot write "));
            return false;
        }
    }
    // The source's modification time is carried over to the copy.
    return out.commitCopyOf(from, error, replace, in.fileTime(QFileDevice::FileModificationTime));
}

QList<ExtraEntry> programFileEntries(const AppFolders &folders)
{
    const QDir programFolder(folders.programFolder());
    QStringList paths{folders.registerPath(), folders.settingsPath()};
    // Every *.json under the import-mappings folder and its subfolders, without following links.
    QDirIterator mappings(folders.importMappingsFolder(), {QStringLiteral("*.json")}, QDir::Files | QDir::NoSymLinks,
                          QDirIterator::Subdirectories);
    while (mappings.hasNext())
        paths << mappings.next();
    QList<ExtraEntry> entries;
    for (const QString &path : paths) {
        QByteArray bytes;
        QString error;
        // The register gets registerEntryName(); every other file is stored under the register
        // folder's name plus its path relative to the program folder.
        const QString name = path == folders.registerPath()
                                 ? registerEntryName()
                                 : QLatin1String(kRegisterFolderName) + QLatin1Char('/') + programFolder.relativeFilePath(path);
        // A path is kept only when it is a file whose name programFilePath accepts (or the
        // register's) and that reads whole. Others are dropped without notice.
        if (QFileInfo(path).isFile() && (name == registerEntryName() || !programFilePath(name).isEmpty())
            && readWholeFile(path, bytes, error))
            entries.append({.name = name, .bytes = bytes});
    }
    return entries;
}

QStringList archivedFiles(const QString &dataFolder)
{
    QStringList files;
    const QDir root(dataFolder);
    const QString workFolder = QLatin1String(kWorkFolderName) + QLatin1Char('/');
    const QString registerFolder = QLatin1String(kRegisterFolderName) + QLatin1Char('/');
    const QString lockFolder = QLatin1String(kLockFolderName) + QLatin1Char('/');
    // Hidden and system files are included and links are skipped.
    QDirIterator found(dataFolder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        const QString relative = root.relativeFilePath(path);
        // Only files whose names match the mask, and none under the work, register or lock
        // folders, compared case-insensitively on the relative path.
        if (matchesMask(found.fileName()) && !relative.startsWith(workFolder, Qt::CaseInsensitive)
            && !relative.startsWith(registerFolder, Qt::CaseInsensitive)
            && !relative.startsWith(lockFolder, Qt::CaseInsensitive))
            files << relative;
    }
    // Sorted, so the archive's order does not depend on the directory walk.
    files.sort();
    return files;
}

qint64 archivedBytes(const QString &dataFolder)
{
    qint64 bytes = 0;
    for (const ArchivedFile &file : filesToArchive(dataFolder))
        bytes += file.size;
    return bytes;
}

ArchiveOutcome writeArchive(const QString &dataFolder, const QString &target, ArchiveProgress *progress,
                            DiskError &error, Compression compression, const QList<ExtraEntry> &extras)
{
    // On Cancelled or Failed the temporary goes with out and the target is left as it was.
    PendingArchive out(target);
    if (!out.open(error))
        return ArchiveOutcome::Failed;
    ZipWriter writer(out.file(), progress, compression);
    const ArchiveOutcome outcome = writer.write(filesToArchive(dataFolder), extras, error);
    if (outcome != ArchiveOutcome::Written)
        return outcome;
    // A zip that was written but fails the read-back counts as Failed.
    return out.commit(writer.written(), error) ? ArchiveOutcome::Written : ArchiveOutcome::Failed;
}

// An archive written where temporary files keep a name (Windows, file systems
// without unnamed files, or an archive being read back) leaves
// "<archive>.XXXXXX" behind when the program is killed mid-write.
void removeLeftTemporaries(const AppFolders &folders)
{
    // Compiled once. Example: "arhiva_3.fxc.a1B2c3" matches, while "arhiva_8.fxc.a1B2c3" and
    // "arhiva_3.fxc" do not.
    static const QRegularExpression leftBehind(
        QStringLiteral("^(arhiva_[1-7]|arhiva_prije_vracanja|arhiva_prije_ponistavanja)\\.fxc\\.[A-Za-z0-9]{6}$"));
    const QDir archives(folders.archiveFolder());
    for (const QString &name : archives.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (leftBehind.match(name).hasMatch())
            QFile::remove(archives.filePath(name));
}

int Arhiv(const AppFolders &folders, ArchiveProgress *progress, const QDate &today)
{
    // Without both folders there is nothing to archive, and nothing is noted.
    if (!QFileInfo(folders.dataFolder()).isDir() || !QFileInfo(folders.archiveFolder()).isDir())
        return 0;
    SharedLock lock(folders.archiveLockPath());
    switch (takeArchiveLock(lock, folders)) {
    case SharedLock::Result::Taken:
        break;
    case SharedLock::Result::HeldElsewhere:
        // The holder is recorded so the skip can be reported later.
        noteExitArchiveSkipped(folders, lock.holder());
        return 0;
    case SharedLock::Result::Failed:
        noteExitArchiveEnded(folders, lock.error());
        return 0;
    }
    // Only under the lock: another computer's archive may be writing them.
    removeLeftTemporaries(folders);
    const QList<ExtraEntry> programFiles = programFileEntries(folders);
    // A new folder, without a register or a book, has nothing to keep yet: an
    // archive of no file is no backup, and would be reported as a failure.
    if (programFiles.isEmpty() && archivedFiles(folders.dataFolder()).isEmpty())
        return 0;
    // The first archive is the one made when slot 1 has no file.
    const bool first = !QFileInfo::exists(folders.archiveSlotPath(1));
    // Four exits a day would otherwise rotate the seven days' slots in two.
    if (!first && newestSlotHoldsDataFolder(folders))
        return 0;
    // Every return after this point calls noteExitArchiveEnded, with an empty text only on full
    // success.
    noteExitArchiveStarted(folders);
    // The first archive always goes to slot 1; later ones go to the slot that ArhivaDatum picks
    // from the slot dates.
    const int slot = first ? 1 : ArhivaDatum(readSlotDates(folders), today);
    DiskError error;
    switch (writeArchive(folders.dataFolder(), folders.archiveSlotPath(slot), progress, error, Compression::Deflate,
                         programFiles)) {
    case ArchiveOutcome::Written:
        break;
    case ArchiveOutcome::Cancelled:
        noteExitArchiveEnded(folders, QStringLiteral("arhiviranje je prekinuto gumbom Cancel"));
        return 0;
    case ArchiveOutcome::Failed:
        noteExitArchiveEnded(folders, diskCause(error));
        return 0;
    }
    QStringList notCopied;
    DiskError copyError;
    // Only after the first archive: each of slots 2 to 7 that has no file gets a copy of slot 1.
    // copyError keeps only the last failure's cause, which is reported for every slot listed.
    for (int copy = 2; first && copy <= kSlotCount; ++copy)
        if (!copySlotIfMissing(folders.archiveSlotPath(1), folders.archiveSlotPath(copy), copyError))
            notCopied << QFileInfo(folders.archiveSlotPath(copy)).fileName();
    noteExitArchiveEnded(folders, notCopied.isEmpty() ? QString() : missingCopiesCause(notCopied, copyError));
    // The slot written is returned even when some copies failed; 0 means no archive was written.
    return slot;
}
