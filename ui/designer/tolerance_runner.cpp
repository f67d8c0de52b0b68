// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/tolerance_runner.h"

#include <QMetaObject>
#include <exception>
#include <utility>

namespace stepatt {

// Runs tolerance analyses on one worker thread and reports back on the object's own thread. start
// leaves a request in a single slot, work takes it out and run computes it; the mutex guards the
// slot and the stop source of the current run. Each result carries its generation and is dropped
// on delivery unless that is still the latest.
ToleranceRunner::ToleranceRunner(QObject* parent)
    : QObject(parent), m_thread([this](std::stop_token stop) { work(std::move(stop)); }) {}

ToleranceRunner::~ToleranceRunner() {
    {
        const std::lock_guard lock(m_mutex);
        m_runStop.request_stop();
    }
    m_thread.request_stop();
    m_thread.join();
}

void ToleranceRunner::start(std::uint64_t generation, std::vector<long double> chainOhm,
                            std::optional<long double> loadOhm, const ToleranceSettings& settings) {
    m_latest = generation;
    {
        const std::lock_guard lock(m_mutex);
        // Overwrites a request not yet begun: with 5 running and 6 waiting, starting 7 discards 6
        // and stops 5.
        m_pending = Request{generation, std::move(chainOhm), loadOhm, settings, m_threads};
        m_runStop.request_stop();
    }
    m_wake.notify_one();
}

void ToleranceRunner::cancel() {
    // A result already queued can no longer be stopped; the changed number makes deliver drop it.
    ++m_latest;
    const std::lock_guard lock(m_mutex);
    m_pending.reset();
    m_runStop.request_stop();
}

void ToleranceRunner::work(std::stop_token stop) {
    while (true) {
        Request request;
        // A stop request cannot be withdrawn, so each run needs a fresh source.
        std::stop_source runStop;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_pending.has_value(); })) {
                return;
            }
            request = std::move(*m_pending);
            m_pending.reset();
            m_runStop = runStop;
        }
        run(request, runStop.get_token());
    }
}

void ToleranceRunner::run(const Request& request, std::stop_token stop) {
    // An exception leaving the thread's function would end the program.
    try {
        ToleranceAnalysis analysis = analyseToleranceParallel(
            request.chainOhm, request.loadOhm, request.settings, request.threads, stop);
        if (analysis.outcome != ToleranceOutcome::Complete) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation = request.generation, taps = std::move(analysis.taps)]() mutable {
                deliver(generation, std::move(taps));
            },
            Qt::QueuedConnection);
    } catch (const std::exception& error) {
        QMetaObject::invokeMethod(
            this,
            [this, generation = request.generation, message = QString::fromUtf8(error.what())] {
                deliverFailure(generation, message);
            },
            Qt::QueuedConnection);
    }
}

void ToleranceRunner::deliver(std::uint64_t generation, std::vector<TapTolerance> taps) {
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
