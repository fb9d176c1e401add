/*
 * Judges the entry names of an archive being restored and plans which entries become files and
 * folders in the data folder. judgeEntry splits a name on either slash, drops "." parts and
 * refuses names that lead outside, hold forbidden characters or over-long parts, or begin in a
 * reserved folder. planRestore applies it to each entry, lets the last entry of a path win and
 * drops files whose path a folder needs. The register and program files under the register folder
 * are passed over by the plan; registerEntryProblem checks the register's bytes, and
 * programFilePath tells where a program file goes.
 */
#include "restoreentry.h"

#include "cellfile.h"
#include "paths.h"
#include "textgrid.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace {

// Longer parts fail on every common file system.
constexpr qsizetype kLongestPartBytes = 255;

// The path stays empty, which is why restorablePath gives empty text for any refusal.
EntryVerdict refusedAs(Refusal refusal)
{
    EntryVerdict verdict;
    verdict.refusal = refusal;
    return verdict;
}

bool onlyDotsAndBlanks(const QString &part)
{
    // Catches "..", "..." and " . "; empty parts never get here because the split skips them.
    return std::all_of(part.begin(), part.end(), [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(' '); });
}

bool holdsForbiddenCharacter(const QString &path)
{
    return std::any_of(path.begin(), path.end(), [](QChar c) {
        // Control characters, DEL and the characters Windows forbids in names. The separators are
        // not among them.
        return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral(":*?\"<>|").contains(c);
    });
}

QStringList foldersOf(const QString &path)
{
    QStringList folders;
    // Each slash yields the text before it. Example: "a/b/c.txt" gives "a" and "a/b"; "a/b/" gives
    // the same two.
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0; slash = path.indexOf(QLatin1Char('/'), slash + 1))
        folders << path.left(slash);
    return folders;
}

} // namespace

QString workFolderOf(const QString &dataFolder)
{
    return dataFolder + QLatin1Char('/') + QLatin1String(kWorkFolderName);
}

QString addedFilesEntryName()
{
    return QLatin1String(kWorkFolderName) + QStringLiteral("/dodano_vracanjem.txt");
}

QString registerEntryName()
{
    return QLatin1String(kRegisterFolderName) + QStringLiteral("/nk_drustva_txt.txt");
}

QString programFilePath(const QString &entryName)
{
    const QString folder = QLatin1String(kRegisterFolderName) + QLatin1Char('/');
    // Only entries inside the register folder, other than the register file itself.
    if (!entryName.startsWith(folder) || entryName == registerEntryName())
        return {};
    // The rest is judged as a file path, so backslashes become slashes and a refused name gives
    // empty text.
    const QString path = judgeEntry(entryName.mid(folder.size()), EntryKind::File).path;
    // A mapping sits exactly one folder deep. Example: "Uvoz iz tablice/123/a.json" has two
    // slashes and is kept; "Uvoz iz tablice/a.json" has one and is not.
    const bool mapping = path.startsWith(QStringLiteral("Uvoz iz tablice/")) && path.count(QLatin1Char('/')) == 2
                         && path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
    // The settings name is matched with its case; the .json ending is not.
    return path == QLatin1String("postavke.ini") || mapping ? path : QString();
}

namespace {

constexpr int kRegisterColumns = 5;

// Control characters other than line ends and tabs (and the end-of-file mark
// old editors leave) are no register text.
bool holdsBinary(QByteArrayView bytes)
{
    // 0x1a is let through for the end-of-file mark.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\r' && byte != '\n' && byte != '\t' && byte != 0x1a;
    });
}

// Croatian letters in UTF-8 decode as two Windows-1250 characters each.
bool isUtf8Text(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    // Plain ASCII reads the same in both encodings, so it is not called UTF-8.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    // Any non-ASCII text that decodes without error is taken for UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

} // namespace

QString registerEntryProblem(EntryKind kind, QByteArrayView bytes)
{
    if (kind != EntryKind::File)
        return QStringLiteral("nije obična datoteka");
    // The shift gives whole mebibytes, rounded down: a limit of 4194304 bytes would show 4.
    if (bytes.size() > kLargestRegisterBytes)
        return QStringLiteral("veći je od %1 MB").arg(kLargestRegisterBytes >> 20);
    // The cheap byte checks come before parsing, and only a grid of exactly five columns passes.
    if (holdsBinary(bytes))
        return QStringLiteral("nije tekstna datoteka");
    if (isUtf8Text(bytes))
        return QStringLiteral("zapisan je u kodu UTF-8, a registar se piše u kodnoj stranici Windows-1250");
    TextGrid companies;
    if (!readCellBytes(bytes, companies) || companies.columnCount() != kRegisterColumns)
        return QStringLiteral("nema stupce registra društava");
    return {};
}

QString refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::NotAFile:
        return QStringLiteral("nije obična datoteka ni mapa");
    case Refusal::Outside:
        return QStringLiteral("put vodi izvan mape s knjigama");
    case Refusal::BadName:
        return QStringLiteral("ime ne može biti ime datoteke");
    case Refusal::NameTooLong:
        return QStringLiteral("ime je predugo");
    case Refusal::PathTooLong:
        return QStringLiteral("put kroz mape je predug za ovaj sustav");
    case Refusal::WorkFolder:
        return QStringLiteral("mapa je rezervirana za program");
    case Refusal::SameNameLater:
        return QStringLiteral("kasniji zapis arhive ima isto ime i vraćen je on");
    case Refusal::FolderInTheWay:
        return QStringLiteral("na tom mjestu je mapa");
    case Refusal::FileInTheWay:
        return QStringLiteral("na mjestu njezine mape je datoteka ili veza");
    }
    return {};
}

EntryVerdict judgeEntry(const QString &entryPath, EntryKind kind)
{
    // Anything neither file nor folder, such as a link, is refused first.
    if (kind != EntryKind::File && kind != EntryKind::Folder)
        return refusedAs(Refusal::NotAFile);
    // Absolute paths with either slash and drive-letter paths such as "C:x" are refused as Outside
    // before the character check would call them BadName.
    if (entryPath.isEmpty() || entryPath.startsWith(QLatin1Char('/')) || entryPath.startsWith(QLatin1Char('\\'))
        || (entryPath.size() > 1 && entryPath[1] == QLatin1Char(':')))
        return refusedAs(Refusal::Outside);
    if (holdsForbiddenCharacter(entryPath))
        return refusedAs(Refusal::BadName);
    QStringList kept;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    for (const QString &part : entryPath.split(separators, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (onlyDotsAndBlanks(part))
            return refusedAs(Refusal::Outside);
        // The limit counts UTF-8 bytes: 128 two-byte letters make 256 and are refused.
        if (part.toUtf8().size() > kLongestPartBytes)
            return refusedAs(Refusal::NameTooLong);
        kept << part;
    }
    // Example: "./." keeps nothing and is refused.
    if (kept.isEmpty())
        return refusedAs(Refusal::Outside);
    // Only the first part is compared, without case; a deeper part with a reserved name is
    // allowed.
    if (kept.first().compare(QLatin1String(kWorkFolderName), Qt::CaseInsensitive) == 0
        || kept.first().compare(QLatin1String(kRegisterFolderName), Qt::CaseInsensitive) == 0
        || kept.first().compare(QLatin1String(kLockFolderName), Qt::CaseInsensitive) == 0)
        return refusedAs(Refusal::WorkFolder);
    // The kept parts are joined with '/', so "a\\b" becomes "a/b".
    return {.path = kept.join(QLatin1Char('/'))};
}

QString restorablePath(const QString &entryPath, EntryKind kind)
{
    return judgeEntry(entryPath, kind).path;
}

RestorePlan planRestore(const QList<CheckedEntry> &entries)
{
    RestorePlan plan;
    QHash<QString, int> fileAt;   // path -> place in plan.files
    QSet<QString> neededFolders;
    for (int index = 0; index < entries.size(); ++index) {
        const CheckedEntry &entry = entries[index];
        // These entries are neither planned nor refused.
        if (entry.name == addedFilesEntryName() || entry.name == registerEntryName()
            || !programFilePath(entry.name).isEmpty())
            continue;
        const EntryVerdict verdict =
            entry.nameUnreadable ? refusedAs(Refusal::BadName) : judgeEntry(entry.name, entry.kind);
        if (verdict.refusal != Refusal::None) {
            plan.refused.append({entry.name, verdict.refusal});
            continue;
        }
        // A folder entry needs itself and its parents, a file only its parents. Example: folder
        // "a/b" needs "a" and "a/b", file "a/b" only "a".
        const QStringList folders = entry.kind == EntryKind::Folder ? foldersOf(verdict.path + QLatin1Char('/'))
                                                                    : foldersOf(verdict.path);
        for (const QString &folder : folders)
            neededFolders.insert(folder);
        if (entry.kind != EntryKind::File)
            continue;
        // The later entry wins and keeps the earlier one's place. Example: entries 2 and 7 both
        // "x.txt" leave index 7 in entry 2's slot, and entry 2's name is refused as SameNameLater.
        if (const auto earlier = fileAt.constFind(verdict.path); earlier != fileAt.cend()) {
            PlannedFile &replaced = plan.files[*earlier];
            plan.refused.append({entries[replaced.index].name, Refusal::SameNameLater});
            replaced.index = index;
        } else {
            fileAt.insert(verdict.path, int(plan.files.size()));
            plan.files.append({.index = index, .path = verdict.path});
        }
    }
    // Runs after every entry is seen, since the folder may be needed by an entry that comes later
    // than the file. Paths are compared with their case.
    plan.files.removeIf([&](const PlannedFile &file) {
        if (!neededFolders.contains(file.path))
            return false;
        plan.refused.append({entries[file.index].name, Refusal::FolderInTheWay});
        return true;
    });
    // Only the files that stay planned count towards the size.
    for (const PlannedFile &file : plan.files)
        plan.bytes += entries[file.index].size;
    return plan;
}
