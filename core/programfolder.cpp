/*
 * Finds, records and checks the program folder of a run, and copies a program folder's shared
 * contents into a new, empty folder. findAppFolders takes the choice from the command line or the
 * local settings, and withProgramFolder compares cleaned absolute paths so that the local folder,
 * however spelled, becomes no choice. copyProgramFolder refuses a target that is not empty, then
 * copies each shared path into a hidden staging folder, reading every file back and comparing it.
 * It then renames the staged parts into place in the order sharedPaths gives and removes the
 * staging folder whether or not the copy worked.
 */
#include "programfolder.h"

#include "filewrite.h"
#include "foldertree.h"
#include "restoreentry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// Absent from the settings means the local folder.
const QString kChoiceKey = QStringLiteral("Podaci/mapa");
const QString kStagingName = QStringLiteral(".nk_kopija_u_tijeku");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Spelled the same whether the share is there or not: the program folder
// names the lock and the recovery copies of this computer.
QString absoluteFolder(const QString &folder)
{
    // Example: "/srv/nk/../nk2/" gives "/srv/nk2", and a relative folder is resolved against the
    // current directory, without asking whether it exists.
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(folder)).absoluteFilePath());
}

QString folderArgument(const QStringList &arguments)
{
    // Only the first "--mapa" counts; with nothing after it the result is empty, which
    // findAppFolders takes as no argument. Example: {"nk", "--mapa", "X"} gives at 1, and 2 < 3,
    // so "X".
    const qsizetype at = arguments.indexOf(QStringLiteral("--mapa"));
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// The modification time goes with the bytes: archive slots are dated by it,
// and a recovery copy is weighed against its book file by it.
bool copyFileReadBack(const QString &from, const QString &to, QString &error)
{
    QByteArray bytes;
    if (!readWholeFile(from, bytes, error)) {
        // readWholeFile's own message is replaced by one naming the source.
        error = QStringLiteral("Datoteku nije moguće pročitati: ") + native(from);
        return false;
    }
    QFile out(to);
    // NewOnly makes the open fail when the target exists, so nothing is overwritten. Every byte
    // must be written, and the chain stops at its first false step.
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::NewOnly) && out.write(bytes) == bytes.size()
                         && out.flush() && out.setFileTime(QFileInfo(from).lastModified(),
                                                           QFileDevice::FileModificationTime);
    out.close();
    // The device error is looked at after close, so that a failure reported by the close itself
    // also counts.
    if (!written || out.error() != QFileDevice::NoError) {
        error = QStringLiteral("Datoteku nije moguće zapisati (je li disk pun?): ") + native(to);
        return false;
    }
    QByteArray back;
    // Any difference between the bytes read back and the bytes read from the source fails the
    // copy.
    if (!readWholeFile(to, back, error) || back != bytes) {
        error = QStringLiteral("Zapisana datoteka nije jednaka izvorniku: ") + native(to);
        return false;
    }
    return true;
}

// Links are not the program's; its hidden folders (a restore under way, the
// locks of open books) belong to the folder they are in.
bool copyTree(const QString &from, const QString &to, const QStringList &skipped, QString &error)
{
    // mkdir rather than mkpath: the parent must exist and the folder must not, so a copy never
    // merges into an existing folder.
    if (!QDir().mkdir(to)) {
        error = QStringLiteral("Mapu nije moguće stvoriti: ") + native(to);
        return false;
    }
    // Hidden and System list dot-named entries too, so that the skipped names can be filtered out,
    // and files without those flags are copied as well.
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Skipped names are matched by file name alone, at any depth.
        if (entry.isSymLink() || skipped.contains(entry.fileName()))
            continue;
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // The first failure ends the whole copy; what was made so far stays for the caller to
        // remove with the staging folder.
        if (!(entry.isDir() ? copyTree(entry.filePath(), target, skipped, error)
                            : copyFileReadBack(entry.filePath(), target, error)))
            return false;
    }
    return true;
}

bool copyEntry(const QString &from, const QString &to, const QStringList &skipped, QString &error)
{
    const QFileInfo entry(from);
    // A shared path that does not exist is not copied and is no failure; moveIntoPlace then passes
    // over its staged counterpart.
    if (!entry.exists() || entry.isSymLink())
        return true;
    return entry.isDir() ? copyTree(from, to, skipped, error) : copyFileReadBack(from, to, error);
}

// The whole copy is in the staging folder: each part moves into place by a
// rename on the same share. Parts moved before a failure are taken back.
bool moveIntoPlace(const QStringList &staged, const QStringList &targets, QString &error)
{
    QStringList moved;
    for (qsizetype i = 0; i < staged.size(); ++i) {
        // staged and targets are parallel lists built from the same sharedPaths layout.
        if (!QFileInfo::exists(staged.at(i)))
            continue;
        if (!QDir().rename(staged.at(i), targets.at(i))) {
            error = QStringLiteral("Kopiju nije moguće premjestiti na njezino mjesto: ") + native(targets.at(i));
            // Only parts already moved are taken back; the failing part and any after it stay in
            // staging.
            for (const QString &path : moved) {
                if (QFileInfo(path).isDir())
                    removeFolderTree(path);
                else
                    QFile::remove(path);
            }
            return false;
        }
        moved << targets.at(i);
    }
    return true;
}

} // namespace

AppFolders findAppFolders(const QStringList &arguments)
{
    const AppFolders local(MapaSustava());
    QString chosen = folderArgument(arguments);
    // The command line wins over the saved choice, and the saved choice is read from this
    // computer's settings.
    if (chosen.isEmpty())
        chosen = QSettings(local.settingsPath(), QSettings::IniFormat).value(kChoiceKey).toString();
    return chosen.isEmpty() ? local : withProgramFolder(local, chosen);
}

AppFolders withProgramFolder(const AppFolders &folders, const QString &programFolder)
{
    const QString chosen = absoluteFolder(programFolder);
    const bool local = chosen == absoluteFolder(folders.localFolder());
    return AppFolders(folders.appData(), local ? QString() : chosen);
}

bool saveProgramFolderChoice(const AppFolders &folders, const QString &programFolder)
{
    const AppFolders chosen = withProgramFolder(folders, programFolder);
    // The choice is always kept in the local settings, never in the chosen folder.
    QSettings settings(folders.settingsPath(), QSettings::IniFormat);
    if (chosen.programFolderIsLocal())
        settings.remove(kChoiceKey);
    else
        settings.setValue(kChoiceKey, chosen.programFolder());
    // sync writes now, so that status reports a write that failed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool holdsProgramFolder(const QString &folder)
{
    // Only the program folder matters here, so the application-data folder is left empty.
    const AppFolders there({}, folder);
    return QFileInfo(there.dataFolder()).isDir() && QFileInfo(there.templateFolder()).isDir();
}

FolderContents examineFolder(const QString &folder)
{
    if (holdsProgramFolder(folder))
        return FolderContents::ProgramFolder;
    const QDir dir(folder);
    // A folder holding only hidden entries counts as Other, and so does one that does not exist.
    if (dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return FolderContents::Empty;
    return FolderContents::Other;
}

bool programFolderAvailable(const AppFolders &folders)
{
    return folders.programFolderIsLocal() || holdsProgramFolder(folders.programFolder());
}

QString unavailableMessage(const QString &programFolder)
{
    return QStringLiteral("Mapa s podacima nije dostupna: ") + native(programFolder);
}

QString writeFailure(const AppFolders &folders, const QString &error)
{
    return programFolderAvailable(folders) ? error : unavailableMessage(folders.programFolder());
}

bool copyProgramFolder(const AppFolders &from, const QString &to, QString &error)
{
    // Refused as well when it already holds a program folder or does not exist.
    if (examineFolder(to) != FolderContents::Empty) {
        error = QStringLiteral("Mapa nije prazna: ") + native(to);
        return false;
    }
    const QString staging = to + QLatin1Char('/') + kStagingName;
    // Creating the staging folder also tests that `to` can be written.
    if (!QDir().mkdir(staging)) {
        error = QStringLiteral("U mapu nije moguće pisati: ") + native(to);
        return false;
    }
    const QStringList sources = from.sharedPaths();
    // The same composition under another program folder gives each source its staged place at the
    // same index.
    const QStringList staged = AppFolders({}, staging).sharedPaths();
    const QStringList skipped{QLatin1String(kWorkFolderName), QFileInfo(from.lockFolder()).fileName()};
    bool copied = true;
    for (qsizetype i = 0; copied && i < sources.size(); ++i)
        copied = copyEntry(sources.at(i), staged.at(i), skipped, error);
    // Nothing is moved unless every part was copied. With the data folder moved last,
    // holdsProgramFolder sees a program folder only once the template folder is already there.
    copied = copied && moveIntoPlace(staged, AppFolders({}, to).sharedPaths(), error);
    removeFolderTree(staging);
    syncFolderOf(AppFolders({}, to).dataFolder());
    // The user knows the folder chosen, not the one the copy was staged in.
    error.replace(native(staging), native(to));
    return copied;
}
