/*
 * Times the least work a book's read and save need and reports this process's memory, for the
 * benchmarks to set against. The two timers each run one bare pass through timeMs and stop the
 * program on any failure. Both memory readers go through statusBytes, which parses one field of
 * the Linux /proc/self/status file.
 */
#include "baseline.h"

#include "timing.h"

#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <unistd.h>

double bareReadAndDecodeMs(const QString &path)
{
    return timeMs([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("%s cannot be read", qPrintable(path));
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder("windows-1250", QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        // Windows-1250 maps each byte to one character, so a length that differs from the byte
        // count means the decode dropped or merged some.
        if (text.size() != bytes.size())
            qFatal("the decode lost characters");
    });
}

double bareWriteAndSyncMs(const QString &path, const QByteArray &bytes)
{
    return timeMs([&] {
        // Raw POSIX calls with a single write keep Qt's buffering out of the floor; a short write
        // counts as a failure.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0
            || ::close(fd) != 0)
            qFatal("%s cannot be written", qPrintable(path));
    });
}

namespace {

qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("/proc/self/status cannot be read");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
    qFatal("no %s in /proc/self/status", field);
}

} // namespace

qint64 residentBytes()
{
    return statusBytes("VmRSS:");
}

qint64 peakResidentBytes()
{
    return statusBytes("VmHWM:");
}
