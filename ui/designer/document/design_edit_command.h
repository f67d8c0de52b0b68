// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"

#include <QString>
#include <QUndoCommand>

namespace stepatt {

class DesignDocument;

// One undoable change of a document's design: the design before and after it. Successive
// changes of one field in one edit step (the keys typed into it) merge into one command; one
// that comes back to where it started drops out of the history.
class DesignEditCommand : public QUndoCommand {
public:
    DesignEditCommand(DesignDocument& document, design::Design before, design::Design after,
                      const QString& field, int editStep);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    DesignDocument& m_document;
    design::Design m_before;
    design::Design m_after;
    QString m_field;
    int m_editStep;
    bool m_done = false;
};

} // namespace stepatt
