// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"
#include "calc/matching/matching_record.h"
#include "ui/designer/document/matching_state.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace stepatt {

class AssignmentRunner;
class DesignDocument;

// The matching part of a design document, without any widget: the builder's measured parts,
// the channels to match, and the assignment made last, with what stands in the way of the next
// one. Every change is an undoable step of the document's history; an assignment made for
// another list, channel count or design than the current ones stays in view as stale until
// Assign is run again (or an undo makes it current again). The search runs on a worker.
class MeasuredBatch : public QObject {
    Q_OBJECT
public:
    // Puts a change of the matching into the document's history (DesignDocument::editMatching).
    using Edit = std::function<void(MatchingState after, const QString& text)>;

    // `analysis` is the document's current one, which outlives the batch.
    MeasuredBatch(const design::DesignAnalysis& analysis, Edit edit, QObject* parent);
    ~MeasuredBatch() override;

    const MatchingState& state() const { return m_state; }
    const std::vector<matching::MeasuredPart>& parts() const { return m_state.parts; }
    int channels() const { return m_state.channels; }
    // The assignment made last, of the current list and design or not (isStale()); null before
    // any.
    const MadeAssignment* assignment() const { return m_state.assignment.get(); }
    // What changed since the assignment was made, as a sentence; empty when nothing did, or no
    // assignment has been made.
    QString staleness() const;
    bool isStale() const { return !staleness().isEmpty(); }
    // The assignment of the current list, channels and design; null when there is none.
    const MadeAssignment* currentAssignment() const;
    // How each part stands against the current design, by row; empty without a designed network.
    const std::vector<matching::PartStanding>& standings() const { return m_standings; }
    // The values of which there are too few usable parts, as the matching names them.
    const std::vector<matching::Shortage>& shortages() const { return m_shortages; }
    // Why Assign cannot run now, one sentence; empty when it can.
    const QString& assignRefusal() const { return m_refusal; }
    bool isAssigning() const;
    // How many parts the channels need: every part of the design's network in each.
    std::size_t neededCount() const;
    // The tolerance parts are judged by, as a fraction; none without one in the design.
    std::optional<long double> tolerance() const;

    // The user's changes, each an undo step.
    void setPart(std::size_t row, const matching::MeasuredPart& part);
    // False (nothing added) when the list holds all the parts it may.
    bool addPart(const matching::MeasuredPart& part);
    void removeParts(const std::vector<std::size_t>& rows);
    void setChannels(int channels);
    // Appends the parts of a pasted text, read in the decimal mark `mark` (or else in "."). When
    // a line is wrong nothing changes, and the message (naming the line of the text) comes back.
    QString pasteText(const QString& text, const QString& mark);
    // Replaces the list with that of a CSV file, read as a paste is, or appends that list to it;
    // the message of a file that cannot be read or is not a list, naming the file and the line,
    // or of a list that would grow beyond what it may hold, and nothing changed.
    enum class Loading { Replace, Append };
    QString loadFile(const QString& path, const QString& mark, Loading loading = Loading::Replace);
    // Starts the search; its assignment becomes an undo step when it comes in.
    void assign();

    // What the design file keeps of the matching (the assignment when it is current).
    matching::MatchingRecord record() const;
    // A matching as a whole, with no history: `state` for a design just opened or new, the
    // record of its file being `saved`.
    void load(const MatchingState& state, const matching::MatchingRecord& saved);
    // The same for the record `current`, whose assignment is worked out again for the design
    // (and dropped when it does not fit it).
    void restore(const matching::MatchingRecord& current, const matching::MatchingRecord& saved);
    const matching::MatchingRecord& savedRecord() const { return m_saved; }
    void markSaved() { m_saved = record(); }
    bool isModified() const { return !(record() == m_saved); }

    // The document's design changed: whatever a search still running was for has changed.
    void stopAssigning();
    // The document's analysis changed: the standings and what stands in the way of Assign.
    void refresh();

signals:
    // The list, the channels, the assignment, the standings or what stands in the way of the
    // next assignment changed.
    void changed();
    // The list, the channels or the assignment changed: an edit, an undo or redo, a load.
    void stateChanged();
    void assigningChanged(bool assigning);
    // The search came back with an assignment, now the current one.
    void assignmentArrived();
    // The search came back without an assignment.
    void assignFailed(const QString& message);

private:
    // The design's network part by part: each part of a pair gets a measured part of its own.
    std::shared_ptr<const network::Network> matchedNetwork() const;
    friend class DesignDocument; // its history sets the state

    struct Pending;

    void setState(const MatchingState& state);
    void push(MatchingState after, const QString& text);
    QString refusalNow();
    void assigned(quint64 ticket, const matching::MatchingOrError& result);
    matching::MatchSettings settings() const;
    std::shared_ptr<const MadeAssignment> madeAgain(const MatchingState& state,
                                                    const matching::Assignment& assignment) const;

    const design::DesignAnalysis& m_analysis;
    Edit m_edit;
    MatchingState m_state;
    matching::MatchingRecord m_saved;
    std::vector<matching::PartStanding> m_standings;
    std::vector<matching::Shortage> m_shortages;
    QString m_refusal;
    AssignmentRunner* m_runner = nullptr;
    std::unique_ptr<Pending> m_pending; // what the running search is for
    std::uint64_t m_ticket = 0;
};

} // namespace stepatt
