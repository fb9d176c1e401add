/*
 * Keeps a lock file on a shared folder. SharedLock creates the file exclusively with its holder
 * and a random token, then rewrites it on a timer with a growing beat; a file whose token differs
 * counts as lost. take, takeOver, release and confirm all act on one path, and confirm reads the
 * file at once, whereas the timer only looks every refresh. LockWatch reads another's file and
 * calls it stale once its bytes stay unchanged for the stale time, measured on this computer's
 * clock.
 */
#include "sharedlock.h"

#include "workstation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

using namespace std::chrono_literals;

LockTimes lockTimes()
{
    bool given = false;
    // NK_BRAVA_MS=8000 gives a refresh every 2000 ms and stale after 8000 ms; an absent,
    // unreadable or non-positive value keeps the defaults.
    const int stale = qEnvironmentVariableIntValue("NK_BRAVA_MS", &given);
    if (given && stale > 0)
        return {.refresh = std::chrono::milliseconds(stale / 4), .stale = std::chrono::milliseconds(stale)};
    return {.refresh = 30s, .stale = 2min};
}

QByteArray lockFileBytes(const LockHolder &holder, const QByteArray &token, quint64 beat)
{
    // The start time is written as UTC in ISO form, so computers in other time zones read the same
    // moment; lockHolderText turns it back into local time.
    return "korisnik=" + holder.user.toUtf8() + "\nracunalo=" + holder.computer.toUtf8()
           + "\nproces=" + QByteArray::number(holder.process) + "\nod="
           + holder.since.toUTC().toString(Qt::ISODate).toUtf8() + "\noznaka=" + token + "\notkucaj="
           + QByteArray::number(beat) + '\n';
}

static QByteArray valueOf(const QByteArray &bytes, const QByteArray &key)
{
    // The first line with the key wins; a key that is missing gives an empty value.
    for (const QByteArray &line : bytes.split('\n'))
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    return {};
}

LockHolder lockHolderOf(const QByteArray &bytes)
{
    // A file cut short (being written, or damaged) names nobody. The beat
    // comes last, and a refresh may be caught writing its longer number.
    if (valueOf(bytes, "otkucaj").isEmpty())
        return {};
    return {.user = QString::fromUtf8(valueOf(bytes, "korisnik")),
            .computer = QString::fromUtf8(valueOf(bytes, "racunalo")),
            .process = valueOf(bytes, "proces").toLongLong(),
            .since = QDateTime::fromString(QString::fromLatin1(valueOf(bytes, "od")), Qt::ISODate)};
}

QString lockHolderText(const LockHolder &holder)
{
    if (!holder.isKnown())
        return QStringLiteral("drugi korisnik");
    return holder.user + QStringLiteral(" na računalu ") + holder.computer + QStringLiteral(" od ")
           + holder.since.toLocalTime().toString(QStringLiteral("dd.MM.yyyy. HH:mm"));
}

static bool readLockFile(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

// A lock just created is empty until its holder has written it: read again
// for a moment, so that the holder is named rather than "drugi korisnik".
static bool readHolderFile(const QString &path, QByteArray &bytes)
{
    // Twenty tries 50 ms apart wait about a second. The result is true with the last bytes read
    // even when they still name nobody, and false only when the file cannot be opened.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!readLockFile(path, bytes))
            return false;
        if (lockHolderOf(bytes).isKnown())
            return true;
        QThread::msleep(50);
    }
    return true;
}

static bool processIsGone(qint64 process)
{
    // An unknown process number is never taken as gone, so its lock stays.
    if (process <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    // OpenProcess fails with ERROR_INVALID_PARAMETER when no such process exists; any other
    // failure, such as denied access, counts as running.
    if (!handle)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
    CloseHandle(handle);
    return !running;
#else
    // Only ESRCH means there is no such process; EPERM means it exists under another user.
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
#endif
}

// Only the lock's own folder is made: a missing data folder means the share
// is gone, and an empty mount point must stay empty.
static bool makeLockFolder(const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (folder.isDir())
        return true;
    // Only the last folder is made, and only when its parent already exists.
    if (!QDir(folder.absolutePath()).exists() || !QDir().mkdir(folder.absoluteFilePath()))
        return false;
#ifdef Q_OS_WIN
    SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(folder.absoluteFilePath()).utf16()),
                       FILE_ATTRIBUTE_HIDDEN);
#endif
    return true;
}

// Each SharedLock gets a new token, so two objects in one process never take each other's file as
// their own.
SharedLock::SharedLock(QString path, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_token(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
    connect(&m_refresh, &QTimer::timeout, this, &SharedLock::refresh);
}

SharedLock::~SharedLock()
{
    release();
}

bool SharedLock::createFile()
{
    QFile file(m_path);
    // NewOnly fails when the file already exists, which is what makes taking the lock exclusive.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    m_beat = 0;
    const LockHolder me{.user = thisUser(),
                        .computer = thisComputer(),
                        .process = QCoreApplication::applicationPid(),
                        .since = QDateTime::currentDateTimeUtc()};
    const QByteArray bytes = lockFileBytes(me, m_token, m_beat);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        // A half-written file would read as held by nobody, so it is removed rather than left
        // behind.
        file.remove();
        return false;
    }
    file.close();
    m_held = true;
    m_refresh.start(lockTimes().refresh);
    return true;
}

SharedLock::Result SharedLock::take()
{
    m_error.clear();
    m_holder = {};
    if (m_held)
        return Result::Taken;
    if (!makeLockFolder(m_path)) {
        m_error = QStringLiteral("Mapa s podacima nije dostupna.");
        return Result::Failed;
    }
    // The second try follows either a file that vanished between create and read, or a dead local
    // holder's file removed below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (createFile())
            return Result::Taken;
        QByteArray bytes;
        if (!readHolderFile(m_path, bytes)) {
            // The file exists but cannot be read: stop trying, and report it below as held
            // elsewhere.
            if (QFileInfo::exists(m_path))
                break;
            continue; // released between the two steps
        }
        m_holder = lockHolderOf(bytes);
        // Only a process on this computer can be checked. This process's own number would belong
        // to another SharedLock in it, which is alive.
        const bool leftByTheDead = m_holder.isKnown() && m_holder.computer == thisComputer()
                                   && m_holder.process != QCoreApplication::applicationPid()
                                   && processIsGone(m_holder.process);
        if (!leftByTheDead)
            return Result::HeldElsewhere;
        QFile::remove(m_path);
    }
    // A file still present after the tries was made by someone else; an absent one means this
    // computer could not write it.
    if (QFileInfo::exists(m_path))
        return Result::HeldElsewhere;
    m_error = QStringLiteral("Datoteku zaključavanja nije moguće zapisati: ") + QDir::toNativeSeparators(m_path);
    return Result::Failed;
}

SharedLock::Result SharedLock::takeOver()
{
    // When the lock is already held, take returns Taken at once, so this lock's own file is left
    // in place.
    if (!m_held)
        QFile::remove(m_path);
    return take();
}

void SharedLock::release()
{
    m_refresh.stop();
    // A file with another token belongs to whoever took it over and is left alone; release emits
    // no lost().
    if (m_held && stillOurs())
        QFile::remove(m_path);
    m_held = false;
}

bool SharedLock::stillOurs() const
{
    QByteArray bytes;
    return readLockFile(m_path, bytes) && valueOf(bytes, "oznaka") == m_token;
}

bool SharedLock::confirm()
{
    if (!m_held)
        return false;
    if (stillOurs())
        return true;
    loseIt();
    return false;
}

void SharedLock::loseIt()
{
    m_refresh.stop();
    m_held = false;
    emit lost();
}

// Rewritten in place, never emptied first: a rename would let a reader see
// no file, a truncation an empty one. Only the beat changes, and it only
// grows, so the new bytes cover the old.
void SharedLock::refresh()
{
    QByteArray bytes;
    if (!readLockFile(m_path, bytes) || valueOf(bytes, "oznaka") != m_token) {
        loseIt();
        return;
    }
    LockHolder me = lockHolderOf(bytes);
    QFile file(m_path);
    const QByteArray beat = lockFileBytes(me, m_token, ++m_beat);
    // ReadWrite does not truncate: the new bytes overwrite the old from the start, keeping the
    // holder and start time read back from the file.
    if (!file.open(QIODevice::ReadWrite) || file.write(beat) != beat.size() || !file.flush())
        loseIt();
}

LockWatch::LockWatch(QString path) : m_path(std::move(path))
{
    m_unchanged.start();
}

LockWatch::State LockWatch::look()
{
    QByteArray bytes;
    // A file that exists but cannot be opened is treated as live.
    if (!readLockFile(m_path, bytes))
        return QFileInfo::exists(m_path) ? State::Live : State::Gone;
    // The first look restarts the timer, so staleness counts from then. The holder is updated only
    // from a whole read, so a partly written file does not erase who held it. With 30 s refreshes
    // and a 2 min stale time, a live holder changes the bytes about four times before the watcher
    // could call the lock stale.
    if (!m_seenAny || bytes != m_seen) {
        m_seenAny = true;
        m_seen = bytes;
        m_unchanged.restart();
        if (const LockHolder holder = lockHolderOf(bytes); holder.isKnown())
            m_holder = holder;
    }
    return std::chrono::milliseconds(m_unchanged.elapsed()) >= lockTimes().stale ? State::Stale : State::Live;
}
