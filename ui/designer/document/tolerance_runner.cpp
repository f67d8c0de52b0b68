// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/document/tolerance_runner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace stepatt {

// Runs one analysis at a time on a background thread and brings its result to the owner's thread.
// start() puts a request in a single slot, stops the run still going and wakes work(), which hands
// the request to run(); the outcome is posted as a queued call, and deliver() emits it if its
// generation is still the latest. The Worker is shared by the runner and the thread, so it lasts
// as long as either needs it. A destroyed runner clears `owner` and leaves its thread to a list
// that finishStoppedRuns() joins.
struct ToleranceRunner::Worker {
    struct Request {
        std::uint64_t generation = 0;
        std::shared_ptr<const network::Network> network;
        network::Surroundings surroundings;
        ToleranceSettings settings;
        int threads = 0;
    };

    void work(std::stop_token stop);
    void run(const Request& request, std::stop_token stop);
    template <typename Delivery> void post(Delivery delivery);

    Analysis analysis;
    // Guards `pending`, `runStop` and `owner`; `analysis` is set before the thread starts, and
    // `ended` is atomic.
    std::mutex mutex;
    std::condition_variable_any wake;
    // One slot, not a queue: a newer request overwrites one not yet taken.
    std::optional<Request> pending;
    std::stop_source runStop;
    ToleranceRunner* owner = nullptr; // none once the runner is gone
    std::atomic<bool> ended = false;
};

namespace {

// The threads of destroyed runners, until they have ended.
struct StoppedRun {
    std::jthread thread;
    // Shares ownership of the whole Worker, so the flag can be read after the runner is gone.
    std::shared_ptr<const std::atomic<bool>> ended;
};

std::mutex& stoppedRunsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<StoppedRun>& stoppedRuns() {
    static std::vector<StoppedRun> runs;
    return runs;
}

void keepUntilEnded(std::jthread thread, std::shared_ptr<const std::atomic<bool>> ended) {
    static std::once_flag joinAtTheEnd;
    // The once flag is spent only when an application exists; otherwise a later call can still
    // register the routine.
    if (QCoreApplication::instance()) {
        std::call_once(joinAtTheEnd, [] { qAddPostRoutine(&ToleranceRunner::finishStoppedRuns); });
    }
    const std::lock_guard lock(stoppedRunsMutex());
    std::vector<StoppedRun>& runs = stoppedRuns();
    // Those that have ended are joined at once; the others wait for the end.
    std::erase_if(runs, [](const StoppedRun& run) { return run.ended->load(); });
    runs.push_back({std::move(thread), std::move(ended)});
}

} // namespace

void ToleranceRunner::Worker::work(std::stop_token stop) {
    while (true) {
        Request request;
        std::stop_source thisRun;
        {
            std::unique_lock lock(mutex);
            // On a stop request the wait returns whether a request is pending, so the loop ends
            // only with an empty slot. That is why the destructor empties the slot before it
            // requests the stop.
            if (!wake.wait(lock, stop, [this] { return pending.has_value(); })) {
                break;
            }
            request = std::move(*pending);
            pending.reset();
            // Set under the same lock that empties the slot, so a later start() or cancel()
            // reaches this run. Copies of a stop source share one state.
            runStop = thisRun;
        }
        // Outside the lock, so that start() and cancel() need not wait for the analysis.
        run(request, thisRun.get_token());
    }
    ended = true;
}

// Posts `delivery` to the owner's thread, unless the owner is gone; should it go before the
// posted call runs, the call goes with it.
template <typename Delivery> void ToleranceRunner::Worker::post(Delivery delivery) {
    // Held while posting, so the destructor cannot clear `owner` between the test and the call.
    const std::lock_guard lock(mutex);
    if (owner) {
        QMetaObject::invokeMethod(
            owner,
            [target = owner, delivery = std::move(delivery)]() mutable { delivery(*target); },
            Qt::QueuedConnection);
    }
}

void ToleranceRunner::Worker::run(const Request& request, std::stop_token stop) {
    // An exception leaving the thread's function would end the program; a std::exception becomes a
    // failed() signal instead.
    try {
        ToleranceAnalysis result = analysis(*request.network, request.surroundings,
                                            request.settings, request.threads, stop);
        if (result.outcome != ToleranceOutcome::Complete) {
            return;
        }
        post([generation = request.generation, taps = std::move(result.taps)](
                 ToleranceRunner& runner) mutable { runner.deliver(generation, std::move(taps)); });
    } catch (const std::exception& error) {
        post([generation = request.generation, message = QString::fromUtf8(error.what())](
                 ToleranceRunner& runner) { runner.deliverFailure(generation, message); });
    }
}

ToleranceRunner::ToleranceRunner(QObject* parent)
    : ToleranceRunner(
          [](const network::Network& network, const network::Surroundings& surroundings,
             const ToleranceSettings& settings, int threads, std::stop_token stop) {
              return network.monteCarlo(surroundings, settings, threads, std::move(stop));
          },
          parent) {}

ToleranceRunner::ToleranceRunner(Analysis analysis, QObject* parent)
    : QObject(parent), m_worker(std::make_shared<Worker>()) {
    m_worker->analysis = std::move(analysis);
    m_worker->owner = this;
    // Started last, when the analysis and the owner are in place; the lambda holds its own share
    // of the Worker.
    m_thread =
        std::jthread([worker = m_worker](std::stop_token stop) { worker->work(std::move(stop)); });
}

ToleranceRunner::~ToleranceRunner() {
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->owner = nullptr;
        m_worker->pending.reset();
        m_worker->runStop.request_stop();
    }
    // This token ends the wait in work(); the analysis itself listens to `runStop`, stopped above.
    m_thread.request_stop();
    // Ending the analysis may take a block of trials; the window does not wait for it.
    keepUntilEnded(std::move(m_thread),
                   std::shared_ptr<const std::atomic<bool>>(m_worker, &m_worker->ended));
}

void ToleranceRunner::start(std::uint64_t generation,
                            std::shared_ptr<const network::Network> network,
                            const network::Surroundings& surroundings,
                            const ToleranceSettings& settings) {
    // If result 7 is already queued when start(8) is called, deliver() compares 7 with 8 and drops
    // it.
    m_latest = generation;
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->pending =
            Worker::Request{generation, std::move(network), surroundings, settings, m_threads};
        // Under the same lock as the slot: released in between, work() could take the new request
        // and this stop would hit the new run.
        m_worker->runStop.request_stop();
    }
    m_worker->wake.notify_one();
}

void ToleranceRunner::cancel() {
    // After start(5) this makes 6, so a result 5 still in the event queue is dropped on arrival.
    ++m_latest;
    const std::lock_guard lock(m_worker->mutex);
    m_worker->pending.reset();
    m_worker->runStop.request_stop();
}

void ToleranceRunner::finishStoppedRuns() {
    std::vector<StoppedRun> runs;
    {
        const std::lock_guard lock(stoppedRunsMutex());
        // Swapped out so that the joins below happen without the mutex held.
        runs.swap(stoppedRuns());
    }
    runs.clear(); // each thread joined as it goes
}

int ToleranceRunner::stoppedRunsStillGoing() {
    const std::lock_guard lock(stoppedRunsMutex());
    return static_cast<int>(std::ranges::count_if(
        stoppedRuns(), [](const StoppedRun& run) { return !run.ended->load(); }));
}

void ToleranceRunner::deliver(std::uint64_t generation, std::vector<TapTolerance> taps) {
    // Runs on the owner's thread through the queued call, so m_latest needs no lock.
    if (generation == m_latest) {
        emit finished(generation, taps);
    }
}

void ToleranceRunner::deliverFailure(std::uint64_t generation, const QString& message) {
    if (generation == m_latest) {
        emit failed(generation, message);
    }
}

} // namespace stepatt
