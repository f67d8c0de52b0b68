// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"

#include <QString>
#include <QUndoCommand>
#include <functional>

namespace stepatt {

// One undoable change of a document's design: the design before and after it. Successive
// changes of one field in one edit step (the keys typed into it) merge into one command; one
// that comes back to where it started drops out of the history.
class DesignEditCommand : public QUndoCommand {
public:
    // Makes `design` the document's current one; `closeEditStep`: what is typed next is a step
    // of its own.
    using Apply = std::function<void(const design::Design& design, bool closeEditStep)>;

    DesignEditCommand(Apply apply, design::Design before, design::Design after,
                      const QString& field, int editStep);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Apply m_apply;
    design::Design m_before;
    design::Design m_after;
    QString m_field;
    int m_editStep;
    bool m_done = false;
};

} // namespace stepatt
