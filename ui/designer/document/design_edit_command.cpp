// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/document/design_edit_command.h"

#include <QCoreApplication>
#include <utility>

namespace stepatt {

namespace {

constexpr int kDesignEditId = 1;

} // namespace

DesignEditCommand::DesignEditCommand(Apply apply, design::Design before, design::Design after,
                                     const QString& field, int editStep)
    : QUndoCommand(QCoreApplication::translate("stepatt::DesignEditCommand", "Set %1").arg(field)),
      m_apply(std::move(apply)), m_before(std::move(before)), m_after(std::move(after)),
      m_field(field), m_editStep(editStep) {}

void DesignEditCommand::undo() {
    m_apply(m_before, true); // what is typed next is a step of its own
}

void DesignEditCommand::redo() {
    m_apply(m_after, m_done); // a redo closes the step, the push does not
    m_done = true;
}

int DesignEditCommand::id() const {
    return kDesignEditId;
}

bool DesignEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const DesignEditCommand*>(other);
    if (next->m_field != m_field || next->m_editStep != m_editStep) {
        return false;
    }
    m_after = next->m_after;
    setObsolete(m_after == m_before);
    return true;
}

} // namespace stepatt
