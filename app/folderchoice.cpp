/*
 * Lets the user move the program onto another data folder, and decides what happens by what that
 * folder holds: a folder with program data is joined, an empty one first receives a copy of the
 * current data, and anything else is refused. chooseProgramFolder returns nullopt whenever nothing
 * changes, after showing why. On success it saves the choice and returns the folders to restart
 * on. settleBook is called only after the user agrees and before any copy or save.
 * waitForProgramFolder loops at start until the folder is reachable, reusing chooseProgramFolder
 * when the user wants another folder.
 */
#include "folderchoice.h"

#include "messages.h"
#include "programfolder.h"
#include "savedialog.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool sameFolder(const QString &one, const QString &other)
{
    // Resolving symbolic links and "." or ".." parts lets two spellings of one folder count as the
    // same.
    return QFileInfo(one).canonicalFilePath() == QFileInfo(other).canonicalFilePath();
}

const QString kRestartNote = QStringLiteral("Prozori programa zatvorit će se i ponovno otvoriti s tim podacima.");

bool copyCurrentData(QWidget *parent, const AppFolders &current, const QString &folder)
{
    // The wait cursor covers only the copy and is restored before any error box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool copied = copyProgramFolder(current, folder, error);
    QApplication::restoreOverrideCursor();
    if (!copied)
        showError(parent, QStringLiteral("Podaci nisu kopirani u mapu %1.\n%2\nProgram i dalje radi s mapom %3.")
                              .arg(native(folder), error, native(current.programFolder())));
    // False leaves the caller on the current folder, with the error already shown.
    return copied;
}

} // namespace

std::optional<AppFolders> chooseProgramFolder(QWidget *parent, const AppFolders &current,
                                              const std::function<bool()> &settleBook)
{
    const QString folder = askFolderPath(parent, QStringLiteral("Mapa s podacima"), current.programFolder(),
                                         QStringLiteral("dlg_mapa_s_podacima"));
    if (folder.isEmpty())
        return std::nullopt;
    // Choosing the folder already in use changes nothing, so there is nothing to restart.
    if (sameFolder(folder, current.programFolder())) {
        showMessage(parent, QStringLiteral("Program već radi s podacima u mapi %1.").arg(native(folder)));
        return std::nullopt;
    }
    switch (examineFolder(folder)) {
    case FolderContents::ProgramFolder:
        // Short-circuit order: the book is settled only after a yes, and a false from settleBook
        // cancels with nothing changed.
        if (!askYesNo(parent, QStringLiteral("U mapi %1 su podaci programa.\nRaditi s njima? %2")
                                  .arg(native(folder), kRestartNote))
            || !settleBook())
            return std::nullopt;
        break;
    case FolderContents::Empty:
        // The current data must be reachable to be copied, so this is checked before the user is
        // asked anything.
        if (!programFolderAvailable(current)) {
            showMessage(parent, unavailableMessage(current.programFolder())
                                    + QStringLiteral("\nSadašnji podaci ne mogu se kopirati u praznu mapu %1.")
                                          .arg(native(folder)));
            return std::nullopt;
        }
        // The order is ask, settle the book, then copy; a failed copy has shown its own error.
        if (!askYesNo(parent, QStringLiteral("Mapa %1 je prazna.\nKopirati u nju sadašnje podatke (društva, knjige, "
                                             "popise i arhive) i dalje raditi s njom? %2")
                                  .arg(native(folder), kRestartNote))
            || !settleBook() || !copyCurrentData(parent, current, folder))
            return std::nullopt;
        break;
    case FolderContents::Other:
        showMessage(parent, QStringLiteral("U mapi %1 nema podataka programa, a nije ni prazna.\nOdaberite mapu u "
                                           "kojoj su podaci programa (s mapama Data i kng) ili praznu mapu u koju će "
                                           "se kopirati sadašnji podaci.")
                                .arg(native(folder)));
        return std::nullopt;
    }
    // The choice must be kept in the settings before the restart, otherwise the switch is
    // abandoned; this can happen after the copy has been made.
    if (!saveProgramFolderChoice(current, folder)) {
        showError(parent, QStringLiteral("Cannot Create ") + native(current.settingsPath()));
        return std::nullopt;
    }
    return withProgramFolder(current, folder);
}

std::optional<AppFolders> waitForProgramFolder(const AppFolders &folders)
{
    // The copy is replaced whenever the user picks another folder, so the next loop test checks
    // the new one.
    AppFolders waited = folders;
    while (!programFolderAvailable(waited)) {
        // The answer is the index of the pressed button: 0 retries, 1 picks another folder, and
        // any other value ends the program.
        const qsizetype answer = askAmong(nullptr, QMessageBox::Warning,
                                          unavailableMessage(waited.programFolder())
                                              + QStringLiteral("\nProvjerite je li mrežni disk priključen i poslužitelj uključen."),
                                          {{QStringLiteral("Pokušaj ponovno"), QMessageBox::AcceptRole},
                                           {QStringLiteral("Odaberi drugu mapu..."), QMessageBox::ActionRole},
                                           {QStringLiteral("Zatvori program"), QMessageBox::RejectRole}});
        if (answer == 1) {
            // There is no parent window yet, and the settle step always agrees. A refused or
            // cancelled choice keeps the old folders and the loop tests them again.
            if (const std::optional<AppFolders> chosen = chooseProgramFolder(nullptr, waited, [] { return true; }))
                waited = *chosen;
        } else if (answer != 0) {
            return std::nullopt;
        }
    }
    return waited;
}
