/*
 * Prepares a program folder at start-up: makes its folders and copies in shipped templates and
 * report layouts that are missing. An existing file is replaced only when its name and SHA-256
 * match an entry of kEarlierLayouts. Each file is read whole and written with saveFileAtomically.
 */
#include "provisioning.h"

#include "filewrite.h"
#include "paths.h"
#include "programfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

// Report layouts as earlier versions shipped them (SHA-256 of their bytes).
// A layout still exactly so was never changed by its user: it is brought up
// to date, as a package upgrade replaces an unchanged file.
struct EarlierLayout {
    const char *name;
    // Lowercase hexadecimal, compared with the lowercase output of toHex.
    const char *sha256;
};

// A name may appear more than once, once for each earlier shipped form.
constexpr EarlierLayout kEarlierLayouts[] = {
    {.name = "vrt_00.rtm", .sha256 = "c9f94ca4b4ad394db487ef41c06f91c18bd51fefa5a9ed9d5d02673c00eae91c"},
    {.name = "vrt_00.rtm", .sha256 = "9f60924d436abfefdf1f3e4096094ffc31f2ae447f8eefabdb3c0d772a6dd1cb"},
    {.name = "hrz_00.rtm", .sha256 = "0ca8e345c64fb0db556bc996663fd8e2a689af6c67dc9fb552de30f5c35f7f52"},
    {.name = "rcn_00.rtm", .sha256 = "52c5010c8bd21401fe8771dc520acebef14370103536a3990331d009390b1e87"},
};

bool isEarlierShippedLayout(const QString &name, const QString &path)
{
    QFile file(path);
    // An existing file that cannot be read is taken as changed by its user and kept.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    for (const EarlierLayout &layout : kEarlierLayouts)
        if (name == QLatin1String(layout.name) && hash == layout.sha256)
            return true;
    return false;
}

bool copyMissingFiles(const QString &fromFolder, const QString &toFolder, QString &error)
{
    const QDir from(fromFolder);
    // Only plain, non-hidden files of the shipped folder, in name order; subfolders are not
    // copied.
    for (const QString &name : from.entryList(QDir::Files, QDir::Name)) {
        const QString target = toFolder + QLatin1Char('/') + name;
        if (QFile::exists(target) && !isEarlierShippedLayout(name, target))
            continue;
        QByteArray bytes;
        // The first failure stops the copy, and files copied before it stay.
        if (!readWholeFile(from.filePath(name), bytes, error)
            || !saveFileAtomically(target, bytes, error))
            return false;
    }
    return true;
}

} // namespace

bool provisionProgramFolder(const AppFolders &folders, QString &error, const QString &shippedRoot)
{
    if (folders.appData().isEmpty())
        return true; // nowhere to put it; the entry window reports the missing folder
    // This check comes before any mkpath, so a share that is not mounted is never made anew as an
    // empty tree.
    if (!programFolderAvailable(folders)) {
        error = unavailableMessage(folders.programFolder());
        return false;
    }

    // mkpath also succeeds for a folder that exists. When the program folder is the local one, the
    // first two entries are the same folder.
    for (const QString &folder : {folders.localFolder(), folders.programFolder(), folders.dataFolder(),
                                  folders.templateFolder(), folders.reportFolder(),
                                  folders.archiveFolder()}) {
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("Mapu nije moguće stvoriti: ") + QDir::toNativeSeparators(folder);
            return false;
        }
    }
    // The && runs the layouts only when every template was copied. The default shippedRoot is a Qt
    // resource path.
    return copyMissingFiles(shippedRoot + QStringLiteral("/kng"), folders.templateFolder(), error)
           && copyMissingFiles(shippedRoot + QStringLiteral("/rtm"), folders.reportFolder(), error);
}
