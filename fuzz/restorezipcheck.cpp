#include "fuzzchecks.h"

#include "paths.h"
#include "restore.h"
#include "restoreentry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMultiMap>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

#include <archive.h>
#include <archive_entry.h>

namespace {

constexpr int kMostEntries = 16;

// What a path of the scratch root is, links not followed.
QByteArray describe(const QFileInfo &info)
{
    if (info.isSymLink())
        return "link to " + QFile::encodeName(info.symLinkTarget());
    if (info.isDir())
        return "folder";
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    return "file " + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
}

QMap<QString, QByteArray> walk(const QString &root)
{
    QMap<QString, QByteArray> found;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        found.insert(base.relativeFilePath(it.filePath()), describe(it.fileInfo()));
    }
    return found;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A data folder with a book, a list in a subfolder, and links that lead out
// of it, to a folder and to a file that a restore must never reach.
bool makeScratchRoot(const QString &root, const AppFolders &folders)
{
    QDir(root).removeRecursively();
    const QString outside = root + QStringLiteral("/izvan");
    return QDir().mkpath(folders.dataFolder() + QStringLiteral("/stari")) && QDir().mkpath(folders.archiveFolder())
           && QDir().mkpath(outside) && writeFile(outside + QStringLiteral("/tudja.txt"), "tuđe")
           && writeFile(folders.registerPath(), "14,2\r\n")
           && writeFile(folders.dataFolder() + QStringLiteral("/100_2026_roba_uvoz_v_10.txt"), "knjiga")
           && writeFile(folders.dataFolder() + QStringLiteral("/stari/p_roba_3.txt"), "popis")
           && QFile::link(outside, folders.dataFolder() + QStringLiteral("/van"))
           && QFile::link(outside + QStringLiteral("/tudja.txt"), folders.dataFolder() + QStringLiteral("/tudja.txt"));
}

struct ZipFree {
    void operator()(archive *a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry *e) const { archive_entry_free(e); }
};

// How the zip is written, as other programs write theirs: an optional first
// line "!" and one byte whose bits ask for deflate (1), sizes after the data
// (2), zip64 fields (4), and whose upper bits repeat each file's bytes up to
// 31 * 512 times, so that sizes pass what 16 bits hold.
struct ZipStyle {
    bool deflate = false;
    bool sizesAfterData = false;
    bool zip64 = false;
    int repeats = 1;
};

ZipStyle styleOf(QByteArrayView &input)
{
    if (input.size() < 3 || input[0] != '!' || input[2] != '\n')
        return {};
    const auto bits = quint8(input[1]);
    input = input.sliced(3);
    return {.deflate = (bits & 1) != 0, .sizesAfterData = (bits & 2) != 0, .zip64 = (bits & 4) != 0,
            .repeats = 1 + (bits >> 3) * 512};
}

// One entry per line: the first byte picks a file, a folder, a symbolic or a
// hard link, the rest is the name; a link's target follows a tab. Entries
// libarchive refuses to write are left out, as a zip could not hold them.
// A file holds its own name, repeated as the style asks.
QByteArray zipOf(QByteArrayView input, const ZipStyle &style)
{
    QByteArray zip;
    const std::unique_ptr<archive, ZipFree> out(archive_write_new());
    archive_write_set_format_zip(out.get());
    archive_write_set_options(out.get(), style.deflate ? "zip:compression=deflate,zip:hdrcharset=UTF-8"
                                                       : "zip:compression=store,zip:hdrcharset=UTF-8");
    if (style.zip64)
        archive_write_set_options(out.get(), "zip:zip64");
    archive_write_open2(
        out.get(), &zip, nullptr,
        [](archive *, void *buffer, const void *bytes, size_t length) -> la_ssize_t {
            static_cast<QByteArray *>(buffer)->append(static_cast<const char *>(bytes), qsizetype(length));
            return la_ssize_t(length);
        },
        nullptr, nullptr);
    int count = 0;
    for (const QByteArrayView line : QByteArray(input.data(), input.size()).split('\n')) {
        if (line.isEmpty() || ++count > kMostEntries)
            continue;
        const int kind = quint8(line.front()) % 4;
        const QByteArray rest = line.sliced(1).toByteArray();
        const qsizetype tab = kind >= 2 ? rest.indexOf('\t') : -1;
        const QByteArray name = tab < 0 ? rest : rest.left(tab);
        const QByteArray target = tab < 0 ? QByteArray("../izvan") : rest.mid(tab + 1);
        const std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_set_pathname_utf8(entry.get(), name.constData());
        archive_entry_set_perm(entry.get(), kind == 1 ? 0755 : 0644);
        archive_entry_set_filetype(entry.get(), kind == 1 ? AE_IFDIR : kind == 2 ? AE_IFLNK : AE_IFREG);
        if (kind == 2)
            archive_entry_set_symlink_utf8(entry.get(), target.constData());
        if (kind == 3)
            archive_entry_set_hardlink_utf8(entry.get(), target.constData());
        const QByteArray bytes = kind == 0 ? name.repeated(style.repeats) : QByteArray();
        if (!style.sizesAfterData || kind != 0)
            archive_entry_set_size(entry.get(), bytes.size());
        if (archive_write_header(out.get(), entry.get()) < ARCHIVE_WARN)
            continue;
        // A short write would make an archive other than the one the input asks for.
        if (kind == 0 && archive_write_data(out.get(), bytes.constData(), size_t(bytes.size())) != bytes.size())
            break;
    }
    archive_write_close(out.get());
    return zip;
}

// Outside the data folder a restore writes only the copy that undoes it and
// the program's own files an archive keeps (register, settings, mappings).
QString outsideChange(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
                      const QString &dataFolder, const QStringList &programFiles)
{
    QStringList paths = before.keys() + after.keys();
    paths.removeDuplicates();
    for (const QString &path : paths) {
        const bool programFile = std::any_of(programFiles.cbegin(), programFiles.cend(), [&path](const QString &file) {
            return path == file || path.startsWith(file + u'/');
        });
        if (before.value(path) == after.value(path) || (programFile && !after.value(path).startsWith("link")))
            continue;
        if (!path.startsWith(dataFolder + u'/'))
            return QStringLiteral("\"%1\" outside the data folder changed: %2 -> %3")
                .arg(path, QString::fromUtf8(before.value(path, "nothing")), QString::fromUtf8(after.value(path, "nothing")));
        if (after.value(path).startsWith("link") )
            return QStringLiteral("the restore made a link \"%1\"").arg(path);
    }
    return {};
}

// After the entries, a line of its own "~" and then the damage done to the
// slot's bytes: three bytes each, a place (16 bits, a share of the slot's
// length, so that a large slot's central directory is reached too) and a
// mask XORed there.
void damage(QByteArray &zip, QByteArrayView damages)
{
    if (zip.isEmpty())
        return;
    for (qsizetype i = 0; i + 3 <= damages.size(); i += 3) {
        const qsizetype place = quint8(damages[i]) | quint8(damages[i + 1]) << 8;
        const qsizetype at = place * zip.size() >> 16;
        zip[at] = char(zip[at] ^ damages[i + 2]);
    }
}

// Every file the restore changed in the data folder holds what an entry of
// that name held in the slot before the damage: damaged bytes, or a book
// under another book's name, must never be restored.
QString damagedBytesRestored(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
                             const QString &dataFolder, const QMultiMap<QString, QByteArray> &contents)
{
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!it.key().startsWith(dataFolder + u'/') || !it.value().startsWith("file ") || before.value(it.key()) == it.value())
            continue;
        if (!contents.values(it.key().mid(dataFolder.size() + 1)).contains(it.value()))
            return QStringLiteral("\"%1\" was restored with bytes no entry of that name held").arg(it.key());
    }
    return {};
}

struct ReadFree {
    void operator()(archive *a) const { archive_read_free(a); }
};

// What each file entry of the undamaged slot holds, as walk() describes it,
// by the path it restores to.
QMultiMap<QString, QByteArray> slotContents(const QByteArray &zip)
{
    QMultiMap<QString, QByteArray> contents;
    const std::unique_ptr<archive, ReadFree> in(archive_read_new());
    archive_read_support_format_zip(in.get());
    if (archive_read_open_memory(in.get(), zip.constData(), size_t(zip.size())) != ARCHIVE_OK)
        return contents;
    archive_entry *entry = nullptr;
    // A name the locale cannot spell is only a warning; the bytes are what count.
    while (archive_read_next_header(in.get(), &entry) >= ARCHIVE_WARN) {
        QByteArray bytes;
        char buffer[4096];
        for (la_ssize_t got; (got = archive_read_data(in.get(), buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
        const char *name = archive_entry_pathname_utf8(entry);
        contents.insert(restorablePath(QString::fromUtf8(name ? name : ""), EntryKind::File),
                        "file " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    }
    return contents;
}

} // namespace

// The program's restore of an archive whose entries carry the input's names
// and kinds, its bytes perhaps damaged, writes nothing outside its data
// folder, makes no link, and restores no byte the slot did not hold whole.
QString checkRestore(QByteArrayView input)
{
    static const QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("root"));
    const AppFolders folders(root);
    if (!makeScratchRoot(root, folders))
        return QStringLiteral("the scratch root could not be made");
    const ZipStyle style = styleOf(input);
    const qsizetype split = QByteArrayView(input).indexOf("\n~\n");
    const QByteArrayView entries = split < 0 ? input : input.first(split);
    const QByteArray sound = zipOf(entries, style);
    QByteArray zip = sound;
    if (split >= 0)
        damage(zip, input.sliced(split + 3));
    const QString slot = folders.archiveSlotPath(1);
    if (!writeFile(slot, zip))
        return QStringLiteral("the archive could not be written");
    const QMap<QString, QByteArray> before = walk(root);

    SigurKopZamijeni(folders, slot, nullptr);

    const QDir base(root);
    const QMap<QString, QByteArray> after = walk(root);
    const QString dataFolder = base.relativeFilePath(folders.dataFolder());
    const QStringList programFiles{base.relativeFilePath(folders.preRestoreArchivePath()),
                                   base.relativeFilePath(folders.registerPath()),
                                   base.relativeFilePath(folders.settingsPath()),
                                   base.relativeFilePath(folders.importMappingsFolder())};
    if (const QString outside = outsideChange(before, after, dataFolder, programFiles); !outside.isEmpty())
        return outside;
    return damagedBytesRestored(before, after, dataFolder, slotContents(sound));
}
