#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A file read on a thread of its own into bytes of the size it had when it
// was opened, so that its beginning is used while the rest still arrives:
// over a network share the reading, not the use, takes most of an opening.
class ArrivingFile {
public:
    ArrivingFile() = default;
    ArrivingFile(const ArrivingFile &) = delete;
    ArrivingFile &operator=(const ArrivingFile &) = delete;
    // Stops reading what nobody waits for.
    ~ArrivingFile();

    // False with "Cannot open file " and the native path.
    bool open(const QString &path, QString &error);

    // Of the size the file had when opened; what has not arrived is not to be
    // looked at, and what never arrived reads as NULs.
    const QByteArray &bytes() const { return m_bytes; }

    struct Arrival {
        qsizetype size = 0;
        bool ended = false;
    };
    // Once more than `size` bytes are there, or the reading ended.
    Arrival waitBeyond(qsizetype size);

    // Once the reading ended: true when the file held just the bytes its size
    // promised, all read. A file another program changed meanwhile is not.
    bool finish();

private:
    void readAll();
    void publish(qsizetype arrived, bool ended);

    QFile m_file;
    QByteArray m_bytes;
    // Taken before anyone shares the bytes: the reader writes where they lie.
    char *m_data = nullptr;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_arrivedMore;
    Arrival m_arrival;
    bool m_whole = false;
};
