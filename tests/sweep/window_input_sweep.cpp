// SPDX-License-Identifier: GPL-3.0-or-later
// Every input the window can produce for a set of step counts, and a reproducible random
// sample of the rest up to 999 steps: each run completes with well-formed lines and leaves the
// floating-point state clean.
#include "calc/text/float_parse.h"
#include "calc/text/number_text.h"
#include "tests/support/checks/float_state.h"
#include "tests/support/checks/number_shape.h"
#include "tests/support/checks/run_check.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace stepatt {
namespace {

// What the spin edits can hold while the user types (four and three characters), and the
// scroll bar's positions.
constexpr int kLowestTotal = -999, kHighestTotal = 9999;
constexpr int kLowestSteps = -99, kHighestSteps = 999;
constexpr int kFirstPosition = 1, kLastPosition = 100;

#ifdef STEPATT_SANITIZED
// The instrumented build runs a spread-out share of the inputs.
constexpr int kTotalStride = 17;
constexpr int kSampleRuns = 60;
#else
constexpr int kTotalStride = 1;
constexpr int kSampleRuns = 3000;
#endif

std::string dbTextAt(int position, std::string_view mark = ".") {
    return GeneralText(static_cast<long double>(position) / 10, mark);
}

// Empty when one run of `inputs` passes every check, else what is wrong and with which input.
std::string runProblem(const WindowInputs& window) {
    const RecalcInputs inputs = recalcInputs(window);
    checks::clearFloatFlags();
    checks::FloatState before = checks::captureFloatState();
    checks::RecordedRun run = checks::runRecorded(inputs);
    std::string problem = checks::floatStateProblem(before);
    if (problem.empty()) {
        problem = checks::runProblem(inputs, run, {.windowInputs = true});
    }
    if (problem.empty()) {
        return problem;
    }
    return problem + "\n  Total " + std::to_string(window.total) + ", Steps " +
           std::to_string(window.steps) + ", dB text \"" + std::string(window.dbText) + "\", " +
           std::string(window.series->name) + ", mark \"" + std::string(window.decimalMark) + "\"";
}

// Runs every scroll position and both series for each total of the slice; gives the first
// problem found. Stops early once `stop` is set by any slice.
std::string sweepTotals(int steps, int firstTotal, int stride, std::atomic<bool>& stop,
                        std::atomic<long>& runs) {
    for (int total = firstTotal; total <= kHighestTotal && !stop; total += stride) {
        for (int p = kFirstPosition; p <= kLastPosition; ++p) {
            std::string db = dbTextAt(p);
            for (const SeriesTable* series : {&kE24Series, &kE96Series}) {
                ++runs;
                if (std::string problem = runProblem({total, steps, db, series});
                    !problem.empty()) {
                    stop = true;
                    return problem;
                }
            }
        }
    }
    return {};
}

class WindowInputSweep : public ::testing::Test {};

TEST_F(WindowInputSweep, EveryScrollPositionGivesATextThatReadsBackExactly) {
    for (const char* mark : {".", ","}) {
        for (int p = kFirstPosition; p <= kLastPosition; ++p) {
            std::string text = dbTextAt(p, mark);
            EXPECT_TRUE(checks::isGeneralText(text, mark)) << text;
            EXPECT_LE(text.size(), 4u) << text; // "0.1" .. "9.9", "10": one decimal at most
            EXPECT_EQ(ParseFloatText(text, mark), static_cast<long double>(p) / 10) << text;
        }
    }
}

TEST_F(WindowInputSweep, EveryInputForTheChosenStepCounts) {
    // The recalculation keeps no state, so the totals are shared out over the cores.
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    std::atomic<bool> stop = false;
    std::atomic<long> runs = 0;
    for (int steps : {-1, 0, 1, 5, 27}) {
        std::vector<std::future<std::string>> slices;
        for (int w = 0; w < workers; ++w) {
            slices.push_back(std::async(std::launch::async, sweepTotals, steps,
                                        kLowestTotal + w * kTotalStride, workers * kTotalStride,
                                        std::ref(stop), std::ref(runs)));
        }
        for (auto& slice : slices) {
            if (std::string problem = slice.get(); !problem.empty()) {
                ADD_FAILURE() << problem;
            }
        }
        if (stop) {
            return;
        }
    }
    RecordProperty("runs", std::to_string(runs));
    std::printf("swept %ld runs\n", runs.load());
}

TEST_F(WindowInputSweep, ReproducibleSampleUpToTheLargestStepCount) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> total(kLowestTotal, kHighestTotal);
    std::uniform_int_distribution<int> steps(kLowestSteps, kHighestSteps);
    std::uniform_int_distribution<int> position(kFirstPosition, kLastPosition);
    long runs = 0;
    auto check = [&runs](const WindowInputs& inputs) {
        ++runs;
        std::string problem = runProblem(inputs);
        EXPECT_EQ(problem, "");
        return problem.empty();
    };
    for (int i = 0; i < kSampleRuns; ++i) {
        const std::string_view mark = random() % 2 ? "." : ",";
        std::string db = dbTextAt(position(random), mark);
        if (!check({total(random), steps(random), db, random() % 2 ? &kE96Series : &kE24Series,
                    mark})) {
            return;
        }
    }
    // The extremes of the sample space, whatever the draw.
    for (int t : {kLowestTotal, 1, kHighestTotal}) {
        for (int p : {kFirstPosition, kLastPosition}) {
            if (!check({t, kHighestSteps, dbTextAt(p), &kE96Series})) {
                return;
            }
        }
    }
    RecordProperty("runs", std::to_string(runs));
    std::printf("sampled %ld runs\n", runs);
}

} // namespace
} // namespace stepatt
