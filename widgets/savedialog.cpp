/*
 * File dialogs in Croatian for saving, opening and choosing a folder. askSavePath and askOpenPath
 * start from the same offered folder: the folder of the last accepted save of this run while it
 * still exists, otherwise the documents folder, otherwise home. Only an accepted askSavePath
 * updates that remembered folder; opening a file or choosing a folder leaves it as it was.
 */
#include "savedialog.h"

#include "messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Where the last file was saved this run: the next file most likely goes
// beside it.
QString g_lastFolder;

// Never the program's hidden data folder, where a user does not look.
QString offeredFolder()
{
    // A folder removed since the last save is passed over instead of being offered.
    if (!g_lastFolder.isEmpty() && QFileInfo(g_lastFolder).isDir())
        return g_lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool mayReplace(QWidget *parent, const QString &path)
{
    // The default answer is Ne, so Enter alone never replaces a file.
    return askYesNo(parent, QStringLiteral("Datoteka %1 već postoji. Zamijeniti je?").arg(QDir::toNativeSeparators(path)),
                    AnswerByDefault::No);
}

// Qt's translation leaves these labels as they were, so they are set here.
void setCroatianLabels(QFileDialog &dialog, const QString &acceptText)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Mapa:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Naziv datoteke:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Vrsta datoteke:"));
    dialog.setLabelText(QFileDialog::Accept, acceptText);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Odustani"));
}

} // namespace

QString askSavePath(QWidget *parent, const QString &title, const QString &nameFilter, const QString &suffix,
                    const QString &fileName)
{
    QFileDialog dialog(parent, title, offeredFolder(), nameFilter);
    dialog.setObjectName(QStringLiteral("dlg_spremi"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // With suffix csv, a typed name knjiga comes back as knjiga.csv.
    dialog.setDefaultSuffix(suffix);
    // The question comes in Croatian below.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    setCroatianLabels(dialog, QStringLiteral("Spremi"));
    dialog.selectFile(fileName);
    // A refused replace shows the same dialog again so that another name can be given; cancelling,
    // or accepting with no file, ends the loop with an empty path.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString path = dialog.selectedFiles().constFirst();
        if (!QFileInfo::exists(path) || mayReplace(parent, path)) {
            g_lastFolder = QFileInfo(path).absolutePath();
            return path;
        }
    }
    return {};
}

QString askOpenPath(QWidget *parent, const QString &title, const QString &folder, const QString &nameFilter,
                    const QString &objectName)
{
    const QString start = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : offeredFolder();
    QFileDialog dialog(parent, title, start, nameFilter);
    dialog.setObjectName(objectName);
    dialog.setFileMode(QFileDialog::ExistingFile);
    setCroatianLabels(dialog, QStringLiteral("Otvori"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString askFolderPath(QWidget *parent, const QString &title, const QString &folder, const QString &objectName)
{
    // No fallback here: the folder goes to QFileDialog as it is, even when empty or gone.
    QFileDialog dialog(parent, title, folder);
    dialog.setObjectName(objectName);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    setCroatianLabels(dialog, QStringLiteral("Odaberi"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
