#include "exitarchive.h"

#include "archivecheck.h"
#include "archiveslots.h"
#include "paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <numeric>

namespace {

const QString kRunningKey = QStringLiteral("Arhiva/u_tijeku");
const QString kFailedWhenKey = QStringLiteral("Arhiva/neuspjeh_vrijeme");
const QString kFailedCauseKey = QStringLiteral("Arhiva/neuspjeh_uzrok");

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// By last write, newest first; a slot read back whole when it was written
// may have been damaged since.
int newestWholeSlot(const AppFolders &folders)
{
    std::array<int, kSlotCount> order{};
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&folders](int a, int b) {
        return GetFileDateTime(folders.archiveSlotPath(a)) > GetFileDateTime(folders.archiveSlotPath(b));
    });
    for (int slot : order)
        if (QFileInfo::exists(folders.archiveSlotPath(slot))
            && checkArchive(folders.archiveSlotPath(slot)).status == ArchiveCheck::Status::Whole)
            return slot;
    return 0;
}

} // namespace

void noteExitArchiveStarted(const AppFolders &folders)
{
    QSettings(folders.exitArchiveNotesPath(), QSettings::IniFormat).setValue(kRunningKey, now());
}

void noteExitArchiveEnded(const AppFolders &folders, const QString &cause)
{
    QSettings settings(folders.exitArchiveNotesPath(), QSettings::IniFormat);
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
    const bool cutShort = settings.contains(kRunningKey);
    if (!cutShort && !settings.contains(kFailedCauseKey))
        return std::nullopt;
    const ExitArchiveFailure failure{
        .when = QDateTime::fromString(settings.value(cutShort ? kRunningKey : kFailedWhenKey).toString(), Qt::ISODate),
        .cause = cutShort ? QString() : settings.value(kFailedCauseKey).toString(),
    };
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
    if (const int slot = newestWholeSlot(folders))
        text += QStringLiteral("Najnovija ispravna arhiva je %1 od %2")
                    .arg(QFileInfo(folders.archiveSlotPath(slot)).fileName(),
                         GetFileDateTime(folders.archiveSlotPath(slot)).toString(QStringLiteral("dd.MM.yyyy.")));
    else
        text += QStringLiteral("Nema nijedne ispravne arhive.");
    text += QStringLiteral("\nArhiviranje se ponovno pokušava pri svakom zatvaranju programa.");
    return text;
}
