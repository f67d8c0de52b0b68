// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/tolerance_analysis.h"

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace stepatt {

// Runs the tolerance analysis (its Monte Carlo on every core) on a thread of its own, one run
// at a time: a newer start() cancels the run still going, whose result is never delivered.
// Results arrive on the owner's thread, tagged with the generation they were started with.
class ToleranceRunner : public QObject {
    Q_OBJECT
public:
    explicit ToleranceRunner(QObject* parent = nullptr);
    // Cancels the run still going and waits for the thread, which the cancellation ends within
    // one block of trials.
    ~ToleranceRunner() override;

    void start(std::uint64_t generation, std::vector<long double> chainOhm,
               std::optional<long double> loadOhm, const ToleranceSettings& settings);
    // No result of any run started so far is delivered.
    void cancel();
    // 0: one per core.
    void setThreads(int threads) { m_threads = threads; }

signals:
    void finished(quint64 generation, const std::vector<stepatt::TapTolerance>& taps);
    void failed(quint64 generation, const QString& message);

private:
    struct Request {
        std::uint64_t generation = 0;
        std::vector<long double> chainOhm;
        std::optional<long double> loadOhm;
        ToleranceSettings settings;
        int threads = 0;
    };

    void work(std::stop_token stop);
    void run(const Request& request, std::stop_token stop);
    void deliver(std::uint64_t generation, std::vector<TapTolerance> taps);
    void deliverFailure(std::uint64_t generation, const QString& message);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<Request> m_pending;
    std::stop_source m_runStop;
    std::uint64_t m_latest = 0; // the generation whose result is wanted, on the owner's thread
    int m_threads = 0;
    std::jthread m_thread; // last, so that it starts after the members it uses exist
};

} // namespace stepatt
