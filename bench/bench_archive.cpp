// Archives a data folder of 400 books (about 40 MB) the way an exit does,
// and zip -1 of the same folder in the same run, interleaved; copies the
// archive to a second place as an exit does, against a bare file copy,
// interleaved; then restores the folder from the archive. Prints the medians
// and the ratios.

#include "cellfile.h"
#include "goodsbook.h"
#include "paths.h"
#include "restore.h"
#include "secondcopy.h"
#include "textgrid.h"
#include "timing.h"
#include "zipwriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// 400 books of 337 entries each give the data folder the benchmark's size.
constexpr int kBooks = 400;
constexpr int kEntriesPerBook = 337;

qint64 makeDataFolder(const QString &dataFolder)
{
    QDir().mkpath(dataFolder);
    TextGrid book(64);
    fillGoodsBook(book, kEntriesPerBook);
    QString error;
    const QString first = dataFolder + "/100_2012_roba_uvoz_v_10.txt";
    if (!saveCellFile(book, first, error))
        qFatal("%s", qPrintable(error));
    for (int i = 1; i < kBooks; ++i)
        QFile::copy(first, dataFolder + QStringLiteral("/%1_%2_roba_uvoz_v_10.txt").arg(100 + i % 40).arg(2000 + i / 40));
    qint64 size = 0;
    // Only the folder's top level is counted, which is where every book was written.
    QDirIterator files(dataFolder, QDir::Files);
    while (files.hasNext()) {
        files.next();
        size += files.fileInfo().size();
    }
    return size;
}

double archiveMs(const AppFolders &folders)
{
    const QString slot = folders.archiveSlotPath(1);
    // The old slot is removed outside the timed part, so each timed run starts with no slot 1.
    QFile::remove(slot);
    return timeMs([&] {
        DiskError error;
        if (writeArchive(folders.dataFolder(), slot, nullptr, error) != ArchiveOutcome::Written)
            qFatal("%s", qPrintable(error.text));
    });
}

double zipMs(const QString &zipProgram, const AppFolders &folders)
{
    const QString target = folders.archiveFolder() + "/zip_1.zip";
    // Removed first, so zip builds a new archive rather than updating one left by the previous
    // run.
    QFile::remove(target);
    return timeMs([&] {
        QProcess zip;
        zip.setWorkingDirectory(folders.dataFolder());
        // "-1" is zip's fastest deflate level, matching writeArchive's level. "." with the data
        // folder as working directory makes the entry names relative. The target lies in the
        // archive folder, so zip never packs its own output.
        zip.start(zipProgram, {"-1", "-r", "-q", target, "."});
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0)
            qFatal("zip failed");
    });
}

double secondCopyMs(const AppFolders &folders, const QString &place)
{
    return timeMs([&] {
        const SecondCopyResult result =
            copyToSecondPlace(folders.archiveSlotPath(1), place, {}, QStringLiteral("bench"), QDate(2026, 12, 13));
        if (!result.made)
            qFatal("%s", qPrintable(result.error.text));
    });
}

double fileCopyMs(const AppFolders &folders, const QString &place)
{
    const QString target = place + "/bare_copy.fxc";
    return timeMs([&] {
        // QFile::copy does not overwrite, so the previous copy has to go first in every run.
        QFile::remove(target);
        if (!QFile::copy(folders.archiveSlotPath(1), target))
            qFatal("copy failed");
    });
}

double restoreMs(const AppFolders &folders)
{
    return timeMs([&] {
        const RestoreOutcome outcome = SigurKopZamijeni(folders, folders.archiveSlotPath(1), nullptr);
        // Every one of the 400 books must come back for a run to count.
        if (outcome.status != RestoreOutcome::Status::Restored || outcome.restored != kBooks)
            qFatal("restore failed: %s", qPrintable(outcome.error.text));
    });
}

} // namespace

int main()
{
    QTemporaryDir home;
    const AppFolders folders(home.path());
    QDir().mkpath(folders.archiveFolder());
    const qint64 size = makeDataFolder(folders.dataFolder());
    printFigure("archive_data_folder_size", static_cast<double>(size) / 1e6, "MB", 1);

    const QString zipProgram = QStandardPaths::findExecutable("zip");
    constexpr int kRuns = 7;
    // Untimed warm-up runs keep first-run cache effects out of the medians.
    archiveMs(folders);
    if (!zipProgram.isEmpty())
        zipMs(zipProgram, folders);
    std::vector<double> ours, theirs;
    // Alternating the two tools in each round lets drift in disk or cache load fall on both sides
    // alike.
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(archiveMs(folders));
        if (!zipProgram.isEmpty())
            theirs.push_back(zipMs(zipProgram, folders));
    }
    printFigure("archive_40mb", median(ours), "ms");
    if (zipProgram.isEmpty()) {
        std::printf("zip_1_40mb: zip is not installed, no baseline and no ratio\n");
    } else {
        printFigure("zip_1_40mb", median(theirs), "ms");
        printFigure("archive_ratio", median(ours) / median(theirs), "", 2);
    }

    // Slot 1 is written once more, untimed, so the copy rounds read an archive written by
    // writeArchive.
    archiveMs(folders);
    const QString place = home.path() + "/stick";
    QDir().mkpath(place);
    std::vector<double> copies, bareCopies;
    for (int run = 0; run < kRuns; ++run) {
        copies.push_back(secondCopyMs(folders, place));
        bareCopies.push_back(fileCopyMs(folders, place));
    }
    printFigure("second_copy_40mb", median(copies), "ms");
    printFigure("file_copy_40mb", median(bareCopies), "ms");
    printFigure("second_copy_ratio", median(copies) / median(bareCopies), "", 2);

    // Restore runs last, after the copy rounds, and each run reads slot 1.
    printFigure("restore_40mb", medianMs([&] { return restoreMs(folders); }), "ms");
    return 0;
}
