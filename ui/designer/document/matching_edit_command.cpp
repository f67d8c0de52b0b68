// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/document/matching_edit_command.h"

#include "ui/designer/matching/measured_batch.h"

#include <utility>

namespace stepatt {

MatchingEditCommand::MatchingEditCommand(MeasuredBatch& batch, MatchingState before,
                                         MatchingState after, const QString& text)
    : QUndoCommand(text), m_batch(batch), m_before(std::move(before)), m_after(std::move(after)) {}

void MatchingEditCommand::undo() {
    m_batch.setState(m_before);
}

void MatchingEditCommand::redo() {
    m_batch.setState(m_after);
}

} // namespace stepatt
