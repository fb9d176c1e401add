/*
 * Makes, prunes and reports the dated copy of the exit archive that is kept in a second folder.
 * copyOnExit reads the chosen folder and its disk root from the settings file and marks a copy as
 * running. It then runs copyToSecondPlace on a detached thread under a time limit and hands the
 * result to remember, which stores the newest copy's date and either clears or records the
 * failure. The keys of one settings group are the only state these functions share: the dialog
 * reads the folder and the newest date, and the next start takes the failure note once. Copies
 * carry an identity and a date in their file names, so several computers can share one folder.
 */
#include "secondcopy.h"

#include "archivecheck.h"
#include "paths.h"
#include "workstation.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <future>
#include <memory>
#include <thread>

namespace {

// Every key lives in this one group of the settings file; forgetSecondCopyNotes clears all of them
// except the folder and its disk root.
const QString kGroup = QStringLiteral("DrugaKopija/");
const QString kFolderKey = kGroup + QStringLiteral("mapa");
const QString kDiskRootKey = kGroup + QStringLiteral("disk");
const QString kNewestKey = kGroup + QStringLiteral("najnovija");
const QString kFailedWhenKey = kGroup + QStringLiteral("neuspjeh_vrijeme");
const QString kFailedFolderKey = kGroup + QStringLiteral("neuspjeh_mapa");
const QString kFailedCauseKey = kGroup + QStringLiteral("neuspjeh_uzrok");
const QString kIdentityKey = kGroup + QStringLiteral("oznaka");
// Set before a copy starts and removed by remember; if it is still there at the next start, the
// program ended during the copy.
const QString kRunningKey = kGroup + QStringLiteral("u_tijeku");

// One hour. A temporary file younger than this may belong to a copy that another computer is still
// writing.
constexpr int kLeftTemporaryAgeSeconds = 3600;

struct DatedCopy {
    QDate day;
    QString name;
};

// This identity's copies, newest first.
QList<DatedCopy> datedCopies(const QDir &folder, const QString &identity)
{
    // The identity is escaped so its characters match literally. The case-insensitive match also
    // accepts names whose identity or extension differ only in case.
    const QRegularExpression copyName(QStringLiteral("^nadzorne_knjige_") + QRegularExpression::escape(identity)
                                          + QStringLiteral("_(\\d{4}-\\d{2}-\\d{2})\\.fxc$"),
                                      QRegularExpression::CaseInsensitiveOption);
    QList<DatedCopy> copies;
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = copyName.match(name);
        // A name that matches but carries an impossible date such as 2026-02-30 gives an invalid
        // QDate, so it is left out here and is never pruned.
        const QDate day = match.hasMatch() ? QDate::fromString(match.captured(1), Qt::ISODate) : QDate();
        if (day.isValid())
            copies.append({.day = day, .name = name});
    }
    // Sorting by day alone puts the newest date first, which is the order removeOlderCopies counts
    // in.
    std::sort(copies.begin(), copies.end(), [](const DatedCopy &a, const DatedCopy &b) { return a.day > b.day; });
    return copies;
}

// The copy just written counts first, whatever the dates of the others (a
// clock set wrong leaves copies dated in the future).
void removeOlderCopies(const QDir &folder, const QList<DatedCopy> &newestFirst, const QString &justWritten)
{
    // Starts at 1 because the copy just written is counted before the loop. With kSecondCopyDays
    // at 30, the first 29 other copies in newest-first order stay and every later one is removed,
    // which leaves 30 in all.
    qsizetype kept = 1;
    for (const DatedCopy &copy : newestFirst) {
        if (copy.name == justWritten)
            continue;
        if (kept < kSecondCopyDays)
            ++kept;
        else
            QFile::remove(folder.filePath(copy.name));
    }
}

bool readsBackWhole(const QString &copy)
{
    // isFile is checked first, so a missing copy counts as not whole without calling checkArchive.
    return QFileInfo(copy).isFile() && checkArchive(copy).status == ArchiveCheck::Status::Whole;
}

// Another computer may be writing its copy into the same network folder now.
void removeLeftTemporaries(const QDir &folder)
{
    // Matches a copy's name of any identity, or of none, followed by a dot and six letters or
    // digits. Hidden files are listed as well.
    static const QRegularExpression leftBehind(
        QStringLiteral("^nadzorne_knjige_([A-Za-z0-9-]+_)?\\d{4}-\\d{2}-\\d{2}\\.fxc\\.[A-Za-z0-9]{6}$"));
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-kLeftTemporaryAgeSeconds);
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (leftBehind.match(file.fileName()).hasMatch() && file.lastModified() < longAgo)
            QFile::remove(file.filePath());
}

QString causeOf(const DiskError &error)
{
    switch (error.code) {
    // ENOENT, ENODEV and ETIMEDOUT are the codes this file sets itself, so each gets its own
    // wording; any other code is described by diskCause.
    case ENOENT:
        return QStringLiteral("Mapa ne postoji ili nije priključena");
    case ENODEV:
        return QStringLiteral("Mapa više nije na disku na kojem je bila kad je odabrana (USB stick ili mrežni disk nije "
                              "priključen)");
    case ETIMEDOUT:
        // The message names kSecondCopyTimeLimit in whole seconds.
        return QStringLiteral("Mapa nije odgovorila u %1 sekundi").arg(kSecondCopyTimeLimit.count());
    default:
        return diskCause(error);
    }
}

QString croatianDate(const QDate &day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy."));
}

void remember(const AppFolders &folders, const QString &folder, const SecondCopyResult &result, const QString &cause)
{
    // newest is written when it is known. When the folder was listed and held no copy, the stored
    // date is removed. When the folder could not be listed (missing, wrong disk, timed out), the
    // previous date is kept, because nothing new is known.
    QSettings settings(folders.settingsPath(), QSettings::IniFormat);
    if (result.newest.isValid())
        settings.setValue(kNewestKey, result.newest.toString(Qt::ISODate));
    else if (result.folderRead)
        settings.remove(kNewestKey);
    // The running mark goes in every case, so only a process that ends before this point leaves it
    // for the next start.
    settings.remove(kRunningKey);
    if (result.made) {
        settings.remove(kFailedWhenKey);
        settings.remove(kFailedFolderKey);
        settings.remove(kFailedCauseKey);
        return;
    }
    // A failed attempt overwrites any earlier failure note, so the next start reports only the
    // latest one.
    settings.setValue(kFailedWhenKey, QDateTime::currentDateTime().toString(Qt::ISODate));
    settings.setValue(kFailedFolderKey, folder);
    settings.setValue(kFailedCauseKey, cause);
}

} // namespace

QString secondPlaceIdentity(const AppFolders &folders)
{
    QSettings settings(folders.settingsPath(), QSettings::IniFormat);
    const QString kept = settings.value(kIdentityKey).toString();
    // A stored identity is reused only if it still has the shape this function makes; a missing or
    // edited value gets a new one.
    static const QRegularExpression wellFormed(QStringLiteral("^[A-Za-z0-9-]{1,40}$"));
    if (wellFormed.match(kept).hasMatch())
        return kept;
    // The computer's name is cut to 24 characters, and then everything except ASCII letters,
    // digits and hyphens is dropped.
    QString computer = thisComputer().left(24);
    computer.removeIf([](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-'); });
    // The random part is a number below 0x1000000 written as six hex digits padded with zeros, so
    // 0xabc gives 000abc. The result has at most 24 + 1 + 6 = 31 characters, so it always passes
    // wellFormed on later calls.
    const QString identity = (computer.isEmpty() ? QStringLiteral("racunalo") : computer) + QLatin1Char('-')
                             + QString::number(QRandomGenerator::global()->bounded(0x1000000), 16).rightJustified(6, u'0');
    // It is stored at once, so every later copy from this settings file carries the same identity.
    settings.setValue(kIdentityKey, identity);
    return identity;
}

QString secondCopyName(const QString &identity, const QDate &day)
{
    return QStringLiteral("nadzorne_knjige_") + identity + QLatin1Char('_') + day.toString(Qt::ISODate)
           + QStringLiteral(".fxc");
}

SecondCopyResult copyToSecondPlace(const QString &archive, const QString &folder, const QString &diskRoot,
                                   const QString &identity, const QDate &today)
{
    SecondCopyResult result;
    const QDir place(folder);
    // A missing folder returns before anything is listed. folderRead stays false, so remember
    // keeps the newest date it had.
    if (!QFileInfo(folder).isDir()) {
        result.error = {.code = ENOENT, .text = QDir::toNativeSeparators(folder)};
        return result;
    }
    // An empty diskRoot skips this check. If the folder's file system root differs from the one
    // stored when it was chosen, the folder is taken as a mount point whose stick or share is
    // gone, and nothing is written onto the disk beneath it.
    if (!diskRoot.isEmpty() && QStorageInfo(folder).rootPath() != diskRoot) {
        result.error = {.code = ENODEV, .text = QDir::toNativeSeparators(folder)};
        return result;
    }
    // Temporaries left by earlier killed attempts are cleared before writing, so they do not pile
    // up.
    removeLeftTemporaries(place);
    const QString name = secondCopyName(identity, today);
    result.made = copyArchive(archive, place.filePath(name), true, result.error);
    if (result.made) {
        // Pruning runs before the read-back check. The day's name is passed in, so that copy stays
        // however the others are dated.
        removeOlderCopies(place, datedCopies(place, identity), name);
        // Even when copyArchive succeeded, a copy that does not read back whole turns made false,
        // with EIO naming the file.
        result.made = readsBackWhole(place.filePath(name));
        if (!result.made)
            result.error = {.code = EIO, .text = QDir::toNativeSeparators(place.filePath(name))};
    }
    // The folder is listed again after every attempt that got past the checks, failed copies
    // included, so newest reflects what is really there.
    const QList<DatedCopy> copies = datedCopies(place, identity);
    result.folderRead = true;
    result.newest = copies.isEmpty() ? QDate() : copies.first().day;
    return result;
}

SecondCopyResult withinTimeLimit(std::function<SecondCopyResult()> work, std::chrono::milliseconds limit)
{
    // The task is shared with the thread, so it stays alive when this function returns on timeout.
    // A future from packaged_task does not block in its destructor, unlike one from std::async.
    auto task = std::make_shared<std::packaged_task<SecondCopyResult()>>(std::move(work));
    std::future<SecondCopyResult> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(limit) == std::future_status::ready)
        return result.get();
    // A timed-out result has made and folderRead both false, so remember records ETIMEDOUT and
    // keeps the previous newest date.
    return {.error = {.code = ETIMEDOUT, .text = QStringLiteral("timed out")}};
}

QString secondPlaceProblem(const QString &folder)
{
    // QTemporaryFile replaces the six X's with a unique part and removes the file when probe goes
    // out of scope, so a successful probe leaves nothing behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("nadzorne_knjige_proba.XXXXXX")));
    // errno is cleared so a stale value from an earlier call is not reported; if open fails
    // without setting it, EACCES is used.
    errno = 0;
    if (probe.open())
        return {};
    const int code = errno != 0 ? errno : EACCES;
    return QStringLiteral("U mapu %1 nije moguće spremati kopije: %2.\nOdaberite drugu mapu.")
        .arg(QDir::toNativeSeparators(folder), diskCause({.code = code, .text = {}}));
}

bool onDataDisk(const AppFolders &folders, const QString &folder)
{
    const QStorageInfo data(folders.dataFolder());
    const QStorageInfo place(folder);
    // Both infos must be valid, so an unknown volume is never taken for the data disk.
    return data.isValid() && place.isValid() && data.device() == place.device() && data.rootPath() == place.rootPath();
}

QString secondPlaceFolder(const AppFolders &folders)
{
    return QSettings(folders.settingsPath(), QSettings::IniFormat).value(kFolderKey).toString();
}

bool setSecondPlaceFolder(const AppFolders &folders, const QString &folder)
{
    // QSettings replaces the file through a temporary one, never in place.
    QSettings settings(folders.settingsPath(), QSettings::IniFormat);
    // The stored newest date describes the old folder, so it is dropped when the folder changes.
    // Setting the same folder again keeps it.
    if (settings.value(kFolderKey).toString() != folder)
        settings.remove(kNewestKey);
    if (folder.isEmpty()) {
        settings.remove(kFolderKey);
        settings.remove(kDiskRootKey);
    } else {
        settings.setValue(kFolderKey, folder);
        // The root is stored so that copyToSecondPlace can later tell when the folder's stick or
        // share is no longer mounted.
        settings.setValue(kDiskRootKey, QStorageInfo(folder).rootPath());
    }
    // sync writes the file now, so status shows whether the write failed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QDate newestSecondCopy(const AppFolders &folders)
{
    return QDate::fromString(QSettings(folders.settingsPath(), QSettings::IniFormat).value(kNewestKey).toString(),
                             Qt::ISODate);
}

void copyOnExit(const AppFolders &folders, int slot, const QDate &today, std::chrono::milliseconds limit)
{
    const QString folder = secondPlaceFolder(folders);
    if (folder.isEmpty())
        return;
    if (slot == 0) {
        // The empty result goes to remember with made and folderRead false. A failure with this
        // cause is recorded, and the newest date stays.
        remember(folders, folder, {}, QStringLiteral("Arhiva pri zatvaranju nije zapisana, pa nije bilo što kopirati"));
        return;
    }
    const QString archive = folders.archiveSlotPath(slot);
    const QString identity = secondPlaceIdentity(folders);
    QString diskRoot;
    {   // Until remember() clears it, the next start knows this copy was cut short.
        // The block closes this QSettings before the copy starts, so the running mark is on disk
        // even if the copy hangs or the process is killed.
        QSettings settings(folders.settingsPath(), QSettings::IniFormat);
        diskRoot = settings.value(kDiskRootKey).toString();
        settings.setValue(kRunningKey, QDateTime::currentDateTime().toString(Qt::ISODate));
    }
    // Everything is captured by value, because the worker thread may outlive this call when the
    // limit is reached.
    const SecondCopyResult result = withinTimeLimit(
        [archive, folder, diskRoot, identity, today] {
            return copyToSecondPlace(archive, folder, diskRoot, identity, today);
        },
        limit);
    remember(folders, folder, result, causeOf(result.error));
}

void forgetSecondCopyNotes(const AppFolders &folders)
{
    QSettings settings(folders.settingsPath(), QSettings::IniFormat);
    // The folder and its disk root stay, so copies go on into the same place. The identity goes,
    // so the next copy makes a new one for this computer.
    for (const QString &key : {kNewestKey, kFailedWhenKey, kFailedFolderKey, kFailedCauseKey, kIdentityKey, kRunningKey})
        settings.remove(key);
}

std::optional<SecondCopyFailure> takeSecondCopyFailure(const AppFolders &folders)
{
    QSettings settings(folders.settingsPath(), QSettings::IniFormat);
    // A leftover running mark means the last copy never reached remember. It outranks any stored
    // failure, whose time and cause belong to an earlier attempt.
    const bool killed = settings.contains(kRunningKey);
    if (!settings.contains(kFailedCauseKey) && !killed)
        return std::nullopt;
    SecondCopyFailure failure{
        .when = QDateTime::fromString(settings.value(killed ? kRunningKey : kFailedWhenKey).toString(), Qt::ISODate),
        .folder = killed ? settings.value(kFolderKey).toString() : settings.value(kFailedFolderKey).toString(),
        .cause = killed ? QStringLiteral("Program je prekinut dok je spremao kopiju")
                        : settings.value(kFailedCauseKey).toString(),
        .newest = QDate::fromString(settings.value(kNewestKey).toString(), Qt::ISODate),
        .identity = settings.value(kIdentityKey).toString(),
    };
    // Only the failure notes and the running mark are removed; newest and identity stay for later
    // copies and for the dialog.
    settings.remove(kRunningKey);
    settings.remove(kFailedWhenKey);
    settings.remove(kFailedFolderKey);
    settings.remove(kFailedCauseKey);
    return failure;
}

QString secondCopyFailureMessage(const SecondCopyFailure &failure)
{
    QString text = QStringLiteral("Pri posljednjem zatvaranju programa (%1 u %2) kopija arhive nije spremljena u drugu "
                                  "mapu:\n%3\nUzrok: %4.\n")
                       .arg(croatianDate(failure.when.date()), failure.when.time().toString(QStringLiteral("HH:mm")),
                            QDir::toNativeSeparators(failure.folder), failure.cause);
    // The newest copy's file name is rebuilt from the stored identity and date, so the message can
    // name the file to look for.
    if (failure.newest.isValid())
        text += QStringLiteral("Najnovija kopija u toj mapi je od %1 (%2).")
                    .arg(croatianDate(failure.newest), secondCopyName(failure.identity, failure.newest));
    else
        text += QStringLiteral("U toj mapi nema nijedne kopije.");
    text += QStringLiteral("\nKopija se ponovno pokušava pri svakom zatvaranju programa.");
    return text;
}
