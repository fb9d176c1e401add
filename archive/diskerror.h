#pragma once

#include <QString>

// Why a read or a write failed: the system's error number where one is known,
// and the library's own text.
struct DiskError {
    int code = 0;
    QString text;
};

// What the failure means, in a few Croatian words ("Disk je pun").
QString diskCause(const DiskError &error);
