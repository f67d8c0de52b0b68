// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/assignment_runner.h"

#include <QMetaObject>
#include <QThreadPool>
#include <exception>
#include <mutex>
#include <utility>

namespace stepatt {

// Where a run posts its result: to the runner while it lives.
struct AssignmentRunner::Mailbox {
    // Runs a search on the global thread pool and brings its result back to the runner's thread.
    // start() gives the pool its own copies of the search and the request and a share of the
    // mailbox, so a run touches no member of the runner. The mailbox queues a call to deliver(),
    // which emits the result if its ticket is still wanted.
    std::mutex mutex;
    AssignmentRunner* owner = nullptr;

    void post(std::uint64_t ticket, matching::MatchingOrError result) {
        // Held until the call is queued: the destructor takes the same mutex, so the owner cannot
        // go between the null check and invokeMethod.
        const std::lock_guard lock(mutex);
        if (owner == nullptr) {
            return;
        }
        // Should the runner go before the posted call runs, the call goes with it.
        QMetaObject::invokeMethod(
            owner,
            [target = owner, ticket, result = std::move(result)] {
                target->deliver(ticket, result);
            },
            Qt::QueuedConnection);
    }
};

AssignmentRunner::AssignmentRunner(QObject* parent)
    : AssignmentRunner(
          [](const Request& request) {
              return matching::matchParts(*request.network, request.surroundings, request.parts,
                                          request.settings);
          },
          parent) {}

AssignmentRunner::AssignmentRunner(Search search, QObject* parent)
    : QObject(parent), m_search(std::move(search)), m_mailbox(std::make_shared<Mailbox>()) {
    m_mailbox->owner = this;
}

AssignmentRunner::~AssignmentRunner() {
    // Waits for a post in progress, then detaches the runner; runs that end later find no owner
    // and drop their results.
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->owner = nullptr;
}

void AssignmentRunner::start(std::uint64_t ticket, Request request) {
    m_wanted = ticket;
    m_running = true;
    QThreadPool::globalInstance()->start(
        [search = m_search, mailbox = m_mailbox, ticket, request = std::move(request)] {
            matching::MatchingOrError result;
            try {
                result = search(request);
            } catch (const std::exception& error) {
                // An exception from the search becomes an ordinary error result, so it is
                // delivered and ends the running state like any other.
                result = matching::MatchError{0, {}, error.what()};
            }
            mailbox->post(ticket, std::move(result));
        });
}

void AssignmentRunner::cancel() {
    // If ticket 5 was wanted, 6 is now, so the result of 5 is dropped when it arrives.
    ++m_wanted;
    m_running = false;
}

void AssignmentRunner::deliver(std::uint64_t ticket, const matching::MatchingOrError& result) {
    if (ticket != m_wanted || !m_running) {
        return;
    }
    // Cleared before the signal, so that a slot may call start() again without its new running
    // state being overwritten.
    m_running = false;
    emit finished(ticket, result);
}

} // namespace stepatt
