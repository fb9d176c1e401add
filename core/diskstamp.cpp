#include "diskstamp.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>

namespace {

// Only tells whether the bytes changed, so a fast hash will do: a book of
// 100,000 entries would spend a tenth of a second in SHA-1 on every open
// and save.
constexpr qsizetype kDigestBlock = 1 << 20;

std::optional<size_t> digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    size_t digest = 0;
    QByteArray block(kDigestBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            return digest;
        digest = qHash(QByteArrayView(block.constData(), read), digest);
    }
}

// Block by block, as digestOf() reads the file.
size_t digestOfBytes(QByteArrayView bytes)
{
    size_t digest = 0;
    for (qsizetype at = 0; at < bytes.size(); at += kDigestBlock)
        digest = qHash(bytes.sliced(at, std::min(kDigestBlock, bytes.size() - at)), digest);
    return digest;
}

} // namespace

DiskStamp DiskStamp::of(const QString &path, QByteArrayView bytes)
{
    DiskStamp stamp;
    stamp.m_path = path;
    stamp.m_taken = QDateTime::currentDateTimeUtc();
    const QFileInfo file(path);
    stamp.m_existed = true;
    stamp.m_size = bytes.size();
    stamp.m_modified = file.lastModified();
    stamp.m_digest = digestOfBytes(bytes);
    return stamp;
}

DiskStamp DiskStamp::of(const QString &path)
{
    DiskStamp stamp;
    stamp.m_path = path;
    stamp.m_taken = QDateTime::currentDateTimeUtc();
    const QFileInfo file(path);
    stamp.m_existed = file.exists();
    if (stamp.m_existed) {
        stamp.m_size = file.size();
        stamp.m_modified = file.lastModified();
        stamp.m_digest = digestOf(path);
    }
    return stamp;
}

// Size and time settle most cases without reading; the bytes decide when the
// time cannot (a write within the file system's time step, or a new time on
// the same bytes).
bool DiskStamp::changedOnDisk() const
{
    const QFileInfo now(m_path);
    if (m_path.isEmpty() || !now.exists())
        return false;
    if (!m_existed || now.size() != m_size)
        return true;
    if (now.lastModified() == m_modified && m_modified.msecsTo(m_taken) >= kCoarsestTimeMs)
        return false;
    return digestOf(m_path) != m_digest;
}

QString changedBookFileQuestion(const QDateTime &modified)
{
    return QStringLiteral("Datoteka knjige promijenjena je izvan programa otkako je otvorena (%1). Spremiti ipak i "
                          "zamijeniti je?")
        .arg(modified.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}
