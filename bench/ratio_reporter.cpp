// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ratio_reporter.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace stepatt::bench {

// Prints the usual console table and, below it, chosen ratios and counters. addRatio and
// addCounter store requests by benchmark name, ReportRuns gathers times and counters as results
// arrive, and Finalize looks the requests up in them. Requests must be in place before Finalize,
// with names that match the run names exactly.
RatioReporter::RatioReporter()
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void RatioReporter::addRatio(std::string label, std::string numerator, std::string denominator) {
    m_ratios.push_back({std::move(label), std::move(numerator), std::move(denominator)});
}

void RatioReporter::addCounter(std::string label, std::string benchmark, std::string counter) {
    m_counters.push_back({std::move(label), std::move(benchmark), std::move(counter)});
}

void RatioReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& run : reports) {
        // With repetitions, only the median aggregate is kept; the separate repetitions fail both
        // tests.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if ((median || single) && !run.error_occurred) {
            // The adjusted time is in the run's own unit, so dividing by units per second gives
            // seconds: 250 ms / 1000 = 0.25. Cases with different units can then be compared.
            m_seconds[run.run_name.str()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters) {
                m_counterValues[run.run_name.str()][name] = counter.value;
            }
        }
    }
    ConsoleReporter::ReportRuns(reports);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nRatios (%s):\n",
                 m_seconds.empty() ? "no results" : "medians, or single results");
    for (const Ratio& ratio : m_ratios) {
        const auto numerator = m_seconds.find(ratio.numerator);
        const auto denominator = m_seconds.find(ratio.denominator);
        // A ratio is left out without a message when either case has no result, for instance
        // because a filter excluded it.
        if (numerator == m_seconds.end() || denominator == m_seconds.end() ||
            denominator->second <= 0) {
            continue;
        }
        std::fprintf(out, "  %-40s %7.3f ms / %7.3f ms = %.3f\n", ratio.label.c_str(),
                     numerator->second * 1e3, denominator->second * 1e3,
                     numerator->second / denominator->second);
    }
    for (const Counter& counter : m_counters) {
        const auto run = m_counterValues.find(counter.benchmark);
        if (run == m_counterValues.end() || !run->second.contains(counter.counter)) {
            continue;
        }
        std::fprintf(out, "  %-40s %.3f\n", counter.label.c_str(), run->second.at(counter.counter));
    }
    std::fflush(out);
}

} // namespace stepatt::bench
