#include "secondcopy.h"

#include "paths.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

const QString kGroup = QStringLiteral("DrugaKopija/");
const QString kFolderKey = kGroup + QStringLiteral("mapa");
const QString kDiskRootKey = kGroup + QStringLiteral("disk");
const QString kNewestKey = kGroup + QStringLiteral("najnovija");
const QString kFailedWhenKey = kGroup + QStringLiteral("neuspjeh_vrijeme");
const QString kFailedFolderKey = kGroup + QStringLiteral("neuspjeh_mapa");
const QString kFailedCauseKey = kGroup + QStringLiteral("neuspjeh_uzrok");

constexpr int kLeftTemporaryAgeSeconds = 3600;

const QRegularExpression &copyName()
{
    static const QRegularExpression name(QStringLiteral("^nadzorne_knjige_(\\d{4}-\\d{2}-\\d{2})\\.fxc$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name;
}

struct DatedCopy {
    QDate day;
    QString name;
};

// Newest first.
QList<DatedCopy> datedCopies(const QDir &folder)
{
    QList<DatedCopy> copies;
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = copyName().match(name);
        const QDate day = match.hasMatch() ? QDate::fromString(match.captured(1), Qt::ISODate) : QDate();
        if (day.isValid())
            copies.append({.day = day, .name = name});
    }
    std::sort(copies.begin(), copies.end(), [](const DatedCopy &a, const DatedCopy &b) { return a.day > b.day; });
    return copies;
}

void removeOlderCopies(const QDir &folder, const QList<DatedCopy> &newestFirst)
{
    for (qsizetype at = kSecondCopyDays; at < newestFirst.size(); ++at)
        QFile::remove(folder.filePath(newestFirst[at].name));
}

// Another computer may be writing its copy into the same network folder now.
void removeLeftTemporaries(const QDir &folder)
{
    static const QRegularExpression leftBehind(
        QStringLiteral("^nadzorne_knjige_\\d{4}-\\d{2}-\\d{2}\\.fxc\\.[A-Za-z0-9]{6}$"));
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-kLeftTemporaryAgeSeconds);
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (leftBehind.match(file.fileName()).hasMatch() && file.lastModified() < longAgo)
            QFile::remove(file.filePath());
}

QString causeOf(const DiskError &error)
{
    switch (error.code) {
    case ENOENT:
        return QStringLiteral("Mapa ne postoji ili nije priključena");
    case ENODEV:
        return QStringLiteral("Mapa više nije na disku na kojem je bila kad je odabrana (USB stick ili mrežni disk nije "
                              "priključen)");
    case ETIMEDOUT:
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
    QSettings settings(folders.settingsPath(), QSettings::IniFormat);
    if (result.newest.isValid())
        settings.setValue(kNewestKey, result.newest.toString(Qt::ISODate));
    else if (result.folderRead)
        settings.remove(kNewestKey);
    if (result.made) {
        settings.remove(kFailedWhenKey);
        settings.remove(kFailedFolderKey);
        settings.remove(kFailedCauseKey);
        return;
    }
    settings.setValue(kFailedWhenKey, QDateTime::currentDateTime().toString(Qt::ISODate));
    settings.setValue(kFailedFolderKey, folder);
    settings.setValue(kFailedCauseKey, cause);
}

} // namespace

QString secondCopyName(const QDate &day)
{
    return QStringLiteral("nadzorne_knjige_") + day.toString(Qt::ISODate) + QStringLiteral(".fxc");
}

SecondCopyResult copyToSecondPlace(const QString &archive, const QString &folder, const QString &diskRoot,
                                   const QDate &today)
{
    SecondCopyResult result;
    const QDir place(folder);
    if (!QFileInfo(folder).isDir()) {
        result.error = {.code = ENOENT, .text = QDir::toNativeSeparators(folder)};
        return result;
    }
    if (!diskRoot.isEmpty() && QStorageInfo(folder).rootPath() != diskRoot) {
        result.error = {.code = ENODEV, .text = QDir::toNativeSeparators(folder)};
        return result;
    }
    removeLeftTemporaries(place);
    result.made = copyArchive(archive, place.filePath(secondCopyName(today)), true, result.error);
    const QList<DatedCopy> copies = datedCopies(place);
    if (result.made)
        removeOlderCopies(place, copies);
    result.folderRead = true;
    result.newest = copies.isEmpty() ? QDate() : copies.first().day;
    return result;
}

SecondCopyResult withinTimeLimit(std::function<SecondCopyResult()> work, std::chrono::milliseconds limit)
{
    auto task = std::make_shared<std::packaged_task<SecondCopyResult()>>(std::move(work));
    std::future<SecondCopyResult> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(limit) == std::future_status::ready)
        return result.get();
    return {.error = {.code = ETIMEDOUT, .text = QStringLiteral("timed out")}};
}

QString secondPlaceProblem(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("nadzorne_knjige_proba.XXXXXX")));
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
    if (settings.value(kFolderKey).toString() != folder)
        settings.remove(kNewestKey);
    if (folder.isEmpty()) {
        settings.remove(kFolderKey);
        settings.remove(kDiskRootKey);
    } else {
        settings.setValue(kFolderKey, folder);
        settings.setValue(kDiskRootKey, QStorageInfo(folder).rootPath());
    }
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
        remember(folders, folder, {}, QStringLiteral("Arhiva pri zatvaranju nije zapisana, pa nije bilo što kopirati"));
        return;
    }
    const QString archive = folders.archiveSlotPath(slot);
    const QString diskRoot = QSettings(folders.settingsPath(), QSettings::IniFormat).value(kDiskRootKey).toString();
    const SecondCopyResult result = withinTimeLimit(
        [archive, folder, diskRoot, today] { return copyToSecondPlace(archive, folder, diskRoot, today); }, limit);
    remember(folders, folder, result, causeOf(result.error));
}

std::optional<SecondCopyFailure> takeSecondCopyFailure(const AppFolders &folders)
{
    QSettings settings(folders.settingsPath(), QSettings::IniFormat);
    if (!settings.contains(kFailedCauseKey))
        return std::nullopt;
    SecondCopyFailure failure{
        .when = QDateTime::fromString(settings.value(kFailedWhenKey).toString(), Qt::ISODate),
        .folder = settings.value(kFailedFolderKey).toString(),
        .cause = settings.value(kFailedCauseKey).toString(),
        .newest = QDate::fromString(settings.value(kNewestKey).toString(), Qt::ISODate),
    };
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
    if (failure.newest.isValid())
        text += QStringLiteral("Najnovija kopija u toj mapi je od %1 (%2).")
                    .arg(croatianDate(failure.newest), secondCopyName(failure.newest));
    else
        text += QStringLiteral("U toj mapi nema nijedne kopije.");
    text += QStringLiteral("\nKopija se ponovno pokušava pri svakom zatvaranju programa.");
    return text;
}
