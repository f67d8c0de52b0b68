// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/document/matching_edit_command.h"

#include <utility>

namespace stepatt {

// Undoing and redoing hand a stored whole state to the callback, so neither works out a
// difference.
MatchingEditCommand::MatchingEditCommand(Apply apply, MatchingState before, MatchingState after,
                                         const QString& text)
    : QUndoCommand(text), m_apply(std::move(apply)), m_before(std::move(before)),
      m_after(std::move(after)) {}

void MatchingEditCommand::undo() {
    m_apply(m_before);
}

void MatchingEditCommand::redo() {
    // QUndoStack's push() calls this too, so the change is first applied here.
    m_apply(m_after);
}

} // namespace stepatt
