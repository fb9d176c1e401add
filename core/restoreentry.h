#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// What an archive entry would make on disk. Only files and folders are ever
// restored; links and devices could reach outside the data folder.
enum class EntryKind { File, Folder, Link, Other };

// The program's own hidden folder inside the data folder: a restore stages
// its files and keeps its journal there, so that every rename stays on one
// disk. Archives leave it out and no archive entry may write into it.
inline constexpr char kWorkFolderName[] = ".Raravazo_Veveve";
QString workFolderOf(const QString &dataFolder);

// The entry by which the safety copy before a restore names the files that
// restore added, so that undoing it removes them. Never restored as a file.
QString addedFilesEntryName();

// Every archive also holds the company register, which lies outside the data
// folder, in a folder that archives keep for it: no data file is ever
// archived there and no entry restores into it.
inline constexpr char kRegisterFolderName[] = "_registar";
QString registerEntryName();

// Beside the register, archives keep there the program's own files that are
// user work: postavke.ini and the saved column mappings of the table import
// ("Uvoz iz tablice/<company>/<name>.json"). Their path below the program
// folder, or empty when the entry is none of them.
QString programFilePath(const QString &entryName);
inline constexpr qsizetype kLargestProgramFileBytes = 1 << 20;

// Larger than any register of companies a bookkeeper keeps; a larger entry
// would hold the next start for seconds.
inline constexpr qsizetype kLargestRegisterBytes = 4 << 20;

// Why the archive's register entry cannot become the program's register, in
// Croatian; empty when it can: a regular file under the size limit whose
// bytes read as the register's cell file (Windows-1250 text, five columns).
QString registerEntryProblem(EntryKind kind, QByteArrayView bytes);

// Why an archive entry is not restored.
enum class Refusal {
    None, NotAFile, Outside, BadName, NameTooLong, PathTooLong, WorkFolder, SameNameLater, FolderInTheWay,
    FileInTheWay
};

// The reason in Croatian, as the user reads it after a restore.
QString refusalText(Refusal refusal);

struct EntryVerdict {
    // "/"-separated below the data folder, without empty or "." parts; empty when refused.
    QString path;
    Refusal refusal = Refusal::None;
};

// Judges an archive entry: refused when it is not a file or folder, has an
// absolute or drive path, a ".." part (or a part of dots and blanks only,
// which Windows reads as one), a character no file name may hold (control
// characters, : * ? " < > |), a part longer than file systems allow, or lies
// in the program's own folder, the register's or the locks'. "\" counts as a separator, as it does on Windows.
EntryVerdict judgeEntry(const QString &entryPath, EntryKind kind);

// judgeEntry's path alone.
QString restorablePath(const QString &entryPath, EntryKind kind);

// One entry of an archive as it was read back to its end.
struct CheckedEntry {
    QString name;
    EntryKind kind = EntryKind::Other;
    qint64 size = 0;
    // The name could not be read as text: it can never name a file.
    bool nameUnreadable = false;
};

struct PlannedFile {
    // The entry's place in the archive.
    int index = 0;
    QString path;
};

struct RefusedEntry {
    QString name;
    Refusal refusal = Refusal::None;

    bool operator==(const RefusedEntry &) const = default;
};

// Which entries a restore writes, and which it refuses and why. No two
// entries ever become one file unseen: of a name given twice the later is
// restored and the earlier listed; a file entry where other entries need a
// folder is listed. Folder entries make nothing of their own; the list of
// added files and the register are restored apart.
struct RestorePlan {
    QList<PlannedFile> files;
    QList<RefusedEntry> refused;
    qint64 bytes = 0;
};
RestorePlan planRestore(const QList<CheckedEntry> &entries);
