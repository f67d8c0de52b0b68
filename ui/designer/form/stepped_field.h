// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSpinBox>
#include <cstdint>
#include <optional>

namespace stepatt {

// A number field with step buttons that takes any text: what it holds is checked by the form,
// which marks the field when the text is not a valid value, so the text is never corrected
// behind the user's back. A step moves the value by whole steps on a decimal grid of
// 1/divisions (a total of 100.5 kΩ steps to 101.5; 2.35 dB to 2.4) and keeps it within the
// stepping range; from text that is not a number it starts at the lowest value.
class SteppedField : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit SteppedField(QWidget* parent = nullptr);

    // The grid is 1/divisions; one step moves `stepUnits` of it, within lowest..highest.
    void setStepping(int divisions, std::int64_t stepUnits, long double lowest,
                     long double highest);
    void setDecimalMark(const QString& mark) { m_mark = mark; }

    void setFieldText(const QString& text);
    // The line edit inside, so that a form can mark it.
    QLineEdit* editor() const { return lineEdit(); }

    void stepBy(int steps) override;

signals:
    void fieldTextChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;

private:
    // The text's value in grid units, or nothing when it is not a number.
    std::optional<long double> currentValue() const;

    int m_divisions = 1;
    std::int64_t m_stepUnits = 1;
    long double m_lowest = 0;
    long double m_highest = 100;
    QString m_mark = QStringLiteral(".");
};

} // namespace stepatt
