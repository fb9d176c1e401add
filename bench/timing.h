#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

inline double timeMs(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> times)
{
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

// The median of seven runs after one warm-up run. Each run returns its own
// time, so that it can prepare untimed before the measured step.
inline double medianMs(const std::function<double()> &run)
{
    constexpr int kRuns = 7;
    run();
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(run());
    return median(std::move(times));
}

struct PairedMs {
    double baseline;
    double measured;
};

// The baseline and the measured step in turns, so that both see the same
// load of a shared machine: the median of each over seven pairs, after one
// warm-up pair.
inline PairedMs interleavedMedianMs(const std::function<double()> &baseline, const std::function<double()> &measured)
{
    constexpr int kRuns = 7;
    baseline();
    measured();
    std::vector<double> baselineTimes;
    std::vector<double> measuredTimes;
    for (int i = 0; i < kRuns; ++i) {
        baselineTimes.push_back(baseline());
        measuredTimes.push_back(measured());
    }
    return {median(std::move(baselineTimes)), median(std::move(measuredTimes))};
}

// The value with a decimal point on every machine: printf would follow the
// decimal comma that an application object takes from a Croatian locale.
inline void printFigure(const char *name, double value, const char *unit, int decimals = 0)
{
    const QByteArray number = QByteArray::number(value, 'f', decimals);
    if (*unit)
        std::printf("%s: %s %s\n", name, number.constData(), unit);
    else
        std::printf("%s: %s\n", name, number.constData());
}
