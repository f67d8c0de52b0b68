// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_analysis.h"
#include "tests/support/offscreen_main.h"
#include "ui/designer/document/tolerance_runner.h"

#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace stepatt;

namespace {

// An analysis that runs until the test lets it end, whether it was asked to stop or not, as
// the Monte Carlo does until its block of trials is done.
struct HeldAnalysis {
    std::atomic<bool> started = false;
    std::atomic<bool> released = false;
    std::atomic<bool> ended = false;

    ToleranceRunner::Analysis analysis() {
        return [this](const network::Network& network, const network::Surroundings&,
                      const ToleranceSettings&, int, std::stop_token) {
            started = true;
            while (!released) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ended = true;
            return ToleranceAnalysis{ToleranceOutcome::Complete,
                                     std::vector<TapTolerance>(network.positionCount())};
        };
    }
};

// A design's network, of any kind: the runner only hands it to the analysis.
std::shared_ptr<const network::Network> someNetwork() {
    return design::analyseDesign(design::Design{}).worked.network;
}

} // namespace

// The Monte Carlo's runner as the designer's window uses it: the window never waits for a run
// it has stopped, and nothing of a stopped run reaches anyone.
class ToleranceRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void aResultComesInTaggedWithItsGeneration();
    void destroyingTheRunnerDoesNotWaitForItsRun();
};

void ToleranceRunnerTest::aResultComesInTaggedWithItsGeneration() {
    HeldAnalysis held;
    held.released = true;
    ToleranceRunner runner(held.analysis());
    QSignalSpy finished(&runner, &ToleranceRunner::finished);
    runner.start(7, someNetwork(), {}, {});
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toULongLong(), 7ull);
}

void ToleranceRunnerTest::destroyingTheRunnerDoesNotWaitForItsRun() {
    ToleranceRunner::finishStoppedRuns(); // those of the tests before
    HeldAnalysis held;
    auto runner = std::make_unique<ToleranceRunner>(held.analysis());
    runner->start(1, someNetwork(), {}, {});
    QTRY_VERIFY(held.started);
    // Lets the run end a long while after the runner is asked to go: a runner that waited for
    // its thread would return only then.
    std::thread release([&held] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        held.released = true;
    });
    runner.reset();
    const bool releasedBeforeTheRunnerWent = held.released;
    QVERIFY(!releasedBeforeTheRunnerWent);
    QCOMPARE(ToleranceRunner::stoppedRunsStillGoing(), 1);

    release.join();
    ToleranceRunner::finishStoppedRuns();
    QVERIFY(held.ended);
    QCOMPARE(ToleranceRunner::stoppedRunsStillGoing(), 0);
    // The finished run's result had nobody to go to.
    QCoreApplication::processEvents();
}

STEPATT_QTEST_MAIN(ToleranceRunnerTest)
#include "tolerance_runner_test.moc"
