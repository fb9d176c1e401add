#pragma once

#include <QString>

// Where archiving and restoring report how far they are. Both calls return
// true when the user asked the work to stop.
class ArchiveProgress {
public:
    enum class Phase { Start, Running, End };

    virtual ~ArchiveProgress() = default;
    virtual bool fcArhivaOverallProgress(double percent, Phase phase) = 0;
    virtual bool fcArhivaFileProgress(const QString &file, double percent) = 0;
};

// An optional progress that remembers a request to stop.
class ProgressSink {
public:
    explicit ProgressSink(ArchiveProgress *progress) : m_progress(progress) {}

    bool overall(double percent, ArchiveProgress::Phase phase)
    {
        m_stop = (m_progress && m_progress->fcArhivaOverallProgress(percent, phase)) || m_stop;
        return m_stop;
    }
    bool file(const QString &name, double percent)
    {
        m_stop = (m_progress && m_progress->fcArhivaFileProgress(name, percent)) || m_stop;
        return m_stop;
    }
    bool stopped() const { return m_stop; }

private:
    ArchiveProgress *m_progress;
    bool m_stop = false;
};

// Percent of a whole, 100 for nothing to do.
inline double percentOf(qint64 done, qint64 whole)
{
    return whole > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(whole) : 100.0;
}

// One step of a longer piece of work: its progress fills the share from..to
// of the whole, and its start and end are no start or end of the whole.
class ProgressShare : public ArchiveProgress {
public:
    ProgressShare(ArchiveProgress *whole, double from, double to) : m_whole(whole), m_from(from), m_to(to) {}

    bool fcArhivaOverallProgress(double percent, Phase phase) override
    {
        const double done = phase == Phase::Start ? 0 : phase == Phase::End ? 100 : percent;
        return m_whole && m_whole->fcArhivaOverallProgress(m_from + (m_to - m_from) * done / 100, Phase::Running);
    }
    bool fcArhivaFileProgress(const QString &file, double percent) override
    {
        return m_whole && m_whole->fcArhivaFileProgress(file, percent);
    }

private:
    ArchiveProgress *m_whole;
    double m_from;
    double m_to;
};
