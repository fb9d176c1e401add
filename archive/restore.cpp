/*
 * Restores the data folder from a zip archive, or undoes an earlier restore from the safety copy
 * written before it. The steps run in a fixed order: write the journal, check the archive, plan
 * and refuse paths that are too deep, take every book lock, and check disk space. Then the planned
 * entries are unpacked into a staging folder, a safety copy of the current data is written, and
 * the journal is marked as renaming. Only then are the staged files renamed into place, the
 * register and program files changed, and an undo's added files removed. A journal left behind
 * tells the next start how far a killed restore got.
 */
#include "restore.h"

#include "archivecheck.h"
#include "archiveprogress.h"
#include "booklocks.h"
#include "companynumbers.h"
#include "filewrite.h"
#include "foldertree.h"
#include "paths.h"
#include "secondcopy.h"
#include "zipreading.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <optional>

namespace {

using Status = RestoreOutcome::Status;

// Added for each staged file to the space that staging is estimated to need.
constexpr qint64 kBlock = 4096;
// What a stored zip adds to each file: headers, extra fields, descriptor.
constexpr qint64 kZipOverheadPerFile = 1024;

// Deleter for the unique_ptr that holds the disk writer; archive_write_free also closes the writer
// if it is still open.
struct DiskFree {
    void operator()(archive *a) const { archive_write_free(a); }
};

// The journal sits in the data folder's work folder, the same folder that holds staging.
QString journalPath(const AppFolders &folders)
{
    return workFolderOf(folders.dataFolder()) + QStringLiteral("/vracanje_u_tijeku");
}

// The safety copy an undo makes waits here until the undo has finished.
QString pendingSafetyCopyPath(const AppFolders &folders)
{
    return folders.archiveFolder() + QStringLiteral("/arhiva_prije_ponistavanja.fxc");
}

enum class RestoreJob {
    Restore,
    // From the safety copy: removes the files the undone restore added.
    Undo,
    // An undo killed among its renames, done again from the same safety copy.
    FinishUndo,
};

// libarchive's secure extraction checks paths relative to the working folder.
class WorkingFolder {
public:
    // entered() reports whether setCurrent succeeded. The destructor returns to the earlier folder
    // on every return path of unpack, because the current folder is shared by the whole process.
    explicit WorkingFolder(const QString &folder) : m_previous(QDir::currentPath()) { m_entered = QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;
    bool entered() const { return m_entered; }

private:
    QString m_previous;
    bool m_entered = false;
};

// On Windows the wide-character setter keeps names outside the local code page. Elsewhere
// QFile::encodeName gives the file system's encoding.
void setDiskPath(archive_entry *entry, const QString &relative)
{
#ifdef Q_OS_WIN
    archive_entry_copy_pathname_w(entry, reinterpret_cast<const wchar_t *>(relative.utf16()));
#else
    archive_entry_copy_pathname(entry, QFile::encodeName(relative).constData());
#endif
}

// archive_errno gives the system error number where libarchive knows one, and diskCause turns it
// into words.
DiskError diskError(archive *a)
{
    return {.code = archive_errno(a), .text = archiveError(a)};
}

// The entries that are no files of the data folder.
struct SideEntries {
    // A safety copy's list of the files the undone restore added.
    QByteArray addedFiles;
    // holdsRegister tells an archive without a register apart from one whose register is empty.
    bool holdsRegister = false;
    EntryKind registerKind = EntryKind::File;
    QByteArray registerBytes;
    // postavke.ini and saved mappings by their path below the program folder.
    QMap<QString, QByteArray> programFiles;
};

// Unpacks the planned files of the archive into the staging folder, every
// libarchive result checked: a warning on writing is a failed file. Reads
// the side entries on the way.
class Unpacker {
public:
    // m_planned maps an entry's position in the archive to the relative path it goes to. m_size,
    // the archive's size on disk, is the whole against which overall progress is measured.
    Unpacker(const QString &archivePath, const RestorePlan &plan, ArchiveProgress *progress, RestoreOutcome &outcome)
        : m_archivePath(archivePath), m_size(QFileInfo(archivePath).size()), m_progress(progress), m_outcome(outcome)
    {
        for (const PlannedFile &file : plan.files)
            m_planned.insert(file.index, file.path);
    }

    bool unpack(const QString &staging, SideEntries &side)
    {
        const Utf8Names names;
        QString error;
        // The archive is opened again here. index counts every header, planned or not, because
        // PlannedFile::index is the entry's position among the entries of the check.
        const ReadArchive zip = openZip(m_archivePath, error);
        if (!zip)
            return failed(Status::ArchiveUnreadable, {}, {.text = error});
        const std::unique_ptr<archive, DiskFree> disk(archive_write_disk_new());
        // The SECURE options refuse links on the path, '..' and absolute names. PERM and TIME give
        // staged files their archived permissions and last-write times.
        if (archive_write_disk_set_options(disk.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT
                                                           | ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS
                                                           | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME)
            != ARCHIVE_OK)
            return failed(Status::StagingFailed, {}, diskError(disk.get()));
        // Staging becomes the current folder because the secure checks judge paths relative to it,
        // and entries are written by their relative paths.
        const WorkingFolder inStaging(staging);
        if (!inStaging.entered())
            return failed(Status::StagingFailed, staging, {.code = EACCES, .text = staging});
        m_progress.overall(0, ArchiveProgress::Phase::Start);
        archive_entry *entry = nullptr;
        for (int index = 0;; ++index) {
            const int read = archive_read_next_header(zip.get(), &entry);
            if (read == ARCHIVE_EOF)
                break;
            // A fatal header read stops with an error. ARCHIVE_WARN is let through to the name
            // check.
            if (read < ARCHIVE_WARN)
                return failed(Status::ArchiveUnreadable, {}, diskError(zip.get()));
            bool unreadable = false;
            const QString name = entryName(entry, unreadable);
            const auto planned = m_planned.constFind(index);
            // A planned index comes before any name match, so a planned entry is always staged.
            if (planned != m_planned.cend()) {
                if (!stage(zip.get(), disk.get(), entry, *planned))
                    return false;
            } else if (name == addedFilesEntryName() && !unreadable) {
                if (!readBytes(zip.get(), name, side.addedFiles, std::numeric_limits<qsizetype>::max()))
                    return false;
            } else if (name == registerEntryName() && !unreadable) {
                // readBytes appends, so the bytes are cleared first. With several register
                // entries, the last one read wins.
                side.registerBytes.clear();
                // One byte past the limit tells that it is too large.
                if (!readBytes(zip.get(), name, side.registerBytes, kLargestRegisterBytes + 1))
                    return false;
                side.holdsRegister = true;
                side.registerKind = kindOf(entry);
            } else if (const QString path = programFilePath(name); !path.isEmpty() && !unreadable
                                                                   && kindOf(entry) == EntryKind::File) {
                QByteArray bytes;
                if (!readBytes(zip.get(), name, bytes, kLargestProgramFileBytes + 1))
                    return false;
                // A program file over the limit is left out; it is neither refused nor reported.
                if (bytes.size() <= kLargestProgramFileBytes)
                    side.programFiles.insert(path, bytes);
            }
        }
        // Closing the disk writer completes work left to the end, such as folder times, so a
        // failed close fails the staging.
        if (archive_write_close(disk.get()) != ARCHIVE_OK)
            return failed(Status::StagingFailed, {}, diskError(disk.get()));
        m_progress.overall(100, ArchiveProgress::Phase::End);
        return true;
    }

private:
    bool stage(archive *zip, archive *disk, archive_entry *entry, const QString &relative)
    {
        // The declared size only scales the file percent. Example: 1000 bytes declared and a block
        // that ends at offset 250 show 25%.
        const qint64 size = archive_entry_size(entry);
        setDiskPath(entry, relative);
        // The file gets the bytes read, never the length a header claims.
        archive_entry_unset_size(entry);
        if (archive_write_header(disk, entry) != ARCHIVE_OK)
            return failed(Status::StagingFailed, relative, diskError(disk));
        m_progress.file(relative, 0);
        const void *block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        // Each block is written at its offset. Any result other than ARCHIVE_OK, a warning
        // included, counts as damage to the archive.
        for (int read; (read = archive_read_data_block(zip, &block, &length, &offset)) != ARCHIVE_EOF;) {
            if (read != ARCHIVE_OK)
                return failed(Status::ArchiveDamaged, relative, diskError(zip));
            if (archive_write_data_block(disk, block, length, offset) != ARCHIVE_OK)
                return failed(Status::StagingFailed, relative, diskError(disk));
            m_progress.file(relative, percentOf(offset + static_cast<qint64>(length), size));
            // archive_filter_bytes(zip, -1) is the raw bytes read from the file, so overall
            // progress follows the compressed archive: 3 MB read of a 12 MB archive shows 25%.
            m_progress.overall(percentOf(archive_filter_bytes(zip, -1), m_size), ArchiveProgress::Phase::Running);
            // A stop request is seen only through the progress calls just made. The staging folder
            // is removed later by the caller's guard.
            if (m_progress.stopped())
                return failed(Status::Cancelled, {}, {});
        }
        if (archive_write_finish_entry(disk) != ARCHIVE_OK)
            return failed(Status::StagingFailed, relative, diskError(disk));
        return true;
    }

    // Appends bytes until there are most of them. Any rest of the entry is left unread and is
    // skipped by the next header read. Example: with most 5 and blocks of 4 bytes, the second
    // block adds only 1 byte.
    bool readBytes(archive *zip, const QString &name, QByteArray &bytes, qsizetype most)
    {
        const void *block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        for (int read; bytes.size() < most && (read = archive_read_data_block(zip, &block, &length, &offset)) != ARCHIVE_EOF;) {
            if (read != ARCHIVE_OK)
                return failed(Status::ArchiveDamaged, name, diskError(zip));
            bytes.append(static_cast<const char *>(block), qMin(static_cast<qsizetype>(length), most - bytes.size()));
        }
        return true;
    }

    // Records the status, file and error, and sends End, so the progress of this step closes on
    // failure too.
    bool failed(Status status, const QString &file, const DiskError &error)
    {
        m_outcome.status = status;
        m_outcome.file = file;
        m_outcome.error = error;
        m_progress.overall(100, ArchiveProgress::Phase::End);
        return false;
    }

    QString m_archivePath;
    qint64 m_size;
    QHash<int, QString> m_planned;
    ProgressSink m_progress;
    RestoreOutcome &m_outcome;
};

// A file staged or restored under a path the system cannot open would be
// written nowhere and its folders left for nothing to remove: such entries
// are refused before anything is unpacked. Staging is the deeper of the two.
void refuseDeepPaths(RestorePlan &plan, const QList<CheckedEntry> &entries, const QString &stagingPrefix)
{
    // Paths are measured in encoded bytes, the unit of the system limit. The prefix is the staging
    // template, whose XXXXXX is replaced by as many characters. Example: with a prefix of 40 bytes
    // and a limit of 260, a path of 230 bytes is refused.
    const qsizetype prefix = QFile::encodeName(stagingPrefix).size();
    plan.files.removeIf([&](const PlannedFile &file) {
        if (prefix + QFile::encodeName(file.path).size() <= longestPathBytes())
            return false;
        plan.refused.append({entries[file.index].name, Refusal::PathTooLong});
        // A refused file's size comes off plan.bytes, so the staging estimate shrinks with it.
        plan.bytes -= entries[file.index].size;
        return true;
    });
}

// The folders of a path below the data folder, made where missing; false
// when one of them is a link or a file, which could lead elsewhere.
bool makeRealFolders(const QString &dataFolder, const QString &relativeFolder)
{
    // Walks from the data folder one part at a time, so a link at any depth is found before a
    // folder is made beneath it.
    QString folder = dataFolder;
    for (const QString &part : relativeFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + part;
        const QFileInfo info(folder);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return false;
        // mkdir makes one level at a time, so each new level is checked before the next one is
        // made.
        if (!info.exists() && !QDir().mkdir(folder))
            return false;
    }
    return true;
}

// rename replaces an existing target in one step. A read-only target is first made writable by its
// owner. A link is left alone, since setting permissions would reach the file it points to.
bool replaceFile(const QString &from, const QString &to, DiskError &error)
{
    const QFileInfo target(to);
    if (target.exists() && !target.isSymLink() && !target.isWritable())
        QFile::setPermissions(to, target.permissions() | QFileDevice::WriteOwner);
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), failed);
    if (failed)
        error = {.code = failed.value(), .text = QString::fromStdString(failed.message())};
    return !failed;
}

// A link or a file of the folder's name could lead the staging elsewhere.
void makeWorkFolder(const QString &workFolder)
{
    // Removes a link or file that has the folder's name, then makes the folder. A mkdir that fails
    // shows up later, when the staging folder cannot be made.
    const QFileInfo info(workFolder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        QFile::remove(workFolder);
    QDir().mkdir(workFolder);
}

// A dangling link counts as present: exists() follows the link and would miss it.
bool isThere(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// No stop is taken here: a restore stopped halfway would leave old and
// restored books mixed.
void moveIntoDataFolder(const QString &staging, const RestorePlan &plan, const QList<CheckedEntry> &entries,
                        const QString &dataFolder, ArchiveProgress *progress, RestoreOutcome &outcome)
{
    ProgressSink moving(progress);
    for (const PlannedFile &file : plan.files) {
        moving.file(file.path, 100);
        // The overall percent is the position of the file being moved out of the count. Example:
        // the third of eight files shows 25%.
        moving.overall(percentOf(&file - plan.files.data(), plan.files.size()), ArchiveProgress::Phase::Running);
        const QString target = dataFolder + QLatin1Char('/') + file.path;
        const QString folder = QFileInfo(file.path).path();
        // QFileInfo gives '.' for a file at the top, which means there are no folders to make.
        if (!makeRealFolders(dataFolder, folder == QLatin1String(".") ? QString() : folder)) {
            outcome.refused.append({entries[file.index].name, Refusal::FileInTheWay});
            continue;
        }
        // A real folder at the target is refused rather than replaced. A link there is replaced by
        // the file, since rename replaces the link itself.
        if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink()) {
            outcome.refused.append({entries[file.index].name, Refusal::FolderInTheWay});
            continue;
        }
        DiskError error;
        // Each rename stands alone: a failure is recorded and the remaining files still move.
        if (replaceFile(staging + QLatin1Char('/') + file.path, target, error))
            ++outcome.restored;
        else
            outcome.failed.append({.path = file.path, .error = error});
    }
}

// Whether the folders of a path below the data folder, as far as they
// exist, are real folders: a link or a file on the way could lead out.
bool noLinkOnTheWay(const QString &dataFolder, const QString &relativePath)
{
    QString folder = dataFolder;
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Checks every part except the last, which is the file itself. Once a folder is missing,
    // nothing below it exists, so the answer is true. Example: for a/b/c.txt it checks a, then b.
    for (qsizetype part = 0; part + 1 < parts.size(); ++part) {
        folder += QLatin1Char('/') + parts[part];
        const QFileInfo info(folder);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return false;
        if (!info.exists())
            return true;
    }
    return true;
}

// The files of an undone restore's list that it added; each is removed only
// while it is a regular file reached without a link.
int removeAddedFiles(const QString &dataFolder, const QByteArray &list)
{
    int removed = 0;
    for (const QString &line : QString::fromUtf8(list).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // restorablePath gives empty for a line it will not restore, and such lines are skipped.
        const QString relative = restorablePath(line, EntryKind::File);
        const QFileInfo added(dataFolder + QLatin1Char('/') + relative);
        if (!relative.isEmpty() && noLinkOnTheWay(dataFolder, relative) && added.isFile() && !added.isSymLink()
            && QFile::remove(added.filePath()))
            ++removed;
    }
    return removed;
}

// The files the restore will create: none is there yet, and the renames
// will reach its place without a link.
QByteArray addedFilesList(const RestorePlan &plan, const QString &dataFolder)
{
    QByteArray list;
    for (const PlannedFile &file : plan.files)
        if (!isThere(dataFolder + QLatin1Char('/') + file.path) && noLinkOnTheWay(dataFolder, file.path))
            list += file.path.toUtf8() + '\n';
    return list;
}

// The program files of the archive that the program lacks: they are put in
// place, as the register is where there is none, and the undo removes them.
QStringList missingProgramFiles(const AppFolders &folders, const SideEntries &side)
{
    QStringList missing;
    // Only files that are absent, and not reached through a link, are put in place; existing
    // settings and mappings are kept.
    for (const QString &path : side.programFiles.keys())
        if (!isThere(folders.programFolder() + QLatin1Char('/') + path) && noLinkOnTheWay(folders.programFolder(), path))
            missing << path;
    return missing;
}

void putProgramFiles(const AppFolders &folders, const QStringList &missing, const SideEntries &side,
                     RestoreOutcome &outcome)
{
    for (const QString &path : missing) {
        const QString target = folders.programFolder() + QLatin1Char('/') + path;
        QString error;
        // Each file is written atomically after its folders are made. Writing the settings file
        // also calls forgetSecondCopyNotes.
        if (QDir().mkpath(QFileInfo(target).path()) && saveFileAtomically(target, side.programFiles.value(path), error)) {
            ++outcome.programFilesRestored;
            if (target == folders.settingsPath())
                forgetSecondCopyNotes(folders);
        } else
            outcome.failed.append({.path = target, .error = {.text = error}});
    }
}

// Those an undone restore put in place, listed in its safety copy.
int removeProgramFiles(const AppFolders &folders, const QByteArray &addedFiles)
{
    int removed = 0;
    for (const QByteArray &line : addedFiles.split('\n')) {
        // Lines for which programFilePath gives an empty path are skipped, so only lines that name
        // program files can remove anything here.
        const QString path = programFilePath(QString::fromUtf8(line));
        const QFileInfo added(folders.programFolder() + QLatin1Char('/') + path);
        if (!path.isEmpty() && noLinkOnTheWay(folders.programFolder(), path) && added.isFile() && !added.isSymLink()
            && QFile::remove(added.filePath()))
            ++removed;
    }
    return removed;
}

// What the restore does with the program's company register.
struct RegisterChange {
    enum class Action { Leave, Write, Remove };
    Action action = Action::Leave;
    QByteArray bytes = {};
    RestoreOutcome::Register outcome = RestoreOutcome::Register::NotInArchive;
    QString problem = {};
};

bool listsRegister(const QByteArray &addedFiles)
{
    // A register line on the added list marks a restore that changed the register.
    return addedFiles.split('\n').contains(registerEntryName().toUtf8());
}

// A restore puts the archive's register in place only where the program has
// none that names a company; undoing a restore goes back exactly to the
// register before it, whenever that restore changed it.
RegisterChange planRegisterChange(const AppFolders &folders, bool undoing, const SideEntries &side)
{
    using Action = RegisterChange::Action;
    using Register = RestoreOutcome::Register;
    // An undo writes back the register the safety copy holds. If the copy had none, the undone
    // restore created it, so it is removed.
    if (undoing) {
        if (!listsRegister(side.addedFiles))
            return {};
        if (side.holdsRegister)
            return {.action = Action::Write, .bytes = side.registerBytes, .outcome = Register::Undone};
        return {.action = Action::Remove, .outcome = Register::Undone};
    }
    if (!side.holdsRegister)
        return {};
    // A register entry with a problem is refused, and the rest of the restore goes on.
    if (const QString problem = registerEntryProblem(side.registerKind, side.registerBytes); !problem.isEmpty())
        return {.outcome = Register::Refused, .problem = problem};
    QByteArray current;
    QString error;
    // The current register is kept when it is a readable file that names a company. A missing,
    // unreadable or empty register is replaced.
    if (QFileInfo(folders.registerPath()).isFile() && readWholeFile(folders.registerPath(), current, error)
        && registerHoldsCompany(current))
        return {.outcome = Register::Kept};
    return {.action = Action::Write, .bytes = side.registerBytes, .outcome = Register::Restored};
}

void changeRegister(const AppFolders &folders, const RegisterChange &change, RestoreOutcome &outcome)
{
    const QString path = folders.registerPath();
    QString error;
    // A removal counts as done when the file is already gone.
    const bool done = change.action == RegisterChange::Action::Write ? saveFileAtomically(path, change.bytes, error)
                                                                     : QFile::remove(path) || !QFileInfo::exists(path);
    if (done) {
        outcome.companyRegister = change.outcome;
        return;
    }
    outcome.failed.append(
        {.path = path, .error = {.text = error.isEmpty() ? QStringLiteral("Cannot remove ") + QDir::toNativeSeparators(path) : error}});
}

// Staging and the safety copy, on one disk or on two.
bool enoughSpace(const AppFolders &folders, qint64 staging, qint64 safetyCopy, RestoreOutcome &outcome)
{
    // Space is compared per device: one disk must hold both needs, two disks each hold their own.
    // Example: 300 MB of staging and a 200 MB safety copy on one disk need 500 MB free. A disk
    // that cannot be queried passes.
    const QStorageInfo dataDisk(folders.dataFolder());
    const QStorageInfo archiveDisk(folders.archiveFolder());
    const bool oneDisk = dataDisk.device() == archiveDisk.device();
    const auto fits = [&outcome](qint64 needed, const QStorageInfo &disk) {
        if (!disk.isValid() || needed <= disk.bytesAvailable())
            return true;
        outcome.status = Status::NoSpace;
        outcome.needed = needed;
        outcome.available = disk.bytesAvailable();
        return false;
    };
    return oneDisk ? fits(staging + safetyCopy, dataDisk) : fits(staging, dataDisk) && fits(safetyCopy, archiveDisk);
}

QString megabytes(qint64 bytes)
{
    // Bytes divided by 1048576, one decimal, with the Croatian decimal comma: 1572864 bytes give
    // 1,5 MB.
    return QLocale(QLocale::Croatian, QLocale::Croatia).toString(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1)
           + QStringLiteral(" MB");
}

QString libraryText(const DiskError &error)
{
    // The library's text on a new line in parentheses, or nothing when it is empty.
    return error.text.isEmpty() ? QString() : QStringLiteral("\n(") + error.text + QLatin1Char(')');
}

QString registerText(RestoreOutcome::Register companyRegister, const QString &problem)
{
    switch (companyRegister) {
    case RestoreOutcome::Register::Refused:
        return QStringLiteral("\nRegistar društava iz sigurnosne kopije nije vraćen: ") + problem + QLatin1Char('.');
    case RestoreOutcome::Register::NotInArchive:
        break;
    case RestoreOutcome::Register::Restored:
        return QStringLiteral("\nRegistar društava vraćen je iz sigurnosne kopije.");
    case RestoreOutcome::Register::Kept:
        return QStringLiteral("\nRegistar društava nije vraćen: program već ima registar s društvima i on je zadržan.");
    case RestoreOutcome::Register::Undone:
        return QStringLiteral("\nRegistar društava vraćen je kakav je bio prije vraćanja.");
    }
    return {};
}

// Whole maps to Restored, the status restore() takes as leave to go on.
Status statusOf(ArchiveCheck::Status check)
{
    switch (check) {
    case ArchiveCheck::Status::Whole:
        break;
    case ArchiveCheck::Status::Missing:
        return Status::ArchiveMissing;
    case ArchiveCheck::Status::Unreadable:
        return Status::ArchiveUnreadable;
    case ArchiveCheck::Status::Damaged:
        return Status::ArchiveDamaged;
    case ArchiveCheck::Status::TooLarge:
        return Status::TooLarge;
    case ArchiveCheck::Status::Cancelled:
        return Status::Cancelled;
    }
    return Status::Restored;
}

// The journal names the archive, the job and how far it got, so that the
// next start can tell what a killed restore left.
QByteArray journalText(const CutShortRestore &journal)
{
    // Three lines: the archive path, the job word and the phase word. cutShortRestore reads them
    // back by position.
    return journal.archive.toUtf8() + '\n' + (journal.job == CutShortRestore::Job::Undo ? "ponistavanje" : "vracanje")
           + '\n' + (journal.phase == CutShortRestore::Phase::Renaming ? "zamjena" : "priprema") + '\n';
}

// Removes the staging folder on every return after it has been made.
struct StagingRemoved {
    QString folder;
    ~StagingRemoved() { removeFolderTree(folder); }
};

// kept is set only when a killed undo waits for books, so its journal stays for a later start.
struct JournalForgotten {
    const AppFolders &folders;
    bool kept = false;
    ~JournalForgotten()
    {
        if (!kept)
            forgetCutShortRestore(folders);
    }
};

bool writeJournal(const AppFolders &folders, const CutShortRestore &journal, RestoreOutcome &outcome)
{
    QString error;
    // A failed save or folder sync counts as a failed safety copy, reported with EIO.
    if (saveFileAtomically(journalPath(folders), journalText(journal), error) && syncFolderOf(journalPath(folders)))
        return true;
    outcome.status = Status::SafetyCopyFailed;
    outcome.error = {.code = EIO, .text = error};
    return false;
}

// Before anything is written: the data folder as it is now, with the list of
// the files this restore will add, so that it can be undone. An undo keeps
// the safety copy it restores from whole until it has finished: its own copy
// waits beside it and takes the name only then. Finishing a killed undo
// makes none, as the data folder is then half one state, half the other.
bool writeSafetyCopy(const AppFolders &folders, RestoreJob job, const RestorePlan &plan,
                     const RegisterChange &registerChange, const QStringList &programFiles, ArchiveProgress *progress,
                     RestoreOutcome &outcome)
{
    if (job == RestoreJob::FinishUndo)
        return true;
    // The list holds the new data files, the register line when the register changes, and each
    // added program file under the register folder name. These are the forms that
    // removeAddedFiles, listsRegister and removeProgramFiles read.
    QByteArray added = addedFilesList(plan, folders.dataFolder());
    if (registerChange.action != RegisterChange::Action::Leave)
        added += registerEntryName().toUtf8() + '\n';
    for (const QString &path : programFiles)
        added += QLatin1String(kRegisterFolderName).data() + QByteArray("/") + path.toUtf8() + '\n';
    // An undo writes beside the copy it reads from; keepUndoOfTheUndo renames its copy into place
    // once the undo is done.
    const QString target = job == RestoreJob::Undo ? pendingSafetyCopyPath(folders) : folders.preRestoreArchivePath();
    // Stored, not deflated: it only undoes this restore and is replaced by the next one.
    switch (writeArchive(folders.dataFolder(), target, progress, outcome.error, Compression::Store,
                         programFileEntries(folders) << ExtraEntry{.name = addedFilesEntryName(), .bytes = added})) {
    case ArchiveOutcome::Written:
        return true;
    case ArchiveOutcome::Cancelled:
        outcome.status = Status::Cancelled;
        return false;
    case ArchiveOutcome::Failed:
        outcome.status = Status::SafetyCopyFailed;
        return false;
    }
    return false;
}

// A finished undo can itself be undone: its safety copy takes the place of
// the one it restored from.
void keepUndoOfTheUndo(const AppFolders &folders, RestoreJob job)
{
    // Only a plain undo renames: a restore wrote its safety copy in place already, and FinishUndo
    // wrote none.
    if (job != RestoreJob::Undo)
        return;
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(pendingSafetyCopyPath(folders)).toStdString(),
                            QFile::encodeName(folders.preRestoreArchivePath()).toStdString(), failed);
    syncFolderOf(folders.preRestoreArchivePath());
}

RestoreOutcome checkedBeforeRestore(const AppFolders &folders, const QString &archivePath, ArchiveProgress *progress,
                                    ArchiveCheck &check)
{
    RestoreOutcome outcome;
    // restoreSizeLimit grows with the current data. Checking fills 0–35% of the progress.
    const qint64 limit = restoreSizeLimit(archivedBytes(folders.dataFolder()));
    ProgressShare checking(progress, 0, 35);
    check = checkArchive(archivePath, &checking, limit);
    outcome.status = statusOf(check.status);
    outcome.file = check.entry;
    outcome.error.text = check.error;
    // For TooLarge, needed and available carry the unpacked size and the limit into the message.
    if (outcome.status == Status::TooLarge) {
        outcome.needed = check.unpackedSize;
        outcome.available = limit;
    }
    return outcome;
}

QStringList plannedPaths(const RestorePlan &plan)
{
    QStringList paths;
    for (const PlannedFile &file : plan.files)
        paths << file.path;
    return paths;
}

RestoreOutcome restore(const AppFolders &folders, const QString &archivePath, RestoreJob job, ArchiveProgress *progress)
{
    const QString dataFolder = folders.dataFolder();
    // The journal records both Undo and FinishUndo as Undo.
    const CutShortRestore journal{.job = job == RestoreJob::Restore ? CutShortRestore::Job::Restore : CutShortRestore::Job::Undo,
                                  .phase = CutShortRestore::Phase::Preparing,
                                  .archive = archivePath};
    const QString workFolder = workFolderOf(dataFolder);
    // Made first, because the journal is written into it.
    makeWorkFolder(workFolder);
    // Only a killed restore leaves its journal behind.
    JournalForgotten forgottenAtTheEnd{folders};
    RestoreOutcome outcome;
    // The killed undo's journal still tells what this one would leave if it died too.
    if (job != RestoreJob::FinishUndo && !writeJournal(folders, journal, outcome))
        return outcome;
    ArchiveCheck check;
    outcome = checkedBeforeRestore(folders, archivePath, progress, check);
    if (outcome.status != Status::Restored)
        return outcome;

    RestorePlan plan = planRestore(check.entries);
    // The template is as long as the real staging name, so the length test matches the paths that
    // will really be used.
    refuseDeepPaths(plan, check.entries, workFolder + QStringLiteral("/Vracanje-XXXXXX/"));
    outcome.refused = plan.refused;
    BookLocks locks;
    // The locks are held until locks goes out of scope, so they cover the renames as well.
    outcome.booksInUse = locks.takeAll(folders, plannedPaths(plan));
    if (!outcome.booksInUse.isEmpty()) {
        outcome.status = Status::BooksInUse;
        // A killed undo waits for the books, to be finished at a later start.
        forgottenAtTheEnd.kept = job == RestoreJob::FinishUndo;
        return outcome;
    }
    // Staging needs the planned bytes plus one block per file: 100 files need plan.bytes + 409600.
    const qint64 staging = plan.bytes + kBlock * plan.files.size();
    // The safety copy needs the current data's bytes plus the per-file overhead for each archived
    // file and one more.
    const qint64 safetyCopy =
        archivedBytes(dataFolder) + kZipOverheadPerFile * (archivedFiles(dataFolder).size() + 1);
    // A FinishUndo writes no safety copy, so only the room for staging is checked.
    if (!enoughSpace(folders, staging, job == RestoreJob::FinishUndo ? 0 : safetyCopy, outcome))
        return outcome;

    QTemporaryDir stagingFolder(workFolder + QStringLiteral("/Vracanje-XXXXXX"));
    if (!stagingFolder.isValid()) {
        outcome.status = Status::StagingFailed;
        outcome.error = {.code = EACCES, .text = stagingFolder.errorString()};
        return outcome;
    }
    // Auto-removal is off; the StagingRemoved guard below removes the folder with
    // removeFolderTree.
    stagingFolder.setAutoRemove(false);
    const StagingRemoved removedAtTheEnd{stagingFolder.path()};
    ProgressShare unpacking(progress, 35, 65);
    SideEntries side;
    if (!Unpacker(archivePath, plan, &unpacking, outcome).unpack(stagingFolder.path(), side))
        return outcome;
    // Undo and FinishUndo both plan as undoing, from the safety copy's register and added list.
    const RegisterChange registerChange = planRegisterChange(folders, job != RestoreJob::Restore, side);
    // Restored or Undone only once the register is written.
    outcome.companyRegister = registerChange.action == RegisterChange::Action::Leave ? registerChange.outcome
                                                                                     : RestoreOutcome::Register::NotInArchive;
    outcome.registerProblem = registerChange.problem;
    // Only a restore adds missing program files; an undo removes the listed ones instead.
    const QStringList programFiles = job == RestoreJob::Restore ? missingProgramFiles(folders, side) : QStringList();
    ProgressShare safetyCopying(progress, 65, 98);
    if (!writeSafetyCopy(folders, job, plan, registerChange, programFiles, &safetyCopying, outcome))
        return outcome;

    // The renaming mark is written only once the safety copy exists, so a restore killed from here
    // on can be undone from that copy.
    CutShortRestore renaming = journal;
    renaming.phase = CutShortRestore::Phase::Renaming;
    if (!writeJournal(folders, renaming, outcome))
        return outcome;
    ProgressShare moving(progress, 98, 100);
    moveIntoDataFolder(stagingFolder.path(), plan, check.entries, dataFolder, &moving, outcome);
    if (registerChange.action != RegisterChange::Action::Leave)
        changeRegister(folders, registerChange, outcome);
    putProgramFiles(folders, programFiles, side, outcome);
    if (job != RestoreJob::Restore)
        outcome.removed = removeAddedFiles(dataFolder, side.addedFiles) + removeProgramFiles(folders, side.addedFiles);
    // The '/.' makes the data folder itself the folder that is synced, before JournalForgotten
    // removes the journal.
    syncFolderOf(dataFolder + QStringLiteral("/."));
    keepUndoOfTheUndo(folders, job);
    // Any failed file makes the result Incomplete; refused entries alone do not.
    if (!outcome.failed.isEmpty())
        outcome.status = Status::Incomplete;
    return outcome;
}

RestoreOutcome runRestore(const AppFolders &folders, const QString &archivePath, RestoreJob job, ArchiveProgress *progress)
{
    RestoreOutcome outcome;
    // Both checks come before any work folder, journal or progress window is made.
    if (!QFileInfo(folders.dataFolder()).isDir()) {
        outcome.status = Status::DataFolderMissing;
        return outcome;
    }
    if (!QFileInfo(archivePath).isFile()) {
        outcome.status = Status::ArchiveMissing;
        return outcome;
    }
    // One progress window for every step, so that it never closes between them.
    ProgressSink whole(progress);
    // The whole work gets one Start and one End; each step's ProgressShare reports only Running.
    whole.overall(0, ArchiveProgress::Phase::Start);
    outcome = restore(folders, archivePath, job, progress);
    whole.overall(100, ArchiveProgress::Phase::End);
    return outcome;
}

} // namespace

qint64 restoreSizeLimit(qint64 dataFolderBytes)
{
    // Twenty times the data plus 1 GiB. Example: a 100 MiB data folder allows 2000 MiB + 1024 MiB
    // = 3024 MiB unpacked.
    return 20 * dataFolderBytes + (qint64(1) << 30);
}

RestoreOutcome SigurKopZamijeni(const AppFolders &folders, const QString &archivePath, ArchiveProgress *progress)
{
    // A path that resolves to the pre-restore safety copy is an undo; any other path is a restore.
    const bool undo = QFileInfo(archivePath).absoluteFilePath() == QFileInfo(folders.preRestoreArchivePath()).absoluteFilePath();
    return runRestore(folders, archivePath, undo ? RestoreJob::Undo : RestoreJob::Restore, progress);
}

RestoreOutcome finishCutShortUndo(const AppFolders &folders, ArchiveProgress *progress)
{
    // A killed undo is done again from the same safety copy, with no new copy made.
    return runRestore(folders, folders.preRestoreArchivePath(), RestoreJob::FinishUndo, progress);
}

QString restoreMessage(const RestoreOutcome &outcome, const QString &archivePath)
{
    const QString archive = QDir::toNativeSeparators(archivePath);
    const QString nothingChanged = QStringLiteral("Vraćanje nije provedeno, ništa nije promijenjeno.");
    QString text;
    switch (outcome.status) {
    case Status::DataFolderMissing:
        return QStringLiteral("Nije dobar naziv direktorija u točki 1.");
    case Status::ArchiveMissing:
        return QStringLiteral("Sigurnosna kopija ne postoji: ") + archive + QStringLiteral("\nNišta nije promijenjeno.");
    case Status::ArchiveUnreadable:
        return QStringLiteral("Sigurnosna kopija nije ispravna: ") + archive
               + QStringLiteral("\nOdaberite drugu sigurnosnu kopiju. Ništa nije promijenjeno.") + libraryText(outcome.error);
    case Status::ArchiveDamaged:
        // Without an entry name, the library text goes inline in parentheses rather than after the
        // message.
        if (outcome.file.isEmpty())
            return QStringLiteral("Sigurnosna kopija je oštećena: %1 (%2).\nOdaberite drugu sigurnosnu kopiju. Ništa "
                                  "nije promijenjeno.")
                .arg(archive, outcome.error.text);
        return QStringLiteral("Sigurnosna kopija je oštećena: zapis „%1” u %2 ne može se pročitati bez greške.\n"
                              "Odaberite drugu sigurnosnu kopiju. Ništa nije promijenjeno.")
                   .arg(outcome.file, archive)
               + libraryText(outcome.error);
    case Status::TooLarge:
        return QStringLiteral("Sigurnosna kopija %1 raspakirala bi se u više od %2, a dopušteno je najviše %3 (20 puta "
                              "veličina mape s knjigama i još 1 GB).\n")
                   .arg(archive, megabytes(outcome.needed), megabytes(outcome.available))
               + nothingChanged;
    case Status::NoSpace:
        return QStringLiteral("Na disku nema dovoljno mjesta za vraćanje: potrebno je %1, a slobodno je %2.\n"
                              "Oslobodite prostor na disku pa ponovite vraćanje. Ništa nije promijenjeno.")
            .arg(megabytes(outcome.needed), megabytes(outcome.available));
    case Status::StagingFailed:
        return QStringLiteral("Datoteku „%1” iz sigurnosne kopije nije moguće raspakirati: %2.\n")
                   .arg(QDir::toNativeSeparators(outcome.file), diskCause(outcome.error))
               + nothingChanged + libraryText(outcome.error);
    case Status::SafetyCopyFailed:
        return QStringLiteral("Trenutne knjige nije moguće arhivirati u %1: %2.\nBez te kopije vraćanje se ne bi moglo "
                              "poništiti. ")
                   .arg(QDir::toNativeSeparators(QFileInfo(archivePath).path()), diskCause(outcome.error))
               + nothingChanged + libraryText(outcome.error);
    case Status::Cancelled:
        return QStringLiteral("Vraćanje je prekinuto. Ništa nije promijenjeno.");
    case Status::BooksInUse:
        return QStringLiteral("Vraćanje nije provedeno jer su ove knjige otvorene za uređivanje u drugom programu, "
                              "koji bi vraćene knjige pri spremanju prebrisao:\n")
               + outcome.booksInUse.join(QLatin1Char('\n'))
               + QStringLiteral("\nNeka ih zatvore pa ponovite vraćanje. Ništa nije promijenjeno.");
    case Status::Incomplete:
        // Incomplete lists each failed file, then ends with the counts shared by every status that
        // reaches them.
        text = QStringLiteral("Vraćanje nije dovršeno: ove datoteke nisu vraćene i ostale su kakve su bile:\n");
        for (const RestoreOutcome::FailedFile &failed : outcome.failed)
            text += QDir::toNativeSeparators(failed.path) + QStringLiteral(" – ") + diskCause(failed.error)
                    + libraryText(failed.error) + QLatin1Char('\n');
        text += QStringLiteral("Stanje prije vraćanja vraća gumb „Poništi vraćanje” u prozoru Arhiva.\n");
        break;
    case Status::Restored:
        break;
    }
    // Every status that breaks out of the switch, Restored and Incomplete, ends with the counts,
    // the register line, and the program files, removed files and refused entries where there are
    // any.
    text += QStringLiteral("Vraćeno datoteka: %1.").arg(outcome.restored);
    text += registerText(outcome.companyRegister, outcome.registerProblem);
    if (outcome.programFilesRestored > 0)
        text += QStringLiteral("\nVraćene su postavke programa i spremljena povezivanja stupaca koji su nedostajali "
                               "(datoteka: %1).")
                    .arg(outcome.programFilesRestored);
    if (outcome.removed > 0)
        text += QStringLiteral("\nUklonjeno datoteka koje je dodalo poništeno vraćanje: %1.").arg(outcome.removed);
    if (!outcome.refused.isEmpty()) {
        text += QStringLiteral("\nOvi zapisi arhive nisu vraćeni:");
        for (const RefusedEntry &refused : outcome.refused)
            text += QLatin1Char('\n') + refused.name + QStringLiteral(" – ") + refusalText(refused.refusal);
    }
    return text;
}

void removeRestoreLeftovers(const AppFolders &folders)
{
    const QDir workFolder(workFolderOf(folders.dataFolder()));
    // Staging folders left by a killed restore are found by name pattern, hidden ones included.
    for (const QString &staging : workFolder.entryList({QStringLiteral("Vracanje-*")}, QDir::Dirs | QDir::Hidden))
        removeFolderTree(workFolder.filePath(staging));
    // Where earlier versions staged a restore.
    const QDir programFolder(folders.programFolder());
    for (const QString &staging : programFolder.entryList({QStringLiteral("Vracanje-*")}, QDir::Dirs | QDir::Hidden))
        removeFolderTree(programFolder.filePath(staging));
    removeLeftTemporaries(folders);
    // Needed by no journal: a killed undo is finished from the copy it restored from.
    QFile::remove(pendingSafetyCopyPath(folders));
}

std::optional<CutShortRestore> cutShortRestore(const AppFolders &folders)
{
    QByteArray text;
    QString error;
    // No journal means no restore was cut short.
    if (!QFileInfo::exists(journalPath(folders)))
        return std::nullopt;
    readWholeFile(journalPath(folders), text, error);
    // A journal that cannot be read gives empty lines, read as a Restore in the Renaming phase
    // with an empty archive path.
    const QList<QByteArray> lines = text.split('\n');
    // Earlier versions kept a journal, the archive's path alone, only for the renames of a restore.
    return CutShortRestore{.job = lines.value(1) == "ponistavanje" ? CutShortRestore::Job::Undo : CutShortRestore::Job::Restore,
                           .phase = lines.value(2) == "priprema" ? CutShortRestore::Phase::Preparing
                                                                 : CutShortRestore::Phase::Renaming,
                           .archive = QString::fromUtf8(lines.value(0))};
}

QString cutShortBeforeRenamesMessage(const CutShortRestore &cutShort)
{
    return (cutShort.job == CutShortRestore::Job::Undo
                ? QStringLiteral("Posljednje poništavanje vraćanja nije dovršeno: ")
                : QStringLiteral("Posljednje vraćanje iz arhive %1 nije dovršeno: ").arg(QDir::toNativeSeparators(cutShort.archive)))
           + QStringLiteral("program je prekinut prije nego što je zamijenio ijednu datoteku.\nKnjige su kakve su bile "
                            "prije njega.");
}

QString cutShortAmongRenamesQuestion(const CutShortRestore &cutShort)
{
    if (cutShort.job == CutShortRestore::Job::Undo)
        return QStringLiteral("Posljednje poništavanje vraćanja nije dovršeno: program je prekinut dok je zamjenjivao "
                              "datoteke, pa su neke knjige vraćene kakve su bile prije vraćanja, a neke nisu.\n"
                              "Dovršiti poništavanje?\n(To se može i kasnije, gumbom „Poništi vraćanje” u prozoru "
                              "Arhiva.)");
    return QStringLiteral("Posljednje vraćanje iz arhive nije dovršeno: program je prekinut dok je zamjenjivao "
                          "datoteke, pa su neke knjige vraćene, a neke nisu.\nPoništiti vraćanje i vratiti knjige kakve "
                          "su bile prije njega?\n(To se može i kasnije, gumbom „Poništi vraćanje” u prozoru Arhiva.)");
}

bool restoreWasCutShort(const AppFolders &folders)
{
    return cutShortRestore(folders).has_value();
}

void forgetCutShortRestore(const AppFolders &folders)
{
    // The folder is synced after the removal so that the journal's absence lasts.
    QFile::remove(journalPath(folders));
    syncFolderOf(journalPath(folders));
}
