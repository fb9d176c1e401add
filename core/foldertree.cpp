/*
 * Removes a folder tree on POSIX through descriptors: each folder is opened from its parent's
 * descriptor and emptied depth first before it is removed. Elsewhere QDir does the whole job.
 * longestPathBytes gives the byte limit for a path name.
 */
#include "foldertree.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Empties the folder open as fd; closes it.
bool emptyFolderAt(int fd)
{
    // fdopendir takes over fd, so the closedir below closes it; when fdopendir fails, fd is closed
    // here instead.
    DIR *folder = fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return false;
    }
    bool removed = true;
    while (const dirent *entry = readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            removed = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int child = openat(dirfd(folder), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // removed is tested last, so an earlier failure never skips removing this entry. A
            // subfolder that cannot be opened or emptied stays and makes the result false.
            removed = child >= 0 && emptyFolderAt(child) && unlinkat(dirfd(folder), entry->d_name, AT_REMOVEDIR) == 0
                      && removed;
        } else {
            removed = unlinkat(dirfd(folder), entry->d_name, 0) == 0 && removed;
        }
    }
    closedir(folder);
    return removed;
}
#endif

} // namespace

bool removeFolderTree(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder already gone counts as removed; a link in its place fails O_NOFOLLOW and gives
    // false.
    if (fd < 0)
        return errno == ENOENT;
    return emptyFolderAt(fd) && ::rmdir(path.constData()) == 0;
#else
    return QDir(folder).removeRecursively();
#endif
}

qsizetype longestPathBytes()
{
#ifdef Q_OS_UNIX
    return PATH_MAX - 1;
#else
    return 259;
#endif
}
