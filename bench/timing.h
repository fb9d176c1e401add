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

// Steps in turns, so that all see the same load of a shared machine: the
// times of each over the rounds, after one warm-up round.
inline std::vector<std::vector<double>> interleavedTimesMs(const std::vector<std::function<double()>> &steps,
                                                           int rounds)
{
    for (const auto &step : steps)
        step();
    std::vector<std::vector<double>> times(steps.size());
    for (int i = 0; i < rounds; ++i)
        for (size_t s = 0; s < steps.size(); ++s)
            times[s].push_back(steps[s]());
    return times;
}

// The median of each step over the rounds. Steps of a few milliseconds take
// more rounds, as a burst of the machine's load covers several of them.
inline std::vector<double> interleavedMediansMs(const std::vector<std::function<double()>> &steps, int rounds = 7)
{
    std::vector<double> medians;
    for (std::vector<double> &stepTimes : interleavedTimesMs(steps, rounds))
        medians.push_back(median(std::move(stepTimes)));
    return medians;
}

// The baseline and the measured step in turns.
inline PairedMs interleavedMedianMs(const std::function<double()> &baseline, const std::function<double()> &measured)
{
    const std::vector<double> medians = interleavedMediansMs({baseline, measured});
    return {medians[0], medians[1]};
}

// The baseline and the measured step in turns, as interleavedMedianMs(), with
// the ratio of each round's pair, which shows how far the load moved them.
struct PairedRounds {
    PairedMs medians;
    double lowestRatio;
    double highestRatio;

    double ratio() const { return medians.measured / medians.baseline; }
};

// Each measured step against the one baseline, all in turns, so that the
// ratios of one round saw the same load.
inline std::vector<PairedRounds> interleavedRoundsMs(const std::function<double()> &baseline,
                                                     const std::vector<std::function<double()>> &measured,
                                                     int rounds = 7)
{
    std::vector<std::function<double()>> steps{baseline};
    steps.insert(steps.end(), measured.begin(), measured.end());
    const std::vector<std::vector<double>> times = interleavedTimesMs(steps, rounds);
    std::vector<PairedRounds> paired;
    for (size_t m = 1; m < steps.size(); ++m) {
        std::vector<double> ratios;
        for (int i = 0; i < rounds; ++i)
            ratios.push_back(times[m][i] / times[0][i]);
        const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
        paired.push_back({{median(times[0]), median(times[m])}, *lowest, *highest});
    }
    return paired;
}

inline PairedRounds interleavedRoundsMs(const std::function<double()> &baseline,
                                        const std::function<double()> &measured, int rounds = 7)
{
    return interleavedRoundsMs(baseline, std::vector<std::function<double()>>{measured}, rounds).front();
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

// "name: median" and "name_spread: lowest-highest" of the rounds' ratios.
inline void printRatio(const char *name, const PairedRounds &rounds)
{
    printFigure(name, rounds.ratio(), "", 2);
    const QByteArray spread = QByteArray::number(rounds.lowestRatio, 'f', 2) + '-'
                              + QByteArray::number(rounds.highestRatio, 'f', 2);
    std::printf("%s_spread: %s\n", name, spread.constData());
}
