#include "arrivingfile.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace {

// What a FUSE client (a Samba share) asks its server for at a time: each
// piece handed on as it comes keeps the reading of lines right behind the
// network. Larger pieces left the lines waiting, and the open took a fifth
// longer.
constexpr qsizetype kChunk = 128 * 1024;

} // namespace

ArrivingFile::~ArrivingFile()
{
    m_stop = true;
    if (m_reader.joinable())
        m_reader.join();
}

bool ArrivingFile::open(const QString &path, QString &error)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path);
        return false;
    }
    m_bytes = QByteArray(m_file.size(), Qt::Uninitialized);
    m_data = m_bytes.data();
    if (m_bytes.size() <= kChunk)
        readAll();
    else
        m_reader = std::thread([this] { readAll(); });
    return true;
}

void ArrivingFile::readAll()
{
    char *const data = m_data;
    const qsizetype size = m_bytes.size();
    qsizetype arrived = 0;
    while (arrived < size && !m_stop) {
        const qint64 read = m_file.read(data + arrived, std::min(kChunk, size - arrived));
        if (read <= 0)
            break;
        arrived += read;
        if (arrived < size)
            publish(arrived, false);
    }
    char beyond;
    const bool whole = arrived == size && m_file.read(&beyond, 1) == 0;
    std::memset(data + arrived, 0, size_t(size - arrived));
    m_file.close();
    {
        const std::lock_guard lock(m_mutex);
        m_whole = whole;
    }
    publish(arrived, true);
}

void ArrivingFile::publish(qsizetype arrived, bool ended)
{
    {
        const std::lock_guard lock(m_mutex);
        m_arrival = {arrived, ended};
    }
    m_arrivedMore.notify_all();
}

ArrivingFile::Arrival ArrivingFile::waitBeyond(qsizetype size)
{
    std::unique_lock lock(m_mutex);
    m_arrivedMore.wait(lock, [&] { return m_arrival.size > size || m_arrival.ended; });
    return m_arrival;
}

bool ArrivingFile::finish()
{
    waitBeyond(m_bytes.size());
    if (m_reader.joinable())
        m_reader.join();
    return m_whole;
}
