#include "filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    // Qt 6.4's commit renames the file into place even when the buffered
    // bytes could not be written (a full disk): the flush is checked first.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && file.error() == QFileDevice::NoError && file.commit()) {
        syncFolderOf(path);
        return true;
    }
    error = QStringLiteral("Cannot Create ") + QDir::toNativeSeparators(path);
    return false;
}

namespace {

bool syncFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
#else
    // As syncFolderOf(): POSIX only.
    Q_UNUSED(path);
    return true;
#endif
}

} // namespace

bool openFileBeside(const QString &target, QFile &file)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = target + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        file.setFileName(name);
        if (file.open(QIODevice::ReadWrite | QIODevice::NewOnly))
            return true;
        // The caller tells the cause by errno, which the look that follows sets anew.
        const int cause = errno;
        const bool taken = QFileInfo::exists(name);
        errno = cause;
        if (!taken)
            return false;
    }
    return false;
}

bool replaceFileWith(const QString &from, const QString &path)
{
    if (!syncFile(from))
        return false;
    std::error_code failed;
    std::filesystem::rename(from.toStdU16String(), path.toStdU16String(), failed);
    if (failed)
        return false;
    syncFolderOf(path);
    return true;
}

bool syncFolderOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool readWholeFile(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path);
        return false;
    }
    bytes = file.readAll();
    // A read cut short by a failing disk or a server gone away is no content.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Datoteku nije moguće pročitati do kraja: ") + QDir::toNativeSeparators(path);
        return false;
    }
    return true;
}
