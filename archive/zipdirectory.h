#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A zip names each entry twice, in its local header and in the central
// directory, and the CRC covers neither name. libarchive reads the local
// headers and, seeking, takes names from them too; so a flipped bit in a
// local name, or sizes that lie, pass unseen. This is the central directory's
// word on each entry, held against the local headers and data descriptors.
struct CentralEntry {
    QByteArray name;
    quint32 crc = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    quint64 localOffset = 0;
};

struct CentralDirectory {
    // In the order of their local headers, which is the order a walk through the zip meets them.
    QList<CentralEntry> entries;
    // Empty when the directory is whole and every local header and data
    // descriptor agrees with it; else what is wrong, in Croatian.
    QString fault;
};

CentralDirectory readCentralDirectory(const QString &path);
