#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// Points XDG_DATA_HOME (the application-data folder on Linux) at a fresh
// temporary folder for as long as it lives: no test touches the real one.
// Ending, it gives back the folder it replaced, and only while its own is in
// force: a second home made before the first one ends stays in force, rather
// than the real folder.
class TempDataHome {
public:
    TempDataHome() : m_before(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit()); }
    ~TempDataHome()
    {
        if (qgetenv("XDG_DATA_HOME") != m_dir.path().toLocal8Bit())
            return;
        if (m_before.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_before);
    }

    QString path() const { return m_dir.path(); }

private:
    QByteArray m_before;
    QTemporaryDir m_dir;
};

// The user's documents folder, as the desktop names it, in a fresh temporary
// folder for as long as it lives.
class TempDocuments {
public:
    TempDocuments()
    {
        QDir().mkpath(path());
        QFile dirs(m_config.filePath("user-dirs.dirs"));
        if (!dirs.open(QIODevice::WriteOnly))
            qFatal("cannot write user-dirs.dirs");
        dirs.write("XDG_DOCUMENTS_DIR=\"" + path().toUtf8() + "\"\n");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    ~TempDocuments() { qunsetenv("XDG_CONFIG_HOME"); }

    QString path() const { return m_config.filePath("Dokumenti"); }

private:
    QTemporaryDir m_config;
};

#ifdef Q_OS_UNIX
// While it lives no file of this process grows past the limit, as on a disk
// that is full: a write beyond it fails instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : m_handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit{bytes, m_old.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            qFatal("cannot limit the size of files");
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int);
};
#endif
