// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/recalculation.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// Keeps what a window would keep: the report text and the points, in reused buffers.
class CollectingReceiver : public stepatt::RecalcReceiver {
public:
    struct Point {
        stepatt::ChartSeries series;
        double x;
        double y;
    };

    std::string report;
    std::vector<Point> points;

    void clearReport() override { report.clear(); }
    // One vector holds the points of every series, so clearing any series drops them all. clear
    // keeps the capacity, which later iterations reuse.
    void clearSeries(stepatt::ChartSeries) override { points.clear(); }
    void showChart() override {}
    void appendRow(const stepatt::ChainRow&) override {}
    void appendLine(std::string_view line) override {
        report.append(line);
        report.push_back('\n');
    }
    void appendPoint(stepatt::ChartSeries series, double x, double y) override {
        points.push_back({series, x, y});
    }
};

// The inputs are converted and the receiver is built outside the loop, so neither is timed and the
// buffers stay warm between iterations.
void runRecalculation(benchmark::State& state, const stepatt::WindowInputs& window) {
    const stepatt::RecalcInputs inputs = stepatt::recalcInputs(window);
    CollectingReceiver receiver;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stepatt::recalculate(inputs, receiver));
        benchmark::DoNotOptimize(receiver.report.data());
        // Makes the compiler treat the receiver's buffers as read, so the writes to them cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    // A chain has one resistor more than it has steps: 27 steps make 28.
    const auto resistors = static_cast<double>(window.steps + 1);
    state.counters["resistors"] = resistors;
    // The inverted rate is time per resistor: 28 resistors over 1000 iterations in 2.8 ms give 100
    // ns.
    state.counters["per_resistor"] =
        benchmark::Counter(resistors * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void bmDefaultInputs(benchmark::State& state) {
    runRecalculation(state, {100, 27, "2", &stepatt::kE24Series});
}

void bmTotal100Steps999(benchmark::State& state) {
    runRecalculation(state, {100, 999, "2", &stepatt::kE24Series});
}

void bmTotal9999Steps999TenthE96(benchmark::State& state) {
    runRecalculation(state, {9999, 999, "0.1", &stepatt::kE96Series});
}

BENCHMARK(bmDefaultInputs)->Unit(benchmark::kMicrosecond);
BENCHMARK(bmTotal100Steps999)->Unit(benchmark::kMicrosecond);
BENCHMARK(bmTotal9999Steps999TenthE96)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
