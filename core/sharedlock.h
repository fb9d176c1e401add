#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// Who holds a lock, as its file says. Empty when the file could not be read
// whole (it is being written, or damaged).
struct LockHolder {
    QString user;
    QString computer;
    qint64 process = 0;
    QDateTime since;

    bool isKnown() const { return !computer.isEmpty(); }
};

// A held lock is rewritten every `refresh`; one that stands unchanged for
// `stale` while somebody watches it was left by a computer that is gone.
// 30 s and 2 min; NK_BRAVA_MS names another stale time (tests), the refresh
// being a quarter of it.
struct LockTimes {
    std::chrono::milliseconds refresh;
    std::chrono::milliseconds stale;
};
LockTimes lockTimes();

// The file's bytes, and what they say. Kept apart from the files so that its
// form is tested alone: UTF-8 "key=value" lines.
QByteArray lockFileBytes(const LockHolder &holder, const QByteArray &token, quint64 beat);
LockHolder lockHolderOf(const QByteArray &bytes);

// A lock on a folder that other computers share. The file is created
// exclusively (which a Samba server honours), names who holds it, and is
// rewritten while held so that others can tell a live holder from a dead one
// without trusting the clocks of two computers.
class SharedLock : public QObject {
    Q_OBJECT

public:
    enum class Result { Taken, HeldElsewhere, Failed };

    explicit SharedLock(QString path, QObject *parent = nullptr);
    ~SharedLock() override;

    const QString &path() const { return m_path; }
    bool isHeld() const { return m_held; }

    // Takes a free lock, or one that a gone process of this computer left.
    // The folder of the lock is made if its parent exists, never more: an
    // empty mount point gets nothing.
    Result take();
    // Replaces another's lock that the user agreed to take over.
    Result takeOver();
    // Removes the file, if it is still ours.
    void release();
    // Reads the file now rather than at the next refresh, as a write that the
    // lock guards must: false, after lost(), when the lock is not ours.
    bool confirm();

    // Who stood in the way of the last take.
    const LockHolder &holder() const { return m_holder; }
    // Why the last take failed, in Croatian.
    const QString &error() const { return m_error; }

signals:
    // The file is no longer ours: taken over by another, removed, or out of
    // reach. Whatever the lock guarded must not be written any more.
    void lost();

private:
    void refresh();
    bool stillOurs() const;
    void loseIt();
    bool createFile();

    QString m_path;
    QByteArray m_token;
    quint64 m_beat = 0;
    bool m_held = false;
    LockHolder m_holder;
    QString m_error;
    QTimer m_refresh;
};

// Watches another's lock on this computer's clock. Stale once its bytes have
// not changed for the stale time since watching began.
class LockWatch {
public:
    enum class State { Live, Stale, Gone };

    explicit LockWatch(QString path);
    State look();
    // Who the file named when last read whole.
    const LockHolder &holder() const { return m_holder; }

private:
    QString m_path;
    QByteArray m_seen;
    bool m_seenAny = false;
    QElapsedTimer m_unchanged;
    LockHolder m_holder;
};

// "Knjigu uređuje ana na računalu URED-2 od 13.12.2026. 09:14." without the
// subject: "ana na računalu URED-2 od 13.12.2026. 09:14".
QString lockHolderText(const LockHolder &holder);
