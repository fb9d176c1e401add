#pragma once

// Tests that kill a copy of themselves with SIGKILL in the middle of a write:
// the copy is the same test program, started with a switch in its
// environment, and says "ready" once it has built what it is to write.

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>

inline void announceReady()
{
    std::puts("ready");
    std::fflush(stdout);
}

// False when the copy did not start or did not get ready.
inline bool startKillableCopy(QProcess &child, const char *childSwitch, const QString &value)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childSwitch), value);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted(30000))
        return false;
    while (!child.canReadLine())
        if (!child.waitForReadyRead(60000))
            return false;
    return child.readLine() == "ready\n";
}

// Kill number `kill` of `kills` falls in the middle of its share of a write
// that takes `writeNs` when left alone.
inline void killAtItsMoment(QProcess &child, qint64 writeNs, int kill, int kills)
{
    QThread::usleep(static_cast<unsigned long>(writeNs / 1000 * (2 * kill + 1) / (2 * kills)));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
}
