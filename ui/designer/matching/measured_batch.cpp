// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/measured_batch.h"

#include "calc/design/quoted_text.h"
#include "calc/network/physical_network.h"
#include "ui/designer/matching/assignment_runner.h"
#include "ui/file_names.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <filesystem>

namespace stepatt {

namespace {

// Each part numbered by its row, as the messages of the matching name it.
void numberRows(std::vector<matching::MeasuredPart>& parts) {
    for (std::size_t row = 0; row < parts.size(); ++row) {
        parts[row].line = static_cast<int>(row) + 1;
    }
}

// A message of the matching as a sentence of its own.
QString sentence(const std::string& message) {
    QString text = QString::fromStdString(message);
    // An empty text has no first character to change.
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

// The mark of the default locale, used in the matching's messages; the mark for reading typed or
// loaded values is passed in by the caller instead.
QString localMark() {
    return QLocale().decimalPoint();
}

} // namespace

// What the running search was started for: its result is the assignment of these.
struct MeasuredBatch::Pending {
    // Copies, not references: the design and the list can change while the search runs, and the
    // result must be stored with the inputs it was computed from.
    design::Design design;
    std::vector<matching::MeasuredPart> parts;
    int channels = matching::kMinChannels;
    std::shared_ptr<const network::Network> network;
    network::Surroundings surroundings;
};

MeasuredBatch::MeasuredBatch(const design::DesignAnalysis& analysis, Edit edit, QObject* parent)
    : QObject(parent), m_analysis(analysis), m_edit(std::move(edit)),
      m_runner(new AssignmentRunner(this)) {
    // The runner is made in the initialiser list because refresh() asks it, through refusalNow(),
    // whether a search is running.
    connect(m_runner, &AssignmentRunner::finished, this, &MeasuredBatch::assigned);
    refresh();
}

// Defined here, where Pending is a complete type, as the unique_ptr to it needs for its deletion.
MeasuredBatch::~MeasuredBatch() = default;

// Compares the inputs stored with the assignment to the present ones by value, so changing
// something back makes the assignment current again. No assignment counts as not stale and gives
// an empty text.
QString MeasuredBatch::staleness() const {
    const MadeAssignment* made = assignment();
    if (made == nullptr) {
        return {};
    }
    QStringList changes;
    if (!(made->design == m_analysis.design)) {
        changes << tr("the design");
    }
    if (made->parts != m_state.parts) {
        changes << tr("the measured parts");
    }
    if (made->channels != m_state.channels) {
        changes << tr("the channels");
    }
    if (changes.isEmpty()) {
        return {};
    }
    // With the design and the channels changed it reads "Stale: the design and the channels
    // changed since the assignment was made; assign again".
    return tr("Stale: %1 changed since the assignment was made; assign again")
        .arg(changes.join(tr(" and ")));
}

const MadeAssignment* MeasuredBatch::currentAssignment() const {
    // Null both when there is no assignment and when the one there is belongs to other inputs.
    return isStale() ? nullptr : assignment();
}

bool MeasuredBatch::isAssigning() const {
    return m_runner->isRunning();
}

std::shared_ptr<const network::Network> MeasuredBatch::matchedNetwork() const {
    return network::physicalNetwork(m_analysis.worked.network);
}

std::size_t MeasuredBatch::neededCount() const {
    const auto network = matchedNetwork();
    // A missing or incomplete network needs no parts yet, hence 0; otherwise each channel needs a
    // full set, so 20 parts and 2 channels give 40.
    return network && network->complete()
               ? network->parts().size() * static_cast<std::size_t>(m_state.channels)
               : 0;
}

std::optional<long double> MeasuredBatch::tolerance() const {
    const auto& settings = m_analysis.worked.tolerance;
    return settings ? std::optional<long double>(settings->tolerance) : std::nullopt;
}

matching::MatchSettings MeasuredBatch::settings() const {
    return {m_state.channels, tolerance(), localMark().toStdString()};
}

void MeasuredBatch::setPart(std::size_t row, const matching::MeasuredPart& part) {
    // Every edit changes a copy and hands it to push(); m_state itself is left alone until
    // setState() or load() brings the new state in.
    MatchingState after = m_state;
    // at() throws on a row past the end, before anything is pushed.
    after.parts.at(row) = part;
    push(std::move(after), tr("Edit Measured Part"));
}

bool MeasuredBatch::addPart(const matching::MeasuredPart& part) {
    // A full list refuses the part without making an edit, and the caller learns it from the
    // result.
    if (m_state.parts.size() >= matching::kMaxMeasuredParts) {
        return false;
    }
    MatchingState after = m_state;
    after.parts.push_back(part);
    push(std::move(after), tr("Add Measured Part"));
    return true;
}

void MeasuredBatch::removeParts(const std::vector<std::size_t>& rows) {
    MatchingState after = m_state;
    std::vector<std::size_t> gone = rows;
    // Erasing from the highest row down keeps the rows still to be erased valid: for rows 1 and 3,
    // taking 1 first would move the part of row 3 to row 2.
    std::ranges::sort(gone, std::greater<>());
    // unique() finds only neighbouring duplicates, so it needs the sort above. A row given twice
    // would otherwise also take the part that moved into its place.
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    for (const std::size_t row : gone) {
        // Rows past the end are passed over.
        if (row < after.parts.size()) {
            after.parts.erase(after.parts.begin() + static_cast<std::ptrdiff_t>(row));
        }
    }
    push(std::move(after), tr("Remove Measured Parts"));
}

void MeasuredBatch::setChannels(int channels) {
    MatchingState after = m_state;
    after.channels = channels;
    push(std::move(after), tr("Set Channels"));
}

QString MeasuredBatch::pasteText(const QString& text, const QString& mark) {
    // The whole text is parsed before the list is touched, so one wrong line leaves everything as
    // it was.
    const matching::MeasuredListOrError read =
        matching::parseLocalMeasuredText(text.toStdString(), mark.toStdString());
    if (const auto* error = std::get_if<matching::MeasuredListError>(&read)) {
        return tr("Nothing pasted: %1")
            .arg(QString::fromStdString(design::escapedText(error->message)));
    }
    const auto& pasted = std::get<std::vector<matching::MeasuredPart>>(read);
    // The sum is checked, and a list of exactly kMaxMeasuredParts is still accepted; beyond it
    // nothing is pasted, not even the parts that would fit.
    if (m_state.parts.size() + pasted.size() > matching::kMaxMeasuredParts) {
        return tr("Nothing pasted: with these %1 parts the list would hold more than the %2 it "
                  "may")
            .arg(pasted.size())
            .arg(matching::kMaxMeasuredParts);
    }
    MatchingState after = m_state;
    after.parts.insert(after.parts.end(), pasted.begin(), pasted.end());
    push(std::move(after), tr("Paste Measured Parts"));
    return {};
}

QString MeasuredBatch::loadFile(const QString& path, const QString& mark, Loading loading) {
    const std::filesystem::path file(fileNameBytes(path).toStdString());
    // Not const, so that the parts can be moved out of the result further down.
    matching::MeasuredListOrError read = matching::readLocalMeasuredFile(file, mark.toStdString());
    if (const auto* error = std::get_if<matching::MeasuredListError>(&read)) {
        // The path as a window shows it, whatever its bytes.
        std::string_view message = error->message;
        // The reader's message may begin with the path, which the text below gives itself;
        // "list.csv: bad value" is cut to "bad value" so that the path does not appear twice.
        const std::string prefix = file.string() + ": ";
        if (message.starts_with(prefix)) {
            message.remove_prefix(prefix.size());
        }
        return tr("Nothing loaded: %1: %2")
            .arg(shownText(path), QString::fromStdString(design::escapedText(message)));
    }
    auto& loaded = std::get<std::vector<matching::MeasuredPart>>(read);
    MatchingState after = m_state;
    // Cleared before the limit is checked, so that when replacing only the file's own parts count.
    // This is still the copy: a file refused below leaves the present list whole.
    if (loading == Loading::Replace) {
        after.parts.clear();
    }
    if (after.parts.size() + loaded.size() > matching::kMaxMeasuredParts) {
        return tr("Nothing loaded: with the %1 parts of %2 the list would hold more than the %3 "
                  "it may")
            .arg(loaded.size())
            .arg(shownText(path))
            .arg(matching::kMaxMeasuredParts);
    }
    after.parts.insert(after.parts.end(), std::make_move_iterator(loaded.begin()),
                       std::make_move_iterator(loaded.end()));
    push(std::move(after), tr("Load Measured Parts"));
    return {};
}

void MeasuredBatch::assign() {
    // The refusal is the one of the last refresh(). Empty, it means that the design is complete
    // with a tolerance, the list passed the check, no search was running and no current assignment
    // existed, which the code below relies on.
    if (!m_refusal.isEmpty()) {
        return;
    }
    const design::DesignAnalysis& analysis = m_analysis;
    // Set before the search starts, since assigned() drops a result for which nothing is pending.
    m_pending = std::make_unique<Pending>(Pending{analysis.design, m_state.parts, m_state.channels,
                                                  matchedNetwork(), analysis.worked.surroundings});
    // A new ticket for each search marks its result, so that one of an earlier search can be told
    // apart.
    m_runner->start(++m_ticket,
                    {matchedNetwork(), analysis.worked.surroundings, m_state.parts, settings()});
    // Must follow the start: refusalNow() now finds the runner at work and answers "Assigning…",
    // which disables a second assign().
    refresh();
    emit assigningChanged(true);
}

void MeasuredBatch::assigned(quint64 ticket, const matching::MatchingOrError& result) {
    // Drops results nobody waits for: with m_ticket at 4 a late result of ticket 3 is ignored, and
    // after stopAssigning() the ticket still matches but m_pending is empty.
    if (ticket != m_ticket || !m_pending) {
        return;
    }
    // Taken out of the member first, so that if push() leads to setState(), stopAssigning() there
    // finds nothing pending and does not announce the end a second time.
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    if (const auto* error = std::get_if<matching::MatchError>(&result)) {
        emit assigningChanged(false);
        // A failure pushes no edit that could bring a refresh, so the refusal is worked out here;
        // the earlier assignment, if any, stays in the state.
        refresh();
        emit assignFailed(sentence(error->message));
        return;
    }
    // Built from the pending copies rather than m_state, so the record names the inputs the search
    // really had and staleness() can compare them.
    auto made = std::make_shared<MadeAssignment>(
        MadeAssignment{pending->design, pending->parts, pending->channels, pending->network,
                       pending->surroundings, std::get<matching::Matching>(result)});
    MatchingState after = m_state;
    after.assignment = std::move(made);
    // The result enters as an edit like those of the user, under its own text.
    push(std::move(after), tr("Assign Measured Parts"));
    emit assigningChanged(false);
    emit assignmentArrived();
}

void MeasuredBatch::stopAssigning() {
    // Without a pending search nothing is emitted, so that assigningChanged(false) answers an
    // earlier true.
    if (!m_pending) {
        return;
    }
    m_runner->cancel();
    // This makes assigned() ignore a result that was already on its way when the runner was
    // cancelled.
    m_pending.reset();
    emit assigningChanged(false);
}

void MeasuredBatch::push(MatchingState after, const QString& text) {
    // Numbered before the comparison, so that line numbers brought by the caller do not pass for a
    // change.
    numberRows(after.parts);
    // An edit that changes nothing is dropped and leaves no entry behind, for instance setting the
    // channel count it already has.
    if (after == m_state) {
        return;
    }
    m_edit(std::move(after), text);
}

void MeasuredBatch::setState(const MatchingState& state) {
    // A running search was started from the old state, so it is ended before the state is
    // replaced.
    stopAssigning();
    m_state = state;
    // Listeners of stateChanged see the new state but still the old standings and refusal; those
    // are ready when refresh() emits changed.
    emit stateChanged();
    refresh();
}

void MeasuredBatch::load(const MatchingState& state, const matching::MatchingRecord& saved) {
    stopAssigning();
    m_state = state;
    // Unlike setState(), this takes parts that did not pass through push(), so they are numbered
    // here.
    numberRows(m_state.parts);
    m_saved = saved;
    emit stateChanged();
    refresh();
}

void MeasuredBatch::restore(const matching::MatchingRecord& current,
                            const matching::MatchingRecord& saved) {
    // Starts without an assignment, because a record holds only which part goes where; the scores
    // have to be computed again from the numbered parts.
    MatchingState state{current.parts, current.channels, nullptr};
    numberRows(state.parts);
    if (current.assignment) {
        // If the record no longer fits the design this is null, and the parts and channels are
        // loaded without an assignment.
        state.assignment = madeAgain(state, *current.assignment);
    }
    load(state, saved);
}

std::shared_ptr<const MadeAssignment>
MeasuredBatch::madeAgain(const MatchingState& state, const matching::Assignment& assignment) const {
    const design::DesignAnalysis& analysis = m_analysis;
    // Must come before matchedNetwork() is dereferenced below; an incomplete design, or one
    // without a tolerance, cannot be evaluated.
    if (!analysis.complete() || !tolerance()) {
        return nullptr;
    }
    // The channels come from `state`, which is not yet in m_state, so settings() would give the
    // count of the list being replaced.
    const matching::MatchSettings settings{state.channels, tolerance(), localMark().toStdString()};
    // Evaluates the recorded assignment as it stands, with no new search, against the present
    // design.
    matching::MatchingOrError evaluated = matching::evaluateAssignment(
        *matchedNetwork(), analysis.worked.surroundings, state.parts, assignment, settings);
    if (std::holds_alternative<matching::MatchError>(evaluated)) {
        return nullptr;
    }
    return std::make_shared<MadeAssignment>(MadeAssignment{
        analysis.design, state.parts, state.channels, matchedNetwork(),
        analysis.worked.surroundings, std::get<matching::Matching>(std::move(evaluated))});
}

matching::MatchingRecord MeasuredBatch::record() const {
    matching::MatchingRecord kept{m_state.parts, m_state.channels, std::nullopt};
    // A stale assignment is left out, since restoring it would evaluate it against parts or a
    // design it was not made for.
    if (const MadeAssignment* made = currentAssignment()) {
        kept.assignment = made->matching.assignment;
    }
    return kept;
}

void MeasuredBatch::refresh() {
    const design::DesignAnalysis& analysis = m_analysis;
    // Without a network no part can be judged, and the standings stay empty; code that reads them
    // by row must allow for that.
    m_standings.clear();
    if (analysis.worked.network) {
        m_standings = matching::partStandings(*matchedNetwork(), m_state.parts, tolerance());
    }
    // Standings and refusal are both renewed before the signal, so its listeners read matching
    // values.
    m_refusal = refusalNow();
    emit changed();
}

QString MeasuredBatch::refusalNow() {
    // Emptied at every call, so shortages remain only when the check at the end fails and never
    // outlive their reason.
    m_shortages.clear();
    const design::DesignAnalysis& analysis = m_analysis;
    if (isAssigning()) {
        return tr("Assigning…");
    }
    if (m_state.parts.empty()) {
        return tr("No measured parts yet: type them in, paste them or load a CSV file");
    }
    // The order of the tests matters: the completeness of the design is settled before the network
    // is dereferenced below, and the costlier check of the list comes last.
    if (!analysis.complete()) {
        return tr("The design is not complete: %1").arg(QString::fromStdString(analysis.failure()));
    }
    if (!tolerance()) {
        return tr("The design has no tolerance: give one, so that parts measured further than it "
                  "from their value are set aside");
    }
    // A stale assignment does not count here, so after a change of parts, channels or design
    // assigning is possible again.
    if (currentAssignment() != nullptr) {
        return tr("The assignment shown is that of these parts, channels and design");
    }
    // The check of the list that the search makes first, without the search.
    const matching::MatchingOrError check = matching::sortedPairing(
        *matchedNetwork(), analysis.worked.surroundings, m_state.parts, settings());
    if (const auto* error = std::get_if<matching::MatchError>(&check)) {
        // Kept beside the sentence so that the shortages can be read as data; the pairing itself
        // is thrown away when the check succeeds.
        m_shortages = error->shortages;
        return sentence(error->message);
    }
    return {};
}

} // namespace stepatt
