#include "baseline.h"

#include "timing.h"

#include <QFile>
#include <QStringDecoder>

double bareReadAndDecodeMs(const QString &path)
{
    return timeMs([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("%s cannot be read", qPrintable(path));
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder("windows-1250", QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        if (text.size() != bytes.size())
            qFatal("the decode lost characters");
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
