#pragma once

#include "diskerror.h"
#include "restoreentry.h"

#include <QList>
#include <QString>

#include <optional>

class AppFolders;
class ArchiveProgress;

struct RestoreOutcome {
    enum class Status {
        Restored,
        DataFolderMissing,
        ArchiveMissing,
        ArchiveUnreadable,
        ArchiveDamaged,
        TooLarge,
        NoSpace,
        StagingFailed,
        SafetyCopyFailed,
        Cancelled,
        Incomplete,
        // A book is open for editing in another program: nothing was changed.
        BooksInUse
    };
    struct FailedFile {
        QString path;
        DiskError error;
    };

    // What became of the company register.
    enum class Register {
        NotInArchive,
        Restored,
        // The program's register names companies: the archive's is not put over it.
        Kept,
        // Undoing a restore put back the register as it was before it.
        Undone,
        // The archive's register entry is no register: registerProblem says why.
        Refused,
    };

    Status status = Status::Restored;
    Register companyRegister = Register::NotInArchive;
    QString registerProblem;
    int restored = 0;
    // Files that the undone restore had added, removed again.
    int removed = 0;
    // postavke.ini and saved column mappings put back where they were missing.
    int programFilesRestored = 0;
    QList<RefusedEntry> refused;
    // The books open elsewhere, each "file name – who has it".
    QStringList booksInUse;
    // Files whose rename into the data folder failed: they stay as they were.
    QList<FailedFile> failed;
    // The entry or file a failure concerns, and why it failed.
    QString file;
    DiskError error;
    // Bytes needed and bytes there are (free space, or the size limit).
    qint64 needed = 0;
    qint64 available = 0;
};

// Restores the data folder from the archive. The whole archive is first read
// and checked, and every book of the archive and of the data folder locked,
// so that no program of another computer has one open (every entry to its end with its CRC, its unpacked size against
// a limit and the free space); then it is unpacked into the program's work
// folder inside the data folder; then the current data folder is archived,
// and read back whole, for undoing the restore; only then is each unpacked
// file renamed over its target, read-only ones too, under a journal that
// tells the next start when this was cut short. Restoring the safety copy
// also removes the files that the undone restore added. Other files stay;
// nothing outside the data folder is written but the company register: the
// archive's register is put in place only where the program's is missing or
// holds no company, and undoing a restore puts back the register as it was
// before that restore whenever that restore changed it.
RestoreOutcome SigurKopZamijeni(const AppFolders &folders, const QString &archivePath, ArchiveProgress *progress);

// What the user is told after a restore.
QString restoreMessage(const RestoreOutcome &outcome, const QString &archivePath);

// The unpacked size above which an archive is not restored: 20 times the data
// folder's archived bytes, and 1 GiB more.
qint64 restoreSizeLimit(qint64 dataFolderBytes);

// At start-up, before any restore can run: the staging folders and temporary
// archives of a restore or an archive that was killed are removed.
void removeRestoreLeftovers(const AppFolders &folders);

// A restore or an undo the program did not live to finish, as its journal tells.
struct CutShortRestore {
    enum class Job { Restore, Undo };
    // Preparing: killed before it changed the data folder. Renaming: the
    // data folder holds some files of each state, each file whole.
    enum class Phase { Preparing, Renaming };
    Job job = Job::Restore;
    Phase phase = Phase::Renaming;
    QString archive;
};
std::optional<CutShortRestore> cutShortRestore(const AppFolders &folders);
bool restoreWasCutShort(const AppFolders &folders);
// Forgetting it removes the journal.
void forgetCutShortRestore(const AppFolders &folders);

// Does again an undo that was killed among its renames, from the safety copy
// it was restoring, which it left whole; makes no safety copy of the half
// state.
RestoreOutcome finishCutShortUndo(const AppFolders &folders, ArchiveProgress *progress);

// What the next start says of it: a notice when nothing was changed, else
// the question whether to undo the restore, or to finish the undo.
QString cutShortBeforeRenamesMessage(const CutShortRestore &cutShort);
QString cutShortAmongRenamesQuestion(const CutShortRestore &cutShort);
