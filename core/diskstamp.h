#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A file as the program last read or wrote it, to tell later whether another
// program (or a second copy of this one) has written it since.
class DiskStamp {
public:
    DiskStamp() = default;

    // The file as it stands now; a missing file is stamped as missing.
    static DiskStamp of(const QString &path);
    // The file as it stood when bytes, its whole content, were read from it;
    // spares reading it again.
    static DiskStamp of(const QString &path, QByteArrayView bytes);

    // True when the file now holds other bytes than when it was stamped. A
    // file removed since holds nothing that a write could lose.
    bool changedOnDisk() const;

    const QString &path() const { return m_path; }

    // File systems keep modification times as coarsely as this (FAT: two
    // seconds), so a write that soon after the stamp may keep the same time.
    static constexpr qint64 kCoarsestTimeMs = 2000;

private:
    QString m_path;
    bool m_existed = false;
    qint64 m_size = 0;
    QDateTime m_modified;
    QDateTime m_taken;
    std::optional<size_t> m_digest;
};

// The question before "Spremi" writes over a book file changed on disk.
QString changedBookFileQuestion(const QDateTime &modified);
