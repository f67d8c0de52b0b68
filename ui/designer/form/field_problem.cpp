// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/form/field_problem.h"

#include "ui/designer/palette_colours.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace stepatt {

// Keeps a field's problem as one stored text, where empty means no problem. show() and clear()
// change that text, and refresh() alone turns it into colours, tool tip and label, so it can be
// rerun at will.
FieldProblem::FieldProblem(QWidget* field, QLabel* reason) : m_field(field), m_label(reason) {
    m_label->setWordWrap(true);
    m_label->setVisible(false);
}

void FieldProblem::show(const QString& reason) {
    // The same reason again skips the repaint, so a palette change has to go through refresh().
    if (reason == m_reason) {
        return;
    }
    m_reason = reason;
    refresh();
}

void FieldProblem::clear() {
    show(QString());
}

void FieldProblem::refresh() {
    // Only the roles set here are the widgets' own; the rest follows the parent's palette.
    QPalette fieldPalette;
    QPalette labelPalette;
    if (isShown()) {
        const QPalette inherited =
            m_field->parentWidget() ? m_field->parentWidget()->palette() : QApplication::palette();
        // The tint is worked out from the parent's palette, because the field's own may still hold
        // the last tint.
        fieldPalette.setColor(QPalette::Base, problemFieldBase(inherited));
        labelPalette.setColor(QPalette::WindowText, problemTextColour(inherited));
    }
    m_field->setPalette(fieldPalette);
    m_field->setToolTip(m_reason);
    m_field->setAccessibleDescription(m_reason);
    m_label->setPalette(labelPalette);
    m_label->setText(m_reason);
    m_label->setVisible(isShown());
}

} // namespace stepatt
