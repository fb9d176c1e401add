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

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("/proc/self/status cannot be read");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    qFatal("no VmRSS in /proc/self/status");
}
