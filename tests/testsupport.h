#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Points XDG_DATA_HOME (the application-data folder on Linux) at a fresh
// temporary folder for as long as it lives: no test touches the real one.
class TempDataHome {
public:
    TempDataHome() { qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit()); }
    ~TempDataHome() { qunsetenv("XDG_DATA_HOME"); }

    QString path() const { return m_dir.path(); }

private:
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
