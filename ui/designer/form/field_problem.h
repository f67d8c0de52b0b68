// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace stepatt {

// A field and the label beside it that says what is wrong with its value. Shown, the field's
// background turns to the palette's problem tint and the label shows the reason; cleared, both
// return to the palette. refresh() follows a change of the palette.
class FieldProblem {
public:
    FieldProblem(QWidget* field, QLabel* reason);

    void show(const QString& reason);
    void clear();
    void refresh();

    bool isShown() const { return !m_reason.isEmpty(); }
    const QString& reason() const { return m_reason; }
    QWidget* field() const { return m_field; }

private:
    QWidget* m_field;
    QLabel* m_label;
    QString m_reason;
};

} // namespace stepatt
