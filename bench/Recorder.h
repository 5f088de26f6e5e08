#pragma once

// Keeps each repetition's time per iteration, by benchmark name, for the
// ratios against a floor printed after the run: CPU time, or wall time where
// waiting on the disk is part of the cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class Recorder : public benchmark::ConsoleReporter {
public:
    explicit Recorder(bool wall = false) : wall_(wall) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times[run.run_name.function_name].push_back(wall_ ? run.GetAdjustedRealTime()
                                                                  : run.GetAdjustedCPUTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, std::vector<double>> times;

    // The median ratio of measured to floor over the runs, paired in order.
    void PrintRatio(const char *what, const std::string &measured, const std::string &floor) const
    {
        if (times.count(measured) == 0 || times.count(floor) == 0) {
            return; // filtered out
        }
        const auto &a = times.at(measured);
        const auto &b = times.at(floor);
        std::vector<double> ratios;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            ratios.push_back(a[i] / b[i]);
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("%-22s %.2fx its floor (min %.2fx, max %.2fx over %zu runs)\n", what,
                    ratios[ratios.size() / 2], ratios.front(), ratios.back(), ratios.size());
    }

private:
    bool wall_;
};
