#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/// The console report, plus each benchmark's real time and CPU time of the benchmark's thread per
/// iteration in nanoseconds, so a program can print its figures against their limits after the run.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    std::map<std::string, double> cpuNanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            double toNanoseconds = run.time_unit == benchmark::kMillisecond   ? 1e6
                                   : run.time_unit == benchmark::kMicrosecond ? 1e3
                                                                              : 1.0;
            nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime() * toNanoseconds;
            cpuNanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime() * toNanoseconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
