// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/network.h"
#include "calc/tolerance_analysis.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace stepatt {

// Runs the Monte Carlo of a network (on every core) on a thread of its own, one run
// at a time: a newer start() cancels the run still going, whose result is never delivered.
// Results arrive on the owner's thread, tagged with the generation they were started with.
class ToleranceRunner : public QObject {
    Q_OBJECT
public:
    // What a run computes: the network's own Monte Carlo unless a test gives another.
    using Analysis = std::function<ToleranceAnalysis(
        const network::Network& network, const network::Surroundings& surroundings,
        const ToleranceSettings& settings, int threads, std::stop_token stop)>;

    explicit ToleranceRunner(QObject* parent = nullptr);
    explicit ToleranceRunner(Analysis analysis, QObject* parent = nullptr);
    // Stops the run still going and returns at once, without waiting for it: the run ends on
    // its own thread, which finishStoppedRuns() joins when the application ends.
    ~ToleranceRunner() override;

    // The network is shared with the run, which may outlive the design it was started for.
    void start(std::uint64_t generation, std::shared_ptr<const network::Network> network,
               const network::Surroundings& surroundings, const ToleranceSettings& settings);
    // No result of any run started so far is delivered.
    void cancel();
    // 0: one per core.
    void setThreads(int threads) { m_threads = threads; }

    // Waits for the threads of runners destroyed so far; called as the application ends.
    static void finishStoppedRuns();
    // The threads of destroyed runners that have not ended yet.
    static int stoppedRunsStillGoing();

signals:
    void finished(quint64 generation, const std::vector<stepatt::TapTolerance>& taps);
    void failed(quint64 generation, const QString& message);

private:
    struct Worker;

    void deliver(std::uint64_t generation, std::vector<TapTolerance> taps);
    void deliverFailure(std::uint64_t generation, const QString& message);

    std::shared_ptr<Worker> m_worker; // shared with its thread, which may outlive this runner
    std::uint64_t m_latest = 0; // the generation whose result is wanted, on the owner's thread
    int m_threads = 0;
    std::jthread m_thread;
};

} // namespace stepatt
