#pragma once

// A real Samba server for the tests of a program folder that several
// computers share: smbd on 127.0.0.1 serving a guest share from a temporary
// folder, on a free port of its own (a machine's own Samba server keeps 445),
// mounted through the FUSE client smbnetfs. Servers still share folders of
// the system, so tests that use one carry the ctest RESOURCE_LOCK "samba".

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class SambaShare {
public:
    SambaShare()
    {
        m_whyNot = whyNoShareHere();
        if (m_whyNot.isEmpty())
            m_whyNot = start();
    }

    ~SambaShare()
    {
        unmount();
        for (QProcess *process : {&m_client, &m_server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    // Empty once the share is mounted; else why not, for a loud skip.
    const QString &whyNot() const { return m_whyNot; }
    // The share as a program on a bookkeeper's computer sees it.
    QString folder() const { return m_dir.filePath(QStringLiteral("mnt/127.0.0.1:%1/share").arg(m_port)); }
    // The same files on the server's own disk.
    QString serverFolder() const { return m_dir.filePath("share"); }

    // The share goes away under whoever uses it; the mount point stays, empty.
    bool unmount()
    {
        if (!m_mounted)
            return true;
        QProcess umount;
        umount.start(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.filePath("mnt")});
        m_mounted = !(umount.waitForFinished(30000) && umount.exitCode() == 0);
        return !m_mounted;
    }

private:
    static QString whyNoShareHere()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            return QStringLiteral("NO SAMBA TEST: /dev/fuse is missing, smbnetfs cannot mount the share");
        if (geteuid() != 0)
            return QStringLiteral("NO SAMBA TEST: smbd must run as root");
        for (const char *tool : {"smbd", "smbnetfs", "umount"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}).isEmpty())
                return QStringLiteral("NO SAMBA TEST: %1 is not installed (scripts/install-deps.sh)").arg(tool);
        return {};
    }

    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // A port nobody listens on now; the server takes it a moment later.
    static quint16 freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return 0;
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                           && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0;
        ::close(fd);
        return bound ? ntohs(address.sin_port) : 0;
    }

    bool serverAnswers() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        const sockaddr_in address = loopback(m_port);
        const bool answers = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return answers;
    }

    bool write(const QString &name, const QByteArray &bytes, QFile::Permissions permissions = {})
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        return permissions == QFile::Permissions() || file.setPermissions(permissions);
    }

    QString start()
    {
        for (const char *folder : {"share", "private", "lock", "state", "cache", "pid", "log", "mnt"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(folder)));
        m_port = freePort();
        if (m_port == 0)
            return QStringLiteral("no free port on 127.0.0.1");
        const QByteArray port = QByteArray::number(m_port);
        const QByteArray root = m_dir.path().toUtf8();
        const QByteArray server = "[global]\ninterfaces = lo\nbind interfaces only = yes\nsmb ports = " + port + "\n"
                                  "map to guest = Bad User\n"
                                  "server min protocol = NT1\ndisable netbios = yes\nload printers = no\n"
                                  "private dir = " + root + "/private\nlock directory = " + root + "/lock\n"
                                  "state directory = " + root + "/state\ncache directory = " + root + "/cache\n"
                                  "pid directory = " + root + "/pid\nlog file = " + root + "/log/smbd.log\n"
                                  "[share]\npath = " + root + "/share\nguest ok = yes\nread only = no\n"
                                  "force user = root\n";
        // smbnetfs refuses a configuration that others may read.
        if (!write("smb.conf", server)
            || !write("smbnetfs.conf", "host 127.0.0.1:" + port + "\nauth \"guest\" \"\"\n",
                      QFile::ReadOwner | QFile::WriteOwner))
            return QStringLiteral("the Samba configuration cannot be written");

        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.setChildProcessModifier(leaveOurProcessGroup);
        m_server.start(QStringLiteral("smbd"), {QStringLiteral("-F"), QStringLiteral("--no-process-group"),
                                                QStringLiteral("-s"), m_dir.filePath("smb.conf")});
        if (!m_server.waitForStarted(10000))
            return QStringLiteral("smbd did not start");
        if (!waitFor([this] { return serverAnswers(); }))
            return QStringLiteral("smbd does not answer on 127.0.0.1:%1").arg(m_port);

        // In the foreground, so that the fixture can end it.
        m_client.setChildProcessModifier(leaveOurProcessGroup);
        m_client.setProcessChannelMode(QProcess::ForwardedChannels);
        m_client.start(QStringLiteral("smbnetfs"), {m_dir.filePath("mnt"), QStringLiteral("-f"), QStringLiteral("-o"),
                                                    QStringLiteral("config=") + m_dir.filePath("smbnetfs.conf")});
        if (!m_client.waitForStarted(10000))
            return QStringLiteral("smbnetfs did not start");
        m_mounted = true;
        if (!waitFor([this] { return m_client.state() == QProcess::Running && QFileInfo(folder()).isDir(); }))
            return QStringLiteral("the share does not appear under ") + folder();
        return {};
    }

    // Both end their helpers with a signal to their whole process group,
    // which must not be the test's.
    static void leaveOurProcessGroup() { ::setsid(); }

    template<typename Condition>
    static bool waitFor(Condition condition)
    {
        QElapsedTimer waiting;
        waiting.start();
        while (!condition()) {
            if (waiting.elapsed() > 20000)
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/nk-samba-XXXXXX")};
    QProcess m_server;
    QProcess m_client;
    QString m_whyNot;
    quint16 m_port = 0;
    bool m_mounted = false;
};

// A missing share is said loudly as a skip: never a silent pass.
#define SKIP_WITHOUT_SAMBA(share)                                                                                      \
    do {                                                                                                               \
        if (!(share).whyNot().isEmpty()) {                                                                             \
            qWarning("%s", qPrintable((share).whyNot()));                                                              \
            QSKIP(qPrintable((share).whyNot()));                                                                       \
        }                                                                                                              \
    } while (false)
