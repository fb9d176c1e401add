/*
 * Starts the application, then runs the program on one data folder after another. Each pass waits
 * until the folder is reachable, runs the windows until the start window closes, and loops again
 * only when the user chose another folder.
 */
#include "folderchoice.h"
#include "messages.h"
#include "program.h"
#include "programfolder.h"
#include "programlock.h"
#include "startup.h"

#include <QApplication>

namespace {

// One run on one program folder, to its end. The folders to run on next when
// the user chose another program folder.
std::optional<AppFolders> runOn(QApplication &application, const AppFolders &folders, int &exitCode)
{
    // The lock lasts the whole run and is released when runOn returns. A second instance on the
    // same folder gets the message and exit code 1.
    const std::unique_ptr<QLockFile> lock = lockProgramFolder(folders);
    if (!lock) {
        showMessage(nullptr, QStringLiteral("Program je već pokrenut."));
        exitCode = 1;
        return std::nullopt;
    }
    prepareProgramFolder(folders);
    Program program(folders);
    // Queued, so quit runs only after the close handling, including the archive on exit, has
    // returned to the event loop.
    QObject::connect(&program.start, &Tfr_nk::FormClose, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    program.start.show();
    program.archive.settleCutShortRestore();
    program.archive.reportExitArchiveFailure();
    program.archive.reportSecondCopyFailure();
    exitCode = application.exec();
    // The Program is destroyed on return, after its next folders have been copied out.
    return program.nextFolders();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication(application);
    QApplication::setApplicationName(QStringLiteral("Raravazo_Veveve"));
    // Hiding or closing other windows never ends exec; only the start window's FormClose does.
    QApplication::setQuitOnLastWindowClosed(false);

    int exitCode = 0;
    std::optional<AppFolders> folders = findAppFolders(QApplication::arguments());
    // The loop stops when no folders are found, the user quits while waiting, or a run ends
    // without a new folder.
    while (folders && (folders = waitForProgramFolder(*folders)))
        folders = runOn(application, *folders, exitCode);
    // The result is the last run's exit code, 1 after a failed lock, or 0 if nothing ran.
    return exitCode;
}
