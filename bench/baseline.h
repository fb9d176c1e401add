#pragma once

#include <QString>

// The least work reading a book needs: the file read whole and decoded once
// from Windows-1250 through the converter. Returns its time in ms.
double bareReadAndDecodeMs(const QString &path);

// The least work saving a book needs: its bytes written to the file and
// synced to the disk. Returns its time in ms.
double bareWriteAndSyncMs(const QString &path, const QByteArray &bytes);

// The resident memory of this process now, in bytes.
qint64 residentBytes();

// The most resident memory this process has held, in bytes.
qint64 peakResidentBytes();
