// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/form/parameter_field.h"

#include "calc/design/design_kinds.h"
#include "calc/design/design_limits.h"
#include "calc/design/field_text.h"
#include "calc/design/quoted_text.h"
#include "calc/network/kind.h"
#include "ui/designer/form/stepped_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <string>

namespace stepatt {

namespace {

using design::Design;

// Turns one row of a kind's parameter table into a form field. parameterField chooses a builder by
// the row's type; the builder makes or takes over the input widget, has baseField fill in the
// common parts, and adds the closures that carry text into design.parameters and back. These
// fields leave `check` unset, because `read` already returns what design::checkParameter finds.
// The closures hold the row by reference and the widget by pointer, so both must live as long as
// the field is used.
QString tr(const char* text) {
    return QCoreApplication::translate("stepatt::DesignFields", text);
}

// The row's text in the form's language.
QString rowText(std::string_view text) {
    // A string_view need not end in a null character, which translate() needs, so the text is
    // first copied into a std::string that lives until the call returns.
    return text.empty() ? QString() : tr(std::string(text).c_str());
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

std::string toStd(const QString& text) {
    return text.toStdString();
}

QString notANumber(const QString& name, const QString& text, const QString& expected) {
    // The three-argument arg() replaces its markers in one pass, so a "%3" typed by the user stays
    // as typed and is not filled with `expected`.
    return tr("%1 is %2, not %3").arg(name, fromStd(design::quotedText(toStd(text))), expected);
}

std::optional<QString> messageOf(const std::optional<design::DesignProblem>& problem) {
    return problem ? std::optional(fromStd(problem->message)) : std::nullopt;
}

// The input must already exist, since its object name and tool tip are set here. The builders add
// `read` and `write` to the field this returns.
FormField baseField(const network::Parameter& row, QWidget* input) {
    input->setObjectName(
        QString::fromUtf8(row.widgetName.data(), static_cast<qsizetype>(row.widgetName.size())));
    if (!row.tip.empty()) {
        input->setToolTip(rowText(row.tip));
    }
    FormField field{.key = row.key,
                    .label = rowText(row.label),
                    .name = rowText(row.name),
                    .input = input,
                    .unit = QString::fromUtf8(row.formUnit.data(),
                                              static_cast<qsizetype>(row.formUnit.size()))};
    // `&row` refers to the caller's row, not to this function's parameter, so the closure stays
    // valid after the return. The kind is looked up at each call, so a change of kind changes the
    // answer without remaking the field.
    field.usedBy = [&row](const Design& design) {
        return design::designKindNamed(design.kind).networkKind.takes(row);
    };
    return field;
}

// A resistance, empty for none or for 0.
FormField ohmsField(const network::Parameter& row, QLineEdit* input) {
    input->setPlaceholderText(rowText(row.hint));
    input->setClearButtonEnabled(row.clearButton);
    FormField field = baseField(row, input);
    // The name is copied into the closure because `field` is a local that is returned; a reference
    // to it would dangle.
    field.read = [input, &row, name = field.name](Design& design, const FieldContext& context) {
        const QString text = input->text().trimmed();
        if (text.isEmpty()) {
            // Empty text is never an error here: it stores none where the row allows it, and 0
            // otherwise.
            if (row.noneAllowed) {
                design.parameters.setNone(row);
            } else {
                design.parameters.set(row, 0.0L);
            }
            return std::optional<QString>();
        }
        const auto ohms = design::readResistance(toStd(text), context.mark);
        // Text that cannot be read leaves the design's value as it was.
        if (!ohms) {
            return std::optional(notANumber(name, text, tr("a resistance such as 47k, 4k7 or 1M")));
        }
        // Kept before it is checked, so a resistance outside the limits is in the design even
        // though a problem is returned. Callers must go by the returned message, not by the stored
        // value.
        design.parameters.set(row, *ohms);
        return messageOf(design::checkParameter(row, *ohms, context.name));
    };
    field.write = [input, &row](const Design& design, const FieldContext& context) {
        const std::optional<long double> ohms = design.parameters.optionalDecimal(row);
        // None and 0 both give empty text, which lets the placeholder hint show.
        input->setText(ohms && *ohms != 0 ? fromStd(design::decimalText(*ohms, context.mark))
                                          : QString());
    };
    return field;
}

// A decimal or a whole number on its row's grid, within its range.
FormField steppedField(const network::Parameter& row, QWidget* parent, const QString& mark) {
    auto* input = new SteppedField(parent);
    input->setStepping(row.stepDivisions, row.stepUnits, row.range.lowest, row.range.highest);
    input->setDecimalMark(mark);
    FormField field = baseField(row, input);
    // Fixed when the field is made: the row's type decides whether text is read as a whole number
    // or as a decimal, and `write` must format by the same choice.
    const bool whole = row.type == network::ParameterType::WholeNumber;
    field.read = [input, &row, whole, name = field.name](Design& design,
                                                         const FieldContext& context) {
        const std::string text = toStd(input->text());
        if (whole) {
            const auto value = design::readWholeNumber(text);
            if (!value) {
                return std::optional(notANumber(name, input->text(), tr("a whole number")));
            }
            // Checked before it is kept: a count beyond the limits may be beyond an int too.
            if (auto problem = design::checkParameter(row, *value, context.name)) {
                return messageOf(problem);
            }
            design.parameters.set(row, network::ParameterValue(*value));
            return std::optional<QString>();
        }
        const auto value = design::readDecimal(text, context.mark);
        if (!value) {
            return std::optional(notANumber(name, input->text(), tr("a number")));
        }
        // A decimal is stored first and checked afterwards, as a resistance is; the conversion to
        // int that calls for the other order does not arise.
        design.parameters.set(row, *value);
        return messageOf(design::checkParameter(row, *value, context.name));
    };
    field.write = [input, &row, whole](const Design& design, const FieldContext& context) {
        // setFieldText leaves equal text alone, so showing the design again does not move the
        // cursor in a field that already holds this text.
        input->setFieldText(
            whole ? QString::number(design.parameters.wholeNumber(row))
                  : fromStd(design::decimalText(design.parameters.decimal(row), context.mark)));
    };
    return field;
}

// A check box has no state that fails to be a value, so `read` returns no problem in either state.
FormField flagField(const network::Parameter& row, QWidget* parent) {
    auto* input = new QCheckBox(parent);
    FormField field = baseField(row, input);
    field.typed = false;
    field.read = [input, &row](Design& design, const FieldContext&) {
        design.parameters.set(row, network::ParameterValue(input->isChecked()));
        return std::optional<QString>();
    };
    field.write = [input, &row](const Design& design, const FieldContext&) {
        input->setChecked(design.parameters.flag(row));
    };
    return field;
}

FormField choiceField(const network::Parameter& row, QComboBox* input) {
    // The entries are the row's own choices, untranslated, because `read` stores the shown text as
    // the choice and `write` finds the entry by that text. Translating them would break both
    // directions.
    for (const std::string_view choice : row.choices) {
        input->addItem(QString::fromUtf8(choice.data(), static_cast<qsizetype>(choice.size())));
    }
    FormField field = baseField(row, input);
    field.typed = false;
    field.read = [input, &row](Design& design, const FieldContext&) {
        design.parameters.setChoice(row, toStd(input->currentText()));
        return std::optional<QString>();
    };
    field.write = [input, &row](const Design& design, const FieldContext&) {
        // In a box that is not editable, setCurrentText selects the matching entry and keeps the
        // current one when none matches.
        input->setCurrentText(fromStd(design.parameters.choice(row)));
    };
    return field;
}

} // namespace

// `input` matters for choices and resistances only; the other types make their own widget and
// ignore it. It must be a QComboBox for a choice and a QLineEdit for a resistance, as the casts do
// not check it.
FormField parameterField(const network::Parameter& row, QWidget* parent, const QString& mark,
                         QWidget* input) {
    switch (row.type) {
    case network::ParameterType::Flag:
        return flagField(row, parent);
    case network::ParameterType::Choice:
        return choiceField(row, input ? static_cast<QComboBox*>(input) : new QComboBox(parent));
    case network::ParameterType::WholeNumber:
        return steppedField(row, parent, mark);
    case network::ParameterType::Decimal:
        // Decimals leave the switch because their unit decides the widget: "ohms" gets a line edit
        // that takes forms such as 4k7, and any other unit gets a stepped field.
        break;
    }
    if (row.unit == "ohms") {
        return ohmsField(row, input ? static_cast<QLineEdit*>(input) : new QLineEdit(parent));
    }
    return steppedField(row, parent, mark);
}

} // namespace stepatt
