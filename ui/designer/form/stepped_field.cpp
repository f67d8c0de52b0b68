// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/form/stepped_field.h"

#include "calc/design/field_text.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace stepatt {

// Holds free text in a spin box and interprets it when a step is asked for. stepBy and stepEnabled
// both parse the text through currentValue, so the decimal mark and the stepping range should be
// set before the user steps. Changes of the text, typed or stepped, go out as fieldTextChanged.
SteppedField::SteppedField(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, &SteppedField::fieldTextChanged);
}

void SteppedField::setStepping(int divisions, std::int64_t stepUnits, long double lowest,
                               long double highest) {
    // At least 1 each: stepBy divides by the divisions, and a step of 0 units would not move.
    m_divisions = std::max(1, divisions);
    m_stepUnits = std::max<std::int64_t>(1, stepUnits);
    m_lowest = lowest;
    m_highest = highest;
}

void SteppedField::setFieldText(const QString& text) {
    if (lineEdit()->text() != text) {
        lineEdit()->setText(text);
    }
}

std::optional<long double> SteppedField::currentValue() const {
    return design::readDecimal(lineEdit()->text().toStdString(), m_mark.toStdString());
}

void SteppedField::stepBy(int steps) {
    // Rounded inwards, so that a limit between two grid points cannot let a step leave the range.
    const long double lowestUnits = std::ceil(m_lowest * m_divisions);
    const long double highestUnits = std::floor(m_highest * m_divisions);
    long double units = lowestUnits;
    if (const std::optional<long double> value = currentValue(); value && std::isfinite(*value)) {
        // With 10 divisions and 10 units a step, 100.5 is 1005 units; one step up gives 1015,
        // shown as 101.5.
        units = std::nearbyint(*value * m_divisions) +
                static_cast<long double>(steps) * static_cast<long double>(m_stepUnits);
    }
    units = std::clamp(units, lowestUnits, highestUnits);
    // units / divisions is the extended nearest to the decimal of the grid point, so its
    // shortest text is that decimal.
    const long double value = units / m_divisions;
    lineEdit()->setText(QString::fromStdString(design::decimalText(value, m_mark.toStdString())));
    selectAll();
}

QAbstractSpinBox::StepEnabled SteppedField::stepEnabled() const {
    const std::optional<long double> value = currentValue();
    if (!value || !std::isfinite(*value)) {
        // Both buttons stay live on unreadable text, since a step either way replaces it with the
        // lowest grid value.
        return StepUpEnabled | StepDownEnabled;
    }
    StepEnabled enabled = StepNone;
    // A typed value above the range enables only the step down, and stepBy's clamp then brings it
    // back inside.
    if (*value < m_highest) {
        enabled |= StepUpEnabled;
    }
    if (*value > m_lowest) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

} // namespace stepatt
