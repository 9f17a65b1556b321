#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/// The console report, plus each benchmark's real time per iteration in nanoseconds, so a program
/// can print its figures against their limits after the run.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            nanoseconds[run.benchmark_name()] =
                run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond   ? 1e6
                                             : run.time_unit == benchmark::kMicrosecond ? 1e3
                                                                                        : 1.0);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
