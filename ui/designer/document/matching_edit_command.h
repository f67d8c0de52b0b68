// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/document/matching_state.h"

#include <QString>
#include <QUndoCommand>
#include <functional>

namespace stepatt {

// One undoable change of a document's matching: its measured parts, channels and assignment
// before and after the change, which `text` names ("Add Measured Part", "Assign Measured
// Parts"). Never merged: each typed part is a step of its own.
class MatchingEditCommand : public QUndoCommand {
public:
    // Makes `state` the document's current matching.
    using Apply = std::function<void(const MatchingState& state)>;

    MatchingEditCommand(Apply apply, MatchingState before, MatchingState after,
                        const QString& text);

    void undo() override;
    void redo() override;

private:
    Apply m_apply;
    MatchingState m_before;
    MatchingState m_after;
};

} // namespace stepatt
