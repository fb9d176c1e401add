/*
 * Keeps an INI notes file so that the next start reports an exit archive that failed, was cut
 * short, or was skipped because another computer was archiving; each note is read once and then
 * removed. It also decides whether an exit archive is needed at all, by comparing the newest slot
 * with the data folder and the program's files. It takes the archive lock, taking over a lock seen
 * unchanged at exits at least the stale time apart. Slots are ranked by file time, newest first,
 * and a slot counts as whole only when checkArchive reads it to the end without fault.
 */
#include "exitarchive.h"

#include "archivecheck.h"
#include "archiveslots.h"
#include "paths.h"
#include "restoreentry.h"
#include "zipdirectory.h"
#include "zipreading.h"
#include "zipwriter.h"

#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include <algorithm>
#include <numeric>

namespace {

// Keys of the notes file. The running mark is set at the start and removed at the end, so if it is
// still there at the next start, the archive never ended.
const QString kRunningKey = QStringLiteral("Arhiva/u_tijeku");
const QString kFailedWhenKey = QStringLiteral("Arhiva/neuspjeh_vrijeme");
const QString kFailedCauseKey = QStringLiteral("Arhiva/neuspjeh_uzrok");
const QString kSkippedWhenKey = QStringLiteral("Arhiva/preskoceno_vrijeme");
const QString kSkippedForKey = QStringLiteral("Arhiva/preskoceno_zbog");
const QString kLastChangeKey = QStringLiteral("Arhiva/zadnja_promjena");
// The bytes of a lock seen held elsewhere, and the UTC time this computer first saw them
// unchanged.
const QString kSeenLockKey = QStringLiteral("Arhiva/tudja_brava");
const QString kSeenLockWhenKey = QStringLiteral("Arhiva/tudja_brava_vidjena");

// Local time to the second as ISO text, read back with fromString in the same format.
QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// By last write, newest first.
std::array<int, kSlotCount> slotsNewestFirst(const AppFolders &folders)
{
    // iota fills the slot numbers 1..kSlotCount. stable_sort keeps slots with equal file times in
    // their numeric order.
    std::array<int, kSlotCount> order{};
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&folders](int a, int b) {
        return GetFileDateTime(folders.archiveSlotPath(a)) > GetFileDateTime(folders.archiveSlotPath(b));
    });
    return order;
}

// A slot read back whole when it was written may have been damaged since.
int newestWholeSlot(const AppFolders &folders)
{
    // Checks newest first and returns the first slot that exists and checks whole. 0, which is not
    // a slot number, means there is none.
    for (int slot : slotsNewestFirst(folders))
        if (QFileInfo::exists(folders.archiveSlotPath(slot))
            && checkArchive(folders.archiveSlotPath(slot)).status == ArchiveCheck::Status::Whole)
            return slot;
    return 0;
}

} // namespace

void noteExitArchiveStarted(const AppFolders &folders)
{
    // Written before the archive begins. If the process dies, the key stays for
    // takeExitArchiveFailure to find.
    QSettings(folders.exitArchiveNotesPath(), QSettings::IniFormat).setValue(kRunningKey, now());
}

void noteExitArchiveEnded(const AppFolders &folders, const QString &cause)
{
    QSettings settings(folders.exitArchiveNotesPath(), QSettings::IniFormat);
    // Any ending clears the running mark. An empty cause also clears an earlier failure, so a
    // success wipes the record.
    settings.remove(kRunningKey);
    if (cause.isEmpty()) {
        settings.remove(kFailedWhenKey);
        settings.remove(kFailedCauseKey);
        return;
    }
    settings.setValue(kFailedWhenKey, now());
    settings.setValue(kFailedCauseKey, cause);
}

std::optional<ExitArchiveFailure> takeExitArchiveFailure(const AppFolders &folders)
{
    QSettings settings(folders.exitArchiveNotesPath(), QSettings::IniFormat);
    // A running mark left behind wins over a stored cause. The failure then carries the start time
    // and an empty cause.
    const bool cutShort = settings.contains(kRunningKey);
    if (!cutShort && !settings.contains(kFailedCauseKey))
        return std::nullopt;
    const ExitArchiveFailure failure{
        .when = QDateTime::fromString(settings.value(cutShort ? kRunningKey : kFailedWhenKey).toString(), Qt::ISODate),
        .cause = cutShort ? QString() : settings.value(kFailedCauseKey).toString(),
    };
    // All three keys go, so each failure is reported only once.
    settings.remove(kRunningKey);
    settings.remove(kFailedWhenKey);
    settings.remove(kFailedCauseKey);
    return failure;
}

QString exitArchiveFailureMessage(const ExitArchiveFailure &failure, const AppFolders &folders)
{
    const QString when = failure.when.toString(QStringLiteral("dd.MM.yyyy. 'u' HH:mm"));
    QString text = failure.cause.isEmpty()
                       ? QStringLiteral("Arhiviranje pri posljednjem zatvaranju programa (%1) nije dovršeno: program je "
                                        "prekinut ili je računalo ugašeno prije kraja.\n")
                             .arg(when)
                       : QStringLiteral("Pri posljednjem zatvaranju programa (%1) arhiva nije zapisana: %2.\n")
                             .arg(when, failure.cause);
    // newestWholeSlot may read several slots in full before it finds one that checks whole, so
    // building this message can take a while.
    if (const int slot = newestWholeSlot(folders))
        text += QStringLiteral("Najnovija ispravna arhiva je %1 od %2")
                    .arg(QFileInfo(folders.archiveSlotPath(slot)).fileName(),
                         GetFileDateTime(folders.archiveSlotPath(slot)).toString(QStringLiteral("dd.MM.yyyy.")));
    else
        text += QStringLiteral("Nema nijedne ispravne arhive.");
    text += QStringLiteral("\nArhiviranje se ponovno pokušava pri svakom zatvaranju programa.");
    return text;
}

namespace {

// Empty when the lock file cannot be opened. takeArchiveLock treats empty bytes as just seen, so
// it never takes a lock over on such a read.
QByteArray lockBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The last write of the data the archive takes.
QDateTime lastDataChange(const AppFolders &folders)
{
    // Starts from the register's time, so a change to the register alone also counts as a change
    // of data.
    QDateTime last = QFileInfo(folders.registerPath()).lastModified();
    const QDir data(folders.dataFolder());
    for (const QString &relative : archivedFiles(folders.dataFolder()))
        last = std::max(last, QFileInfo(data.filePath(relative)).lastModified());
    return last;
}

// Size, and last write in whole seconds, the unit archive_entry_mtime reports.
struct ArchivedFileStamp {
    qint64 size = 0;
    qint64 modified = 0;
};

// The CRC a zip keeps of the file's bytes; nothing when it cannot be read.
std::optional<quint32> crcOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // crc32 with a null buffer returns zlib's starting value. The file is fed in 1 MiB blocks, and
    // a read error gives nothing rather than a partial CRC.
    uLong crc = crc32(0, nullptr, 0);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 read; (read = file.read(block.data(), block.size())) != 0;) {
        if (read < 0)
            return std::nullopt;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(block.constData()), static_cast<uInt>(read));
    }
    return static_cast<quint32>(crc);
}

// Size and last write to the second may agree on a file written twice in one
// second: the bytes, by their CRC, decide.
bool slotHoldsTheBytes(const QString &slot, const QDir &data)
{
    // Reads only the central directory, where each entry's CRC is kept, without unpacking any
    // data.
    const CentralDirectory central = readCentralDirectory(slot);
    if (!central.fault.isEmpty())
        return false;
    for (const CentralEntry &entry : central.entries) {
        const QString name = QString::fromUtf8(entry.name);
        // Entries under the register folder name are not data-folder files and are skipped here;
        // newestSlotHoldsDataFolder compares them by their bytes.
        if (name.startsWith(QLatin1String(kRegisterFolderName) + QLatin1Char('/')))
            continue;
        // An unreadable file gives nullopt, which never equals a CRC, so it counts as changed.
        if (crcOfFile(data.filePath(name)) != entry.crc)
            return false;
    }
    return true;
}

bool readEntryBytes(archive *zip, qint64 size, QByteArray &bytes)
{
    bytes.resize(size);
    qint64 done = 0;
    // Stops at size bytes, at end of data (0) or at an error (negative). Anything short of size
    // bytes gives false.
    for (la_ssize_t read; done < size && (read = archive_read_data(zip, bytes.data() + done, size - done)) > 0;)
        done += read;
    return done == size;
}

} // namespace

SharedLock::Result takeArchiveLock(SharedLock &lock, const AppFolders &folders)
{
    // Any result other than HeldElsewhere clears the seen note, so a later wait starts again from
    // nothing.
    const SharedLock::Result result = lock.take();
    QSettings notes(folders.exitArchiveNotesPath(), QSettings::IniFormat);
    if (result != SharedLock::Result::HeldElsewhere) {
        notes.remove(kSeenLockKey);
        notes.remove(kSeenLockWhenKey);
        return result;
    }
    const QByteArray seen = lockBytes(lock.path());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // New or changed lock bytes restart the wait from now. The result is still HeldElsewhere, so
    // this exit does not archive.
    if (seen.isEmpty() || seen != notes.value(kSeenLockKey).toByteArray()) {
        notes.setValue(kSeenLockKey, seen);
        notes.setValue(kSeenLockWhenKey, now);
        return result;
    }
    const QDateTime seenWhen = notes.value(kSeenLockWhenKey).toDateTime();
    // The comparison is in milliseconds. Example: with a stale time of 600000 ms, bytes first seen
    // at one exit and seen again unchanged 700000 ms later lead to takeOver. Seen again after
    // 300000 ms, they only return HeldElsewhere and the first time is kept. An unreadable stored
    // time never leads to takeOver.
    if (!seenWhen.isValid() || seenWhen.msecsTo(now) < lockTimes().stale.count())
        return result;
    const SharedLock::Result over = lock.takeOver();
    // Only a successful takeover clears the note. After a failed one the note stays, and the next
    // exit tries again.
    if (over == SharedLock::Result::Taken) {
        notes.remove(kSeenLockKey);
        notes.remove(kSeenLockWhenKey);
    }
    return over;
}

void noteExitArchiveSkipped(const AppFolders &folders, const LockHolder &archiving)
{
    QSettings notes(folders.exitArchiveNotesPath(), QSettings::IniFormat);
    notes.setValue(kSkippedWhenKey, now());
    notes.setValue(kSkippedForKey, lockHolderText(archiving));
    // Stored with milliseconds, and read back with the same format at the next start.
    notes.setValue(kLastChangeKey, lastDataChange(folders).toString(Qt::ISODateWithMs));
}

std::optional<QString> takeExitArchiveSkipMessage(const AppFolders &folders)
{
    QSettings notes(folders.exitArchiveNotesPath(), QSettings::IniFormat);
    if (!notes.contains(kSkippedWhenKey))
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(notes.value(kSkippedWhenKey).toString(), Qt::ISODate);
    const QString archiving = notes.value(kSkippedForKey).toString();
    const QDateTime lastChange = QDateTime::fromString(notes.value(kLastChangeKey).toString(), Qt::ISODateWithMs);
    // The keys are removed before the slot check, so the note is given at most once even when
    // nothing is said.
    for (const QString &key : {kSkippedWhenKey, kSkippedForKey, kLastChangeKey})
        notes.remove(key);
    // A newest slot written after the last data change already holds that change, so nothing is
    // said.
    if (GetFileDateTime(folders.archiveSlotPath(slotsNewestFirst(folders).front())) > lastChange)
        return std::nullopt;
    return QStringLiteral("Pri posljednjem zatvaranju programa (%1) arhiva nije zapisana jer je u tom trenutku "
                          "arhivirao %2, a nijedna arhiva nije novija od posljednje promjene podataka.\n"
                          "Arhiviranje se ponovno pokušava pri svakom zatvaranju programa.")
        .arg(when.toString(QStringLiteral("dd.MM.yyyy. 'u' HH:mm")), archiving);
}

bool newestSlotHoldsDataFolder(const AppFolders &folders)
{
    // The stamp of each archived file, keyed by its path relative to the data folder, the form the
    // entry names take.
    QHash<QString, ArchivedFileStamp> files;
    const QDir data(folders.dataFolder());
    for (const QString &relative : archivedFiles(folders.dataFolder())) {
        const QFileInfo file(data.filePath(relative));
        files.insert(relative, {.size = file.size(), .modified = file.lastModified().toSecsSinceEpoch()});
    }
    // The program's files are compared by their full bytes, read from the slot.
    QHash<QString, QByteArray> programFiles;
    for (const ExtraEntry &extra : programFileEntries(folders))
        programFiles.insert(extra.name, extra.bytes);

    const QString slot = folders.archiveSlotPath(slotsNewestFirst(folders).front());
    const Utf8Names names;
    QString error;
    ReadArchive zip = openZip(slot, error);
    if (!zip)
        return false;
    qsizetype matched = 0;
    archive_entry *header = nullptr;
    // matched counts each header. Each entry must match a program file by its bytes, or a data
    // file by size and second of last write; any other entry gives false.
    for (int read; (read = archive_read_next_header(zip.get(), &header)) != ARCHIVE_EOF; ++matched) {
        bool unreadable = false;
        const QString name = entryName(header, unreadable);
        // A fatal header read or a name that cannot be decoded means no match.
        if (read < ARCHIVE_WARN || unreadable)
            return false;
        const qint64 size = archive_entry_size(header);
        if (const auto program = programFiles.constFind(name); program != programFiles.cend()) {
            QByteArray bytes;
            if (size != program->size() || !readEntryBytes(zip.get(), size, bytes) || bytes != *program)
                return false;
            continue;
        }
        const auto file = files.constFind(name);
        if (file == files.cend() || file->size != size || file->modified != archive_entry_mtime(header))
            return false;
    }
    // The count check finds files in the folder that the slot lacks. Only when it passes are the
    // data files read for their CRC, the one costly step.
    return matched == files.size() + programFiles.size() && slotHoldsTheBytes(slot, data);
}
