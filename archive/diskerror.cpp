/*
 * Maps a system error number to a short Croatian cause for messages. EDQUOT is handled only where
 * the platform defines it, and any other code, 0 included, gives the general write failure.
 */
#include "diskerror.h"

#include <cerrno>

QString diskCause(const DiskError &error)
{
    switch (error.code) {
    case ENOSPC:
        return QStringLiteral("Disk je pun");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Popunjen je prostor koji je korisniku dopušten na disku");
#endif
    case EFBIG:
        return QStringLiteral("Datoteka je prevelika za disk");
    case EROFS:
        return QStringLiteral("Na disk se ne može pisati");
    case EACCES:
    case EPERM:
        return QStringLiteral("Pristup datoteci nije dopušten");
    case ENAMETOOLONG:
        return QStringLiteral("Ime ili put datoteke je predug");
    case EIO:
        return QStringLiteral("Disk se ne može čitati ili pisati");
    default:
        return QStringLiteral("Zapisivanje nije uspjelo");
    }
}
