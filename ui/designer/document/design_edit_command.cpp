// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/document/design_edit_command.h"

#include "ui/designer/document/design_document.h"

#include <QCoreApplication>
#include <utility>

namespace stepatt {

namespace {

constexpr int kDesignEditId = 1;

} // namespace

DesignEditCommand::DesignEditCommand(DesignDocument& document, design::Design before,
                                     design::Design after, const QString& field, int editStep)
    : QUndoCommand(QCoreApplication::translate("stepatt::DesignEditCommand", "Set %1").arg(field)),
      m_document(document), m_before(std::move(before)), m_after(std::move(after)), m_field(field),
      m_editStep(editStep) {}

void DesignEditCommand::undo() {
    m_document.setCurrent(m_before);
    m_document.closeEditStep(); // what is typed next is a step of its own
}

void DesignEditCommand::redo() {
    m_document.setCurrent(m_after);
    if (m_done) {
        m_document.closeEditStep(); // a redo, not the push
    }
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
