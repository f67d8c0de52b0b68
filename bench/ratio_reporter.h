// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace stepatt::bench {

// The console report, followed by the ratios of chosen cases' times: the median when the run
// has repetitions, else the one result. Figures taken in one run on a shared machine compare
// better with each other than with any fixed time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal, plain into a file or a pipe.
    RatioReporter();

    // Reports `numerator` / `denominator` (benchmark names) under `label`.
    void addRatio(std::string label, std::string numerator, std::string denominator);
    // Reports the counter `counter` of the benchmark `benchmark`, a ratio it takes itself (of
    // runs made by turns, say), under `label`.
    void addCounter(std::string label, std::string benchmark, std::string counter);

    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    struct Ratio {
        std::string label;
        std::string numerator;
        std::string denominator;
    };

    struct Counter {
        std::string label;
        std::string benchmark;
        std::string counter;
    };

    std::vector<Ratio> m_ratios;
    std::vector<Counter> m_counters;
    std::map<std::string, double> m_seconds;                              // per benchmark name
    std::map<std::string, std::map<std::string, double>> m_counterValues; // per benchmark name
};

} // namespace stepatt::bench
