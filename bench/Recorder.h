#pragma once

// Keeps each repetition's time per iteration, by benchmark name, for the
// ratios against a floor printed after the run: CPU time, or wall time where
// waiting on the disk is part of the cost.

#include <benchmark/benchmark.h>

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

private:
    bool wall_;
};
