/*
 * Names this computer and user from environment variables, falling back to the host name, then the
 * usual user variables, then "?".
 */
#include "workstation.h"

#include <QSysInfo>
#include <QtGlobal>

QString thisComputer()
{
    const QString named = qEnvironmentVariable("NK_RACUNALO");
    return named.isEmpty() ? QSysInfo::machineHostName() : named;
}

QString thisUser()
{
    for (const char *variable : {"NK_KORISNIK", "USER", "USERNAME", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("?");
}
