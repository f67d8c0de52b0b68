// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/matching.h"
#include "calc/network/network.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace stepatt {

// Runs the matching of measured parts (matchParts) on a thread of the pool: tens of
// milliseconds for a small design, up to a second for a large one in four channels, which the
// window does not wait for. A run cannot be stopped; the result of one that is no longer wanted
// (a newer start, cancel()) is dropped, and none is delivered once the runner is gone. Results
// arrive on the owner's thread, tagged with the ticket they were started with.
class AssignmentRunner : public QObject {
    Q_OBJECT
public:
    struct Request {
        std::shared_ptr<const network::Network> network;
        network::Surroundings surroundings;
        std::vector<matching::MeasuredPart> parts;
        matching::MatchSettings settings;
    };
    // What a run computes: matchParts unless a test gives another.
    using Search = std::function<matching::MatchingOrError(const Request& request)>;

    explicit AssignmentRunner(QObject* parent = nullptr);
    explicit AssignmentRunner(Search search, QObject* parent = nullptr);
    ~AssignmentRunner() override;

    void start(std::uint64_t ticket, Request request);
    // No result of any run started so far is delivered.
    void cancel();
    // A run is going whose result is wanted.
    bool isRunning() const { return m_running; }

signals:
    void finished(quint64 ticket, const stepatt::matching::MatchingOrError& result);

private:
    struct Mailbox;

    void deliver(std::uint64_t ticket, const matching::MatchingOrError& result);

    Search m_search;
    std::shared_ptr<Mailbox> m_mailbox; // shared with the runs, which may outlive this runner
    std::uint64_t m_wanted = 0;
    bool m_running = false;
};

} // namespace stepatt
